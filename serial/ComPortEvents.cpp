// Delivery of the port's events on the GUI thread: a mutex-guarded queue, and a hidden
// message-only window whose posted doorbell message makes the GUI thread take the events.
//
// At most one doorbell is outstanding per port. It is answered before the events are taken,
// and whenever an event is taken while others wait, a new one is posted: so a handler that
// pumps messages receives the following events inside its wait, in order, and an event is
// never left in the queue without a doorbell on its way.
#include <algorithm>
#include <mutex>

#include "serial/AfDataDispatcher.h"
#include "serial/ComPortSession.h"

namespace {

const wchar_t kWindowClass[] = L"TamrelComPortEvents";

std::mutex g_exceptionLock;
std::function<void(std::exception_ptr)> g_exceptionHandler;

void ReportException(std::exception_ptr error)
{
    std::function<void(std::exception_ptr)> handler;
    {
        std::lock_guard<std::mutex> guard(g_exceptionLock);
        handler = g_exceptionHandler;
    }
    if (handler) {
        try {
            handler(error);
            return;
        } catch (...) {
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const EAfComPortError& e) {
        OutputDebugStringW((L"TAfComPort: event handler raised: " + e.Message + L"\n").c_str());
    } catch (const std::exception& e) {
        OutputDebugStringA((std::string("TAfComPort: event handler raised: ") + e.what() + "\n").c_str());
    } catch (...) {
        OutputDebugStringA("TAfComPort: event handler raised an exception\n");
    }
}

}  // namespace

void TAfComPort::SetExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    std::lock_guard<std::mutex> guard(g_exceptionLock);
    g_exceptionHandler = std::move(handler);
}

// ---- queue --------------------------------------------------------------------------------

void TAfComPort::Queue::RingLocked()
{
    // A failed post (a full message queue) leaves doorbell_ clear, so the next event tries again.
    // While the late doorbell is due, its timer brings the events.
    if (!doorbell_ && !late_ && window) doorbell_ = PostMessageW(window, DoorbellMessage, 0, 0) != FALSE;
}

void TAfComPort::Queue::Push(Event&& event)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (event.kind == Event::Kind::Data) {
        const std::size_t room = queuedBytes_ < MaxQueuedBytes ? MaxQueuedBytes - queuedBytes_ : 0;
        const bool cut = event.bytes.size() > room;
        if (cut) {
            droppedBytes += event.bytes.size() - room;
            lineErrors |= CE_RXOVER;
            event.bytes.resize(room);
        }
        if (!event.bytes.empty()) {
            event.lostBefore = lostIn_ == event.session;
            queuedBytes_ += event.bytes.size();
            Event* last = events_.empty() ? nullptr : &events_.back();
            if (last && last->kind == Event::Kind::Data && last->session == event.session && !event.lostBefore)
                last->bytes += event.bytes;
            else
                events_.push_back(std::move(event));
            lostIn_ = 0;
        }
        if (cut) lostIn_ = event.session;
    } else {
        events_.push_back(std::move(event));
    }
    RingLocked();
}

bool TAfComPort::Queue::Answered(bool late)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!late) {
        doorbell_ = false;
        return !late_;
    }
    if (window) KillTimer(window, LateDoorbellTimer);
    late_ = false;
    return true;
}

bool TAfComPort::Queue::Pop(Event& event, bool& more)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    if (event.kind == Event::Kind::Data) queuedBytes_ -= std::min(queuedBytes_, event.bytes.size());
    more = !events_.empty();
    return true;
}

void TAfComPort::Queue::Ring()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!events_.empty()) RingLocked();
}

void TAfComPort::Queue::RingLate()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (events_.empty() || late_ || !window) return;
    // USER_TIMER_MINIMUM: as soon as the thread has nothing else to do
    late_ = SetTimer(window, LateDoorbellTimer, USER_TIMER_MINIMUM, nullptr) != 0;
    if (!late_) RingLocked();
}

bool TAfComPort::Queue::LatePending()
{
    std::lock_guard<std::mutex> guard(lock_);
    return late_ && !events_.empty();
}

void TAfComPort::Queue::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    events_.clear();
    queuedBytes_ = 0;
    lostIn_ = 0;
}

// ---- window -------------------------------------------------------------------------------

LRESULT CALLBACK TAfComPort::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool late = message == WM_TIMER && wParam == Queue::LateDoorbellTimer;
    if (message == Queue::DoorbellMessage || late) {
        auto* port = reinterpret_cast<TAfComPort*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (port) port->DispatchEvents(late);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateComPortWindow(TAfComPort* port, WNDPROC procedure)
{
    static std::once_flag registered;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    std::call_once(registered, [&] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kWindowClass;
        RegisterClassExW(&windowClass);
    });
    HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(port));
    return window;
}

// ---- dispatch -----------------------------------------------------------------------------

void TAfComPort::DispatchEvents(bool late)
{
    std::shared_ptr<bool> alive = alive_;
    std::shared_ptr<Queue> queue = queue_;
    if (!queue->Answered(late)) return;
    const ULONGLONG start = GetTickCount64();
    Event event;
    bool more = false;
    while (*alive && queue->Pop(event, more)) {
        if (event.session != queue->session.load()) continue;  // of an opening that ended
        // the events left come inside a message-pumping wait of this event's handler
        if (more) queue->Ring();
        try {
            Deliver(event);
        } catch (...) {
            ReportException(std::current_exception());
        }
        // A turn of the GUI thread: what is left waits until the thread has done its other work.
        if (*alive && GetTickCount64() - start >= DispatchTurnMs) {
            queue->RingLate();
            return;
        }
    }
}

void TAfComPort::DeliverLate()
{
    if (queue_->LatePending()) DispatchEvents(true);
}

void TAfComPort::Deliver(Event& event)
{
    std::shared_ptr<bool> alive = alive_;
    if (event.kind == Event::Kind::LineChange) {
        // The handler reads the stamp and status of this event; a nested delivery inside it
        // puts the outer ones back when it ends.
        struct Restore {
            TAfComPort* port;
            std::shared_ptr<bool> alive;
            std::int64_t stamp;
            DWORD status;
            ~Restore()
            {
                if (*alive) port->eventStamp_ = stamp, port->eventModemStatus_ = status;
            }
        } restore{this, alive, eventStamp_, eventModemStatus_};
        eventStamp_ = event.stamp;
        eventModemStatus_ = event.modemStatus;
        ui::Fire(OnRLSDChanged, this);
        return;
    }

    bool overflow = false;
    if (dispatchers_.empty()) {
        const std::size_t room = received_.size() < inBufSize_ ? inBufSize_ - received_.size() : 0;
        overflow = event.bytes.size() > room;
        received_.append(event.bytes, 0, std::min(room, event.bytes.size()));
    } else {
        for (TAfDataDispatcher* dispatcher : dispatchers_)
            overflow = !dispatcher->Store(event.bytes, event.lostBefore) || overflow;
    }
    if (overflow) queue_->lineErrors |= CE_RXOVER;

    ui::Fire(OnDataRecived, this);
    const std::vector<TAfDataDispatcher*> bound = dispatchers_;
    for (TAfDataDispatcher* dispatcher : bound) {
        if (!*alive) return;
        // a handler may have unbound or destroyed a dispatcher meanwhile
        if (std::find(dispatchers_.begin(), dispatchers_.end(), dispatcher) == dispatchers_.end())
            continue;
        ui::Fire(dispatcher->OnDataReceived, dispatcher);
    }
}
