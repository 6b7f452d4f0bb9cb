// The learn settings of the IR Learn window under LearnKey (the port and the history of button
// names) and the button-name box.
#include <algorithm>

#include "common/core/KV_Str.h"
#include "common/core/ProgramNames.h"
#include "receiver/MainWindowLink.h"
#include "receiver/NewRmtCtrl.h"
#include "ui/Registry.h"

namespace {

// The name list is read at start: a damaged count must not mean millions of registry reads.
constexpr int MaxStoredNames = 1000;

std::optional<int> DecimalNumber(const std::wstring& text)
{
    if (text.empty() || text.size() > 9) return std::nullopt;
    int n = 0;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9') return std::nullopt;
        n = n * 10 + (ch - L'0');
    }
    return n;
}

}  // namespace

void TMain::LoadLearnSettings(bool ChoosePort)
{
    ui::Registry reg;
    const bool open = reg.OpenKey(LearnKey, true);
    // The simple receiver's port as the window last kept it; a receiver holds its own port.
    if (ChoosePort && !ReceiverPresent && MainWindowLink) {
        std::wstring port = open ? reg.ReadString(L"COM").value_or(L"") : L"";
        if (port.empty()) port = L"COM1";
        MainWindowLink->SelectStoredPort(port);
    }
    if (!open) return;
    const int count = std::min(DecimalNumber(reg.ReadString(L"Key Numbers").value_or(L"0")).value_or(0), MaxStoredNames);
    std::vector<std::wstring> names = ButtonName.Items();
    for (int i = 0; i < count; ++i) {
        const std::optional<std::wstring> name = reg.ReadString(L"Key Name #" + std::to_wstring(i));
        if (name) AddUniqueString(name->substr(0, MaxButtonName), names);
    }
    ButtonName.SetItems(names);
}

void TMain::SavePortSetting(ui::Object*)
{
    const int port = ReceiverPortChoice.SelectedPort();
    if (port < 1 || port > 4) return;
    ui::Registry reg;
    if (reg.OpenKey(LearnKey, true)) reg.WriteString(L"COM", L"COM" + std::to_wstring(port));
}

void TMain::SaveLearnSettings()
{
    SavePortSetting(this);
    ui::Registry reg;
    if (!reg.OpenKey(LearnKey, true)) return;
    const std::vector<std::wstring> names = ButtonName.Items();
    const int count = std::min(static_cast<int>(names.size()), MaxStoredNames);
    reg.WriteString(L"Key Numbers", std::to_wstring(count));
    for (int i = 0; i < count; ++i) reg.WriteString(L"Key Name #" + std::to_wstring(i), names[static_cast<size_t>(i)]);
}

void TMain::ButtonNameKeyPress(ui::Object*, wchar_t& Key)
{
    // brackets belong to the configuration grammar
    if (std::wstring_view(L"<>[]{}").find(Key) != std::wstring_view::npos) Key = 0;
    if (Key == L' ' && (ButtonName.Text().empty() || ButtonNameCaretAtStart())) Key = 0;
    if (Key == L'\r') {
        Key = 0;
        Label3.SetBounds(320, 224, Label3.Width(), Label3.Height());
        if (ButtonOk.Enabled()) ButtonOk.SetFocus();
    }
}

void TMain::ButtonNameChange(ui::Object*)
{
    if (ButtonName.Text().size() > MaxButtonName) ButtonName.SetText(ButtonName.Text().substr(0, MaxButtonName));
    Label3.SetBounds(320, 224, Label3.Width(), Label3.Height());
}

void TMain::ButtonNameExit(ui::Object*)
{
    const std::wstring name = TrimSpaces(2, ButtonName.Text()).substr(0, MaxButtonName);
    if (name != ButtonName.Text()) ButtonName.SetText(name);
    std::vector<std::wstring> names = ButtonName.Items();
    if (AddUniqueString(name, names)) ButtonName.SetItems(names);
    ButtonName.SetText(name);
}

void TMain::ButtonOptionsClick(ui::Object*)
{
    if (!MainWindowLink || !MainWindowLink->CanShowOptions()) return;
    TCaptureOff captureOff;
    const bool startEnabled = ButtonStartLearn.Enabled();
    ButtonStartLearn.SetEnabled(false);
    const int32_t shown = ProgramOptions.KeysDelay;
    MainWindowLink->ShowOptions();
    const int32_t given = ProgramOptions.KeysDelay;
    if (!SavedKeyTime) {
        SetKeyTime(given);
    } else if (given != shown) {
        // Closed with a new key time while learning. After a TQX/TQY receiver's hold test the
        // dialog showed the time it measured: the new one is the learned remote's, taken by the
        // lock-out and saved with the remote (closing without a save still puts back the user's
        // own). Before, it showed the user's own time, which the new one replaces: the lock-out
        // stays at 1 ms until learning ends and gives it back. Cancel, or OK with the time
        // unchanged, touches neither.
        if (ReceiverPresent && ReceiverMode == rmTraining)
            SetKeyTime(given);
        else
            SavedKeyTime = given;
    }
    ButtonStartLearn.SetEnabled(startEnabled);
}
