// The key-sequence notation and what the key sender does with it, without the operating system:
// the interpretation of a KeySequence into key events, and the choice of the target windows from
// a list of top-level windows. The key sender passes the real keyboard services (VkKeyScan,
// MapVirtualKey, keybd_event, the Num Lock state); tests pass a fake keyboard.
//
// The notation: "!" Shift, "^" Control, "&" Alt; a modifier followed by "{" stays down until the
// matching "}"; "[name]" is a key of NamedKeys; every other character is typed as the key the
// layout gives for it, without the shift state the layout asks for. Shifted punctuation is first
// rewritten into a Shift group around the unshifted key of a US layout ("%" becomes "!{5}").
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The system's keyboard layout, as the interpreter needs it. (The names differ from the system
// routines behind them, which windows.h turns into macros.)
class TKeyboardLayout {
public:
    virtual ~TKeyboardLayout() = default;
    // VkKeyScan: low byte the virtual-key code, high byte the shift state; -1 when no key of the
    // layout types ch.
    virtual std::int16_t KeyForChar(wchar_t Ch) const = 0;
    // MapVirtualKey: MapType 0 gives the scan code, 2 the unshifted character (0 for most
    // non-character keys).
    virtual std::uint32_t MapKeyCode(std::uint32_t Code, std::uint32_t MapType) const = 0;
};

// One synthetic key event: the arguments of keybd_event (flags: KEYEVENTF_KEYUP when KeyUp).
// Only VirtualKey and KeyUp mean something to the receiving window.
struct TKeyEvent {
    std::uint8_t VirtualKey = 0;
    std::uint8_t ScanByte = 0;
    bool KeyUp = false;
    std::uint32_t ExtraInfo = 0;

    bool operator==(const TKeyEvent&) const = default;
};

// Where the interpreter sends its work, in order.
class TKeyOutput {
public:
    virtual ~TKeyOutput() = default;
    virtual void SendKeyEvent(const TKeyEvent& Event) = 0;
    // Whether Num Lock is on now (GetKeyState of the Num Lock key is not 0).
    virtual bool IsNumLockOn() = 0;
    // ToggleNumLock: flips the Num Lock bit of the thread's keyboard state and sends the
    // events of NumLockToggleEvents.
    virtual void ToggleNumLock() = 0;
    // One step of the sequence is done: wait the sender's Delay, processing messages.
    virtual void StepDone() = 0;
};

// Virtual-key codes the interpreter uses itself.
constexpr std::uint8_t VK_SHIFT_KEY = 16;
constexpr std::uint8_t VK_CONTROL_KEY = 17;
constexpr std::uint8_t VK_ALT_KEY = 18;
constexpr std::uint8_t VK_NUMLOCK_KEY = 144;

// At most this many groups are open at once; a further modifier before "{" is pressed and
// released at once, and its "{" is ignored.
constexpr std::size_t MaxOpenGroups = 255;

// The text after the rewriting of shifted punctuation.
std::wstring RewriteShiftedPunctuation(std::wstring_view Keys);

// Interprets Keys and sends its key events to Output (SendKeySequence without the operating
// system). A character that no key types is skipped; a name in brackets that NamedKeys lacks
// sends nothing; an "[" that opens no name is skipped.
void SendKeySequence(std::wstring_view Keys, const TKeyboardLayout& Layout, TKeyOutput& Output);

// The press and release of Num Lock that ToggleNumLock sends.
std::vector<TKeyEvent> NumLockToggleEvents(const TKeyboardLayout& Layout);

// The same, recorded as a list: what SendKeySequence does for a keyboard whose Num Lock is
// NumLockOn at the start and changes with every ToggleNumLock and every press of the Num Lock
// key through "[NumLock]".
enum class TKeyActionKind : std::uint8_t {
    Key,            // send Event
    ToggleNumLock,  // ToggleNumLock
    StepDone,       // wait the sender's Delay
};
struct TKeyAction {
    TKeyActionKind Kind = TKeyActionKind::Key;
    TKeyEvent Event;

    bool operator==(const TKeyAction&) const = default;
};
std::vector<TKeyAction> InterpretKeySequence(std::wstring_view Keys, const TKeyboardLayout& Layout,
                                             bool NumLockOn);

// Choosing the target windows of a send.

// A top-level window as the key sender sees it; Handle 0 is no window.
struct TTopWindow {
    std::uintptr_t Handle = 0;
    std::wstring Title;
};

// Tamrel's own windows: the title, cut to the length of "tamrel" and lower-cased, is "tamrel".
bool IsOwnWindowTitle(std::wstring_view WindowTitle);

// The window list of one search, ended by the first 0 entry (at most 100 windows and a 0).
constexpr std::size_t MatchedWindowsSize = 101;
constexpr int MaxWindowSteps = 1000;

struct TTargetChoice {
    bool Found = false;              // the result of ActivateTargetWindow
    std::uintptr_t Activate = 0;     // the window to restore and bring to the foreground; 0 none
    std::vector<std::uintptr_t> MatchedWindows;  // filled by a substring match only
};

// Steps 3 to 5 of ActivateTargetWindow, after FindWindow found no window of exactly that title.
// Windows: the top-level windows in Z order from the first (as GetWindow with GW_HWNDNEXT walks
// them), with their whole titles; pass at most MaxWindowSteps + 1 of them (more are not looked
// at). When no window matches, also when the steps ran out, nothing is found.
// "Contains" and "equals" ignore the case of the ASCII letters.
TTargetChoice ChooseTargetWindow(std::wstring_view Title, std::span<const TTopWindow> Windows);

// CollectMatchingWindows over the same list: at most 100 windows, never ending with 0.
std::vector<std::uintptr_t> CollectMatchingWindows(std::wstring_view Title,
                                                   std::span<const TTopWindow> Windows);
