// The demo remote and configuration that the start command puts beside a program that has no
// remote yet: a remote whose buttons are codes the receiver simulator sends, and a
// configuration that binds harmless functions to them. Written with the program's own writers.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/core/ConfigTree.h"
#include "receiver/core/RemoteData.h"

struct TDemoButton {
    const wchar_t* Name;
    const char* Code;       // what "press CODE" at the simulator's prompt sends
    const wchar_t* Node;    // the function bound to it
    const char* Does;       // for the README and the maker's own output
};

const std::vector<TDemoButton>& DemoButtons();

// The remote's record: a TQX/TQY remote with the demo buttons, five equal samples each.
std::unique_ptr<TRemoteData> DemoRemote();
// The configuration: the root targets Notepad, each button has its function.
void BuildDemoTree(TConfigTree& Tree);

// The window the demo types into and closes: Notepad as it starts.
inline constexpr const wchar_t* DemoWindow = L"Untitled - Notepad";
inline constexpr const char* DemoRemoteFile = "DEMO_RXSIM.IRD";
inline constexpr const char* DemoConfigFile = "Demo.vuz";

enum class TDemoResult { Written, Kept, Failed };
// Into ProgramFolder/VIZidUvir (made when missing): both files, but only when the folder holds
// no remote (".IRD") and no configuration (".vuz") at all, so a user's files are never
// touched. Each file goes to a temporary name first and is then renamed. Error tells why a
// write failed.
TDemoResult WriteDemoFiles(const std::string& ProgramFolder, std::string& Error);
