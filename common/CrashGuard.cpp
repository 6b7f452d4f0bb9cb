#include "common/CrashGuard.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {

constexpr DWORD kLogLimit = 64 * 1024;  // a longer log is cut when the guard is installed ...
constexpr DWORD kLogKeep = 32 * 1024;   // ... to its last lines within this size
constexpr ULONG kStackRoom = 64 * 1024;
constexpr DWORD kReportMs = 10000;      // a report that takes longer is given up
constexpr DWORD kTerminateCode = 3;     // what abort() ends a process with
// A C++ exception of GCC's unwinder on its way up (continued when nothing caught it, so that
// the runtime calls std::terminate).
constexpr DWORD kGccThrow = 0x20474343;

enum class TCrashKind { Exception, Terminate, MainThreadEnded };

// The facts of the crash, written by the crashed thread before it hands over.
struct TCrashRecord {
    TCrashKind kind = TCrashKind::Exception;
    DWORD code = 0;
    void* address = nullptr;
    DWORD thread = 0;
    DWORD parameterCount = 0;
    ULONG_PTR parameters[2] = {};
    bool exceptionKnown = false;  // std::terminate: there was an exception
    wchar_t what[200] = {};       // ... and its what()
};

volatile LONG installed = 0;
volatile LONG claimed = 0;  // the first crash is reported; any later one waits for the end
TCrashRecord crash;
HANDLE crashEvent = nullptr;
HANDLE reporter = nullptr;
HANDLE mainThread = nullptr;
DWORD mainThreadId = 0;
wchar_t programPath[4096] = {};
const wchar_t* programName = L"";
HMODULE programBase = nullptr;
ULONG_PTR programSize = 0;  // of its image
wchar_t logPath[4096] = {};

// The report's texts live here: the reporter thread writes them with no allocation.
wchar_t line[1024];
char bytes[3 * 1024 + 8];

// ---- text into a fixed buffer ----------------------------------------------------------------

class TLine {
public:
    TLine(wchar_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) { buffer_[0] = 0; }
    TLine& Add(const wchar_t* text)
    {
        for (; text && *text; ++text) Put(*text);
        return *this;
    }
    TLine& Hex(ULONG_PTR value, int digits)
    {
        Add(L"0x");
        for (int i = digits - 1; i >= 0; --i) Put(L"0123456789ABCDEF"[(value >> (4 * i)) & 0xF]);
        return *this;
    }
    // As few hex digits as the value needs.
    TLine& ShortHex(ULONG_PTR value)
    {
        int digits = 1;
        while (digits < 16 && (value >> (4 * digits))) ++digits;
        return Hex(value, digits);
    }
    TLine& Number(unsigned value, int width = 1)
    {
        wchar_t digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
            value /= 10;
        } while (value && n < 11);
        for (int i = n; i < width; ++i) Put(L'0');
        while (n) Put(digits[--n]);
        return *this;
    }
    const wchar_t* Text() const { return buffer_; }

private:
    void Put(wchar_t c)
    {
        if (length_ + 1 < capacity_) {
            buffer_[length_++] = c;
            buffer_[length_] = 0;
        }
    }
    wchar_t* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

const wchar_t* ExceptionName(DWORD code)
{
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return L"access violation";
    case EXCEPTION_STACK_OVERFLOW: return L"stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return L"illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return L"privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return L"integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return L"integer overflow";
    case EXCEPTION_IN_PAGE_ERROR: return L"in-page error";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return L"array bounds exceeded";
    case EXCEPTION_BREAKPOINT: return L"breakpoint";
    case EXCEPTION_SINGLE_STEP: return L"single step";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return L"misaligned data";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW: return L"floating-point exception";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return L"non-continuable exception";
    case EXCEPTION_INVALID_DISPOSITION: return L"invalid disposition";
    case EXCEPTION_GUARD_PAGE: return L"guard page";
    case EXCEPTION_INVALID_HANDLE: return L"invalid handle";
    case 0xC0000374: return L"heap corruption";
    case kGccThrow: return L"C++ exception";
    case 0xE06D7363: return L"Visual C++ exception";
    default: return L"exception";
    }
}

