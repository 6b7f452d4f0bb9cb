// The demo files read back through the program's readers, and a press of each demo code reaches
// its function; a folder that already holds a user's remote or configuration is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/core/ConfigFile.h"
#include "mainwindow/core/GroupKeys.h"
#include "mainwindow/core/Recognition.h"
#include "tools/demo/DemoFiles.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a program folder of its own, named after the test, so that tests running side by
// side do not see each other's files. The remote folder below it is not made here: WriteDemoFiles
// or the test itself makes it.
class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tamrel-demo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was broken off never reached TearDown; its leftover files would turn an
        // expected Written into Kept.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path Remotes() const { return folder / "VIZidUvir"; }

    static std::string Bytes(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Sorted because a directory is listed in no fixed order. The remote folder must exist, or the
    // iterator throws.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Remotes())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(DemoFolder, EachDemoCodeReachesItsFunctionThroughTheFilesReadBack)
{
    std::string error;
    ASSERT_EQ(WriteDemoFiles(folder.string(), error), TDemoResult::Written) << error;
    // The order follows the sort: "DEMO_RXSIM.IRD" comes before "Demo.vuz" because a capital E
    // sorts before a small e.
    EXPECT_EQ(Names(), (std::vector<std::string>{DemoRemoteFile, DemoConfigFile})) << "no temporary file is left";

    const std::string record = Bytes(Remotes() / DemoRemoteFile);
    auto remote = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()), *remote),
              TRecordError::reNone);
    EXPECT_EQ(remote->UsesReceiver, 1) << "a remote of the TQX/TQY receivers";

    TConfigTree tree;
    const TConfigRead read = ReadConfigText(Bytes(Remotes() / DemoConfigFile), tree);
    ASSERT_EQ(read.BadLine, 0u);
    EXPECT_EQ(read.RemoteType, RemoteTypeOf(*remote)) << "the configuration names the demo remote";

    // In the order of DemoButtons, compared by index. Each pair is a node's text taken apart:
    // "<SendKey>[!{h}ello[Return]]" gives fkSendKeys and "!{h}ello[Return]", where only the outer
    // brackets go and the inner pair stays.
    const std::vector<std::pair<TFunctionKind, std::wstring>> expected = {
        {fkCommand, L"Run/Close Application"}, {fkSendKeys, L"!{h}ello[Return]"}, {fkCommand, L"MouseUp"},
        {fkCommand, L"MouseDown"},            {fkCommand, L"MouseLeft"},        {fkCommand, L"MouseRight"},
    };
    const auto& buttons = DemoButtons();
    ASSERT_EQ(buttons.size(), expected.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(buttons[i].Code);
        const std::string code = buttons[i].Code;
        // Set anew for each button, so every code is looked up from the same starting value.
        std::int32_t last = -1;
        const TRecognition found = RecognizeCode(*remote, std::wstring(code.begin(), code.end()), false, last);
        // Fatal, because found.Index is used as an array index from here on.
        ASSERT_TRUE(found.Found);
        EXPECT_EQ(GetText(remote->Buttons[found.Index].Name), buttons[i].Name);

        TGroupContext groups;
        std::wstring hint;
        TFunctionRecord func;
        // The index found in the record selects the function in the tree, so this holds only while
        // both files number the buttons alike. The window title and program checked below were
        // given to the root node alone, which is why they are the same for every button.
        ResolveFunction(tree, groups, found.Index, GetText(remote->Buttons[found.Index].Name), hint, func);
        EXPECT_EQ(func.Kind, expected[i].first);
        EXPECT_EQ(func.Parameter, expected[i].second);
        EXPECT_EQ(func.WindowTitle, L"Untitled - Notepad");
        EXPECT_EQ(func.AppPath, L"notepad.exe");
    }
}

TEST_F(DemoFolder, AUsersRemoteOrConfigurationKeepsTheFolderAsItIs)
{
    // Either kind of file is enough by itself, and the ".IRD" and ".ird" names show that the case
    // of the extension does not matter.
    for (const char* own : {"MY_REMOTE.IRD", "living room.vuz", "lower.ird"}) {
        SCOPED_TRACE(own);
        // Without this the file of the previous round would still be there and could be the reason
        // for Kept.
        fs::remove_all(Remotes());
        fs::create_directories(Remotes());
        { std::ofstream(Remotes() / own) << "the user's"; }
        std::string error;
        EXPECT_EQ(WriteDemoFiles(folder.string(), error), TDemoResult::Kept);
        // The whole listing is compared, so a demo file or a temporary file added beside the
        // user's own would fail here.
        EXPECT_EQ(Names(), std::vector<std::string>{own});
        EXPECT_EQ(Bytes(Remotes() / own), "the user's");
    }
    // a second run over its own demo keeps it too
    fs::remove_all(Remotes());
    std::string error;
    // Written shows that the folder counted as empty, so the Kept that follows can only come from
    // the demo's own two files.
    ASSERT_EQ(WriteDemoFiles(folder.string(), error), TDemoResult::Written);
    EXPECT_EQ(WriteDemoFiles(folder.string(), error), TDemoResult::Kept);
}

TEST_F(DemoFolder, AFolderThatCannotBeMadeIsAFailureWithItsReason)
{
    { std::ofstream(folder / "VIZidUvir") << "a file where the folder goes"; }
    std::string error;
    EXPECT_EQ(WriteDemoFiles(folder.string(), error), TDemoResult::Failed);
    // Only the folder's name is looked for, since the reason after it is the system's wording. The
    // messages for a folder that cannot be made and for one that cannot be read both carry the
    // path.
    EXPECT_NE(error.find("VIZidUvir"), std::string::npos) << error;
}

}  // namespace
