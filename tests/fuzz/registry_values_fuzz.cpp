// The values the programs read from the registry and their command line, whatever they hold:
// every stored option lands within its range; an uninstall string names the install folder only
// when its program lies directly in it, and a path written as an uninstall string reads back;
// the folder Ondrel may delete in is a deletable tree with room for the installation, never the
// Windows folder nor one above it however the separators are written; the mode follows the
// words.
//
// Input: seventeen option values, the own folder, the Windows folder, the uninstall string and
// the command-line words (UTF-16 each).
#include <algorithm>

#include "FuzzPaths.h"
#include "FuzzSupport.h"
#include "common/core/AsciiText.h"
#include "common/core/KV_File.h"
#include "receiver/core/Options.h"
#include "uninstaller/core/UninstallCore.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    TOptions options;
    for (const TOptionField& f : OptionFields()) {
        const auto value = static_cast<std::int32_t>(in.U32());
        FUZZ_CHECK(f.Min <= f.Default && f.Default <= f.Max);
        f.Set(options, value);
        const std::int32_t got = f.Get(options);
        FUZZ_CHECK(f.Min <= got && got <= f.Max);
        if (f.Number) FUZZ_CHECK(got == std::clamp(value, f.Min, f.Max));
        else FUZZ_CHECK(got == (value != 0 ? 1 : 0));
    }

    const std::wstring own = in.Text();
    const std::wstring windows = in.Text();
    const std::wstring uninstall = in.Text();
    std::vector<std::wstring> words;
    while (!in.Empty() && words.size() < 4) words.push_back(in.Text());

    const std::wstring folder = UsableInstallFolder(own, windows);
    if (!folder.empty()) {
        FUZZ_CHECK(folder == WithTrailingBackslash(own));
        FUZZ_CHECK(folder.back() == L'\\' || folder.back() == L'/');
        FUZZ_CHECK(IsDeletableTreePath(folder));
        FUZZ_CHECK(folder.size() + std::wstring_view(L"TQY_Driver").size() <= MaxOndrelPath);
        // The Windows folder lies neither in it nor is it.
        const std::vector<std::wstring> f = PathElements(folder), w = PathElements(windows);
        FUZZ_CHECK(w.empty() || w.size() < f.size() || !std::equal(f.begin(), f.end(), w.begin()));
    }

    const std::wstring path = UnquotedPath(uninstall);
    FUZZ_CHECK(uninstall.find(path) != std::wstring::npos);
    if (RegistrationNamesFolder(uninstall, own)) {
        FUZZ_CHECK(!path.empty() && !own.empty());
        FUZZ_CHECK(SameTextAscii(WithTrailingBackslash(ParentFolder(path)), WithTrailingBackslash(own)));
    }
    // A path as the installer registers it reads back, and names its own folder.
    const std::wstring plain = [&] {
        std::wstring p = own;
        std::erase(p, L'"');
        while (!p.empty() && (p.front() == L' ' || p.front() == L'\t')) p.erase(0, 1);
        while (!p.empty() && (p.back() == L' ' || p.back() == L'\t')) p.pop_back();
        return p;
    }();
    FUZZ_CHECK(UnquotedPath(QuotedWhenBlank(plain)) == plain);
    // (a folder as the system names one: a drive only as "C:\", no empty element, no separator
    // at its end)
    const std::size_t colon = plain.find(L':');
    const bool drive = colon == std::wstring::npos ||
                       (colon == 1 && plain.size() > 2 && (plain[2] == L'\\' || plain[2] == L'/') &&
                        plain.find(L':', 2) == std::wstring::npos);
    const bool sound = !plain.empty() && drive &&
                       plain.find(L"\\\\") == std::wstring::npos && plain.find(L"//") == std::wstring::npos &&
                       plain.find(L"\\/") == std::wstring::npos && plain.find(L"/\\") == std::wstring::npos &&
                       plain.back() != L'\\' && plain.back() != L'/';
    if (sound) {
        const std::wstring exe = WithTrailingBackslash(plain) + L"Ondrel.exe";
        FUZZ_CHECK(RegistrationNamesFolder(QuotedWhenBlank(exe), plain));
    }

    const TOndrelMode mode = ModeFromArguments(words);
    if (words.size() != 1) FUZZ_CHECK(mode == TOndrelMode::omQuestion);
    else if (SameTextAscii(words[0], L"INSTALL")) FUZZ_CHECK(mode == TOndrelMode::omInstall);
    else if (SameTextAscii(words[0], L"CHECK_INSTALL")) FUZZ_CHECK(mode == TOndrelMode::omCheckInstall);
    else FUZZ_CHECK(mode == TOndrelMode::omQuestionWithProgress);
    return 0;
}

FUZZ_SEEDS
{
    auto add = [&](std::wstring_view own, std::wstring_view windows, std::wstring_view uninstall,
                   std::initializer_list<std::wstring_view> words) {
        TFuzzWriter w;
        TOptions defaults;
        for (const TOptionField& f : OptionFields()) w.U32(static_cast<std::uint32_t>(f.Get(defaults)));
        w.Text(own).Text(windows).Text(uninstall);
        for (std::wstring_view word : words) w.Text(word);
        Seeds.Add(w);
    };
    add(L"C:\\Program Files\\Quillon\\", L"C:\\WINDOWS", L"\"C:\\Program Files\\Quillon\\Ondrel.exe\"", {});
    add(L"C:\\Quillon", L"C:\\WINDOWS", L"C:\\Quillon\\Ondrel.exe", {L"INSTALL"});
    add(L"C:\\WINDOWS\\", L"C:\\Windows", L"", {L"check_install"});
    add(L"C:/WINDOWS/", L"C:\\Windows", L"  \"D:\\Other\\Ondrel.exe  ", {L"x", L"y"});
    add(L"\\\\server\\share\\Quillon\\", L"C:\\WINDOWS", L"\\\\server\\share\\Quillon\\Ondrel.exe", {L"-"});
    add(L"C:\\", L"C:\\WINDOWS", L"\"\"", {});
}
