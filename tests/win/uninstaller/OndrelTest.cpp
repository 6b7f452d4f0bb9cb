// Ondrel.exe run as the setup program and a user run it, from an install folder with a blank in
// its name, in the same prefix and wineserver as a running Tamrel.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "tests/win/uninstaller/OndrelBed.h"
#include "uninstaller/KV_SYS.h"

namespace {

using namespace std::string_literals;

const wchar_t kSettingsKey[] = L"\\Software\\Quillon";
const wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";
const wchar_t kRunKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kUninstallKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillon";
const wchar_t kBackupKey[] = L"\\SOFTWARE\\Quillon_Uninstall";

const wchar_t kShellFolders[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// A value of the current user's, put back as it was (type and bytes) at the end of its scope.
class SavedValue {
public:
    SavedValue(const wchar_t* path, const wchar_t* name) : path_(path + 1), name_(name)
    {
        DWORD size = 0;
        present_ = RegGetValueW(HKEY_CURRENT_USER, path_, name_, RRF_RT_ANY | RRF_NOEXPAND, &type_, nullptr, &size) == ERROR_SUCCESS;
        data_.resize(size);
        if (present_)
            present_ = RegGetValueW(HKEY_CURRENT_USER, path_, name_, RRF_RT_ANY | RRF_NOEXPAND, &type_, data_.data(), &size) ==
                       ERROR_SUCCESS;
    }
    ~SavedValue()
    {
        if (present_)
            RegSetKeyValueW(HKEY_CURRENT_USER, path_, name_, type_, data_.data(), static_cast<DWORD>(data_.size()));
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, path_, name_);
    }

private:
    const wchar_t* path_;
    const wchar_t* name_;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
    bool present_ = false;
};

bool KeyExists(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str() + 1, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Ondrel's window once it shows: its caption is set before its mode has done its work.
HWND WaitShown(const testbed::Process& process, const std::wstring& title)
{
    HWND window = nullptr;
    testbed::PumpUntil([&] { return (window = process.Window(title)) && IsWindowVisible(window); }, 15000);
    return window && IsWindowVisible(window) ? window : nullptr;
}

class Ondrel : public ondreltest::PendingFixture {
protected:
    void SetUp() override
    {
        PendingFixture::SetUp();
        folder = root + L"\\";
        for (const wchar_t* exe : {L"Ondrel.exe", L"Tamrel.exe"})
            ASSERT_TRUE(CopyFileW((testbed::BinDir() + L"\\" + exe).c_str(), (folder + exe).c_str(), FALSE));
        Touch(L"Tamrel.chm", "help");
        Touch(L"Tamrel.GID", "index");
        Touch(L"Tamrel.log", "Tamrel ended: exception c0000005\r\n");
        Touch(L"Ondrel.log", "Ondrel ended: exception c0000005\r\n");
        Folder(L"TQY_Driver");
        Touch(L"TQY_Driver\\TQYCDC.INF", "inf");
        Folder(L"VIZidUvir");
        Touch(L"VIZidUvir\\notes.txt", "learned");
        Folder(L"Keys");
        Touch(L"Keys\\Music.kcn", "keys");
        windows = GetWindowsDir() + L"\\";
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kBackupKey);
        testbed::RegDeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 0);
        testbed::ResetPorts();
    }
    void TearDown() override
    {
        for (const std::wstring& f : {windows + L"Tamrel.chm", windows + L"Help\\Tamrel.chm", windows + L"Inf\\TQYCDC.INF"})
            DeleteFileW(f.c_str());
        testbed::RegDeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kBackupKey);
        testbed::ResetPorts();
        PendingFixture::TearDown();
    }

    std::unique_ptr<testbed::Process> Run(const std::wstring& args = L"")
    {
        return std::make_unique<testbed::Process>(folder + L"Ondrel.exe", std::map<std::wstring, std::wstring>{}, args);
    }
    // Tamrel from the install folder, on a free COM1.
    std::unique_ptr<testbed::Process> StartTamrel()
    {
        com1 = std::make_unique<testbed::PtyPair>();
        testbed::LinkComPort(1, com1->PortPath());
        auto tamrel = std::make_unique<testbed::Process>(folder + L"Tamrel.exe");
        EXPECT_TRUE(tamrel->WaitVisibleMainWindow());
        return tamrel;
    }
    static void SetRunValue(HKEY root)
    {
        testbed::RegSetString(root, kRunKey, L"VORivez", L"\"C:\\x\\Tamrel.exe\"");
    }
    static void Screenshot(const std::string& name)
    {
        testbed::RunUnixScript("bash " TAMREL_SOURCE_DIR "/tools/winebed/bed.sh " + testbed::BedDir() + " screenshot " + testbed::BedDir() +
                     "/" + name + ".png");
    }

    // INSTALL run as the setup runs it (its caption in the stored language), the language
    // picked; its exit code.
    DWORD Install(const std::wstring& language = L"English", const std::wstring& caption = L"Install  Tamrel")
    {
        auto install = Run(L"INSTALL");
        HWND window = WaitShown(*install, caption);
        if (!window) return STILL_ACTIVE;
        SendMessageW(testbed::ChildByText(window, language), BM_CLICK, 0, 0);
        return install->WaitExit(10000);
    }

    // The uninstall as a user runs it in English: "Yes", and the final box answered.
    struct Outcome {
        std::wstring text;  // the final box's text
        DWORD exitCode = STILL_ACTIVE;
    };
    static Outcome UninstallFrom(const std::wstring& ondrel, bool clearSettings = true)
    {
        testbed::Process process(ondrel);
        HWND window = WaitShown(process, L"Uninstall  Tamrel");
        if (!window) return {L"<no window>"};
        if (!clearSettings) SendMessageW(testbed::ChildByText(window, L"Clear settings"), BM_CLICK, 0, 0);
        testbed::BoxAnswerer done(L"Uninstall  Quillon", IDOK, 30000);
        SendMessageW(testbed::ChildByText(window, L"Yes"), BM_CLICK, 0, 0);
        if (!done.Wait()) return {L"<no box>"};
        return {done.Text, process.WaitExit(10000)};
    }

    std::wstring folder, windows;
    std::unique_ptr<testbed::PtyPair> com1;
};

