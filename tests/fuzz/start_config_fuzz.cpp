// The stored "FileName" (the configuration loaded at start), whatever the registry holds: a
// path is taken only as one ".vuz" file directly in the remote folder, one the folder can hold
// under that name (no stream, no device, no separator in it), and its configuration name leads
// back to the same file; the path the program stores for a name it saves is taken and names
// that configuration.
//
// Input: the remote folder, the stored path, a name as typed in the save dialog (UTF-16 each).
#include <algorithm>

#include "FuzzPaths.h"
#include "FuzzSupport.h"
#include "common/core/KV_File.h"
#include "mainwindow/core/ConfigFile.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::wstring folder = in.Text();
    const std::wstring path = in.Text();
    const std::wstring name = in.Text();

    if (IsConfigFileIn(path, folder)) {
        const std::wstring config = ConfigNameOf(path);
        FUZZ_CHECK(!config.empty());
        FUZZ_CHECK(FitsFileName(config + std::wstring(ConfigFileExt)));
        const std::vector<std::wstring> f = PathElements(folder), p = PathElements(path);
        FUZZ_CHECK(!f.empty() && p.size() == f.size() + 1 && std::equal(f.begin(), f.end(), p.begin()));
        FUZZ_CHECK(PathElements(ConfigPathIn(folder, config)) == p);
    }

    // The remote folder as the program makes it: a folder path without a separator at its end.
    const bool programFolder = !PathElements(folder).empty() && folder.back() != L'\\' && folder.back() != L'/';
    if (programFolder && CheckConfigName(name) == TConfigNameError::None && FitsFileName(name)) {
        const std::wstring saved = ConfigPathIn(folder, name);
        FUZZ_CHECK(IsConfigFileIn(saved, folder));
        FUZZ_CHECK(ConfigNameOf(saved) == name);
    }
    return 0;
}

FUZZ_SEEDS
{
    auto add = [&](std::wstring_view folder, std::wstring_view path, std::wstring_view name) {
        TFuzzWriter w;
        w.Text(folder).Text(path).Text(name);
        Seeds.Add(w);
    };
    const std::wstring folder = L"C:\\Program Files\\Quillon\\VIZidUvir";
    const std::wstring proposed = ProposedConfigName(L"ACME RC-5", L"player.exe", L"[Player][Main]");
    add(folder, ConfigPathIn(folder, proposed), proposed);
    add(folder, ConfigPathIn(folder, L"TV"), L"TV");
    add(folder, L"C:/PROGRAM FILES/Quillon/VIZidUvir/tv.VUZ", L"tv.");
    add(folder, folder + L"\\..\\Other.vuz", L"..");
    add(folder, folder + L"\\sub\\a.vuz", L"CON");
    add(folder, folder + L"\\x:a.vuz", L"nul.txt");
    add(folder, folder + L"\\CON.vuz", L" a ");
    add(L"\\\\server\\share\\VIZidUvir", L"\\\\server\\share\\VIZidUvir\\.vuz", L"a/b");
    add(L"", L"a.vuz", L"");
}
