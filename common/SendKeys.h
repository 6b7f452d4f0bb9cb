// The key sender: a KeySequence typed into the window or windows found by their title.
// The notation and the choice of the target windows are in common/core/KeySequence.h; this
// unit gives them the real keyboard (VkKeyScan, MapVirtualKey, keybd_event) and the real window
// list.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/core/KeySequence.h"
#include "ui/Object.h"

// The windows found by the last substring search, ended by the first 0 entry.
using TWindowList = std::array<HWND, MatchedWindowsSize>;
extern TWindowList MatchedWindows;

class TSendKey : public ui::Object {
public:
    std::wstring Keys;       // the KeySequence to send
    std::wstring TitleText;  // the title, or a part of the title, of the target window
    int Delay = 0;           // milliseconds to wait after every step of the sequence

    // Sends Keys to the window titled TitleText, or to every window whose title contains it.
    // Nothing is sent when TitleText is empty or no window matches.
    void execute();
};

// Interprets Keys and types it into whichever window has the keyboard focus, waiting Delay
// milliseconds (processing messages) after every step; the number of key events sent.
std::size_t SendKeySequence(const std::wstring& Keys, int Delay);

// Brings the target named by Title to the foreground: the window of exactly that title, or of a
// longer one that a stored cut title begins (FindWindowByTitle), restored when minimised; or
// else the first window in Z order whose title contains Title (ASCII case ignored; Tamrel's own
// windows only by their whole title), and then, unless it is the topmost window, every such
// window goes into MatchedWindows. False when no window matched.
bool ActivateTargetWindow(const std::wstring& Title);

// All top-level windows whose title matches Title as ActivateTargetWindow's substring search
// does, at most 100, the rest of List 0.
void CollectMatchingWindows(const std::wstring& Title, TWindowList& List);

// The top-level windows from the first in Z order, with their titles (at most MaxTitleChars),
// at most Count of them.
std::vector<TTopWindow> TopLevelWindows(std::size_t Count);

enum TLockKey : std::uint8_t { lkCapsLock = 0, lkNumLock = 1, lkScrollLock = 2 };

// The lock key is toggled on or held down (its GetKeyState is not 0).
bool IsLockKeyOn(TLockKey Key);
// Flips Num Lock in the thread's keyboard state and sends a Num Lock press and release.
void ToggleNumLock();

// The system's keyboard layout behind the interpreter.
const TKeyboardLayout& SystemKeyboardLayout();
