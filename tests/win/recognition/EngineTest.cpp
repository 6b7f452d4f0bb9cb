// The engine on its own, with no form: a received code is recognised, resolved in the
// configuration under the group context and carried out, and what only a window can do is
// asked of the window it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/engine.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/WinTest.h"

namespace {

class RecordingWindow : public TEngineWindow {
public:
    void RestartHintTimer() override { calls.push_back(L"timer"); }
    void ShowHint(const std::wstring& Text) override { calls.push_back(L"hint " + Text); }
    void CloseHint() override { calls.push_back(L"close"); }
    void ExecuteCommand(const TFunctionRecord& Func) override
    {
        calls.push_back(L"command " + Func.Parameter + L" in " + Func.WindowTitle);
    }
    std::vector<std::wstring> calls;
};

class Engine : public ProgramStateTest {
protected:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        testbed::EnsureApplication();
        RemoteData.Version = RemoteDataVersion;
        RemoteData.ButtonCount = 4;
        const wchar_t* names[] = {L"POWER", L"MUTE", L"TV"};
        const wchar_t* codes[] = {L"1000", L"2000", L"3000"};
        for (int i = 1; i <= 3; ++i) {
            RemoteData.Buttons[i].Number = i;
            SetText(RemoteData.Buttons[i].Name, names[i - 1]);
            SetText(RemoteData.Buttons[i].Codes[0], codes[i - 1]);
        }
        std::vector<TNodeId> last(4, NoNode);
        const std::pair<int, const wchar_t*> rows[] = {
            {0, L"[Notepad][C:\\Windows\\notepad.exe]"}, {1, L"1. POWER"}, {2, L"<Command>[MouseUp]"},
            {1, L"2. MUTE"}, {1, L"3. TV - [Group Key][TV][C:\\tv.exe]"}, {2, L"1. POWER"},
            {3, L"<Command>[MouseDown]"}, {2, L"3. TV"}, {3, L"<Command>[Close Group]"}};
        for (const auto& [level, text] : rows)
            last[static_cast<size_t>(level)] = engine.ConfigTree.AddChild(level == 0 ? NoNode : last[static_cast<size_t>(level) - 1], text);
    }

    TEngine engine;
    RecordingWindow window;
};

TEST_F(Engine, CarriesOutAPressAndItsRepeatUnderTheGroupContextAndAsksTheWindowForTheRest)
{
    struct Step {
        const wchar_t* code;
        bool repeat;
        std::vector<std::wstring> calls;
    };
    const Step steps[] = {
        {L"1000", false, {L"timer", L"command MouseUp in Notepad", L"hint 1. POWER"}},
        {L"", true, {L"command MouseUp in Notepad", L"hint 1. POWER"}},  // the last button again
        {L"2000", false, {L"timer", L"hint 2.MUTE: No command applyed"}},
        {L"3000", false, {L"timer", L"hint On[F]\r[TV]\r3. TV"}},  // into the group
        {L"1000", false, {L"timer", L"command MouseDown in TV", L"hint [F1]\r[TV]\r1. POWER"}},
        {L"3000", false, {L"timer", L"hint Off[F]\r3. TV"}},  // out of it again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::wstring(s.code).size() ? std::string(s.code, s.code + 4) : std::string("repeat"));
        window.calls.clear();
        CaptureArmed = false;
        engine.CodeReceived(s.code, s.repeat, window);
        EXPECT_EQ(window.calls, s.calls);
        EXPECT_TRUE(CaptureArmed) << "input is taken again once the press is carried out";
    }
    EXPECT_EQ(LastButton, 3);

    // a repeat with no button before it closes the hint; an unknown code is named with a receiver
    LastButton = -1;
    window.calls.clear();
    engine.CodeReceived(L"", true, window);
    EXPECT_EQ(window.calls, (std::vector<std::wstring>{L"close"}));
    ReceiverPresent = true;
    ProgramOptions.ShowUnknownButton = true;
    window.calls.clear();
    engine.CodeReceived(L"9999", false, window);
    EXPECT_EQ(window.calls, (std::vector<std::wstring>{L"timer", L"hint ** Unknown key **"}));
}

}  // namespace
