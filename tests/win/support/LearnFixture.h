// What the learning tests share: the IR Learn window opened for learning and closed, a saved
// remote file's bytes, the file removed however a test ends, the save dialog answered once it
// shows, and a configuration that binds the road keys to a learned button in the probe window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mainwindow/IRUnit.h"
#include "mainwindow/core/NodeText.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/UnitSave.h"
#include "tests/win/support/RoadFixture.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace learntest {

// The whole content of a file (empty when it cannot be read).
inline std::vector<std::uint8_t> WholeFile(const std::wstring& file)
{
    std::ifstream in(std::filesystem::path(file), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a file whole (a configuration the program loads at start); false when it could not.
inline bool WriteWholeFile(const std::wstring& file, const std::string& bytes)
{
    HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(f);
    return whole;
}

// A saved remote leaves the folder the other tests scan, however the test ends.
struct RemovedAtEnd {
    std::wstring file;
    explicit RemovedAtEnd(const std::wstring& f) : file(f) { DeleteFileW(file.c_str()); }
    ~RemovedAtEnd() { DeleteFileW(file.c_str()); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
};

// Answers the save dialog with a producer and a model once it shows (its modal loop runs the
// timer). Arm it before the click that opens the dialog.
class SaveDialogAnswer {
public:
    void Arm(const std::wstring& producer, const std::wstring& model)
    {
        timer_.SetInterval(50);
        timer_.SetOnTimer([this, producer, model](ui::Object*) {
            if (!FormSave || !FormSave->Visible()) return;
            timer_.SetEnabled(false);
            FormSave->RemCtrlType.SetText(producer);
            FormSave->RemCtrlModel.SetText(model);
            FormSave->Button1.Click();
        });
        timer_.SetEnabled(true);
    }

private:
    ui::Timer timer_;
};

// The IR Learn window shown and prepared as "New" prepares it, waiting for Start Learn; the
// save dialog exists.
inline void OpenLearnWindow()
{
    if (!FormSave) ui::Application.CreateForm(FormSave);
    Main->Show();
    Main->PrepareLearning(nullptr);
}

inline void CloseLearnWindow()
{
    if (Main && Main->Visible()) Main->Close();
}

// The main window's configuration: the probe window, and under it the learned button with the
// road keys.
inline void BindRoadKeys(std::int32_t number, const std::wstring& name)
{
    TConfigTree& tree = Form1->ConfigTree;
    tree.Clear();
    const TNodeId root = tree.AddChild(NoNode, RootNodeText(TRoadFixture::Window, L""));
    tree.AddChild(tree.AddChild(root, ButtonLabel(number, name)), SendKeyNodeText(TRoadFixture::Keys));
}

}  // namespace learntest
