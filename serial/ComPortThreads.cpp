// The two worker threads of an open port: the event watcher and the writer.
//
// The event watcher keeps one overlapped ReadFile pending at all times (interval time-out of
// 1 ms, no total time-out: it completes once bytes arrived and the line fell quiet), and,
// where the device supports it, one overlapped WaitCommEvent for the carrier-detect line and
// line errors. A device that refuses the wait (a pseudo-terminal under Wine answers it with
// ERROR_NOT_SUPPORTED) is only read.
#include <algorithm>
#include <vector>

#include "serial/ComPortSession.h"

namespace {

constexpr DWORD kThreadStartMs = 3000;
constexpr DWORD kStopIoMs = 2000;
constexpr int kEmptyWaitLimit = 100;  // so many waits in a row without an event: give up waiting

HANDLE NewEvent(bool manualReset, bool signalled)
{
    return CreateEventW(nullptr, manualReset, signalled, nullptr);
}

void CloseIfSet(HANDLE& handle)
{
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

DWORD ReadModemStatus(HANDLE device)
{
    DWORD status = 0;
    if (device == INVALID_HANDLE_VALUE || !GetCommModemStatus(device, &status)) return 0;
    return status;
}

std::int64_t PerformanceCounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

TAfComPort::Session::Session(HANDLE device_, std::uint64_t id_, std::shared_ptr<Queue> queue,
                             DWORD readSize, DWORD outLimit)
    : device(device_), id(id_), queue_(std::move(queue)), readSize_(std::max<DWORD>(readSize, 1)),
      outLimit_(std::max<DWORD>(outLimit, 1))
{
    stop_ = NewEvent(true, false);
    started_[0] = NewEvent(true, false);
    started_[1] = NewEvent(true, false);
    writeWake_ = NewEvent(false, false);
    writeSpace_ = NewEvent(false, false);
    writeIdle_ = NewEvent(true, true);
    lineWake_ = NewEvent(false, false);
    readOv_.hEvent = NewEvent(true, false);
    waitOv_.hEvent = NewEvent(true, false);
    writeOv_.hEvent = NewEvent(true, false);
}

TAfComPort::Session::~Session()
{
    for (HANDLE& thread : threads_) CloseIfSet(thread);
    for (HANDLE& event : started_) CloseIfSet(event);
    CloseIfSet(stop_);
    CloseIfSet(writeWake_);
    CloseIfSet(writeSpace_);
    CloseIfSet(writeIdle_);
    CloseIfSet(lineWake_);
    CloseIfSet(readOv_.hEvent);
    CloseIfSet(waitOv_.hEvent);
    CloseIfSet(writeOv_.hEvent);
}

bool TAfComPort::Session::Start()
{
    if (!stop_ || !started_[0] || !started_[1] || !writeWake_ || !writeSpace_ || !writeIdle_ || !lineWake_ ||
        !readOv_.hEvent || !waitOv_.hEvent || !writeOv_.hEvent)
        return false;
    threads_[0] = CreateThread(nullptr, 0, &EventThreadMain, this, 0, nullptr);
    threads_[1] = CreateThread(nullptr, 0, &WriterThreadMain, this, 0, nullptr);
    bool ok = threads_[0] && threads_[1];
    const ULONGLONG deadline = GetTickCount64() + kThreadStartMs;
    for (HANDLE started : started_) {
        if (!ok) break;
        const ULONGLONG now = GetTickCount64();
        ok = now < deadline && WaitForSingleObject(started, DWORD(deadline - now)) == WAIT_OBJECT_0;
    }
    if (!ok) Stop(0);
    return ok;
}

bool TAfComPort::Session::Stop(DWORD drainMs)
{
    if (drainMs) WaitForSingleObject(writeIdle_, drainMs);
    SetEvent(stop_);
    HANDLE running[2];
    DWORD count = 0;
    for (HANDLE thread : threads_)
        if (thread) running[count++] = thread;
    // Each thread ends within a bounded time once stop_ is set: its waits after that are
    // limited to kStopIoMs per pending operation.
    if (count) WaitForMultipleObjects(count, running, TRUE, INFINITE);
    return eventThreadClean_ && writerThreadClean_;
}

bool TAfComPort::Session::Write(const char* data, std::size_t count, DWORD waitMs)
{
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    std::size_t done = 0;
    while (done < count) {
        {
            std::lock_guard<std::mutex> guard(outLock_);
            const std::size_t room = out_.size() < outLimit_ ? outLimit_ - out_.size() : 0;
            const std::size_t take = std::min(room, count - done);
            if (take) {
                out_.append(data + done, take);
                done += take;
                ResetEvent(writeIdle_);
            }
        }
        SetEvent(writeWake_);
        if (done == count) break;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline || Signalled(stop_)) return false;
        WaitForSingleObject(writeSpace_, DWORD(deadline - now));
    }
    return true;
}

// ---- event watcher ------------------------------------------------------------------------

DWORD WINAPI TAfComPort::Session::EventThreadMain(void* self)
{
    auto* session = static_cast<Session*>(self);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    session->eventThreadClean_ = session->WatchEvents();
    return 0;
}

void TAfComPort::Session::PushLineChange(std::int64_t stamp, DWORD status)
{
    Event event;
    event.kind = Event::Kind::LineChange;
    event.session = id;
    event.stamp = stamp;
    event.modemStatus = status;
    queue_->Push(std::move(event));
}

void TAfComPort::Session::CollectErrors()
{
    DWORD errors = 0;
    COMSTAT status;
    if (ClearCommError(device, &errors, &status) && errors) queue_->lineErrors |= errors;
}

void TAfComPort::Session::Received(const char* data, DWORD count)
{
    if (count) {
        Event event;
        event.kind = Event::Kind::Data;
        event.session = id;
        event.bytes.assign(data, count);
        queue_->Push(std::move(event));
    }
    CollectErrors();
}

// A completed WaitCommEvent. The carrier level is compared with the last one reported: a
// change that the re-arming check (see WatchEvents) already reported is not reported twice,
// while an event whose level equals the last one otherwise still counts (two changes the
// driver folded into one event).
void TAfComPort::Session::LineEvent(DWORD mask, std::int64_t stamp)
{
    emptyWaits_ = mask ? 0 : emptyWaits_ + 1;
    if (mask & (EV_ERR | EV_BREAK)) CollectErrors();
    if (mask & EV_RLSD) {
        const DWORD status = ReadModemStatus(device);
        const bool sameLevel = ((status ^ reportedStatus_) & MS_RLSD_ON) == 0;
        if (!(gapReported_ && sameLevel)) PushLineChange(stamp, status);
        reportedStatus_ = status;
    }
    gapReported_ = false;
}

bool TAfComPort::Session::WatchEvents()
{
    std::vector<char> buffer(readSize_);
    bool reading = false, waiting = false, reported = false;
    bool watchLines = true;
    reportedStatus_ = ReadModemStatus(device);

    for (;;) {
        // Reads that complete at once (a device that streams without a pause) come back here
        // without passing the wait below: the stop is looked at on every round.
        if (Signalled(stop_)) break;
        const bool wanted = wantLines_.load();
        if (waiting && !wanted) {
            // An empty mask ends the pending wait: no wait, no polling of the lines.
            SetCommMask(device, 0);
            DWORD unused = 0;
            if (WaitForSingleObject(waitOv_.hEvent, kStopIoMs) == WAIT_OBJECT_0) {
                GetOverlappedResult(device, &waitOv_, &unused, FALSE);
                waiting = false;
                maskCleared_ = true;
            } else {
                watchLines = false;  // a wait that does not end is left alone
            }
        }
        if (watchLines && wanted && !waiting) {
            if (maskCleared_) {
                maskCleared_ = false;
                SetCommMask(device, EV_RLSD | EV_ERR | EV_BREAK);
                // the line as it is now: what it did while unwatched is no change to report
                reportedStatus_ = ReadModemStatus(device);
                gapReported_ = false;
            }
            ResetEvent(waitOv_.hEvent);
            waitMask_ = 0;
            if (WaitCommEvent(device, &waitMask_, &waitOv_)) {
                LineEvent(waitMask_, PerformanceCounterNow());
            } else if (GetLastError() == ERROR_IO_PENDING) {
                waiting = true;
                // Some drivers (Wine's) take the line level when the wait starts, so a change
                // between the last event and now would go unseen: look once more.
                const DWORD status = ReadModemStatus(device);
                if ((status ^ reportedStatus_) & MS_RLSD_ON) {
                    PushLineChange(PerformanceCounterNow(), status);
                    reportedStatus_ = status;
                    gapReported_ = true;
                }
            } else {
                watchLines = false;
            }
            if (emptyWaits_ >= kEmptyWaitLimit) watchLines = false;
            lineEvents = watchLines;
        }
        if (!reported) {
            reported = true;
            SetEvent(started_[0]);
        }
        if (!reading) {
            ResetEvent(readOv_.hEvent);
            DWORD count = 0;
            if (ReadFile(device, buffer.data(), readSize_, &count, &readOv_)) {
                GetOverlappedResult(device, &readOv_, &count, FALSE);
                Received(buffer.data(), count);
                if (!count && WaitForSingleObject(stop_, 1) == WAIT_OBJECT_0) break;
                continue;
            }
            if (GetLastError() == ERROR_IO_PENDING) {
                reading = true;
            } else {
                // a device gone away or a transient failure: note it, and try again shortly
                queue_->lineErrors |= CE_IOE;
                CollectErrors();
                if (WaitForSingleObject(stop_, 100) == WAIT_OBJECT_0) break;
                continue;
            }
        }

        // the stop event first, then the line, then the data, then a switch of the line watch
        HANDLE handles[4] = {stop_, readOv_.hEvent, readOv_.hEvent, lineWake_};
        if (waiting) handles[1] = waitOv_.hEvent;
        const DWORD handleCount = waiting ? 4 : 3;
        if (!waiting) handles[2] = lineWake_;
        const DWORD woke = WaitForMultipleObjects(handleCount, handles, FALSE, INFINITE);
        const std::int64_t stamp = PerformanceCounterNow();
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) break;
        if (waiting && Signalled(waitOv_.hEvent)) {
            waiting = false;
            DWORD unused = 0;
            if (GetOverlappedResult(device, &waitOv_, &unused, FALSE)) LineEvent(waitMask_, stamp);
            else watchLines = false, lineEvents = false;
        }
        if (Signalled(readOv_.hEvent)) {
            reading = false;
            DWORD count = 0;
            if (GetOverlappedResult(device, &readOv_, &count, FALSE)) {
                Received(buffer.data(), count);
                if (!count && WaitForSingleObject(stop_, 1) == WAIT_OBJECT_0) break;
            } else {
                queue_->lineErrors |= CE_IOE;
                CollectErrors();
                if (WaitForSingleObject(stop_, 100) == WAIT_OBJECT_0) break;
            }
        }
    }

