// The serial-port component: one COM port at 19200 baud, 8 data bits, no parity, one stop bit,
// DTR and RTS on, no flow control.
//
// An open port runs two worker threads at time-critical priority: the event watcher (it reads
// the received bytes and waits for changes of the carrier-detect line) and the writer. Every
// event they raise reaches the thread that created the port (the GUI thread) through a queue
// with a hidden message-only window as its doorbell: in order, never with a blocking send; line
// changes are never dropped, received bytes only past a bound (DroppedBytes). Handlers run on
// the GUI thread and may pump messages (a message-pumping wait inside a handler delivers the
// events that follow, still in order). A GUI thread that is behind takes the events in turns
// with its other messages.
//
// Every member is for the GUI thread, except FeedLineChange, which any thread may call.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Object.h"

class TAfDataDispatcher;

// What made Open fail.
enum class TComPortFailure {
    InvalidPort,  // port number below 1, or no such device
    CannotOpen,   // the device exists but cannot be opened (busy, access refused)
    Buffers,      // the driver refused the buffer sizes
    Parameters,   // the line parameters (DCB) were refused
    EventMask,    // the event mask was refused
    Timeouts,     // the time-outs were refused
    Threads,      // a worker thread did not start within 3000 ms
};

// A port that cannot be opened. Message is the text for the user in the port's Language.
class EAfComPortError : public std::exception {
public:
    EAfComPortError(TComPortFailure cause, int port, DWORD systemError, std::wstring message);
    const char* what() const noexcept override;  // Message as UTF-8

    TComPortFailure Cause;
    int Port;
    DWORD SystemError;  // GetLastError of the call that failed (0 when none)
    std::wstring Message;

private:
    std::string utf8_;
};

// The text with which a port reports a failed open, by language (0 English, 1 Bulgarian; empty
// for any other language).
std::wstring ComPortErrorText(TComPortFailure cause, int port, int language);

class TAfComPort : public ui::Object {
public:
    TAfComPort();  // on the GUI thread: events are delivered to the thread that creates the port
    ~TAfComPort() override;

    // The port number (1..9 in this program; above 9 the device is opened as \\.\COMn).
    // Setting another number while the port is open closes it and opens the new one, which
    // throws EAfComPortError when that fails (the port then stays closed, on the new number).
    int ComNumber() const { return comNumber_; }
    void SetComNumber(int value);

    // Language of the opening-error texts: 0 English, 1 Bulgarian.
    int Language() const { return language_; }
    void SetLanguage(int value) { language_ = value; }

    // Driver buffer sizes (4096 in, 2048 out), taken at the next Open. OutBufSize also bounds
    // the bytes waiting for the writer thread.
    DWORD InBufSize() const { return inBufSize_; }
    void SetInBufSize(DWORD value) { inBufSize_ = value; }
    DWORD OutBufSize() const { return outBufSize_; }
    void SetOutBufSize(DWORD value) { outBufSize_ = value ? value : 1; }

    // Opens the port exclusively and starts the threads; throws EAfComPortError on failure,
    // fires OnPortOpen on success. Nothing happens when the port is open already. Open starts
    // with empty receive buffers (the port's and its dispatchers').
    void Open();
    // Sends what is still queued for writing (waiting up to 1 s), stops the threads and
    // closes the device. Events of the closed port that were not delivered yet are discarded.
    void Close();
    bool Active() const { return session_ != nullptr; }
    void SetActive(bool value) { value ? Open() : Close(); }
    HANDLE Handle() const;  // INVALID_HANDLE_VALUE while closed

    // Queues bytes for the writer thread. False when the port is closed or the output buffer
    // stayed full for 2 s (the bytes that did not fit are not sent).
    bool WriteData(const void* data, std::size_t count);
    bool WriteChar(char value) { return WriteData(&value, 1); }
    bool WriteString(const std::string& bytes) { return WriteData(bytes.data(), bytes.size()); }

