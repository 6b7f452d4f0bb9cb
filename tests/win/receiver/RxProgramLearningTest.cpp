// Learning through Tamrel.exe itself, as a user does it with a TQX1.0 receiver (the simulator
// on COM3): "New", Start Learn, five presses, the receiver's hold test, three buttons with a
// lock-up pair, "Save data" through the save dialog; then the program ends and starts again,
// the stored configuration of the learned remote chooses its type, and a press of each button
// runs the keys bound to it in the probe window.
#include <cstring>

#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/Probe.h"

namespace rxtest {
namespace {

constexpr char kOne[] = "0110100101101001";
constexpr char kTwo[] = "1111000011110000";
constexpr char kThree[] = "1010101011001100";

std::wstring W(const char* code) { return std::wstring(code, code + std::strlen(code)); }

// The whole text of a control of another process.
std::wstring ControlText(HWND h)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return L"";
    std::wstring text(length + 1, L'\0');
    SendMessageTimeoutW(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    text.resize(wcslen(text.c_str()));
    return text;
}

class ProgramLearning : public ReceiverSide {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"KeysDelay", 200);
        ASSERT_NO_FATAL_FAILURE(StartSimulator({"--model", "TQX1.0"}));
    }

    // How often the learn window's memo holds the line.
    int MemoCount(const std::wstring& line) const
    {
        const std::wstring text = ControlText(memo);
        int n = 0;
        std::size_t at = 0;
        while (at <= text.size()) {
            std::size_t end = text.find(L"\r\n", at);
            if (end == std::wstring::npos) end = text.size();
            if (text.compare(at, end - at, line) == 0) ++n;
            at = end + 2;
        }
        return n;
    }
    bool WaitMemo(const std::wstring& line, int timeoutMs = 10000) const
    {
        return testbed::PumpUntil([&] { return MemoCount(line) > 0; }, timeoutMs);
    }

    // A press, again while the program has not taken it (capture is off between the stages);
    // true once the memo holds the line once more than before.
    bool Press(const char* code, const std::wstring& logged)
    {
        const int before = MemoCount(logged);
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (sim->Tell(std::string("press ") + code) != "ok") return false;
            if (testbed::PumpUntil([&] { return MemoCount(logged) > before; }, 3000)) return true;
        }
        return false;
    }

    bool Train(std::initializer_list<const char*> presses, const wchar_t* name)
    {
        int run = 1;
        for (const char* code : presses)
            if (!Press(code, L"№" + std::to_wstring(run++) + L" -> " + W(code) + L" ...Ok")) return false;
        SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name));
        SendMessageW(remember, BM_CLICK, 0, 0);
        return WaitMemo(L"Button №" + std::to_wstring(++buttons) + L"  ...Ok");
    }

    HWND memo = nullptr, nameBox = nullptr, remember = nullptr;
    int buttons = 0;
};

