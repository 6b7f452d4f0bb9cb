// The test bed seen from a Windows test: unix commands, COM port links, pseudo-terminals, and
// Tamrel started as a user starts it.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace bed {

// Runs a shell command on the unix side and waits for it; returns its exit status (-1 when it
// did not finish in time).
int RunUnix(const std::string& command, int timeoutMs = 15000);
// The unix path of the bed's folder (TAMREL_BED).
std::string Folder();

// COMn of the prefix: "none" (absent), "busy", or a unix path.
void MapPort(int n, const std::string& target);
void ResetPorts();

// A pseudo-terminal pair made by socat; Path() is the end to map as a COM port, Peer() the
// other end, which a test may open (as Z:\...) to read and write what the program sees.
class Pty {
public:
    explicit Pty(const std::string& name);
    ~Pty();
    const std::string& Path() const { return path_; }
    const std::string& Peer() const { return peer_; }

private:
    std::string path_, peer_, pidFile_;
};

std::wstring UnixToWindowsPath(const std::string& unixPath);

// A program of the build started with extra environment variables.
class Process {
public:
    Process(const std::wstring& exe, const std::map<std::wstring, std::wstring>& env = {}, const std::wstring& args = L"");
    ~Process();  // kills it if it still runs
    DWORD Pid() const { return pi_.dwProcessId; }
    HANDLE Handle() const { return pi_.hProcess; }
    bool Running() const;
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(int timeoutMs);
    // A top-level window of the process with the title (and class when given).
    HWND Window(const std::wstring& title, const wchar_t* className = nullptr) const;
    HWND WaitWindow(const std::wstring& title, const wchar_t* className = nullptr, int timeoutMs = 10000) const;
    // Tamrel's main window once it shows; nullptr when it does not within the time.
    HWND WaitVisibleMainWindow(int timeoutMs = 15000) const;
    std::vector<HWND> Windows() const;

private:
    PROCESS_INFORMATION pi_{};
};

// Tamrel.exe of this build.
std::wstring TamrelExe();
std::wstring BinDir();

}  // namespace bed