const std::wstring kAfterRestart = L"Several files will are erased after booting the computer.";
const std::wstring kFailed = L"These steps failed:";

TEST_F(Ondrel, InstallWithdrawsPendingDeletionsRegistersTheFolderCopiesAndStoresTheLanguage)
{
    // a former uninstall of this folder left its deletions pending
    ASSERT_TRUE(DeleteAtReboot(folder + L"Ondrel.exe"));
    ASSERT_TRUE(DeleteAtReboot(folder));
    SetRunValue(HKEY_LOCAL_MACHINE);

    auto ondrel = Run(L"install");
    HWND window = WaitShown(*ondrel, L"Install  Tamrel");
    ASSERT_TRUE(window);
    EXPECT_EQ(Pending(), std::nullopt);
    EXPECT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kRunKey, L"VORivez"), std::nullopt) << "removed at every start";
    const std::wstring uninstall = L"\"" + folder + L"Ondrel.exe\"";
    EXPECT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName"), L"Tamrel");
    EXPECT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"), uninstall);
    EXPECT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon"), folder + L"Tamrel.exe");
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, kBackupKey, L"UninstallString"), uninstall);
    EXPECT_EQ(testbed::FileBytes(windows + L"Tamrel.chm"), "help");
    EXPECT_EQ(testbed::FileBytes(windows + L"Help\\Tamrel.chm"), "help");
    EXPECT_EQ(testbed::FileBytes(windows + L"Inf\\TQYCDC.INF"), "inf");

    Screenshot("ondrel-install");
    HWND bulgarian = testbed::ChildByText(window, L"Български");
    ASSERT_TRUE(bulgarian);
    SendMessageW(bulgarian, BM_CLICK, 0, 0);
    EXPECT_EQ(ondrel->WaitExit(10000), 0u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 1u);

    // installed anew before a restart, and left alone: English after ten seconds
    ASSERT_TRUE(DeleteAtReboot(folder + L"Ondrel.exe"));
    auto again = Run(L"INSTALL");
    EXPECT_EQ(again->WaitExit(30000), 0u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 0u);
    EXPECT_EQ(Pending(), std::nullopt);

    // a setup without the driver: no box holds the setup up, the choice ends the program and
    // the exit code tells that a copy failed
    ASSERT_TRUE(DeleteFileW((folder + L"TQY_Driver\\TQYCDC.INF").c_str()));
    EXPECT_EQ(Install(L"Български"), 1u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 1u);
    EXPECT_EQ(testbed::FileBytes(windows + L"Help\\Tamrel.chm"), "help");
}

