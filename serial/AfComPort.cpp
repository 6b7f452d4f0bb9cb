// The port: its settings, opening and closing, the opening-error texts, writing and reading.
#include "serial/AfComPort.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "serial/AfDataDispatcher.h"
#include "serial/ComPortSession.h"

// Gives the message window the port needs. The constructor treats a null result as fatal, and the
// window's user data slot is cleared again before the window goes.
HWND CreateComPortWindow(TAfComPort* port, WNDPROC procedure);  // ComPortEvents.cpp

namespace {

constexpr DWORD kReadIntervalMs = 1;   // a read completes once the line is quiet for this long
constexpr DWORD kWriteRoomWaitMs = 2000;
constexpr DWORD kCloseDrainMs = 1000;

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    // The first call only measures and the second fills the buffer. The length is passed
    // explicitly, so no terminating zero is counted and the string holds exactly the encoded
    // bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size,
                            nullptr, nullptr);
    return result;
}

// The pattern must take exactly one int. The limit given to swprintf counts wide characters, not
// bytes, and includes the terminator.
std::wstring WithPort(const wchar_t* pattern, int port)
{
    wchar_t text[160];
    std::swprintf(text, sizeof text / sizeof text[0], pattern, port);
    return text;
}

bool IsWindowsNt()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExW(&version);
#pragma GCC diagnostic pop
    // A failed version query counts as NT.
    return !known || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// "COMn"; above 9 on Windows NT the device namespace form "\\.\COMn".
std::wstring PortDeviceName(int port)
{
    // Plain names reach only COM1 to COM9: port 9 gives "COM9", while port 12 on NT gives
    // "\\.\COM12".
    return WithPort(port > 9 && IsWindowsNt() ? L"\\\\.\\COM%d" : L"COM%d", port);
}

}  // namespace

// ---- errors -------------------------------------------------------------------------------

EAfComPortError::EAfComPortError(TComPortFailure cause, int port, DWORD systemError,
                                 std::wstring message)
    : Cause(cause), Port(port), SystemError(systemError), Message(std::move(message)),
      utf8_(Utf8(Message))
{
}

// The text was converted in the constructor, so nothing is allocated here and the pointer stays
// good as long as the exception object lives.
const char* EAfComPortError::what() const noexcept { return utf8_.c_str(); }

// Language 0 is English and 1 is Bulgarian; any other number gives an empty text. Only the port
// number and opening failures name the port.
std::wstring ComPortErrorText(TComPortFailure cause, int port, int language)
{
    if (language != 0 && language != 1) return {};
    const bool en = language == 0;
    switch (cause) {
    case TComPortFailure::InvalidPort:
        return WithPort(en ? L"Invalid port number (COM%d)" : L"Невалиден номер на порта (COM%d)", port);
    case TComPortFailure::CannotOpen:
        return WithPort(en ? L"Can't open device COM%d" : L"COM%d не може да бъде отворен", port);
    case TComPortFailure::Buffers:
        return en ? L"Error initializing buffers" : L"Буфера не може да бъде инициализиран";
    case TComPortFailure::Parameters:
        return en ? L"Error setting parameters from DCB" : L"Грешка при изпращане на настройките от DCB";
    case TComPortFailure::EventMask:
        return en ? L" Error setting EventMask" : L"Грешка при изпращане на настройките";
    case TComPortFailure::Timeouts:
        return en ? L"Error setting timeouts" : L"Грешка при настройка на timeouts";
    case TComPortFailure::Threads:
        return en ? L"Error creating threads" : L"Грешка при създаване на връзката";
    }
    return {};
}

// ---- port ---------------------------------------------------------------------------------

TAfComPort::TAfComPort()
    : queue_(std::make_shared<Queue>()), alive_(std::make_shared<bool>(true))
{
    window_ = CreateComPortWindow(this, &TAfComPort::WindowProc);
    if (!window_) throw std::runtime_error("TAfComPort: cannot create its event window");
    queue_->window = window_;
}