// The module an address lies in: its base, and its name into `name` (the program's own file
// name, else the name its export table gives, else nothing). No loader lock is taken: the
// thread that crashed may hold it.
HMODULE ModuleAt(const void* address, wchar_t* name, std::size_t capacity)
{
    name[0] = 0;
    MEMORY_BASIC_INFORMATION where{};
    if (!VirtualQuery(address, &where, sizeof where) || where.Type != MEM_IMAGE || !where.AllocationBase) return nullptr;
    const auto base = static_cast<const BYTE*>(where.AllocationBase);
    if (base == reinterpret_cast<const BYTE*>(programBase)) {
        TLine(name, capacity).Add(programName);
        return reinterpret_cast<HMODULE>(const_cast<BYTE*>(base));
    }
    auto readable = [](const void* p, std::size_t size) {
        MEMORY_BASIC_INFORMATION m{};
        if (!VirtualQuery(p, &m, sizeof m) || m.State != MEM_COMMIT || (m.Protect & (PAGE_NOACCESS | PAGE_GUARD))) return false;
        return static_cast<const BYTE*>(p) + size <= static_cast<const BYTE*>(m.BaseAddress) + m.RegionSize;
    };
    const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (readable(dos, sizeof *dos) && dos->e_magic == IMAGE_DOS_SIGNATURE && dos->e_lfanew > 0 && dos->e_lfanew < 4096) {
        const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        if (readable(nt, sizeof *nt) && nt->Signature == IMAGE_NT_SIGNATURE &&
            nt->OptionalHeader.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_EXPORT) {
            const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
            const DWORD size = nt->OptionalHeader.SizeOfImage;
            if (dir.VirtualAddress && dir.VirtualAddress < size && sizeof(IMAGE_EXPORT_DIRECTORY) <= size - dir.VirtualAddress) {
                const auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
                if (readable(exports, sizeof *exports) && exports->Name && exports->Name < size) {
                    const char* text = reinterpret_cast<const char*>(base + exports->Name);
                    std::size_t n = 0;
                    while (n + 1 < capacity && text + n < reinterpret_cast<const char*>(base) + size &&
                           readable(text + n, 1) && text[n] > ' ' && text[n] < 0x7F) {
                        name[n] = static_cast<wchar_t>(text[n]);
                        ++n;
                    }
                    name[n] = 0;
                }
            }
        }
    }
    return reinterpret_cast<HMODULE>(const_cast<BYTE*>(base));
}

// ---- the report --------------------------------------------------------------------------

void Compose()
{
    TLine text(line, sizeof line / sizeof line[0]);
    text.Add(programName).Add(L": ");
    const bool main = crash.thread == mainThreadId;
    switch (crash.kind) {
    case TCrashKind::Exception: {
        text.Add(L"unhandled exception ").Hex(crash.code, 8).Add(L" (").Add(ExceptionName(crash.code));
        if (crash.code == EXCEPTION_ACCESS_VIOLATION && crash.parameterCount >= 2) {
            const ULONG_PTR how = crash.parameters[0];
            text.Add(how == 1 ? L", writing to " : how == 8 ? L", executing " : L", reading from ")
                .Hex(crash.parameters[1], 16);
        }
        text.Add(L") at ").Hex(reinterpret_cast<ULONG_PTR>(crash.address), 16);
        wchar_t module[80];
        const HMODULE base = ModuleAt(crash.address, module, sizeof module / sizeof module[0]);
        if (base) {
            text.Add(L" (").Add(*module ? module : L"module at ").Add(L"+");
            text.ShortHex(static_cast<ULONG_PTR>(static_cast<const BYTE*>(crash.address) - reinterpret_cast<const BYTE*>(base)));
            text.Add(L")");
        }
        text.Add(L" in thread ").ShortHex(crash.thread).Add(main ? L" (the main thread)" : L"");
        break;
    }
    case TCrashKind::Terminate:
        text.Add(L"std::terminate in thread ").ShortHex(crash.thread).Add(main ? L" (the main thread)" : L"");
        if (!crash.exceptionKnown) {
            text.Add(L", with no exception (a noexcept function that threw, or a thread still joinable at its end)");
        } else if (*crash.what) {
            text.Add(L": an uncaught C++ exception: ").Add(crash.what);
        } else {
            text.Add(L": an uncaught C++ exception");
        }
        break;
    case TCrashKind::MainThreadEnded:
        text.Add(L"the main thread ").ShortHex(crash.thread).Add(L" ended (its exit code ").Hex(crash.code, 8)
            .Add(L") while the process went on");
        break;
    }
    text.Add(L"; the process ends with exit code ").Hex(CrashExitCode(crash.code), 8).Add(L".");
}

void WriteBytes(HANDLE file, const char* text, std::size_t size)
{
    DWORD written = 0;
    while (size && WriteFile(file, text, static_cast<DWORD>(size), &written, nullptr) && written) {
        text += written;
        size -= written;
    }
}