TEST_F(ProgramLearning, ALearnedRemoteIsSavedAndItsButtonsRunTheirFunctionsAfterARestart)
{
    const std::wstring exe = testbed::TamrelExe();
    const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\')) + L"\\VIZidUvir";
    const learntest::RemovedAtEnd remote{folder + L"\\E2E_TQX.IRD"};
    const learntest::RemovedAtEnd config{folder + L"\\E2E_TQX.vuz"};
    {
        testbed::Process tamrel(testbed::TamrelExe());
        HWND main = tamrel.WaitVisibleMainWindow();
        ASSERT_TRUE(main);
        ASSERT_TRUE(testbed::PumpUntil([&] { return testbed::ChildByText(main, L"TQX1.0") != nullptr; }, 15000))
            << "the receiver is found at start";
        HWND newRemote = testbed::ChildByText(main, L"New");
        ASSERT_TRUE(newRemote);
        PostMessageW(newRemote, BM_CLICK, 0, 0);
        HWND learn = tamrel.WaitWindow(L"IR Learn");
        ASSERT_TRUE(learn);
        ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(learn) != 0; }, 10000));
        memo = ChildOfClass(learn, L"Edit", 0, ES_MULTILINE);
        nameBox = ChildOfClass(learn, L"ComboBox");
        remember = testbed::ChildByText(learn, L"Remember");
        HWND start = testbed::ChildByText(learn, L"Start Learn");
        ASSERT_TRUE(memo && nameBox && remember && start);

        SendMessageW(start, BM_CLICK, 0, 0);
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(Press(kOne, L"№" + std::to_wstring(i) + L" -> " + W(kOne) + L" ....Ok")) << "run " << i;
        ASSERT_TRUE(WaitMemo(L"or press the button №1 five(5) times running.", 15000));

        // the receiver's hold test: a held button sends its repeat frames
        ASSERT_EQ(sim->Tell("gap 30"), "ok");
        for (int attempt = 0; attempt < 5 && MemoCount(L"***** BEGINNING OF TRAINING*****") == 0; ++attempt) {
            ASSERT_EQ(sim->Tell(std::string("hold ") + kOne + " 48", 20000), "ok");
            testbed::PumpUntil([&] { return MemoCount(L"***** BEGINNING OF TRAINING*****") > 0; }, 3000);
        }
        ASSERT_TRUE(WaitMemo(L"This is a remote with special repeat code."));
        ASSERT_TRUE(WaitMemo(L"***** BEGINNING OF TRAINING*****"));
        ASSERT_EQ(sim->Tell("gap 400"), "ok");

        ASSERT_TRUE(Train({kOne, kOne, kOne, kOne, kOne}, L"one"));
        ASSERT_TRUE(Train({kTwo, kTwo, kTwo, kTwo, kTwo}, L"two"));
        // the third button's second sample equals the first button's: a lock-up pair
        ASSERT_TRUE(Train({kThree, kOne, kThree, kThree, kThree}, L"three"));

        // "Save data" and the save dialog
        HWND save = testbed::ChildByText(learn, L"Save data");
        ASSERT_TRUE(save);
        PostMessageW(save, BM_CLICK, 0, 0);
        HWND dialog = tamrel.WaitWindow(L"Data save");
        ASSERT_TRUE(dialog);
        HWND producer = ChildOfClass(dialog, L"Edit", 0), model = ChildOfClass(dialog, L"Edit", 1);
        ASSERT_TRUE(producer && model);
        SendMessageW(producer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"E2E"));
        SendMessageW(model, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"TQX"));
        HWND saveButton = testbed::ChildByText(dialog, L"Save");
        ASSERT_TRUE(saveButton);
        ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowEnabled(saveButton) != 0; }, 5000));
        PostMessageW(saveButton, BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitMemo(L"*****END*****"));
        PostMessageW(learn, WM_CLOSE, 0, 0);
        ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(learn) == 0; }, 10000));

        const std::vector<std::uint8_t> bytes = learntest::WholeFile(remote.file);
        auto saved = std::make_unique<TRemoteData>();
        ASSERT_EQ(ReadRemoteRecord(bytes, *saved), TRecordError::reNone);
        EXPECT_EQ(saved->ButtonCount, 4);
        EXPECT_EQ(saved->LockCount, 3);
        EXPECT_EQ(saved->UsesReceiver, 1);
        EXPECT_EQ(saved->ReceiverT, 105);

        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(tamrel.WaitExit(15000), 0u);
    }

    // A configuration of the learned remote: each button types its own letter into the probe.
    TConfigTree tree;
    const TNodeId root = tree.AddChild(NoNode, RootNodeText(TRoadFixture::Window, L""));
    const wchar_t* names[] = {L"ONE", L"TWO", L"THREE"};
    const wchar_t* keys[] = {L"a", L"b", L"c"};
    for (int b = 0; b < 3; ++b) tree.AddChild(tree.AddChild(root, ButtonLabel(b + 1, names[b])), SendKeyNodeText(keys[b]));
    ASSERT_TRUE(learntest::WriteWholeFile(config.file, WriteConfigText(tree, L"E2E  TQX").value()));
    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"FileName", config.file);

    testbed::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    testbed::Process tamrel(testbed::TamrelExe());
    // the stored configuration is loaded at start: its name in the caption
    HWND main = tamrel.WaitWindow(L"Tamrel  [E2E_TQX]", nullptr, testbed::kTamrelStartMs);
    ASSERT_TRUE(main);
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(main) != 0; }, 10000));
    ASSERT_TRUE(testbed::PumpUntil([&] { return testbed::ChildByText(main, L"TQX1.0") != nullptr; }, 15000));
    // and it chooses the remote type it belongs to
    auto chosenType = [&] {
        for (int i = 0; HWND combo = ChildOfClass(main, L"ComboBox", i); ++i) {
            const LRESULT item = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            if (item < 0 || SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) >= 64) continue;
            wchar_t text[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
            if (std::wstring(text) == L"E2E  TQX") return true;
        }
        return false;
    };
    EXPECT_TRUE(chosenType());
    ASSERT_EQ(sim->Tell("gap 400"), "ok");

    // The buttons without a pair run their own function; the code of the pair's earlier button
    // is taken for the later one, as lock-up pairs are recognised.
    struct Case {
        const char* code;
        const wchar_t* typed;
    };
    for (const Case& c : {Case{kTwo, L"CHAR 98"}, Case{kThree, L"CHAR 99"}, Case{kOne, L"CHAR 99"}}) {
        const std::size_t before = probe.LinesStartingWith(c.typed).size();
        bool typed = false;
        for (int attempt = 0; attempt < 4 && !typed; ++attempt) {
            ASSERT_EQ(sim->Tell(std::string("press ") + c.code), "ok");
            typed = testbed::PumpUntil([&] { return probe.LinesStartingWith(c.typed).size() > before; }, 4000);
        }
        EXPECT_TRUE(typed) << c.code;
        probe.WaitQuiet();
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(tamrel.WaitExit(15000), 0u);
}

}  // namespace
}  // namespace rxtest