// The port closes while its window and queue still exist. Dispatchers may outlive the port, so
// their back pointers are cleared. The window's user data is zeroed before DestroyWindow, because
// destroying sends further messages to the window procedure.
TAfComPort::~TAfComPort()
{
    *alive_ = false;
    Close();
    for (TAfDataDispatcher* dispatcher : dispatchers_) dispatcher->port_ = nullptr;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

// An open port is closed and reopened under the new number. If that opening throws, the port stays
// closed and keeps the new number.
void TAfComPort::SetComNumber(int value)
{
    if (value == comNumber_) return;
    const bool reopen = Active();
    Close();
    comNumber_ = value;
    if (reopen) Open();
}

void TAfComPort::Fail(TComPortFailure cause, DWORD systemError)
{
    throw EAfComPortError(cause, comNumber_, systemError,
                          ComPortErrorText(cause, comNumber_, language_));
}

// Opens all or nothing: session_ is set only after every step has succeeded, and a failure throws.
// Calling it on an open port changes nothing.
void TAfComPort::Open()
{
    if (Active()) return;
    if (comNumber_ < 1) Fail(TComPortFailure::InvalidPort, 0);

    // Serial devices must be opened unshared (0). Overlapped mode lets a read stay pending while a
    // write goes out.
    HANDLE device = CreateFileW(PortDeviceName(comNumber_).c_str(), GENERIC_READ | GENERIC_WRITE,
                                0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A device that does not exist is reported as a wrong port number; one that exists but is
        // refused, for instance because another program holds it, as not openable.
        Fail(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                 ? TComPortFailure::InvalidPort
                 : TComPortFailure::CannotOpen,
             error);
    }
    // The error code is fetched before CloseHandle, which could overwrite it. Fail throws, so no
    // step after a failed one runs.
    auto failWith = [&](TComPortFailure cause) {
        const DWORD error = GetLastError();
        CloseHandle(device);
        Fail(cause, error);
    };

    if (!SetupComm(device, inBufSize_, outBufSize_)) failWith(TComPortFailure::Buffers);

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Reading the current state first gives the fields not set below valid values.
    if (!GetCommState(device, &dcb)) failWith(TComPortFailure::Parameters);
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    // With this off, a line error does not block further reads and writes until it is cleared.
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(device, &dcb)) failWith(TComPortFailure::Parameters);
    // A pseudo-terminal has no modem lines and refuses these: the port works without them.
    EscapeCommFunction(device, SETDTR);
    EscapeCommFunction(device, SETRTS);

    if (!SetCommMask(device, EV_RLSD | EV_ERR | EV_BREAK)) failWith(TComPortFailure::EventMask);

    // The total timeouts stay zero, so a read waits without limit for its first byte and then ends
    // at a pause of 1 ms or a full buffer.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = kReadIntervalMs;
    if (!SetCommTimeouts(device, &timeouts)) failWith(TComPortFailure::Timeouts);

    // what waited in the device before this opening is not this opening's data
    PurgeComm(device, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    received_.clear();
    // Bytes left from an earlier opening, and the mark of where some were lost, must not mix with
    // the new data.
    for (TAfDataDispatcher* dispatcher : dispatchers_) {
        dispatcher->received_.clear();
        dispatcher->lostAt_ = std::string::npos;
    }

    // Each opening gets its own number, which its events carry. If opening 5 fails to start its
    // threads, the counter moves on to 6, so whatever was queued under 5 no longer matches.
    const std::uint64_t id = ++queue_->session;
    auto session = std::make_shared<Session>(device, id, queue_, inBufSize_, outBufSize_);
    session->SetWatchLines(watchCarrier_);
    if (!session->Start()) {
        ++queue_->session;
        failWith(TComPortFailure::Threads);
    }
    // The session is in place before OnPortOpen fires, so a handler can already write.
    session_ = std::move(session);
    ui::Fire(OnPortOpen, this);
}

void TAfComPort::Close()
{
    if (!session_) return;
    // session_ is emptied before the stop, so a call that comes in meanwhile finds the port
    // closed. Stop must precede CloseHandle, since running operations use the handle.
    std::shared_ptr<Session> session = std::move(session_);
    session_.reset();
    ++queue_->session;  // what the closed opening still had queued is not delivered
    const bool clean = session->Stop(kCloseDrainMs);
    CloseHandle(session->device);
    session->device = INVALID_HANDLE_VALUE;
    // An overlapped operation that did not end in time still owns the session's memory.
    if (!clean) new std::shared_ptr<Session>(session);
}

HANDLE TAfComPort::Handle() const { return session_ ? session_->device : INVALID_HANDLE_VALUE; }

// Writing nothing succeeds on an open port but fails on a closed one.
bool TAfComPort::WriteData(const void* data, std::size_t count)
{
    if (!session_) return false;
    if (!count) return true;
    return session_->Write(static_cast<const char*>(data), count, kWriteRoomWaitMs);
}

// The swap hands over everything received so far and leaves the buffer empty, so no byte is
// returned twice.
std::string TAfComPort::ReadString()
{
    std::string bytes;
    bytes.swap(received_);
    return bytes;
}

DWORD TAfComPort::ModemStatus() const { return session_ ? ReadModemStatus(session_->device) : 0; }

// Reading and clearing are one atomic step: an error flagged by another thread in between is not
// lost. DroppedBytes, by contrast, leaves its counter standing.
DWORD TAfComPort::ReadLineErrors() { return queue_->lineErrors.exchange(0); }

std::uint64_t TAfComPort::DroppedBytes() const { return queue_->droppedBytes.load(); }

bool TAfComPort::LineEventsAvailable() const { return session_ && session_->lineEvents; }

// The choice is remembered for later openings and also applied to a running session.
void TAfComPort::SetWatchCarrier(bool value)
{
    watchCarrier_ = value;
    if (session_) session_->SetWatchLines(value);
}

// The event carries the current opening's number, so it counts as belonging to it; one still
// queued when the port closes becomes stale.
void TAfComPort::FeedLineChange(std::int64_t stamp, DWORD modemStatus)
{
    Event event;
    event.kind = Event::Kind::LineChange;
    event.session = queue_->session.load();
    event.stamp = stamp;
    event.modemStatus = modemStatus;
    queue_->Push(std::move(event));
}

// Binding twice has no further effect. The list holds plain pointers that Open and the destructor
// follow, so a dispatcher must be unbound before it is destroyed.
void TAfComPort::Bind(TAfDataDispatcher* dispatcher)
{
    if (std::find(dispatchers_.begin(), dispatchers_.end(), dispatcher) == dispatchers_.end())
        dispatchers_.push_back(dispatcher);
}

void TAfComPort::Unbind(TAfDataDispatcher* dispatcher)
{
    dispatchers_.erase(std::remove(dispatchers_.begin(), dispatchers_.end(), dispatcher),
                       dispatchers_.end());
}
