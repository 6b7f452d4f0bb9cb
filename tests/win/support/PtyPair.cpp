#include "tests/win/support/PtyPair.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace testbed {

namespace {

// text of paths and names: UTF-16 inside Windows, UTF-8 on the unix side
std::string Narrow(const std::wstring& text)
{
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return std::string(bytes.begin(), bytes.end());
}

std::wstring Widen(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

bool WriteWholeFile(const std::string& unixPath, const std::string& bytes)
{
    HANDLE file = CreateFileW(WindowsPath(unixPath).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool ReadWholeFile(const std::string& unixPath, std::string& bytes)
{
    HANDLE file = CreateFileW(WindowsPath(unixPath).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return true;
}

bool Exists(const std::string& unixPath)
{
    return GetFileAttributesW(WindowsPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeDirs(const std::string& unixPath)
{
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = unixPath.find('/', slash + 1);
        CreateDirectoryW(WindowsPath(unixPath.substr(0, slash)).c_str(), nullptr);
    }
}

std::atomic<int> g_serial{0};

// Wine reuses its process ids at once: the process's creation time keeps the names of this
// process apart from those that an earlier test process with the same id left behind.
std::string ProcessTag()
{
    static const std::string self = [] {
        FILETIME created{}, exited{}, kernel{}, user{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        const ULONGLONG t = (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
        return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(t % 100000000000ULL);
    }();
    return self + "-" + std::to_string(++g_serial);
}

}  // namespace

std::wstring EnvironmentValue(const wchar_t* name)
{
    wchar_t buffer[4096];
    const DWORD size = GetEnvironmentVariableW(name, buffer, 4096);
    return size && size < 4096 ? std::wstring(buffer, size) : std::wstring();
}

std::string BedDir() { return Narrow(EnvironmentValue(L"TAMREL_BED")); }

std::string SourceDir() { return TAMREL_SOURCE_DIR; }

std::wstring WindowsPath(const std::string& unixPath)
{
    std::wstring path = L"Z:" + Widen(unixPath);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const FARPROC proc = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (!proc) return {};
    char* name = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(proc))(windowsPath.c_str());
    if (!name) return {};
    std::string path = name;
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

bool MakeUnixLink(const std::wstring& link, const std::wstring& target)
{
    const std::string from = UnixPath(link), to = UnixPath(target);
    return !from.empty() && !to.empty() && RunUnixScript("ln -s " + ShellQuote(to) + " " + ShellQuote(from)) == 0;
}

std::string NewScratchDir(const std::string& what)
{
    const std::string dir = BedDir() + "/scratch/" + what + "-" + ProcessTag();
    MakeDirs(dir);
    return dir;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int RunUnixScript(const std::string& script, DWORD timeoutMs, std::string* output)
{
    static const std::string dir = [] {
        const std::string shared = BedDir() + "/scratch/sh";
        MakeDirs(shared);
        return shared;
    }();
    const std::string job = dir + "/job-" + ProcessTag();
    DeleteFileW(WindowsPath(job + ".rc").c_str());  // a leftover of an earlier process
    // Helpers left running watch this Wine process by its unix process id, which wine-run puts
    // into the environment (Wine starts a unix program through a short-lived intermediate
    // process, so the program's parent id names that one or init, never this process).
    const std::string wrapper =
        "[ -n \"$TESTBED_WINE_PID\" ] || { echo 'TESTBED_WINE_PID is not set: run the test"
        " through wine-run' > " + ShellQuote(job + ".out") + "; echo 125 > " +
        ShellQuote(job + ".rc.tmp") + "; mv -f " + ShellQuote(job + ".rc.tmp") + " " +
        ShellQuote(job + ".rc") + "; exit; }\n"
        "/bin/sh " + ShellQuote(job + ".sh") + " < /dev/null > " + ShellQuote(job + ".out") +
        " 2>&1\n"
        "echo $? > " + ShellQuote(job + ".rc.tmp") + "\n"
        "mv -f " + ShellQuote(job + ".rc.tmp") + " " + ShellQuote(job + ".rc") + "\n";
    if (!WriteWholeFile(job + ".sh", script) || !WriteWholeFile(job + ".wrap.sh", wrapper))
        return -1;
    std::wstring command = L"/bin/sh \"" + Widen(job + ".wrap.sh") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    // A unix program started from Wine has no process handle to wait for: poll the marker.
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!Exists(job + ".rc")) {
        if (GetTickCount64() > deadline) {
            if (output) ReadWholeFile(job + ".out", *output);  // what it wrote so far
            return -1;
        }
        Sleep(2);
    }
    std::string rc;
    ReadWholeFile(job + ".rc", rc);
    if (output) ReadWholeFile(job + ".out", *output);
    for (const char* suffix : {".sh", ".wrap.sh", ".out", ".rc"})
        DeleteFileW(WindowsPath(job + suffix).c_str());
    return std::atoi(rc.c_str());
}

// A real-time class first: a raised nice value still leaves the process to wait behind every
// busy process for tens of milliseconds, a real-time one is woken within a few. The right to a
// lower nice value is tested by the value a command gets: without it, nice only warns and runs
// the command as it is.
std::string TimeCriticalCommand()
{
    return "$(if chrt -f 20 true 2>/dev/null; then echo chrt -f 20; "
           "elif [ \"$(nice -n -10 nice 2>/dev/null)\" -lt \"$(nice)\" ] 2>/dev/null; then echo nice -n -10; fi) ";
}

namespace {

// A shell function that sets tb_s to the start time of a unix process (from /proc), empty when
// no such process runs. A process id alone names no process for long: once the process has
// ended, the kernel gives its id to a later one, so a helper is only ever ended while the id
// still names the process that was started.
const char kStartTimeFunction[] =
    "tb_start() { tb_s=; read -r tb_l 2>/dev/null < \"/proc/$1/stat\" || return 0; "
    "tb_l=${tb_l##*) }; set -- $tb_l; shift 19; tb_s=$1; }\n";

}  // namespace

std::string EndWithThisProcess(const std::string& pidVariable)
{
    const std::string helper = "\"$" + pidVariable + "\"";
    return std::string(kStartTimeFunction) +
           "( tb_start \"$TESTBED_WINE_PID\"; tb_w=$tb_s; tb_start " + helper + "; tb_h=$tb_s\n"
           "  while [ -n \"$tb_w\" ] && [ -n \"$tb_h\" ]; do\n"
           "    sleep 1\n"
           "    tb_start \"$TESTBED_WINE_PID\"; [ \"$tb_s\" = \"$tb_w\" ] || break\n"
           "    tb_start " + helper + "; [ \"$tb_s\" = \"$tb_h\" ] || exit 0\n"
           "  done\n"
           "  tb_start " + helper + "; [ -n \"$tb_h\" ] && [ \"$tb_s\" = \"$tb_h\" ] && kill " + helper +
           " ) < /dev/null > /dev/null 2>&1 &\n";
}

std::string KeepHelper(const std::string& pidVariable, const std::string& pidFile)
{
    return std::string(kStartTimeFunction) + "tb_start \"$" + pidVariable + "\"; echo \"$" + pidVariable +
           " $tb_s\" > " + ShellQuote(pidFile) + "\n" + EndWithThisProcess(pidVariable);
}

void EndHelper(const std::string& pidFile)
{
    RunUnixScript(std::string(kStartTimeFunction) + "read -r tb_p tb_t < " + ShellQuote(pidFile) +
                  " || exit 0\ntb_start \"$tb_p\"; [ -n \"$tb_t\" ] && [ \"$tb_s\" = \"$tb_t\" ] && kill \"$tb_p\"\nexit 0\n");
}

void RemoveScratchDir(const std::string& dir)
{
    if (dir.find("/scratch/") != std::string::npos) RunUnixScript("rm -rf " + ShellQuote(dir));
}

bool LinkComPort(int port, const std::string& target)
{
    return RunUnixScript("exec bash " + ShellQuote(SourceDir() + "/tools/winebed/bed.sh") + " " +
                         ShellQuote(BedDir()) + " port " + std::to_string(port) + " " +
                         ShellQuote(target)) == 0;
}

bool ModemCommand(const std::string& modemDir, const std::string& ptyPath, const std::string& args)
{
    return RunUnixScript("exec bash " + ShellQuote(SourceDir() + "/tools/winebed/modem.sh") + " " +
                         ShellQuote(modemDir) + " " + ShellQuote(ptyPath) + " " + args) == 0;
}

int ModemState(const std::string& modemDir, const std::string& ptyPath)
{
    std::string output;
    if (RunUnixScript("exec bash " + ShellQuote(SourceDir() + "/tools/winebed/modem.sh") + " " +
                          ShellQuote(modemDir) + " " + ShellQuote(ptyPath) + " get",
                      20000, &output) != 0 || output.empty())
        return -1;
    return std::atoi(output.c_str());
}

// ---- pty pair -----------------------------------------------------------------------------

PtyPair::PtyPair(int port, int peerPort) : port_(port), peerPort_(peerPort)
{
    dir_ = NewScratchDir("pty");
    portPath_ = dir_ + "/port";
    peerPath_ = dir_ + "/peer";
    const std::string d = ShellQuote(dir_);
    // socat lives as long as this Wine process does, at most; the modem emulation is not for it.
    const std::string script =
        "cd " + d + " || exit 1\n"
        "env -u TAMREL_MODEM_DIR -u LD_PRELOAD socat pty,raw,echo=0,link=" + d + "/port"
        " pty,raw,echo=0,link=" + d + "/peer < /dev/null > " + d + "/socat.log 2>&1 &\n"
        "socat=$!\n" +
        KeepHelper("socat", dir_ + "/socat.pid") +
        "for i in $(seq 1 300); do [ -e port ] && [ -e peer ] && break; sleep 0.05; done\n"
        "[ -e port ] && [ -e peer ] || { cat socat.log; exit 1; }\n";
    std::string output;
    if (RunUnixScript(script, 40000, &output) != 0) {
        error_ = "socat did not make the pty pair: " + output;
        return;
    }
    if ((port_ && !LinkComPort(port_, portPath_)) || (peerPort_ && !LinkComPort(peerPort_, peerPath_))) {
        error_ = "bed.sh could not link the COM ports";
        return;
    }
    if (!peerPort_) {
        ready_ = true;
        return;
    }
    const std::wstring peerName = L"\\\\.\\COM" + std::to_wstring(peerPort_);
    peer_ = CreateFileW(peerName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        0, nullptr);
    if (peer_ == INVALID_HANDLE_VALUE) {
        error_ = "cannot open the peer COM" + std::to_string(peerPort_) + ", error " +
                 std::to_string(GetLastError());
        return;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(peer_, &dcb);
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
    SetCommState(peer_, &dcb);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = 20;  // each read returns after 20 ms at the latest
    SetCommTimeouts(peer_, &timeouts);
    ready_ = true;
}

PtyPair::~PtyPair()
{
    if (peer_ != INVALID_HANDLE_VALUE) CloseHandle(peer_);
    if (port_) LinkComPort(port_, "none");
    if (peerPort_) LinkComPort(peerPort_, "none");
    EndHelper(dir_ + "/socat.pid");
    RemoveScratchDir(dir_);
}

bool PtyPair::PeerWrite(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(peer_, bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr))
            return false;
        done += written;
    }
    return true;
}

std::string PtyPair::PeerRead(std::size_t count, DWORD timeoutMs)
{
    std::string bytes;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::vector<char> buffer(4096);
    while (bytes.size() < count && GetTickCount64() < deadline) {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<std::size_t>(buffer.size(), count - bytes.size()));
        if (!ReadFile(peer_, buffer.data(), want, &got, nullptr)) break;
        bytes.append(buffer.data(), got);
    }
    return bytes;
}

// ---- child process ------------------------------------------------------------------------

int RunCurrentTestWithEnvironment(const wchar_t* name, const std::wstring& value, DWORD timeoutMs)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return -1;
    wchar_t exe[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, exe, MAX_PATH)) return -1;
    // Wine builds a child's unix environment from its own, not from the Windows one: the child
    // is started from a shell that sets the variable.
    using UnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* exePath = unixName ? unixName(exe) : nullptr;
    if (!exePath) return -1;
    // exec keeps the inner shell's process id for the child Wine process, whose helpers watch
    // it; the child itself ends with this process (a test that timed out and was ended would
    // otherwise leave it running in the bed beside the next test).
    const std::string child = "TESTBED_WINE_PID=$$; export TESTBED_WINE_PID\n"
                              "exec " + TimeCriticalCommand() + "wine " + ShellQuote(exePath) + " --gtest_filter=" +
                              ShellQuote(std::string(test->test_suite_name()) + "." + test->name()) + "\n";
    const std::string script = Narrow(name) + "=" + ShellQuote(Narrow(value)) + "\n"
                               "export " + Narrow(name) + "\n"
                               "/bin/sh -c " + ShellQuote(child) + " &\n"
                               "child=$!\n" +
                               EndWithThisProcess("child") +
                               "wait $child\n";
    HeapFree(GetProcessHeap(), 0, exePath);
    std::string output;
    const int code = RunUnixScript(script, timeoutMs, &output);
    std::printf("---- child process ----\n%s---- end of child process ----\n", output.c_str());
    return code;
}

namespace {

// The modem emulation's folder: its state file is renamed into place at every line change and
// read every millisecond, so it lives in memory (/dev/shm) where the machine has it. On a disk,
// a busy machine's writes hold a rename up long enough to move a carrier edge by many
// milliseconds.
std::string NewModemDir()
{
    const DWORD shm = GetFileAttributesW(WindowsPath("/dev/shm").c_str());
    if (shm == INVALID_FILE_ATTRIBUTES || !(shm & FILE_ATTRIBUTE_DIRECTORY)) return NewScratchDir("modem");
    // apart for every bed of every build tree on the machine
    const std::string dir = "/dev/shm/tamrel-" + std::to_string(std::hash<std::string>{}(BedDir())) +
                            "/scratch/modem-" + ProcessTag();
    MakeDirs(dir);
    return Exists(dir) ? dir : NewScratchDir("modem");
}

}  // namespace

std::string ModemDirOrRerun(DWORD childTimeoutMs)
{
    const std::wstring own = EnvironmentValue(L"TAMREL_MODEM_DIR");
    if (!own.empty()) return std::string(own.begin(), own.end());
    const std::string dir = NewModemDir();
    EXPECT_EQ(RunCurrentTestWithEnvironment(L"TAMREL_MODEM_DIR", std::wstring(dir.begin(), dir.end()), childTimeoutMs), 0)
        << "the test failed in its child process (see its output above)";
    RemoveScratchDir(dir);
    return "";
}

}  // namespace testbed