TEST_F(Ondrel, CheckInstallEndsAtOnceWithoutTamrelAndClosesARunningOne)
{
    SetRunValue(HKEY_LOCAL_MACHINE);
    auto quiet = Run(L"CHECK_INSTALL");
    EXPECT_EQ(quiet->WaitExit(5000), 0u);
    EXPECT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kRunKey, L"VORivez"), std::nullopt);

    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    auto tamrel = StartTamrel();
    // another window with Tamrel's title is not Tamrel's
    testbed::EnsureApplication();
    HWND decoy = CreateWindowExW(0, L"STATIC", L"Tamrel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    auto ondrel = Run(L"check_install");
    HWND note = WaitShown(*ondrel, L"Спиране на Tamrel...");
    ASSERT_TRUE(note);
    EXPECT_EQ(tamrel->WaitExit(1000), 0u) << "closed before the note shows";
    EXPECT_TRUE(testbed::ChildByText(note, L"Tamrel е изключен."));
    EXPECT_TRUE(IsWindow(decoy));
    Screenshot("ondrel-stop-bg");
    EXPECT_EQ(ondrel->WaitExit(10000), 0u);
    DestroyWindow(decoy);
}

TEST_F(Ondrel, UninstallClosesTamrelRemovesTheInstallationAndTheRestartDeletesOndrel)
{
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    SetRunValue(HKEY_CURRENT_USER);
    {
        auto install = Run(L"INSTALL");
        HWND window = WaitShown(*install, L"Инсталиране на Tamrel");
        ASSERT_TRUE(window);
        SendMessageW(testbed::ChildByText(window, L"Български"), BM_CLICK, 0, 0);
        ASSERT_EQ(install->WaitExit(10000), 0u);
    }
    const std::wstring desktop = GetDesktopDir() + L"\\Tamrel.lnk", programs = GetProgramsDir() + L"\\Quillon";
    ASSERT_TRUE(WriteFileWhole(desktop, std::string_view("link")));
    CreateDirectoryW(programs.c_str(), nullptr);
    ASSERT_TRUE(WriteFileWhole(programs + L"\\Tamrel.lnk", std::string_view("link")));

    auto tamrel = StartTamrel();
    auto ondrel = Run();
    HWND window = WaitShown(*ondrel, L"Деинсталиране на Tamrel");
    ASSERT_TRUE(window);
    HWND clear = testbed::ChildByText(window, L"Изтриване на настройките");
    ASSERT_TRUE(clear);
    EXPECT_EQ(SendMessageW(clear, BM_GETCHECK, 0, 0), BST_CHECKED);
    Screenshot("ondrel-question-bg");
    testbed::BoxAnswerer done(L"Uninstall  Quillon", IDOK, 30000);
    SendMessageW(testbed::ChildByText(window, L"Да"), BM_CLICK, 0, 0);
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(done.Text, L"Няколко файла ще бъдат изтрити след рестарт на компютъра.");
    EXPECT_EQ(ondrel->WaitExit(10000), 0u);
    EXPECT_EQ(tamrel->WaitExit(1000), 0u);

    for (const std::wstring& gone : {folder + L"Tamrel.exe", folder + L"Tamrel.chm", folder + L"Tamrel.GID",
                                     folder + L"Tamrel.log", folder + L"Ondrel.log", folder + L"TQY_Driver", folder + L"VIZidUvir", folder + L"Keys", desktop, programs,
                                     windows + L"Tamrel.chm", windows + L"Help\\Tamrel.chm"})
        EXPECT_FALSE(Exists(gone)) << testing::PrintToString(gone);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, kRunKey, L"VORivez"), std::nullopt);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kBackupKey)) << "the setup's copy stays";
    EXPECT_EQ(Pending(), L"\\??\\" + folder + L"Ondrel.exe\0\0\\??\\"s + root + L"\0\0\0"s);

    ASSERT_TRUE(ondreltest::RestartWine());
    EXPECT_FALSE(Exists(folder + L"Ondrel.exe"));
    EXPECT_FALSE(Exists(root));
}

