// Inside the serial-port component: the event queue to the GUI thread and one opening of the
// device with its two worker threads. Not for users of the component.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "serial/AfComPort.h"

struct TAfComPort::Event {
    enum class Kind { Data, LineChange };
    Kind kind = Kind::Data;
    std::uint64_t session = 0;  // the opening it belongs to; others are discarded
    std::string bytes;          // Data
    bool lostBefore = false;    // Data: received bytes were dropped just before these
    std::int64_t stamp = 0;     // LineChange: QueryPerformanceCounter when it was seen
    DWORD modemStatus = 0;      // LineChange: modem status word then
};

// Shared by the port (GUI thread) and the worker threads of its sessions.
//
// Received bytes wait here at most MaxQueuedBytes: what a device sends while the GUI thread is
// that far behind is dropped (the next bytes kept say so) and counted, never queued without
// bound. Line changes are never dropped. Bytes that arrive while earlier ones still wait join
// them in one event.
struct TAfComPort::Queue {
    static constexpr UINT DoorbellMessage = WM_APP + 0x2C1;
    static constexpr UINT_PTR LateDoorbellTimer = 1;
    // About four seconds of a 19200-baud line (1920 bytes a second).
    static constexpr std::size_t MaxQueuedBytes = 8192;

    HWND window = nullptr;
    std::atomic<std::uint64_t> session{1};  // current opening (or closed state)
    std::atomic<DWORD> lineErrors{0};
    std::atomic<std::uint64_t> droppedBytes{0};

    // Any thread: appends an event (received bytes as far as the bound leaves room) and makes
    // sure a doorbell is on its way.
    void Push(Event&& event);
    // GUI thread: a doorbell arrived (posted, or the late one of the timer). False when a
    // posted one comes while the late one is due: the events wait for that.
    bool Answered(bool late);
    // GUI thread: takes the oldest event; `more` tells whether others are left.
    bool Pop(Event& event, bool& more);
    // GUI thread: the events left are to come by a posted doorbell (so that a message-pumping
    // wait inside the handler of the event just taken delivers them), or, once the GUI thread
    // has spent its turn on them, by a timer, which lets input, painting and timers go first.
    void Ring();
    void RingLate();
    // GUI thread: whether events wait for the late doorbell's timer.
    bool LatePending();
    void Clear();

private:
    void RingLocked();
    std::mutex lock_;
    std::deque<Event> events_;
    std::size_t queuedBytes_ = 0;
    std::uint64_t lostIn_ = 0;  // the opening whose bytes were dropped since the last ones kept
    bool doorbell_ = false;  // a posted doorbell is on its way
    bool late_ = false;      // the late doorbell's timer runs
};

struct TAfComPort::Session {
    Session(HANDLE device, std::uint64_t id, std::shared_ptr<Queue> queue, DWORD readSize,
            DWORD outLimit);
    ~Session();

    // Starts both threads and waits up to 3000 ms for each to report; false when one did not.
    bool Start();
    // Lets the writer send what is queued (up to `drainMs`), then stops both threads.
    // False when an overlapped operation did not finish (the session must then outlive it).
    bool Stop(DWORD drainMs);
    // GUI thread: queues bytes for the writer, waiting up to `waitMs` for room.
    bool Write(const char* data, std::size_t count, DWORD waitMs);
    // Any thread: whether the event watcher keeps a wait for the carrier-detect line pending.
    void SetWatchLines(bool on);

    HANDLE device;
    const std::uint64_t id;
    std::atomic<bool> lineEvents{false};

private:
    static DWORD WINAPI EventThreadMain(void* self);
    static DWORD WINAPI WriterThreadMain(void* self);
    bool WatchEvents();  // the event thread's loop; false when I/O was left pending
    bool WriteQueued();  // the writer thread's loop; false when I/O was left pending
    bool WriteAll(const std::string& bytes);
    void LineEvent(DWORD mask, std::int64_t stamp);
    void Received(const char* data, DWORD count);
    void CollectErrors();
    void PushLineChange(std::int64_t stamp, DWORD status);

    std::shared_ptr<Queue> queue_;
    const DWORD readSize_;
    const DWORD outLimit_;
    HANDLE stop_ = nullptr;        // manual reset: the threads end
    HANDLE started_[2] = {};       // each thread reports that it runs
    HANDLE threads_[2] = {};
    HANDLE writeWake_ = nullptr;   // auto reset: bytes were queued
    HANDLE writeSpace_ = nullptr;  // auto reset: the writer took bytes
    HANDLE writeIdle_ = nullptr;   // manual reset: nothing queued, nothing being written
    HANDLE lineWake_ = nullptr;    // auto reset: the watch of the lines was switched
    std::atomic<bool> wantLines_{true};
    OVERLAPPED readOv_{};
    OVERLAPPED waitOv_{};
    OVERLAPPED writeOv_{};
    std::atomic<bool> eventThreadClean_{true};
    std::atomic<bool> writerThreadClean_{true};
    std::mutex outLock_;
    std::string out_;
    // event thread only
    DWORD waitMask_ = 0;
    DWORD reportedStatus_ = 0;
    bool gapReported_ = false;
    int emptyWaits_ = 0;
    bool maskCleared_ = false;  // the wait was ended by an empty mask: set it again to re-arm
};

// The modem status word of a device handle, 0 when it cannot be read.
DWORD ReadModemStatus(HANDLE device);
std::int64_t PerformanceCounterNow();
