// "Application" in Tamrel.exe itself, as a user moves a configuration to another program: the
// stored configuration names one program (or there is none: "New group"), the user picks
// another one and then the first one again, through the button and the open dialog. With a
// TQX1.0 receiver (the simulator on COM3) and with the simple receiver's set-up (no receiver
// answers), in English and Bulgarian.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <memory>
#include <string>

#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/ConfigTree.h"
#include "mainwindow/core/NodeText.h"
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/TargetPrograms.h"

namespace rxtest {
namespace {

using targettest::BoxRecorder;
using targettest::TargetProgram;

// The text of the first node of a tree view of another process: the item is read into memory
// of that process.
std::wstring TreeRootText(HANDLE process, HWND tree)
{
    DWORD_PTR root = 0;
    if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, SMTO_ABORTIFHUNG, 2000, &root) || !root) return L"<no root>";
    constexpr int chars = 600;
    const SIZE_T size = sizeof(TVITEMW) + chars * sizeof(wchar_t);
    char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote) return L"<no memory>";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(root);
    item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    item.cchTextMax = chars;
    std::wstring text(chars, L'\0');
    if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
        SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 2000, nullptr))
        ReadProcessMemory(process, remote + sizeof(TVITEMW), text.data(), chars * sizeof(wchar_t), nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    text.resize(wcslen(text.c_str()));
    return text;
}

struct ReceiverSetup {
    const char* what;
    bool receiver;    // a TQX1.0 answers on COM3; else the simple receiver's set-up on COM3
    DWORD language;
    bool configured;  // a stored configuration names Alpha; else the remote's bare tree
};

void PrintTo(const ReceiverSetup& s, std::ostream* os) { *os << s.what; }

class ProgramTarget : public ReceiverSide, public ::testing::WithParamInterface<ReceiverSetup> {
protected:
    void SetUp() override
    {
        ReceiverSide::SetUp();
        const ReceiverSetup& s = GetParam();
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", s.language);
        // The program's start takes its three seconds and is closed a second later.
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"StartApplication", 3);
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"StartWindow(s)", 1);
        if (s.receiver) {
            ASSERT_NO_FATAL_FAILURE(StartSimulator({"--model", "TQX1.0"}));
        } else {
            ASSERT_NO_FATAL_FAILURE(StartSimulator({"--simple"}));
            testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"COM", L"COM3");
        }
    }

    // The open dialog of Tamrel, once it shows, answered with a file as a user types it.
    bool PickInOpenDialog(const testbed::Process& tamrel, const std::wstring& file)
    {
        const wchar_t* title = GetParam().language == 1 ? L"Избор на приложение" : L"Open";
        HWND dialog = nullptr;
        if (!testbed::PumpUntil(
                [&] {
                    dialog = tamrel.Window(title, L"#32770");
                    return dialog && IsWindowVisible(dialog);
                },
                20000))
            return false;
        HWND name = GetDlgItem(dialog, cmb13);
        if (!name) name = GetDlgItem(dialog, edt1);
        if (!name) return false;
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
    }
};

