// Target programs a user could pick, made from the probe (a copy named as the test wants, told
// what to show by a file beside it), and every message box of the program's kinds answered
// and noted, whichever process shows it.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/support/Probe.h"
#include "tests/win/support/WinTest.h"
#include "tools/probe/Utf8Text.h"

namespace targettest {

inline std::wstring TempFolder(const std::wstring& name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tamrel-target-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring sub = folder + L"\\" + name;
    CreateDirectoryW(sub.c_str(), nullptr);
    return sub;
}

// A program a user could pick: the probe copied as Name.exe into a folder of its own, with the
// arguments of Name.args (one a line) and a log of what its windows get.
class TargetProgram {
public:
    TargetProgram(const std::wstring& name, const std::vector<std::wstring>& args)
    {
        const std::wstring folder = TempFolder(name);
        path_ = folder + L"\\" + name + L".exe";
        CopyFileW(testbed::ProbeExe().c_str(), path_.c_str(), FALSE);
        log = testbed::ProbeLog(folder + L"\\" + name + L".log");
        DeleteFileW(log.Path().c_str());
        std::wstring lines = L"--log\n" + log.Path() + L"\n--parent\n" + std::to_wstring(GetCurrentProcessId()) + L"\n";
        for (const std::wstring& a : args) lines += a + L"\n";
        probetext::WriteFileText(folder + L"\\" + name + L".args", lines);
    }
    // A file that is not a program, under a program's name.
    static std::wstring Broken(const std::wstring& name)
    {
        const std::wstring path = TempFolder(name) + L"\\" + name + L".exe";
        probetext::WriteFileText(path, L"this is not a program\n");
        return path;
    }
    ~TargetProgram()
    {
        // A start whose window is still open is closed, so that the next test's window lists
        // do not hold it.
        for (const wchar_t* what : {L"READY", L"REMADE"})
            for (HWND w : Windows(what))
                if (IsWindow(w)) {
                    PostMessageW(w, WM_CLOSE, 0, 0);
                    testbed::PumpUntil([w] { return !IsWindow(w); }, 3000);
                }
    }
    // The main windows the starts reported, in order: READY for each start's first, REMADE for
    // one a skin change made anew.
    std::vector<HWND> Windows(const std::wstring& what) const
    {
        std::vector<HWND> windows;
        for (const std::wstring& line : log.LinesStartingWith(what + L" "))
            if (HWND w = reinterpret_cast<HWND>(static_cast<UINT_PTR>(_wcstoui64(line.c_str() + what.size() + 1, nullptr, 10))))
                windows.push_back(w);
        return windows;
    }
    const std::wstring& Path() const { return path_; }
    // How often the starts' windows saw this (READY: a start; CLOSE: WM_CLOSE, as the close
    // box sends; QUIT: a WM_QUIT posted to a window).
    int Count(const std::wstring& what) const { return static_cast<int>(log.LinesStartingWith(what + L" ").size()); }

    testbed::ProbeLog log;

private:
    std::wstring path_;
};

// A message box the procedure showed: its caption, its text, and the button pressed.
struct ShownBox {
    std::wstring Caption, Text;
};

// Answers every box of the program's kinds on a thread of its own while it lives: Answer
// chooses the button (IDOK when not set) and may act as the user would before pressing it.
class BoxRecorder {
public:
    std::function<int(const ShownBox&)> Answer;

    BoxRecorder()
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                for (const wchar_t* caption : {L"Warning", L"Error", L"Information", L"Confirmation", L"Внимание", L"Грешка",
                                               L"Информация", L"Въпрос"}) {
                    HWND box = FindWindowExW(nullptr, nullptr, L"#32770", caption);
                    if (!box || !IsWindowVisible(box) || box == last_) continue;
                    Sleep(200);  // the owner's adjustment first
                    ShownBox shown{caption, L""};
                    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                        wchar_t cls[32] = {};
                        GetClassNameW(c, cls, 32);
                        if (lstrcmpiW(cls, L"Static") == 0 && !testbed::WindowText(c).empty()) shown.Text = testbed::WindowText(c);
                    }
                    const int button = Answer ? Answer(shown) : IDOK;
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        boxes_.push_back(shown);
                    }
                    last_ = box;
                    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
                }
                Sleep(30);
            }
        });
    }
    ~BoxRecorder()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<ShownBox> Boxes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }
    std::vector<std::wstring> Texts()
    {
        std::vector<std::wstring> texts;
        for (const ShownBox& b : Boxes()) texts.push_back(b.Caption + L": " + b.Text);
        return texts;
    }

private:
    std::atomic<bool> stop_{false};
    HWND last_ = nullptr;
    std::mutex mutex_;
    std::vector<ShownBox> boxes_;
    std::thread thread_;
};

}  // namespace targettest