TEST_F(Ondrel, WithoutClearSettingsTheSettingsStayAndNoLeavesEverything)
{
    SetRunValue(HKEY_CURRENT_USER);
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 0x102);  // low byte 2: no language, English
    {
        auto ondrel = Run();
        HWND window = WaitShown(*ondrel, L"Uninstall  Tamrel");
        ASSERT_TRUE(window);
        Screenshot("ondrel-question-en");
        EXPECT_FALSE(IsWindowVisible(FindWindowExW(window, nullptr, PROGRESS_CLASSW, nullptr)));
        SendMessageW(testbed::ChildByText(window, L"No"), BM_CLICK, 0, 0);
        EXPECT_EQ(ondrel->WaitExit(10000), 0u);
    }
    EXPECT_TRUE(Exists(folder + L"Tamrel.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "reading the registration creates no key";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kBackupKey));

    auto ondrel = Run(L"/S");
    HWND window = WaitShown(*ondrel, L"Uninstall  Tamrel");
    ASSERT_TRUE(window);
    HWND bar = FindWindowExW(window, nullptr, PROGRESS_CLASSW, nullptr);
    EXPECT_TRUE(bar && IsWindowVisible(bar)) << "another word shows the progress bar from the start";
    HWND clear = testbed::ChildByText(window, L"Clear settings");
    ASSERT_TRUE(clear);
    SendMessageW(clear, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(clear, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    testbed::BoxAnswerer done(L"Uninstall  Quillon", IDOK, 30000);
    SendMessageW(testbed::ChildByText(window, L"Yes"), BM_CLICK, 0, 0);
    ASSERT_TRUE(done.Wait());
    EXPECT_EQ(done.Text, L"Several files will are erased after booting the computer.");
    EXPECT_EQ(ondrel->WaitExit(10000), 0u);

    EXPECT_FALSE(Exists(folder + L"Tamrel.exe"));
    EXPECT_TRUE(Exists(folder + L"VIZidUvir\\notes.txt"));
    EXPECT_TRUE(Exists(folder + L"Keys\\Music.kcn"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, kRunKey, L"VORivez"), L"\"C:\\x\\Tamrel.exe\"");
    EXPECT_EQ(Pending(), L"\\??\\" + folder + L"Ondrel.exe\0\0\0"s);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey + 1, L"VORivez");
}

TEST_F(Ondrel, FromTheWindowsFolderNothingIsDeletedHoweverItsPathIsWritten)
{
    const std::wstring ondrelInWindows = windows + L"Ondrel.exe";
    ASSERT_TRUE(CopyFileW((folder + L"Ondrel.exe").c_str(), ondrelInWindows.c_str(), FALSE));
    ASSERT_TRUE(WriteFileWhole(windows + L"Tamrel.exe", std::string_view("not ours to delete")));
    // the same folder through a link, which no text comparison of the two paths sees
    const std::wstring link = root + L"\\windows link";
    const UnixLink linked(link, GetWindowsDir());
    ASSERT_TRUE(linked.Made());
    for (const std::wstring& ondrel : {ondrelInWindows, link + L"\\Ondrel.exe"}) {
        SCOPED_TRACE(testing::PrintToString(ondrel));
        const Outcome outcome = UninstallFrom(ondrel);
        EXPECT_EQ(outcome.text, kFailed + L"\r\nThe install folder is not known: nothing was deleted.");
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_TRUE(Exists(windows + L"Tamrel.exe"));
        EXPECT_EQ(Pending(), std::nullopt);
    }
    DeleteFileW((windows + L"Tamrel.exe").c_str());
    DeleteFileW(ondrelInWindows.c_str());
}

// Every file an uninstall leaves for the restart because a program holds it (a help viewer,
// an explorer window): the setup writes the new ones and INSTALL withdraws each deletion, so
// that the restart keeps them.
TEST_F(Ondrel, AReinstallBeforeTheRestartKeepsEveryNewFile)
{
    ASSERT_EQ(Install(), 0u);
    const std::wstring desktop = GetDesktopDir() + L"\\Tamrel.lnk";
    ASSERT_TRUE(WriteFileWhole(desktop, std::string_view("link")));
    const std::vector<std::wstring> held = {folder + L"Tamrel.exe", folder + L"Tamrel.chm", folder + L"Tamrel.GID",
                                            desktop, windows + L"Tamrel.chm", windows + L"Help\\Tamrel.chm"};
    std::vector<HANDLE> handles;
    for (const std::wstring& f : held)
        handles.push_back(CreateFileW(f.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    const Outcome outcome = UninstallFrom(folder + L"Ondrel.exe");
    for (HANDLE h : handles) CloseHandle(h);
    EXPECT_EQ(outcome.text, kAfterRestart);
    EXPECT_EQ(outcome.exitCode, 0u);
    const std::optional<std::wstring> pending = Pending();
    ASSERT_TRUE(pending);
    for (const std::wstring& f : held)
        EXPECT_NE(pending->find(L"\\??\\" + f + L"\0\0"s), std::wstring::npos) << testing::PrintToString(f);

    // the setup writes the new files, then runs INSTALL
    ASSERT_TRUE(CopyFileW((testbed::BinDir() + L"\\Tamrel.exe").c_str(), (folder + L"Tamrel.exe").c_str(), FALSE));
    Folder(L"TQY_Driver");
    for (const std::wstring& f : {folder + L"Tamrel.chm", folder + L"Tamrel.GID", desktop, folder + L"TQY_Driver\\TQYCDC.INF"})
        ASSERT_TRUE(WriteFileWhole(f, std::string_view("new")));
    ASSERT_EQ(Install(), 0u);
    EXPECT_EQ(Pending(), std::nullopt);

    ASSERT_TRUE(ondreltest::RestartWine());
    for (const std::wstring& f : held) EXPECT_TRUE(Exists(f)) << testing::PrintToString(f);
    EXPECT_EQ(testbed::FileBytes(windows + L"Help\\Tamrel.chm"), "new");
    EXPECT_TRUE(Exists(folder + L"Ondrel.exe"));
    DeleteFileW(desktop.c_str());
}

// A copy of Ondrel in a folder without an installation (a download folder) deletes nothing
// there nor of the installation, and leaves its Tamrel running; a registration that names the
// folder in another spelling makes it the installation.
TEST_F(Ondrel, WithoutAnInstallationNothingIsDeletedAndNoTamrelIsClosed)
{
    const std::wstring download = root + L"\\Download\\";
    Folder(L"Download");
    for (const wchar_t* name : {L"VIZidUvir", L"Keys"}) Folder(std::wstring(L"Download\\") + name);
    ASSERT_TRUE(CopyFileW((folder + L"Ondrel.exe").c_str(), (download + L"Ondrel.exe").c_str(), FALSE));
    Touch(L"Download\\Tamrel.chm");
    Touch(L"Download\\VIZidUvir\\Remote.IRD");
    Touch(L"Download\\Keys\\Music.kcn");
    ASSERT_EQ(Install(), 0u);
    const std::wstring desktop = GetDesktopDir() + L"\\Tamrel.lnk";
    ASSERT_TRUE(WriteFileWhole(desktop, std::string_view("link")));
    auto tamrel = StartTamrel();

    Outcome outcome = UninstallFrom(download + L"Ondrel.exe");
    EXPECT_EQ(outcome.text, kFailed + L"\r\nNo installation was found, nothing was deleted: " + download);
    EXPECT_EQ(outcome.exitCode, 1u);
    for (const std::wstring& kept : {download + L"Tamrel.chm", download + L"VIZidUvir\\Remote.IRD",
                                     download + L"Keys\\Music.kcn", folder + L"VIZidUvir\\notes.txt", desktop,
                                     windows + L"Tamrel.chm"})
        EXPECT_TRUE(Exists(kept)) << testing::PrintToString(kept);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kSettingsKey));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(Pending(), std::nullopt);
    EXPECT_TRUE(tamrel->Running());

    // registered in its short spelling: this is the installation; the Tamrel of the other
    // folder goes on running
    const std::wstring shortSpelling = ShortName(download + L"Ondrel.exe");
    ASSERT_NE(shortSpelling, download + L"Ondrel.exe");
    testbed::RegSetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", shortSpelling);
    outcome = UninstallFrom(download + L"Ondrel.exe", false);
    EXPECT_EQ(outcome.text, kAfterRestart);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_FALSE(Exists(download + L"Tamrel.chm"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(Pending(), L"\\??\\" + download + L"Ondrel.exe\0\0\0"s);
    EXPECT_TRUE(tamrel->Running());
    EXPECT_TRUE(Exists(folder + L"Tamrel.exe"));
}

// An install folder as long as one may be (249 characters with its backslash, so that its
// longest file name fits below it): the uninstall takes the registration INSTALL wrote there
// for its own, and removes it; "Clear settings" deletes its data folders, whose paths pass the
// shell's limit, and the restart the folder itself.
TEST_F(Ondrel, TheLongestInstallFolderRemovesItsOwnRegistrationAndSettings)
{
    std::wstring deep = folder;
    while (deep.size() < 249) {
        const std::size_t left = 249 - deep.size();
        const std::size_t name = left <= 101 ? left - 1 : 99;  // a name and its backslash
        deep += std::wstring(name, L'd') + L"\\";
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << testing::PrintToString(deep);
    }
    ASSERT_EQ(deep.size(), 249u);
    for (const wchar_t* file : {L"Ondrel.exe", L"Tamrel.exe", L"Tamrel.chm"})
        ASSERT_TRUE(CopyFileW((folder + file).c_str(), (deep + file).c_str(), FALSE));
    // the data folders, with what Tamrel keeps in them (their paths in the form without a limit)
    const std::wstring data = L"\\\\?\\" + deep + L"VIZidUvir", keys = L"\\\\?\\" + deep + L"Keys";
    ASSERT_TRUE(CreateDirectoryW(data.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(keys.c_str(), nullptr));
    for (const std::wstring& file : {data + L"\\Learn.IRD", keys + L"\\Music.kcn"}) {
        HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE) << testing::PrintToString(file);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(f, "data", 4, &written, nullptr));
        CloseHandle(f);
    }
    folder = deep;
    // (the driver description, TQY_Driver\TQYCDC.INF, would lie past the system's path limit
    // here: the setup cannot have put it there, and INSTALL reports that it did not copy it)
    Install();
    ASSERT_EQ(testbed::RegGetString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"), L"\"" + deep + L"Ondrel.exe\"");

    const Outcome outcome = UninstallFrom(deep + L"Ondrel.exe");
    EXPECT_EQ(outcome.text, kAfterRestart);
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(Exists(deep + L"Tamrel.exe"));
    EXPECT_FALSE(Exists(data));
    EXPECT_FALSE(Exists(keys));

    ASSERT_TRUE(ondreltest::RestartWine());
    EXPECT_FALSE(Exists(deep + L"Ondrel.exe"));
    EXPECT_FALSE(Exists(deep)) << "the emptied folder goes at the restart";
}

// The data folders and the Start-menu folder are the user's to fill: a link in them, or one in
// their place, goes as the link, and what it names keeps everything it holds.
TEST_F(Ondrel, LinksInTheDeletedFoldersAreNeverFollowed)
{
    const std::wstring outside = root + L"\\outside";
    Folder(L"outside");
    const std::wstring kept = Touch(L"outside\\precious.txt", "mine");
    const std::wstring programs = GetProgramsDir() + L"\\Quillon";
    CreateDirectoryW(programs.c_str(), nullptr);
    ASSERT_TRUE(WriteFileWhole(programs + L"\\Tamrel.lnk", std::string_view("link")));
    ASSERT_TRUE(DeleteFolderTree(folder + L"Keys", false));
    std::vector<std::unique_ptr<UnixLink>> links;
    for (const std::wstring& link : {folder + L"VIZidUvir\\linked", folder + L"Keys", programs + L"\\linked",
                                     folder + L"TQY_Driver\\linked"}) {
        links.push_back(std::make_unique<UnixLink>(link, outside));
        ASSERT_TRUE(links.back()->Made()) << testing::PrintToString(link);
    }
    ASSERT_TRUE(Exists(folder + L"Keys\\precious.txt")) << "the link shows what it names";

    const Outcome outcome = UninstallFrom(folder + L"Ondrel.exe");
    EXPECT_EQ(testbed::FileBytes(kept), "mine");
    EXPECT_TRUE(Exists(outside));
    // a link the system cannot remove as the link stays, and its folder is reported
    for (const std::wstring& tree : {folder + L"VIZidUvir", folder + L"Keys", programs, folder + L"TQY_Driver"})
        EXPECT_TRUE(!Exists(tree) || outcome.text.find(L"\r\nnot deleted: " + tree + L"\r\n") != std::wstring::npos ||
                    outcome.text.ends_with(L"\r\nnot deleted: " + tree))
            << testing::PrintToString(tree) << testing::PrintToString(outcome.text);
    EXPECT_FALSE(Exists(folder + L"Tamrel.exe"));
    links.clear();
    DeleteFolderTree(programs, false);
}

// What cannot be found or read is said, one line each, and nothing was left for the restart
// but what is.
TEST_F(Ondrel, FoldersNotFoundAndUnreadableItemsAreListedAsFailedSteps)
{
    // folders on a drive that is not there: the shell finds neither
    const SavedValue desktop(kShellFolders, L"Desktop"), programs(kShellFolders, L"Programs");
    testbed::RegSetString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", L"Q:\\nowhere\\Desktop");
    testbed::RegSetString(HKEY_CURRENT_USER, kShellFolders, L"Programs", L"Q:\\nowhere\\Programs");
    // a help file whose attributes the system cannot read (a link to itself)
    ASSERT_TRUE(DeleteFileW((folder + L"Tamrel.chm").c_str()));
    const UnixLink loop(folder + L"Tamrel.chm", folder + L"Tamrel.chm");
    ASSERT_TRUE(loop.Made());

    const Outcome outcome = UninstallFrom(folder + L"Ondrel.exe", false);
    EXPECT_EQ(outcome.text, kAfterRestart + L"\r\n\r\n" + kFailed + L"\r\nnot deleted, its attributes cannot be read: " +
                                folder + L"Tamrel.chm" +
                                L"\r\nThe desktop folder was not found: the shortcut was not deleted." +
                                L"\r\nThe Start-menu folder was not found: its Quillon folder was not deleted.");
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(Pending(), L"\\??\\" + folder + L"Ondrel.exe\0\0\0"s);
}

// The stored language gives every text of the uninstall question; only a stored 1 is Bulgarian,
// as in Tamrel, whatever the low byte of another number or the text of another type says.
TEST_F(Ondrel, TheQuestionSpeaksTheStoredLanguageWhereOnlyOneIsBulgarian)
{
    struct Case {
        const char* stored;
        std::function<void()> store;
        bool bulgarian;
    };
    const Case cases[] = {
        {"1", [] { testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1); }, true},
        {"257", [] { testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 257); }, false},
        {"-1", [] { testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 0xFFFFFFFF); }, false},
        {"text 1", [] { testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"Language", L"1"); }, false},
    };
    const std::vector<std::wstring> english = {L"Uninstall  Tamrel", L"       Uninstall  Tamrel?", L"Yes", L"No",
                                               L"Clear settings"};
    const std::vector<std::wstring> bulgarian = {L"Деинсталиране на Tamrel", L"Деинсталиране на Tamrel?", L"Да", L"Не",
                                                 L"Изтриване на настройките"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        c.store();
        const std::vector<std::wstring>& texts = c.bulgarian ? bulgarian : english;
        auto ondrel = Run();
        HWND window = WaitShown(*ondrel, texts[0]);
        ASSERT_TRUE(window);
        for (size_t i = 1; i < texts.size(); ++i)
            EXPECT_TRUE(testbed::ChildByText(window, texts[i])) << testing::PrintToString(texts[i]);
        SendMessageW(testbed::ChildByText(window, texts[3]), BM_CLICK, 0, 0);
        EXPECT_EQ(ondrel->WaitExit(10000), 0u);
    }
}

}  // namespace
