// The help: where the help file is taken from, the topic each keyword opens in each language,
// the help sources agreeing with the program's topic table, and every help button and F1 asking
// for its window's topic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRLoadConfig.h"
#include "mainwindow/IRNewName.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRSaveConfig.h"
#include "mainwindow/IRUnit.h"
#include "common/core/HelpTopics.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/P10_16.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Help.h"

#include <htmlhelp.h>

namespace {

// Whether a help viewer window of this process is still open.
bool ViewerOpen()
{
    struct Search {
        bool found = false;
    } search;
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(w, &process);
            wchar_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (process == GetCurrentProcessId() && std::wstring(name) == L"HH Parent") {
                reinterpret_cast<Search*>(p)->found = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ModuleFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

std::wstring WindowsHelpFolder()
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Help\\";
}

std::wstring BuiltHelpFile() { return testbed::BinDir() + L"\\Tamrel.chm"; }

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = L"";
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring ReadUtf8(const std::string& unixPath)
{
    std::ifstream in(std::filesystem::path(testbed::WindowsPath(unixPath)), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string s = bytes.str();
    std::wstring w(s.size(), L'\0');
    w.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()))));
    return w;
}

class Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        CreateDirectoryW(WindowsHelpFolder().c_str(), nullptr);
        RemoveCopies();
    }
    void TearDown() override
    {
        ui::CloseHelp();
        testbed::PumpUntil([] { return !ViewerOpen(); }, 3000);
        RemoveCopies();
        CurrentLanguage = 0;
    }
    static void RemoveCopies()
    {
        DeleteFileW((ModuleFolder() + L"Tamrel.chm").c_str());
        DeleteFileW((WindowsHelpFolder() + L"Tamrel.chm").c_str());
    }
    static void CopyHelpTo(const std::wstring& folder)
    {
        ASSERT_TRUE(CopyFileW(BuiltHelpFile().c_str(), (folder + L"Tamrel.chm").c_str(), FALSE)) << "the build compiles Tamrel.chm";
    }
};

TEST_F(Help, TheFileComesFromTheProgramFolderThenTheWindowsHelpFolderNeverTheCurrentFolder)
{
    // a help file in the current folder only, which an autostart makes arbitrary, is not taken
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring current = std::wstring(temp) + L"help-current\\";
    CreateDirectoryW(current.c_str(), nullptr);
    CopyHelpTo(current);
    wchar_t before[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, before);
    SetCurrentDirectoryW(current.c_str());
    EXPECT_EQ(ui::FindHelpFile(L"Tamrel.chm"), L"");

    CopyHelpTo(WindowsHelpFolder());
    EXPECT_EQ(ui::FindHelpFile(L"Tamrel.chm"), WindowsHelpFolder() + L"Tamrel.chm");
    CopyHelpTo(ModuleFolder());
    EXPECT_EQ(ui::FindHelpFile(L"Tamrel.chm"), ModuleFolder() + L"Tamrel.chm");

    SetCurrentDirectoryW(before);
    DeleteFileW((current + L"Tamrel.chm").c_str());
    RemoveDirectoryW(current.c_str());
}

TEST_F(Help, EachKeywordOpensTheViewerOnItsTopicInTheLanguage)
{
    CopyHelpTo(WindowsHelpFolder());
    const std::wstring file = WindowsHelpFolder() + L"Tamrel.chm";
    struct Case {
        const wchar_t* keyword;
        const wchar_t* english;
        const wchar_t* bulgarian;
    };
    const Case cases[] = {
        {HelpTopicStart, L"en/start.htm", L"bg/start.htm"},
        {HelpTopicSendKey, L"en/sendkey.htm", L"bg/sendkey.htm"},
        {HelpTopicOptions, L"en/options.htm", L"bg/options.htm"},
        {HelpTopicKeys, L"en/keys.htm", L"bg/keys.htm"},
        {HelpTopicAudio, L"en/audio.htm", L"bg/audio.htm"},
        {HelpTopicAllWindows, L"en/allwindows.htm", L"bg/allwindows.htm"},
        {HelpTopicLearn, L"en/learn.htm", L"bg/learn.htm"},
    };
    ui::Form owner;
    for (uint8_t lang : {uint8_t{0}, uint8_t{1}, uint8_t{7}}) {
        CurrentLanguage = lang;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "language " << int(lang) << ", page " << std::string(c.english, c.english + wcslen(c.english)));
            const ui::HelpShown shown = ShowProgramHelp(owner.Handle(), c.keyword);
            ASSERT_NE(shown.Window, nullptr);
            EXPECT_TRUE(IsWindowVisible(shown.Window));
            EXPECT_EQ(ClassOf(shown.Window), L"HH Parent");
            // The keyword index of the language finds it where the viewer looks keywords up;
            // under this bed it does not, and the topic's page opens directly.
            const THelpTopic* topic = FindHelpTopic(c.keyword);
            ASSERT_NE(topic, nullptr);
            const std::wstring page = file + L"::/" + (lang == 1 ? c.bulgarian : c.english);
            EXPECT_TRUE(shown.Topic == page || shown.Topic == HelpIndexKeyword(*topic, lang)) << std::string(shown.Topic.begin(), shown.Topic.end());
        }
    }
}

