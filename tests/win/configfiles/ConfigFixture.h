// The main window with a learned remote in the remote folder, its dialogs, and a helper that
// drives a modal dialog of the test's own thread through its controls from a second thread.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/core/ConfigFile.h"
#include "receiver/NewRmtCtrl.h"
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/RoadFixture.h"

// Runs Step on a thread of its own once a visible top-level window with Title exists. The
// dialog runs its modal loop on the test's thread meanwhile: Step sends it texts and posts it
// clicks and characters, as a user's input arrives.
class WhenShown {
public:
    WhenShown(std::wstring title, std::function<void(HWND)> step)
        : thread_([this, title = std::move(title), step = std::move(step)] {
              const DWORD deadline = GetTickCount() + 10000;
              while (GetTickCount() < deadline) {
                  HWND w = FindWindowW(nullptr, title.c_str());
                  if (w && IsWindowVisible(w) && IsWindowEnabled(w)) {
                      step(w);
                      done_ = true;
                      return;
                  }
                  Sleep(20);
              }
          })
    {
    }
    ~WhenShown()
    {
        if (thread_.joinable()) thread_.join();
    }
    // Whether Step has run (without waiting for it).
    bool Done() const { return done_; }
    // Joins the thread; true when the window showed and Step ran.
    bool Wait()
    {
        if (thread_.joinable()) thread_.join();
        return done_;
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Waits until no message box with the caption is left (an answered box takes a moment to go,
// and the next answerer must not meet it).
inline void WaitBoxGone(const wchar_t* caption)
{
    for (const DWORD end = GetTickCount() + 5000; FindWindowW(L"#32770", caption) && GetTickCount() < end;) Sleep(10);
}

inline std::wstring TextOf(HWND hwnd)
{
    wchar_t buffer[1024] = {};
    SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}
inline void SetTextOf(HWND hwnd, const std::wstring& text)
{
    SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
inline void PostChars(HWND hwnd, const std::wstring& chars)
{
    for (wchar_t ch : chars) PostMessageW(hwnd, WM_CHAR, ch, 1);
}
inline void PostClick(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

class ConfigFiles : public MainWindow {
public:
    static constexpr const wchar_t* Type = L"ACME  RC-5";

    void SetUp() override
    {
        MainWindow::SetUp();
        SaveConfig = new TSaveConfig();
        FormLoadConfig = new TFormLoadConfig();
        FormNewName = new TFormNewName();
        folder_ = TMain::GetRemoteFolder();
        std::filesystem::create_directories(std::filesystem::path(folder_));
        RemoveOurFiles();
        // a learned remote ACME RC-5 with POWER, MUTE and VOL+ (MUTE and VOL+ a lock-up pair)
        auto record = TRoadFixture().Record();
        SetText(record->Producer, L"ACME");
        SetText(record->Model, L"RC-5");
        const wchar_t* names[] = {L"POWER", L"MUTE", L"VOL+"};
        record->ButtonCount = 4;
        for (int i = 1; i <= 3; ++i) {
            record->Buttons[i] = record->Buttons[1];
            record->Buttons[i].Number = i;
            SetText(record->Buttons[i].Name, names[i - 1]);
        }
        record->LockCount = 3;
        SetText(record->LockButtons[1].Name, L"MUTE");
        SetText(record->LockButtons[2].Name, L"VOL+");
        ASSERT_TRUE(TMain::WriteRemoteFile(Path(L"acme-test.IRD"), *record));
        Form1->RmtCtrl.Clear();
        std::wstring found;
        Form1->ScanRemoteFiles(L"", found);
        Form1->RmtCtrl.SetItemIndex(Form1->RmtCtrl.IndexOf(Type));
        Form1->RmtCtrlChange(Form1);
        ASSERT_EQ(Form1->RmtCtrl.Text(), Type);
        ASSERT_EQ(Form1->ConfigTree.Count(), 5);  // root, three buttons, one lock-up mark
        testbed::RegDeleteTree(HKEY_CURRENT_USER, L"Software\\Quillon");
        CurrentConfigName.clear();
        ConfigFileName.clear();
        SaveConfigPath.clear();
        StartupInitDone = false;
        CaptureArmed = true;
    }
    void TearDown() override
    {
        delete FormNewName;
        delete FormLoadConfig;
        delete SaveConfig;
        FormNewName = nullptr;
        FormLoadConfig = nullptr;
        SaveConfig = nullptr;
        MainWindow::TearDown();
        RemoveOurFiles();
    }

    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

    static std::string Bytes(const std::wstring& path)
    {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::wstring& path, const std::string& bytes)
    {
        std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
    }
    static bool Exists(const std::wstring& path) { return std::filesystem::exists(std::filesystem::path(path)); }

    // The files of the remote folder other than the configurations and remotes a test names.
    std::vector<std::wstring> OtherFiles() const
    {
        std::vector<std::wstring> found;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder_))) {
            const std::wstring ext = e.path().extension().wstring();
            if (ext != L".vuz" && ext != L".IRD") found.push_back(e.path().filename().wstring());
        }
        return found;
    }

    // The tree as (level, text) rows.
    static std::vector<std::pair<int, std::wstring>> Rows()
    {
        std::vector<std::pair<int, std::wstring>> rows;
        const TConfigTree& t = Form1->ConfigTree;
        for (TNodeId n = t.FirstNode(); n != NoNode; n = t.NextNode(n)) rows.emplace_back(t.Level(n), t.Text(n));
        return rows;
    }

private:
    void RemoveOurFiles()
    {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(folder_), ec)) {
            const std::wstring ext = e.path().extension().wstring();
            if (ext == L".vuz" || e.path().filename() == L"acme-test.IRD") std::filesystem::remove(e.path(), ec);
        }
    }
    std::wstring folder_;
};
