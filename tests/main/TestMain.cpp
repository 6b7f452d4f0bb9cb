// The entry of every test program, native and Windows alike. Its output is written as it comes:
// a test process that dies keeps everything it wrote. A run that names a file in
// TAMREL_TEST_STARTED learns from that file that the program's own code began: the file is
// written by the first of its constructors, before any other code of the program runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor(101))) void MarkStarted()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (const char* started = std::getenv("TAMREL_TEST_STARTED"); started && *started) {
        if (std::FILE* f = std::fopen(started, "w")) std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