// The system's viewer as the test has it answer: it keeps the page its window shows and knows
// one keyword of the index. Windows answers a look-up with its window whether or not the index
// holds the keyword; this bed's viewer answers none.
struct FakeViewer {
    static inline HWND window = nullptr;
    static inline bool answersLookUp = true;
    static inline std::wstring indexed;  // the keyword the index holds, and its page
    static inline std::wstring indexedPage;
    static inline std::wstring showing;  // the page in the window
    static inline std::wstring failPage;  // the look-up's page for a keyword it lacks
    static inline std::vector<std::wstring> asked;

    static HWND WINAPI HtmlHelp(HWND, LPCWSTR file, UINT command, DWORD_PTR data)
    {
        if (command == HH_DISPLAY_TOPIC) {
            asked.push_back(L"topic " + std::wstring(file));
            showing = file;
            return window;
        }
        if (command != HH_KEYWORD_LOOKUP) return nullptr;
        const auto* link = reinterpret_cast<const HH_AKLINK*>(data);
        asked.push_back(L"keyword " + std::wstring(link->pszKeywords));
        // a look-up that fails shows the page it names (as Windows documents it), neither the
        // index nor a box
        EXPECT_FALSE(link->fIndexOnFail);
        EXPECT_EQ(link->pszMsgText, nullptr);
        failPage = link->pszUrl ? link->pszUrl : L"<none>";
        if (!answersLookUp) return nullptr;
        if (link->pszKeywords == indexed)
            showing = std::wstring(file) + L"::/" + indexedPage;
        else if (link->pszUrl)
            showing = link->pszUrl;
        return window;
    }
};