    // Received bytes, when no data dispatcher is bound (a bound dispatcher takes them all).
    // At most InBufSize bytes are kept; more sets CE_RXOVER in the line-error word.
    std::string ReadString();
    std::size_t InCount() const { return received_.size(); }

    // The modem status word (MS_CTS_ON, MS_DSR_ON, MS_RING_ON, MS_RLSD_ON) read now; 0 when
    // the port is closed or the status cannot be read.
    DWORD ModemStatus() const;

    // While OnRLSDChanged runs: the QueryPerformanceCounter reading taken when the worker
    // thread saw the change, and the modem status word at that moment (0 when it could not be
    // read). Outside the handler both are 0.
    std::int64_t EventStamp() const { return eventStamp_; }
    DWORD EventModemStatus() const { return eventModemStatus_; }

    // The line errors seen since the last call (CE_FRAME, CE_OVERRUN, CE_RXPARITY, CE_BREAK,
    // CE_RXOVER, CE_IOE), cleared by reading.
    DWORD ReadLineErrors();

    // Received bytes wait for the GUI thread up to a bound (about four seconds of the line);
    // what comes while that many wait is dropped, counted here (since the port was made) and
    // flagged to the dispatchers (TAfDataDispatcher::Read) and by CE_RXOVER.
    std::uint64_t DroppedBytes() const;

    // Whether the event watcher of the open port waits for line changes (false where the
    // device refuses the modem-status calls, as a pseudo-terminal does: then it only reads).
    bool LineEventsAvailable() const;

    // Whether the event watcher waits for changes of the carrier-detect line (on by default;
    // kept across openings). Off, no wait on the lines is pending at all: a receiver that
    // speaks over the data lines needs none, and under Wine a pending wait polls the modem
    // lines about every millisecond. Line errors are collected after every read either way.
    bool WatchCarrier() const { return watchCarrier_; }
    void SetWatchCarrier(bool value);

    // Events that came while the GUI thread was busy wait for a timer of the port (after input,
    // painting and the thread's earlier timers). A timer of the program that ends a time which
    // they fell into (the time between two keys) calls this first: they are delivered now, for
    // one turn.
    void DeliverLate();

    // Seam: queues a line change with its stamp and modem status exactly as the worker thread
    // does for a real one (same queue, same dispatch). Any thread; before Open it belongs to
    // the closed state and is discarded by the next Open.
    void FeedLineChange(std::int64_t stamp, DWORD modemStatus);

    // Events, raised on the GUI thread.
    ui::NotifyEvent OnRLSDChanged;  // the carrier-detect line changed
    ui::NotifyEvent OnDataRecived;  // bytes arrived (before the dispatchers' OnDataReceived)
    ui::NotifyEvent OnPortOpen;     // Open succeeded (fired inside Open)

    // An exception that escapes an event handler must not cross the hidden window's
    // procedure: it is handed to this handler (the application shows it) and delivery goes
    // on with the next event. Without a handler it is written to the debugger output.
    static void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);

    struct Session;  // one opening of the device, shared with its worker threads
    struct Event;

private:
    friend class TAfDataDispatcher;
    struct Queue;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Delivers the queued events for one turn of the GUI thread (DispatchTurnMs).
    static constexpr ULONGLONG DispatchTurnMs = 20;
    void DispatchEvents(bool late);
    void Deliver(Event& event);
    void Bind(TAfDataDispatcher* dispatcher);
    void Unbind(TAfDataDispatcher* dispatcher);
    [[noreturn]] void Fail(TComPortFailure cause, DWORD systemError);

    int comNumber_ = 1;
    int language_ = 0;
    DWORD inBufSize_ = 4096;
    DWORD outBufSize_ = 2048;
    bool watchCarrier_ = true;
    std::int64_t eventStamp_ = 0;
    DWORD eventModemStatus_ = 0;
    std::string received_;
    std::vector<TAfDataDispatcher*> dispatchers_;
    std::shared_ptr<Queue> queue_;
    std::shared_ptr<Session> session_;
    std::shared_ptr<bool> alive_;
    HWND window_ = nullptr;
};