std::size_t Utf8(const wchar_t* text, char* out, std::size_t capacity)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(capacity), nullptr, nullptr);
    return n > 0 ? static_cast<std::size_t>(n - 1) : 0;  // without the terminating zero
}

void Report()
{
    Compose();
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) {
        std::size_t n = Utf8(line, bytes, sizeof bytes - 1);
        bytes[n++] = '\n';
        WriteBytes(error, bytes, n);
    }
    OutputDebugStringW(line);
    OutputDebugStringW(L"\n");
    if (*logPath) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        wchar_t stamp[32];
        TLine(stamp, 32).Number(now.wYear, 4).Add(L"-").Number(now.wMonth, 2).Add(L"-").Number(now.wDay, 2).Add(L" ")
            .Number(now.wHour, 2).Add(L":").Number(now.wMinute, 2).Add(L":").Number(now.wSecond, 2).Add(L" ");
        std::size_t n = Utf8(stamp, bytes, sizeof bytes);
        n += Utf8(line, bytes + n, sizeof bytes - n - 2);
        bytes[n++] = '\r';
        bytes[n++] = '\n';
        const HANDLE log = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log != INVALID_HANDLE_VALUE) {
            WriteBytes(log, bytes, n);
            CloseHandle(log);
        }
    }
}

[[noreturn]] void EndProcess(DWORD code)
{
    TerminateProcess(GetCurrentProcess(), CrashExitCode(code));
    for (;;) Sleep(INFINITE);
}

bool Claim() { return InterlockedCompareExchange(&claimed, 1, 0) == 0; }

// A later crash of another thread, while the first is reported: the process ends soon.
[[noreturn]] void AwaitEnd()
{
    for (;;) Sleep(INFINITE);
}

// The crashed thread: its facts are in `crash`; the reporter writes them and ends the process.
// The thread itself needs only a few calls of stack: it may have overflowed its own.
[[noreturn]] void HandOver()
{
    if (reporter) {
        SetEvent(crashEvent);
        WaitForSingleObject(reporter, kReportMs);
    } else {
        Report();
    }
    EndProcess(crash.code);
}

[[noreturn]] void Crashed(const EXCEPTION_POINTERS* e)
{
    if (!Claim()) AwaitEnd();
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    crash.kind = TCrashKind::Exception;
    crash.code = r->ExceptionCode;
    crash.address = r->ExceptionAddress;
    crash.thread = GetCurrentThreadId();
    crash.parameterCount = r->NumberParameters;
    crash.parameters[0] = r->NumberParameters > 0 ? r->ExceptionInformation[0] : 0;
    crash.parameters[1] = r->NumberParameters > 1 ? r->ExceptionInformation[1] : 0;
    HandOver();
}

// A fault that the processor raised in the program's own code: nothing in it is made to
// handle one (no code of the program catches a hardware exception), so it is a crash wherever
// the search through the frames would lead. (Wine ignores an exception in a window procedure
// that it calls back from its own side, as on window creation, and so do Windows and Wine for
// one in a timer procedure: the program would go on in a broken state.)
bool FaultInProgram(const EXCEPTION_RECORD* r)
{
    switch (r->ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
        break;
    default:
        return false;
    }
    const auto at = reinterpret_cast<ULONG_PTR>(r->ExceptionAddress);
    const auto base = reinterpret_cast<ULONG_PTR>(programBase);
    return base && at >= base && at - base < programSize;
}

