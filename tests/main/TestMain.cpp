// The main() of every Google Test program; what each test program does first is in
// TestStart.cpp.
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
