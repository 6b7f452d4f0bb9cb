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
    MainWindowLink->ShowOptions();
    // while learning the lock-out stays at 1 ms; the new key time is the one given back
    if (SavedKeyTime)
        SavedKeyTime = ProgramOptions.KeysDelay;
    else
        SetKeyTime(ProgramOptions.KeysDelay);
    ButtonStartLearn.SetEnabled(startEnabled);
}