// First in line for every exception of every thread, but acts only on a stack overflow (the
// unhandled-exception filter would come after the search through the frames, for which an
// exhausted stack has no room) and on a fault in the program's own code.
LONG CALLBACK FirstChanceHandler(EXCEPTION_POINTERS* e)
{
    if (e->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW || FaultInProgram(e->ExceptionRecord)) Crashed(e);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI UnhandledFilter(EXCEPTION_POINTERS* e)
{
    // GCC's C++ exception that no frame caught goes on, and the runtime calls std::terminate
    // with it (which reports it with its text), as the C runtime's own filter does.
    if (e->ExceptionRecord->ExceptionCode == kGccThrow && !(e->ExceptionRecord->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
        return EXCEPTION_CONTINUE_EXECUTION;
    Crashed(e);
}

void Terminated()
{
    if (!Claim()) AwaitEnd();
    crash.kind = TCrashKind::Terminate;
    crash.code = kTerminateCode;
    crash.thread = GetCurrentThreadId();
    if (const std::exception_ptr current = std::current_exception()) {
        crash.exceptionKnown = true;
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            MultiByteToWideChar(CP_UTF8, 0, e.what(), -1, crash.what, sizeof crash.what / sizeof crash.what[0] - 1);
        } catch (...) {
        }
    }
    HandOver();
}

DWORD WINAPI ReporterMain(void*)
{
    const HANDLE waits[2] = {crashEvent, mainThread};
    if (WaitForMultipleObjects(mainThread ? 2 : 1, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        // The main thread ended. When the process is ending anyway (another process ended it,
        // or ExitProcess on another thread), its exit code is set already: nothing happened.
        DWORD processCode = STILL_ACTIVE;
        if (GetExitCodeProcess(GetCurrentProcess(), &processCode) && processCode != STILL_ACTIVE) return 0;
        if (Claim()) {
            DWORD threadCode = 0;
            GetExitCodeThread(mainThread, &threadCode);
            crash.kind = TCrashKind::MainThreadEnded;
            crash.code = threadCode;
            crash.thread = mainThreadId;
        } else {
            WaitForSingleObject(crashEvent, INFINITE);  // a crash that is on its way
        }
    }
    Report();
    EndProcess(crash.code);
}

// A log longer than the limit keeps its last lines within kLogKeep.
void TrimLog()
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(logPath, GetFileExInfoStandard, &data) || (data.nFileSizeHigh == 0 && data.nFileSizeLow <= kLogLimit))
        return;
    const HANDLE file = CreateFileW(logPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string tail(kLogKeep, '\0');
    LARGE_INTEGER from{};
    from.QuadPart = -static_cast<LONGLONG>(kLogKeep);
    DWORD got = 0;
    const bool read = SetFilePointerEx(file, from, nullptr, FILE_END) && ReadFile(file, tail.data(), kLogKeep, &got, nullptr);
    CloseHandle(file);
    if (!read) return;
    tail.resize(got);
    const std::size_t start = tail.find('\n');
    tail.erase(0, start == std::string::npos ? tail.size() : start + 1);
    const std::wstring temporary = std::wstring(logPath) + L".tmp";
    const HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    const bool ok = WriteFile(out, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr) && written == tail.size();
    CloseHandle(out);
    if (!ok || !MoveFileExW(temporary.c_str(), logPath, MOVEFILE_REPLACE_EXISTING)) DeleteFileW(temporary.c_str());
}

}  // namespace

unsigned long CrashExitCode(unsigned long ExceptionCode)
{
    return (ExceptionCode & 0xFF) ? ExceptionCode : (ExceptionCode | 1);
}

const wchar_t* CrashLogPath() { return logPath; }

void GuardThreadStack()
{
    ULONG room = kStackRoom;
    SetThreadStackGuarantee(&room);
}

void InstallCrashGuard(TCrashLog Log)
{
    if (InterlockedExchange(&installed, 1)) return;
    const DWORD size = sizeof programPath / sizeof programPath[0];
    const DWORD length = GetModuleFileNameW(nullptr, programPath, size);
    if (!length || length >= size) programPath[0] = 0;
    programName = programPath;
    for (const wchar_t* p = programPath; *p; ++p)
        if (*p == L'\\' || *p == L'/') programName = p + 1;
    if (Log == TCrashLog::BesideProgram && *programName) {
        // PROGRAM.exe -> PROGRAM.log
        std::wstring path(programPath);
        const std::size_t name = static_cast<std::size_t>(programName - programPath);
        const std::size_t dot = path.rfind(L'.');
        if (dot != std::wstring::npos && dot > name) path.erase(dot);
        path += L".log";
        if (path.size() < sizeof logPath / sizeof logPath[0]) {
            path.copy(logPath, path.size());
            logPath[path.size()] = 0;
            TrimLog();
        }
    }
    programBase = GetModuleHandleW(nullptr);
    if (programBase) {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(programBase);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(programBase) + dos->e_lfanew);
        programSize = nt->OptionalHeader.SizeOfImage;
    }
    mainThreadId = GetCurrentThreadId();
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        mainThread = nullptr;
    crashEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (crashEvent) reporter = CreateThread(nullptr, 64 * 1024, &ReporterMain, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // the report must not wait behind the program's own time-critical threads
    if (reporter) SetThreadPriority(reporter, THREAD_PRIORITY_TIME_CRITICAL);
    GuardThreadStack();
    AddVectoredExceptionHandler(1, &FirstChanceHandler);
    SetUnhandledExceptionFilter(&UnhandledFilter);
    std::set_terminate(&Terminated);
}
