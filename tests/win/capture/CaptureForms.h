// Tamrel's windows as far as the IR Learn window, created in the test process as the program
// creates them: the receiver search is off, the IR Learn window's port is COM1 on a
// pseudo-terminal, and every burst's decoded code is recorded just before it is handed on.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/ProgramNames.h"
#include "mainwindow/HintForm.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/core/SyntheticRemote.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/PtyPair.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"

class CaptureForms {
public:
    // Call from the test body (ASSERTs inside). BeforeOpen gets the pty of COM1 before the forms
    // are created and the port opens.
    void Start(const std::function<void(const std::string& PtyPath)>& BeforeOpen = {})
    {
        testbed::ResetPorts();
        pty = std::make_unique<testbed::PtyPair>(1, 9);
        ASSERT_TRUE(pty->Ready()) << pty->Error();
        if (BeforeOpen) BeforeOpen(pty->PortPath());
        if (testing::Test::HasFatalFailure()) return;
        testbed::RegSetDword(HKEY_CURRENT_USER, ConfigKey, L"LookForTQX", 0);
        testbed::RegSetDword(HKEY_CURRENT_USER, ConfigKey, L"CPUSpeedWarning", 0);
        testbed::RegSetDword(HKEY_CURRENT_USER, ConfigKey, L"Language", 0);
        testbed::RegSetString(HKEY_CURRENT_USER, ConfigKey, L"COM", L"COM1");
        HKEY run;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey + 1, 0, KEY_WRITE, &run) == ERROR_SUCCESS) {
            RegDeleteValueW(run, AutostartValue);
            RegCloseKey(run);
        }
        testbed::EnsureApplication();
        ui::Application.CreateForm(Form1);
        ui::Application.CreateForm(Form2);
        ui::Application.CreateForm(FormOptions);
        ui::Application.CreateForm(Main);
        ASSERT_TRUE(Main->AfComPort.Active());
        ASSERT_EQ(Main->AfComPort.ComNumber(), 1);

        ui::NotifyEvent handler = Main->AfComPort.OnRLSDChanged;
        Main->AfComPort.OnRLSDChanged = [this, handler](ui::Object* s) {
            handler(s);
            ++delivered;
        };
        Main->OnBurstDecoded = [this](const TBurstResult& r) {
            bursts.push_back(r);
            burstPulses.push_back(Capture.PulseCount);
            if (inside) inside(r);
        };
        Main->Timer1.SetInterval(400);
        // what the main window's activation does
        ReceiverMode = rmNormal;
        CaptureArmed = true;
        Main->Memo1.Clear();
    }

    void Stop()
    {
        if (Main) Main->AfComPort.Close();
    }

    // Stamped line changes through the port's seam; returns once the handler took them all.
    void Feed(const std::vector<std::int64_t>& stamps, DWORD status = MS_RLSD_ON)
    {
        const int target = delivered + static_cast<int>(stamps.size());
        for (std::int64_t s : stamps) Main->AfComPort.FeedLineChange(s, status);
        ASSERT_TRUE(testbed::PumpUntil([&] { return delivered >= target; }, 5000))
            << delivered << " of " << target << " line changes delivered";
    }

    // Waits until n bursts were decoded in all.
    bool WaitBursts(std::size_t n, int timeoutMs = 5000)
    {
        return testbed::PumpUntil([&] { return bursts.size() >= n; }, timeoutMs);
    }

    // The current remote: the timings of a synthetic remote and code lengths around one code.
    static void UseRemote(const TSyntheticRemote& remote, std::wstring_view code, bool multiLevel)
    {
        ClearRemoteData(RemoteData);
        RemoteData.HeaderPulse = remote.Header;
        RemoteData.FrameGap = remote.Gap;
        RemoteData.MaxPulse = remote.Levels.back();
        MultiLevelRemote = multiLevel ? 1 : 0;
        LevelCount = static_cast<uint8_t>(remote.Levels.size());
        const auto length = static_cast<int32_t>(remote.BodyDigits(code).size());
        MinCodeLength = length - 1;
        MaxCodeLength = length + 1;
    }

    std::unique_ptr<testbed::PtyPair> pty;
    int delivered = 0;
    std::vector<TBurstResult> bursts;
    std::vector<int32_t> burstPulses;  // PulseCount when each burst was decoded
    std::function<void(const TBurstResult&)> inside;  // runs while a burst is processed
};
