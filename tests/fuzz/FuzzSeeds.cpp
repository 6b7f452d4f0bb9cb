// Writes the seed corpus of every fuzz target: fuzz_seeds <folder> [<regression folder>].
// Each target gets <folder>/<target>/ afresh with its seeds, made by the program's own writers,
// and the inputs kept under <regression folder>/<target>/ (faults found and mended before).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder> [<regression folder>]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path kept = argc > 2 ? fs::path(argv[2]) : fs::path();
    for (const auto& [target, write] : SeedRegistry()) {
        const fs::path dir = out / target;
        fs::remove_all(dir);
        fs::create_directories(dir);
        TSeedSink sink;
        write(sink);
        int n = 0;
        for (const auto& input : sink.Inputs) {
            char name[32];
            std::snprintf(name, sizeof name, "seed-%03d", n++);
            std::ofstream(dir / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        }
        if (!kept.empty() && fs::is_directory(kept / target))
            for (const auto& entry : fs::directory_iterator(kept / target))
                if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
        std::printf("%-20s %d seeds\n", target, n);
    }
    return 0;
}