TEST_F(Help, TheTopicPageIsShownWhateverTheKeywordLookUpAnswers)
{
    ui::Form owner;
    FakeViewer::window = owner.Handle();
    const std::wstring file = L"C:\\Help\\Tamrel.chm";
    struct Case {
        const char* what;
        bool answersLookUp;
        std::wstring indexed;
    };
    const Case cases[] = {
        {"the index holds the keyword", true, L"Start"},
        {"the index lacks it, and the viewer answers with its window", true, L"Other"},
        {"a viewer that cannot look keywords up", false, L"Start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeViewer::answersLookUp = c.answersLookUp;
        FakeViewer::indexed = c.indexed;
        FakeViewer::indexedPage = L"en/start.htm";
        FakeViewer::showing.clear();
        FakeViewer::asked.clear();
        const ui::HelpShown shown = ui::ShowHelpTopic(&FakeViewer::HtmlHelp, owner.Handle(), file, L"Start", L"en/start.htm");
        EXPECT_EQ(shown.Window, owner.Handle());
        EXPECT_EQ(FakeViewer::showing, file + L"::/en/start.htm");
        EXPECT_EQ(FakeViewer::failPage, file + L"::/en/start.htm");
        EXPECT_EQ(FakeViewer::asked, (std::vector<std::wstring>{L"topic " + file + L"::/en/start.htm", L"keyword Start"}));
    }
    // A keyword with no page of its own is looked up alone.
    FakeViewer::asked.clear();
    FakeViewer::answersLookUp = false;
    EXPECT_EQ(ui::ShowHelpTopic(&FakeViewer::HtmlHelp, owner.Handle(), file, L"Unknown", L"").Window, nullptr);
    EXPECT_EQ(FakeViewer::asked, std::vector<std::wstring>{L"keyword Unknown"});
    EXPECT_EQ(FakeViewer::failPage, L"<none>");
}

TEST_F(Help, AMissingFileIsReportedAndOpensNothing)
{
    for (uint8_t lang : {uint8_t{0}, uint8_t{1}}) {
        CurrentLanguage = lang;
        testbed::BoxAnswerer box(lang == 0 ? L"Error" : L"Грешка", IDOK);
        ui::Form owner;
        const ui::HelpShown shown = ShowProgramHelp(owner.Handle(), HelpTopicStart);
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(shown.Window, nullptr);
        EXPECT_NE(box.Text.find(L"Tamrel.chm"), std::wstring::npos);
        EXPECT_EQ(testbed::FindTopWindow(L"Tamrel", L"HH Parent"), nullptr);
    }
}

// Each topic of the program's table has its page in both language folders of the help sources,
// titled with the topic's title in that language, listed in the project and reachable from the
// keyword index under that title.
TEST_F(Help, TheHelpSourcesHoldEveryTopicOfTheProgramInBothLanguages)
{
    const std::string src = TAMREL_SOURCE_DIR "/help/";
    const std::wstring project = ReadUtf8(src + "Tamrel.hhp");
    const std::wstring index = ReadUtf8(src + "index.hhk");
    ASSERT_FALSE(index.empty());
    for (const THelpTopic& t : HelpTopics) {
        for (uint8_t lang : {uint8_t{0}, uint8_t{1}}) {
            const std::wstring page = HelpPage(t, lang);
            const std::wstring title = HelpIndexKeyword(t, lang);
            SCOPED_TRACE(std::string(page.begin(), page.end()));
            const std::wstring html = ReadUtf8(src + std::string(page.begin(), page.end()));
            EXPECT_NE(html.find(L"<title>" + title + L"</title>"), std::wstring::npos);
            EXPECT_NE(project.find(L"\n" + page + L"\n"), std::wstring::npos);
            const std::wstring entry = L"<param name=\"Name\" value=\"" + title + L"\">\n      <param name=\"Local\" value=\"" + page + L"\">";
            EXPECT_NE(index.find(entry), std::wstring::npos);
        }
    }
}

// Every help button, and F1 in every window with a topic, asks the program's help for the
// window's keyword.
TEST_F(Help, EveryHelpButtonAndF1AskForTheTopicOfTheirWindow)
{
    std::vector<std::pair<ui::Form*, std::wstring>> asked;
    auto previous = ui::Application.OnHelp;
    ui::Application.OnHelp = [&](ui::Form& form, const std::wstring& keyword) { asked.emplace_back(&form, keyword); };
    Form1 = new TForm1();
    if (!FormOptions) FormOptions = new TFormOptions();
    if (!FormKeys) FormKeys = new TFormKeys();
    if (!FormAudio) FormAudio = new TFormAudio();
    if (!FormAllWindows) FormAllWindows = new TFormAllWindows();
    if (!Main) Main = new TMain();
    if (!FormNewName) FormNewName = new TFormNewName();
    if (!SaveConfig) SaveConfig = new TSaveConfig();
    if (!FormLoadConfig) FormLoadConfig = new TFormLoadConfig();
    if (!Form3) Form3 = new TForm3();

    struct Click {
        ui::Button* button;
        ui::Form* form;
        const wchar_t* keyword;
    };
    const Click clicks[] = {
        {&Form1->ButtonHelp, Form1, HelpTopicStart},
        {&Form1->ButtonKeyHelp, Form1, HelpTopicSendKey},
        {&FormOptions->ButtonHelp, FormOptions, HelpTopicOptions},
        {&FormAudio->ButtonHelp, FormAudio, HelpTopicAudio},
        {&FormKeys->ButtonHelp, FormKeys, HelpTopicKeys},
        {&FormAllWindows->ButtonHelp, FormAllWindows, HelpTopicAllWindows},
        {&FormKeys->ButtonHelp, FormKeys, HelpTopicKeys},
        {&Main->ButtonHelp, Main, HelpTopicLearn},
    };
    for (const Click& c : clicks) {
        asked.clear();
        c.button->Click();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, c.form);
        EXPECT_EQ(asked[0].second, c.keyword);
    }

    const std::pair<ui::Form*, const wchar_t*> f1[] = {
        {Form1, HelpTopicStart},       {FormOptions, HelpTopicOptions},       {FormKeys, HelpTopicKeys},
        {FormAudio, HelpTopicAudio},   {FormAllWindows, HelpTopicAllWindows}, {Main, HelpTopicLearn},
        {FormNewName, HelpTopicConfigurations}, {SaveConfig, HelpTopicConfigurations}, {FormLoadConfig, HelpTopicConfigurations},
        {Form3, HelpTopicCorrection},
    };
    for (const auto& [form, keyword] : f1) {
        asked.clear();
        // the audio window without a mixer says so as it shows
        std::optional<testbed::BoxAnswerer> noMixer;
        if (form == FormAudio && !MixerPresent) noMixer.emplace(L"Error", IDOK);
        form->Show();
        if (noMixer) {
            EXPECT_TRUE(noMixer->Wait());
        }
        PostMessageW(form->Handle(), WM_KEYDOWN, VK_F1, 0);
        EXPECT_TRUE(testbed::PumpUntil([&] { return !asked.empty(); }, 3000));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, form);
        EXPECT_EQ(asked[0].second, keyword);
        EXPECT_EQ(form->HelpFile, L"Tamrel.chm");
        form->Hide();
    }
    ui::Application.OnHelp = previous;
    delete Form1;
    Form1 = nullptr;
}

}  // namespace