    // Stopping: end the wait (a new mask completes it), cancel the read, and let both finish.
    if (waiting) SetCommMask(device, 0);
    CancelIo(device);
    bool clean = true;
    if (waiting && WaitForSingleObject(waitOv_.hEvent, kStopIoMs) != WAIT_OBJECT_0) clean = false;
    if (reading && WaitForSingleObject(readOv_.hEvent, kStopIoMs) != WAIT_OBJECT_0) clean = false;
    if (!reported) SetEvent(started_[0]);
    return clean;
}

void TAfComPort::Session::SetWatchLines(bool on)
{
    wantLines_ = on;
    if (lineWake_) SetEvent(lineWake_);
}

// ---- writer -------------------------------------------------------------------------------

DWORD WINAPI TAfComPort::Session::WriterThreadMain(void* self)
{
    auto* session = static_cast<Session*>(self);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    SetEvent(session->started_[1]);
    session->writerThreadClean_ = session->WriteQueued();
    return 0;
}

bool TAfComPort::Session::WriteQueued()
{
    HANDLE handles[2] = {stop_, writeWake_};
    for (;;) {
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return true;
        for (;;) {
            std::string bytes;
            {
                std::lock_guard<std::mutex> guard(outLock_);
                if (out_.empty()) {
                    SetEvent(writeIdle_);
                    break;
                }
                bytes.swap(out_);
            }
            SetEvent(writeSpace_);
            if (!WriteAll(bytes)) return false;
            if (Signalled(stop_)) return true;
        }
    }
}

// Writes all of `bytes`; false only when stopping left the write pending.
bool TAfComPort::Session::WriteAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ResetEvent(writeOv_.hEvent);
        DWORD written = 0;
        const DWORD count = DWORD(bytes.size() - done);
        if (!WriteFile(device, bytes.data() + done, count, &written, &writeOv_)) {
            if (GetLastError() != ERROR_IO_PENDING) {
                queue_->lineErrors |= CE_IOE;  // these bytes are lost; say so
                return true;
            }
            HANDLE handles[2] = {stop_, writeOv_.hEvent};
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
                CancelIo(device);
                return WaitForSingleObject(writeOv_.hEvent, kStopIoMs) == WAIT_OBJECT_0;
            }
        }
        if (!GetOverlappedResult(device, &writeOv_, &written, FALSE)) {
            queue_->lineErrors |= CE_IOE;
            return true;
        }
        done += written;
        if (!written && WaitForSingleObject(stop_, 1) == WAIT_OBJECT_0) return true;
    }
    return true;
}
