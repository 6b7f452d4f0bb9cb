// The root of the class library: every component and control is an Object, so that an event
// handler receives the component that raised it as its Sender.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace ui {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::wstring Name;  // the component's name, for messages and tests
    int Tag = 0;
};

// A window message as a message handler sees it; a handler that handles it sets Result.
struct Message {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

using NotifyEvent = std::function<void(Object* Sender)>;

// Raise an event when a handler is assigned.
inline void Fire(const NotifyEvent& event, Object* sender)
{
    if (event) event(sender);
}

}  // namespace ui
