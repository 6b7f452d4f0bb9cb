/*
 * Turns one table of buttons into a remote record and a configuration tree, serialises both in
 * memory and writes them out as a pair. The record and the tree come from separate passes over the
 * table and agree only by position: row i becomes entry i + 1 of the record and label number i + 1
 * in the tree. The folder is searched first, and one remote or configuration in it ends the work
 * before anything is built.
 */
#include "tools/demo/DemoFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/NodeText.h"

namespace fs = std::filesystem;

const std::vector<TDemoButton>& DemoButtons()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Two codes differ in at least four of their sixteen digits, as NOTEPAD and HELLO do in
    // the last four. A new row needs sixteen digits too, because DemoRemote takes CodeLength from
    // the first row alone.
    static const std::vector<TDemoButton> buttons = {
        {L"NOTEPAD", "0110100101101001", L"<Command>[Run/Close Application]", "opens Notepad, or closes it when it runs"},
        {L"HELLO", "0110100101100110", L"<SendKey>[!{h}ello[Return]]", "types \"Hello\" and Return into Notepad"},
        {L"UP", "0110100110010110", L"<Command>[MouseUp]", "moves the mouse pointer up"},
        {L"DOWN", "0110100110011001", L"<Command>[MouseDown]", "moves the mouse pointer down"},
        {L"LEFT", "0110101001010110", L"<Command>[MouseLeft]", "moves the mouse pointer left"},
        {L"RIGHT", "0110101001011001", L"<Command>[MouseRight]", "moves the mouse pointer right"},
    };
    return buttons;
}

std::unique_ptr<TRemoteData> DemoRemote()
{
    auto data = std::make_unique<TRemoteData>();
    ClearRemoteData(*data);
    data->Version = RemoteDataVersion;
    SetText(data->Producer, L"DEMO");
    SetText(data->Model, L"RXSIM");
    const auto& buttons = DemoButtons();
    // Six rows give a count of 7, with the buttons in entries 1 to 6.
    data->ButtonCount = static_cast<std::int32_t>(buttons.size()) + 1;  // entry 0 is never a button
    data->LockCount = 1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        TRemoteButton& b = data->Buttons[i + 1];
        b.Number = static_cast<std::int32_t>(i + 1);
        SetText(b.Name, buttons[i].Name);
        const std::string code = buttons[i].Code;
        for (auto& sample : b.Codes) SetText(sample, std::wstring(code.begin(), code.end()));
    }
    data->CodeLength = static_cast<std::int32_t>(std::string(buttons[0].Code).size());
    data->ReceiverT = 32;
    data->KeyDelay = 300;
    data->UsesReceiver = 1;
    return data;
}

void BuildDemoTree(TConfigTree& Tree)
{
    Tree.Clear();
    const TNodeId root = Tree.AddChild(NoNode, RootNodeText(DemoWindow, L"notepad.exe"));
    const auto& buttons = DemoButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const TNodeId button = Tree.AddChild(root, ButtonLabel(static_cast<int>(i + 1), buttons[i].Name));
        Tree.AddChild(button, buttons[i].Node);
    }
}

namespace {

bool HasExtension(const fs::path& p, const char* ext)
{
    std::string e = p.extension().string();
    // tolower is undefined for negative values, hence the unsigned char. The caller gives ext in
    // lower case with its dot, so ".IRD" matches ".ird".
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == ext;
}

bool WriteReplacing(const fs::path& target, const void* bytes, std::size_t size, std::string& error)
{
    fs::path temporary = target;
    // "Demo.vuz" becomes "Demo.vuz.tmp": a leftover has the extension ".tmp" and does not count as
    // a configuration in the folder check, and the rename stays within one folder.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        // Closing flushes the buffer, so a write that fails only then still shows in the test
        // below.
        out.close();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot rename " + temporary.string() + ": " + ec.message();
        // The message is already copied into error, so ec can be reused here.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

TDemoResult WriteDemoFiles(const std::string& ProgramFolder, std::string& Error)
{
    const fs::path folder = fs::path(ProgramFolder) / "VIZidUvir";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Error = "cannot make " + folder.string() + ": " + ec.message();
        return TDemoResult::Failed;
    }
    // When the folder cannot be opened the iterator starts at its end, the loop is skipped and ec
    // is tested after it.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (HasExtension(entry.path(), ".ird") || HasExtension(entry.path(), ".vuz")) return TDemoResult::Kept;
    if (ec) {
        Error = "cannot read " + folder.string() + ": " + ec.message();
        return TDemoResult::Failed;
    }

    const auto remote = DemoRemote();
    const std::vector<std::uint8_t> record = RemoteRecordBytes(*remote);
    TConfigTree tree;
    BuildDemoTree(tree);
    // Serialised before the first write, so a text that cannot be stored leaves no file behind.
    const std::optional<std::string> config = WriteConfigText(tree, RemoteTypeOf(*remote));
    if (!config) {
        Error = "the demo configuration holds a text its file cannot store";
        return TDemoResult::Failed;
    }
    // the configuration first: a remote without it would be a half demo
    if (!WriteReplacing(folder / DemoConfigFile, config->data(), config->size(), Error)) return TDemoResult::Failed;
    if (!WriteReplacing(folder / DemoRemoteFile, record.data(), record.size(), Error)) return TDemoResult::Failed;
    return TDemoResult::Written;
}
