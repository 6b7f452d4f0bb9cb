// A receiver simulator on COM3 and the program's receiver side created in this process as the
// main block creates it (main window, hint window, options, correction dialog, IR Learn
// window), with a learned remote in memory. Every code the receiver side hands to the main
// window is recorded.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/HintForm.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "receiver/core/RemoteData.h"
#include "tests/win/receiver/RxSimulator.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

namespace rxtest {

constexpr wchar_t kSettingsKey[] = L"\\Software\\Quillon";
constexpr wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";

struct HandedCode {
    std::wstring code;
    bool repeat;
    bool operator==(const HandedCode&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const HandedCode& c)
{
    return os << std::string(c.code.begin(), c.code.end()) << (c.repeat ? " (repeat)" : "");
}

// A remote of the older format (version 1500, receiver parameter 77, key time 42), OLD TV, with
// two buttons: POWER (0110100101101001) and MUTE (1111000011110000).
inline std::unique_ptr<TRemoteData> OldFormatRemote()
{
    auto old = std::make_unique<TRemoteData>();
    old->Version = 1500;
    old->ButtonCount = 3;
    old->LockCount = 1;
    SetText(old->Producer, L"OLD");
    SetText(old->Model, L"TV");
    for (int i = 1; i <= 2; ++i) {
        old->Buttons[i].Number = i;
        SetText(old->Buttons[i].Name, i == 1 ? L"POWER" : L"MUTE");
        for (auto& c : old->Buttons[i].Codes) SetText(c, i == 1 ? L"0110100101101001" : L"1111000011110000");
    }
    old->ReceiverT = 77;
    old->KeyDelay = 42;
    return old;
}

// The Index-th child (in Z order) of a window class, nullptr when there is none.
inline HWND ChildOfClass(HWND parent, const wchar_t* className, int index = 0, DWORD style = 0)
{
    struct Ctx {
        const wchar_t* cls;
        int index;
        DWORD style;
        HWND found = nullptr;
    } ctx{className, index, style};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            wchar_t cls[64] = {};
            GetClassNameW(h, cls, 64);
            if (_wcsicmp(cls, c->cls) != 0) return TRUE;
            if ((static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & c->style) != c->style) return TRUE;
            if (c->index-- == 0) c->found = h;
            return c->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

class ReceiverSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"LookForTQX", 1);
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 0);
        testbed::ResetPorts();
    }
    void TearDown() override
    {
        if (Main) Main->AfComPort.Close();
        sim.reset();
        testbed::ResetPorts();
    }

    // The simulator on COM3 with its options.
    void StartSimulator(const std::vector<std::string>& options = {})
    {
        sim = std::make_unique<RxSimulator>(3, options);
        ASSERT_TRUE(sim->Ready()) << sim->Error();
    }

    // The forms of the receiver side, in the order of the main block; the IR Learn window's
    // creation is the receiver side's start-up.
    void CreateForms(uint8_t receiverT = 40, int32_t keyDelay = 300, int32_t version = RemoteDataVersion,
                     const std::wstring& remoteFile = L"")
    {
        testbed::EnsureApplication();
        ui::Application.CreateForm(Form1);
        ui::Application.CreateForm(Form2);
        ui::Application.CreateForm(FormOptions);
        ui::Application.CreateForm(Form3);
        RemoteData.Version = version;
        RemoteData.ReceiverT = receiverT;
        RemoteData.KeyDelay = keyDelay;
        RemoteFileName = remoteFile;
        ui::Application.CreateForm(Main);
        Main->OnCodeToMainWindow = [this](const std::wstring& code, bool repeat) { codes.push_back({code, repeat}); };
    }

    bool MemoHas(const ui::Memo& memo, const std::wstring& line) const
    {
        for (const std::wstring& l : memo.Lines())
            if (l == line) return true;
        return false;
    }

    std::unique_ptr<RxSimulator> sim;
    std::vector<HandedCode> codes;
};

}  // namespace rxtest
