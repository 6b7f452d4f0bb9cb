// Test support for serial ports under the Wine test bed: unix commands run from a test, a
// pseudo-terminal pair linked as COM ports, and the modem lines of the bed's emulation.
#pragma once
#include <windows.h>

#include <string>

namespace testbed {

// Unix paths of the test bed (environment TAMREL_BED) and of the source tree.
std::string BedDir();
std::string SourceDir();
// The Windows path of a unix path (through drive Z:, which maps /).
std::wstring WindowsPath(const std::string& unixPath);
// The unix path of a Windows path (Wine's own mapping; the last element need not exist);
// empty when Wine gives none.
std::string UnixPath(const std::wstring& windowsPath);
// A unix symbolic link at the Windows path `link` to the Windows path `target`, which Wine
// shows as a link (a reparse point) where the target is a folder; true when it was made.
bool MakeUnixLink(const std::wstring& link, const std::wstring& target);
// A fresh empty folder under the bed for this test process.
std::string NewScratchDir(const std::string& what);
// Removes a folder that NewScratchDir made, with all it holds.
void RemoveScratchDir(const std::string& dir);
// 'text' quoted for /bin/sh.
std::string ShellQuote(const std::string& text);

// Runs a /bin/sh script and waits for it to end: its exit status, or -1 when it did not end
// within timeoutMs. Its output (so far, when it did not end) goes to `output` when given.
int RunUnixScript(const std::string& script, DWORD timeoutMs = 20000, std::string* output = nullptr);
// The start of a command line of such a script for a program that times a signal or plays
// one (a receiver, the program on its port): it runs in the real-time class, or else at a
// raised nice value, where the machine allows it, so that a busy machine moves its edges less.
// Empty text otherwise.
std::string TimeCriticalCommand();
// Lines of such a script that end the helper whose unix process id is in the shell variable
// `pidVariable` once this Wine process has ended, and end themselves with the helper. A helper
// is ended only while its id still names it: an id that a later process got is left alone.
std::string EndWithThisProcess(const std::string& pidVariable);
// The same, and the helper is recorded in the unix file `pidFile` for EndHelper.
std::string KeepHelper(const std::string& pidVariable, const std::string& pidFile);
// Ends the helper recorded in `pidFile`, when that very process still runs.
void EndHelper(const std::string& pidFile);

// A pseudo-terminal pair (socat, which ends with this process at the latest): one end is
// linked as COM `port` in the bed, the other as COM `peerPort`, which the test opens itself to
// play the device on the far side. A port of 0 is not linked (the test links PortPath() where
// it wants it); without a peer port the far side is not opened.
class PtyPair {
public:
    explicit PtyPair(int port = 0, int peerPort = 0);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    // the unix link of the port's end (a symlink to /dev/pts/N)
    const std::string& PortPath() const { return portPath_; }

    // The far side: bytes written here arrive at the port and back.
    bool PeerWrite(const std::string& bytes);
    // Reads until `count` bytes came or `timeoutMs` passed.
    std::string PeerRead(std::size_t count, DWORD timeoutMs);

private:
    int port_, peerPort_;
    bool ready_ = false;
    std::string error_;
    std::string dir_, portPath_, peerPath_;
    HANDLE peer_ = INVALID_HANDLE_VALUE;
};

// Sets COM `port` of the bed: "none" (absent), "busy" or a unix path.
bool LinkComPort(int port, const std::string& target);

// The modem-line helper of the bed (tools/winebed/modem.sh) on the pty behind `ptyPath`,
// e.g. ModemCommand(dir, pair.PortPath(), "on cd"). True when it succeeded.
bool ModemCommand(const std::string& modemDir, const std::string& ptyPath, const std::string& args);
int ModemState(const std::string& modemDir, const std::string& ptyPath);  // -1 on failure

// Runs the current test again in a child process that has `name`=`value` in its environment
// (the unix side sees it from its start); its exit code, or -1 when it could not be started or
// did not end within timeoutMs. The child ends with this process at the latest.
int RunCurrentTestWithEnvironment(const wchar_t* name, const std::wstring& value, DWORD timeoutMs = 100000);
std::wstring EnvironmentValue(const wchar_t* name);

// The bed's modem emulation must be in the unix environment of the process from its start.
// Returns the folder of the emulation when this process has one; otherwise runs the current
// test again in a child that has a fresh one, records the child's failure, and returns "" (the
// caller then returns).
std::string ModemDirOrRerun(DWORD childTimeoutMs = 100000);

}  // namespace testbed