TEST_P(ProgramTarget, ApplicationMovesTheConfigurationToTheProgramPickedEachTime)
{
    const std::wstring exe = testbed::TamrelExe();
    const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\')) + L"\\VIZidUvir";
    CreateDirectoryW(folder.c_str(), nullptr);
    const learntest::RemovedAtEnd remote{folder + L"\\Target.IRD"};
    const learntest::RemovedAtEnd config{folder + L"\\Target.vuz"};
    ASSERT_TRUE(TMain::WriteRemoteFile(remote.file, *TRoadFixture().Record()));

    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"RmtCtrlType", L"TEST  ROAD");

    const ReceiverSetup& setup = GetParam();
    TargetProgram alpha(L"Alpha", {L"--title", L"Alpha Main", L"--activate"});
    TargetProgram beta(L"Beta", {L"--title", L"Beta Main", L"--activate"});
    if (setup.configured) {
        // The stored configuration names Alpha.
        TConfigTree tree;
        const TNodeId root = tree.AddChild(NoNode, RootNodeText(L"Alpha Main", alpha.Path()));
        tree.AddChild(root, ButtonLabel(TRoadFixture::ButtonNumber, TRoadFixture::ButtonName));
        ASSERT_TRUE(learntest::WriteWholeFile(config.file, WriteConfigText(tree, L"TEST  ROAD").value()));
        testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"FileName", config.file);
    }

    BoxRecorder boxes;
    testbed::Process tamrel(exe);
    HWND main = tamrel.WaitWindow(setup.configured ? L"Tamrel  [Target]" : L"Tamrel", L"TamrelWindow", testbed::kTamrelStartMs);
    ASSERT_TRUE(main);
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(main) != 0; }, 10000));
    // The user waits until the start-up has said what receiver it found and its hint is gone.
    const std::wstring found = setup.receiver ? L"TQX1.0" : L"";
    if (!found.empty()) {
        ASSERT_TRUE(testbed::PumpUntil([&] { return testbed::ChildByText(main, found) != nullptr; }, 20000));
    }
    HWND hint = nullptr;
    ASSERT_TRUE(testbed::PumpUntil([&] { return (hint = tamrel.Window(L"Tamrel hint", L"TamrelWindow")) != nullptr; }, 20000));
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(hint) != 0; }, 20000)) << "the start-up's hint";
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(hint) == 0; }, 20000));

    HWND view = ChildOfClass(main, L"SysTreeView32");
    // the window combo, the one combo the user can type into, shows the configuration's window
    HWND combo = nullptr;
    for (int i = 0; HWND c = ChildOfClass(main, L"ComboBox", i); ++i)
        if (FindWindowExW(c, nullptr, L"Edit", nullptr)) combo = c;
    ASSERT_TRUE(view && combo);
    ASSERT_EQ(testbed::WindowText(combo), setup.configured ? L"Alpha Main" : L"none");
    ASSERT_EQ(TreeRootText(tamrel.Handle(), view), setup.configured ? L"[Alpha Main][" + alpha.Path() + L"]" : L"New group");

    const auto fileName = [](const TargetProgram& p) { return p.Path().substr(p.Path().find_last_of(L'\\') + 1); };
    struct Step {
        std::wstring caption;  // the button's before
        TargetProgram& to;
        std::wstring title;
    };
    const std::wstring none = setup.language == 1 ? L"Приложение" : L"Application";
    const Step steps[] = {{setup.configured ? fileName(alpha) : none, beta, L"Beta Main"}, {fileName(beta), alpha, L"Alpha Main"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.to.Path()));
        const std::wstring toName = fileName(step.to);
        HWND button = testbed::ChildByText(main, step.caption);
        ASSERT_TRUE(button) << "the button shows the program of the configuration";
        const int closes = step.to.Count(L"CLOSE");
        SetForegroundWindow(main);
        testbed::ClickCenterOf(button);
        ASSERT_TRUE(PickInOpenDialog(tamrel, step.to.Path()));
        // The program starts, its title is taken, it is closed and Tamrel comes back.
        ASSERT_TRUE(testbed::PumpUntil([&] { return step.to.Count(L"CLOSE") > closes; }, 30000));
        const std::wstring expected = L"[" + step.title + L"][" + step.to.Path() + L"]";
        EXPECT_TRUE(testbed::PumpUntil(
            [&] { return !IsIconic(main) && TreeRootText(tamrel.Handle(), view) == expected && testbed::WindowText(button) == toName; },
            15000))
            << testing::PrintToString(TreeRootText(tamrel.Handle(), view)) << " " << testing::PrintToString(testbed::WindowText(button));
        // and it stays so once Tamrel has handled what the restore brought
        for (int i = 0; i < 3; ++i) SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
        testbed::PumpFor(500);
        EXPECT_EQ(TreeRootText(tamrel.Handle(), view), expected);
        EXPECT_EQ(testbed::WindowText(button), toName);
        EXPECT_EQ(testbed::WindowText(combo), step.title);
    }
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{});
    EXPECT_EQ(alpha.Count(L"QUIT") + beta.Count(L"QUIT"), 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(tamrel.WaitExit(15000), 0u);
}

INSTANTIATE_TEST_SUITE_P(Receivers, ProgramTarget,
                         ::testing::Values(ReceiverSetup{"TQX1.0 receiver, English", true, 0, true},
                                           ReceiverSetup{"simple receiver, English", false, 0, true},
                                           ReceiverSetup{"simple receiver, Bulgarian", false, 1, true},
                                           ReceiverSetup{"TQX1.0 receiver, Bulgarian, New group", true, 1, false}),
                         [](const ::testing::TestParamInfo<ReceiverSetup>& info) {
                             return std::string(info.param.receiver ? "Tqx" : "Simple") + (info.param.language == 1 ? "Bulgarian" : "English") +
                                    (info.param.configured ? "" : "NewGroup");
                         });

}  // namespace
}  // namespace rxtest
