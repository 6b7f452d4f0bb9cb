// tamrel-demo PROGRAM_FOLDER: puts the demo remote and configuration into the program's remote
// folder when it holds neither remotes nor configurations. Prints "written" or "kept"; with
// --buttons it prints the demo's buttons instead.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/demo/DemoFiles.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--buttons") == 0) {
        for (const TDemoButton& b : DemoButtons()) {
            std::string name;
            for (const wchar_t* c = b.Name; *c; ++c) name += static_cast<char>(*c);
            std::printf("press %s   %-8s %s\n", b.Code, name.c_str(), b.Does);
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: tamrel-demo PROGRAM_FOLDER | --buttons\n");
        return 2;
    }
    std::string error;
    switch (WriteDemoFiles(argv[1], error)) {
    case TDemoResult::Written: std::puts("written"); return 0;
    case TDemoResult::Kept: std::puts("kept"); return 0;
    case TDemoResult::Failed: break;
    }
    std::fprintf(stderr, "tamrel-demo: %s\n", error.c_str());
    return 1;
}
