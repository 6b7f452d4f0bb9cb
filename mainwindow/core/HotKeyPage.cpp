/*
 * Converts hot-key pages between code page 1251 bytes and entries, and vets the names of new
 * pages. Reading cuts the bytes into lines, decodes each one and splits it at its first comma.
 * Writing runs the command through KeptCommandText first, so the comma it then adds is the first
 * one on the line and the split lands in the same place. Page names are compared one character at
 * a time after folding to upper case.
 */
#include "mainwindow/core/HotKeyPage.h"

#include <algorithm>

#include "common/core/Cp1251.h"
#include "common/core/KV_File.h"

namespace {

// Upper case as file names compare: ASCII and the Cyrillic letters of the code page.
wchar_t FileNameUpper(wchar_t ch)
{
    if (ch >= L'a' && ch <= L'z')
        return static_cast<wchar_t>(ch - 32);
    if (ch >= 0x0430 && ch <= 0x044F)
        return static_cast<wchar_t>(ch - 32);
    // These lower-case letters lie 80 above their capitals, not 32: 0x0451 gives 0x0401.
    if (ch >= 0x0450 && ch <= 0x045F)
        return static_cast<wchar_t>(ch - 80);
    // This pair sits side by side, so neither offset above fits it.
    if (ch == 0x0491)
        return 0x0490;
    return ch;
}

}  // namespace

THotKeyEntry SplitHotKeyLine(std::wstring_view Line)
{
    const std::size_t comma = Line.find(L',');
    if (comma == std::wstring_view::npos)
        return {std::wstring(Line), {}};
    return {std::wstring(Line.substr(0, comma)), std::wstring(Line.substr(comma + 1))};
}

std::vector<THotKeyEntry> ReadHotKeyPage(std::string_view Bytes)
{
    std::vector<THotKeyEntry> entries;
    std::size_t start = 0;
    while (start < Bytes.size()) {
        std::size_t end = Bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Bytes.size();
        // Either line-end character closes a piece. With CR LF the piece between the two is empty
        // and is skipped here, so it makes no entry.
        if (end > start)
            entries.push_back(SplitHotKeyLine(FromCp1251(Bytes.substr(start, end - start))));
        // After a last line without a line end this passes the size, which ends the loop.
        start = end + 1;
    }
    return entries;
}

std::optional<TUnstorableEntry> UnstorableHotKeyEntry(const std::vector<THotKeyEntry>& Entries)
{
    for (std::size_t i = 0; i < Entries.size(); ++i)
        for (const std::wstring* cell : {&Entries[i].Command, &Entries[i].HotKey})
            if (const char32_t lacking = FirstCharNotInCp1251(*cell)) return TUnstorableEntry{i, lacking};
    return std::nullopt;
}

std::optional<std::string> WriteHotKeyPage(const std::vector<THotKeyEntry>& Entries)
{
    std::wstring text;
    for (const THotKeyEntry& e : Entries) {
        if (e.Command.empty() && e.HotKey.empty())
            continue;
        // A line break in the hot key would start another entry when the page is read again.
        std::wstring key = e.HotKey;
        std::replace_if(key.begin(), key.end(), [](wchar_t ch) { return ch == L'\r' || ch == L'\n'; }, L' ');
        // The comma is written even when the hot key is empty, so "notepad" becomes "notepad," and
        // reads back as the same two cells.
        text += KeptCommandText(e.Command) + L"," + key + L"\r\n";
    }
    // One character that cannot be stored makes the whole page fail, not just its entry.
    return ToCp1251Exact(text);
}

std::wstring KeptCommandText(std::wstring_view Command)
{
    std::wstring kept(Command);
    for (wchar_t& ch : kept) {
        if (ch == L',')
            ch = L';';
        else if (ch == L'\r' || ch == L'\n' || ch == L'\t')
            ch = L' ';
    }
    return kept;
}

bool SamePageName(std::wstring_view A, std::wstring_view B)
{
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](wchar_t a, wchar_t b) { return FileNameUpper(a) == FileNameUpper(b); });
}

TPageNameError CheckPageName(std::wstring_view Name, const std::vector<std::wstring>& Existing)
{
    if (Name.empty())
        return TPageNameError::Empty;
    // The name has to fit both bare and with the extension, since the file carries the longer
    // form.
    if (!FitsFileName(Name) || !FitsFileName(std::wstring(Name) + std::wstring(HotKeyPageExt)))
        return TPageNameError::NotAFileName;
    for (const std::wstring& page : Existing)
        if (SamePageName(page, Name))
            return TPageNameError::Duplicate;
    return TPageNameError::None;
}
