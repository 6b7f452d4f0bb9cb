// Hot-key pages of any bytes, and pages of any cells saved as a file. Every line of a file is
// one entry, and a file read and written reads back the same entries; any entries written read
// back one for one, as their cells are kept (commas and line breaks of a command, line breaks
// of a hot key made blanks), and the file written from them is written again unchanged; a page
// with a character the code page lacks is not written at all, and the first such cell is named.
//
// Input: a mode byte; even: the file's bytes; odd: entries (a command and a hot key each).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "mainwindow/core/HotKeyPage.h"

namespace {

// The entries as the page keeps them: what a read of the written file must give.
std::vector<THotKeyEntry> Kept(const std::vector<THotKeyEntry>& entries)
{
    std::vector<THotKeyEntry> kept;
    for (const THotKeyEntry& e : entries) {
        if (e.Command.empty() && e.HotKey.empty()) continue;
        std::wstring key = e.HotKey;
        std::replace_if(key.begin(), key.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
        kept.push_back({KeptCommandText(e.Command), key});
    }
    return kept;
}

void CheckWritten(const std::vector<THotKeyEntry>& entries)
{
    const std::optional<std::string> file = WriteHotKeyPage(entries);
    const std::optional<TUnstorableEntry> bad = UnstorableHotKeyEntry(entries);
    FUZZ_CHECK(file.has_value() == !bad.has_value());
    if (bad) {
        // the first cell with a character the code page lacks, and that character
        FUZZ_CHECK(bad->Index < entries.size());
        for (std::size_t i = 0; i < bad->Index; ++i)
            FUZZ_CHECK(FirstCharNotInCp1251(entries[i].Command) == 0 && FirstCharNotInCp1251(entries[i].HotKey) == 0);
        const char32_t inCommand = FirstCharNotInCp1251(entries[bad->Index].Command);
        FUZZ_CHECK(bad->Char == (inCommand ? inCommand : FirstCharNotInCp1251(entries[bad->Index].HotKey)));
        FUZZ_CHECK(bad->Char != 0);
        return;
    }
    const std::string& bytes = *file;
    const std::vector<THotKeyEntry> back = ReadHotKeyPage(bytes);
    FUZZ_CHECK(back == Kept(entries));
    FUZZ_CHECK(WriteHotKeyPage(back) == bytes);
}

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    if ((in.Byte() & 1) == 0) {
        const std::string bytes = in.Rest();
        const std::vector<THotKeyEntry> entries = ReadHotKeyPage(bytes);
        // One entry per line that is not empty.
        std::size_t lines = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t end = bytes.find_first_of("\r\n", at);
            if (end == std::string::npos) end = bytes.size();
            lines += end > at;
            at = end + 1;
        }
        FUZZ_CHECK(entries.size() == lines);
        for (const THotKeyEntry& e : entries) {
            FUZZ_CHECK(e.Command.find_first_of(L",\r\n") == std::wstring::npos);
            FUZZ_CHECK(e.HotKey.find_first_of(L"\r\n") == std::wstring::npos);
        }
        CheckWritten(entries);
        return 0;
    }
    std::vector<THotKeyEntry> entries;
    while (!in.Empty()) {
        std::wstring command = in.Text();
        std::wstring key = in.Text();
        entries.push_back({std::move(command), std::move(key)});
    }
    CheckWritten(entries);
    return 0;
}

FUZZ_SEEDS
{
    const std::vector<THotKeyEntry> page = {{L"Copy", L"^{c}"},       {L"Paste", L"^{v}"},
                                            {L"Копиране", L"^{&{x}}"}, {L"Comma", L"a,b,c"},
                                            {L"", L"^{z}"},            {L"Only a command", L""},
                                            {L"Enter", L"[Return]"}};
    TFuzzWriter file;
    file.Byte(0).Rest(WriteHotKeyPage(page).value());
    Seeds.Add(file);
    TFuzzWriter cells;
    cells.Byte(1);
    for (const THotKeyEntry& e : page) cells.Text(e.Command).Text(e.HotKey);
    cells.Text(L"x,y").Text(L"line\r\nbreak").Text(L"tab\there").Text(L"");
    Seeds.Add(cells);
    for (std::string_view bytes : {std::string_view("a,b\nc\r\r\n,\r\nno comma"), std::string_view(",,,\r\n\xca\xee,\x98")}) {
        TFuzzWriter w;
        w.Byte(0).Rest(bytes);
        Seeds.Add(w);
    }
}
