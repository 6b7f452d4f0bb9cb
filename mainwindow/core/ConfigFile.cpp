#include "mainwindow/core/ConfigFile.h"

#include <algorithm>
#include <vector>

#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"
#include "common/core/KV_File.h"
#include "common/core/KV_Str.h"
#include "mainwindow/core/NodeText.h"

namespace {

// The lines of a text split at CR LF, CR or LF; a break at the very end starts no line.
std::vector<std::string_view> SplitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// Why a node text cannot be a line of the file: nothing when it can; 0 for its shape (empty,
// a TAB, CR or LF, a leading blank); else the first character the code page lacks.
std::optional<char32_t> UnstorableText(const std::wstring& text)
{
    if (text.empty() || text.find_first_of(L"\t\r\n") != std::wstring::npos || text.starts_with(L' '))
        return char32_t{0};
    if (const char32_t lacking = FirstCharNotInCp1251(text))
        return lacking;
    return std::nullopt;
}

std::wstring RemoteTypeOfLine(std::wstring line)
{
    const std::size_t gt = line.rfind(L'>');
    if (gt != std::wstring::npos)
        line.erase(0, std::min(line.size(), gt + 4));
    return line;
}

// Whether the writer appends the remote-type line: a tree loaded from a file keeps the line it
// was loaded with as its last node.
bool AppendsRemoteType(const TConfigTree& Tree)
{
    return Tree.Count() == 0 || !Tree.Text(Tree.NodeAt(Tree.Count() - 1)).starts_with(RemoteTypeTag);
}

}  // namespace

std::optional<std::string> WriteConfigText(const TConfigTree& Tree, std::wstring_view RemoteType)
{
    if (UnstorableNode(Tree).Node != NoNode) return std::nullopt;
    std::wstring text;
    for (TNodeId node = Tree.FirstNode(); node != NoNode; node = Tree.NextNode(node)) {
        text.append(static_cast<std::size_t>(Tree.Level(node)), L'\t');
        text += Tree.Text(node);
        text += L"\r\n";
    }
    if (UnstorableRemoteType(Tree, RemoteType)) return std::nullopt;
    if (AppendsRemoteType(Tree)) text += RemoteTypeNodeText(RemoteType) + L"\r\n";
    return ToCp1251Exact(text);
}

std::optional<char32_t> UnstorableRemoteType(const TConfigTree& Tree, std::wstring_view RemoteType)
{
    // the line becomes a node when the file is read: it is held to the same rule
    if (!AppendsRemoteType(Tree)) return std::nullopt;
    return UnstorableText(RemoteTypeNodeText(RemoteType));
}

TUnstorableNode UnstorableNode(const TConfigTree& Tree)
{
    for (TNodeId node = Tree.FirstNode(); node != NoNode; node = Tree.NextNode(node))
        if (const std::optional<char32_t> why = UnstorableText(Tree.Text(node))) return {node, *why};
    return {};
}

TConfigContent ConfigContentOf(std::string_view Bytes)
{
    if (Bytes.starts_with("\xEF\xBB\xBF")) return TConfigContent::Utf8;
    // a UTF-16 mark is taken only with the zero byte of its first character after it: the two
    // bytes alone are also "яю" in Windows-1251, and a Windows-1251 text holds no zero byte
    if (Bytes.size() >= 4 && Bytes.starts_with("\xFF\xFE") && Bytes[3] == '\0') return TConfigContent::Utf16LE;
    if (Bytes.size() >= 4 && Bytes.starts_with("\xFE\xFF") && Bytes[2] == '\0') return TConfigContent::Utf16BE;
    if (Bytes.find_first_not_of("\t \r\n") == std::string_view::npos) return TConfigContent::Empty;
    return TConfigContent::Text;
}

std::wstring ConfigRemoteType(std::string_view Bytes)
{
    const std::vector<std::string_view> lines = SplitLines(Bytes);
    return lines.empty() ? std::wstring() : RemoteTypeOfLine(FromCp1251(lines.back()));
}

std::size_t WidestConfigNode(std::string_view Bytes)
{
    std::size_t widest = 0;
    std::vector<std::size_t> counts;  // the nodes placed so far under the last node of each level
    for (const std::string_view line : SplitLines(Bytes)) {
        const std::size_t level = line.find_first_not_of("\t ");
        if (level == std::string_view::npos) continue;
        if (level > counts.size()) break;  // ReadConfigText stops here
        counts.resize(level + 1);
        widest = std::max(widest, ++counts[level]);
    }
    return widest;
}

TConfigRead ReadConfigText(std::string_view Bytes, TConfigTree& Tree)
{
    TConfigRead result;
    const std::vector<std::string_view> lines = SplitLines(Bytes);
    if (!lines.empty())
        result.RemoteType = RemoteTypeOfLine(FromCp1251(lines.back()));

    Tree.Clear();
    std::vector<TNodeId> last;  // the last node placed at each level
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t level = line.find_first_not_of("\t ");
        if (level == std::string_view::npos)
            continue;  // an empty line
        if (level > last.size()) {
            result.BadLine = i + 1;
            break;
        }
        last.resize(level);
        last.push_back(Tree.AddChild(level == 0 ? NoNode : last[level - 1], FromCp1251(line.substr(level))));
    }
    return result;
}

bool IsRefusedNameChar(wchar_t Ch)
{
    static constexpr std::wstring_view refused = L",.\u0406!@#$%^&*()+={}[];':\"?/><|\\~`";
    return Ch < L' ' || refused.find(Ch) != std::wstring_view::npos;
}

std::wstring DropRefusedNameChars(std::wstring_view Name)
{
    std::wstring kept;
    for (wchar_t ch : Name)
        if (!IsRefusedNameChar(ch))
            kept += ch;
    return kept;
}

std::wstring ProposedConfigName(std::wstring_view RemoteType, std::wstring_view ProgramFile,
                                std::wstring_view RootText)
{
    const std::wstring program = RemoveFileExt(ProgramFile);
    const std::wstring tail = program.empty() ? ParseBracketFields(RootText, bmPairs)[0] : program;
    return DropRefusedNameChars(std::wstring(RemoteType) + L"-" + tail);
}

TConfigNameError CheckConfigName(std::wstring_view Name)
{
    if (Name.find_first_not_of(L' ') == std::wstring_view::npos)
        return TConfigNameError::Empty;
    for (wchar_t ch : Name)
        if (IsRefusedNameChar(ch))
            return TConfigNameError::RefusedChar;
    if (Name.size() + ConfigFileExt.size() > 255)
        return TConfigNameError::TooLong;
    return TConfigNameError::None;
}

std::wstring ConfigNameOf(std::wstring_view Path) { return RemoveFileExt(NameWithoutFolder(Path)); }

std::wstring ConfigPathIn(std::wstring_view Folder, std::wstring_view Name)
{
    return std::wstring(Folder) + L"\\" + std::wstring(Name) + std::wstring(ConfigFileExt);
}

bool IsConfigFileIn(std::wstring_view Path, std::wstring_view Folder)
{
    auto normal = [](std::wstring_view s) {
        std::wstring t = AsciiLower(s);
        for (wchar_t& ch : t)
            if (ch == L'/')
                ch = L'\\';
        return t;
    };
    // The folder may end in a separator; the path may not (it would name no file).
    const std::wstring path = normal(Path);
    std::wstring folder = normal(Folder);
    while (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    if (folder.empty() || path.size() <= folder.size() + 1 || !path.starts_with(folder) ||
        path[folder.size()] != L'\\')
        return false;
    // One file of the folder by that name: not a stream of another file ("a:b.vuz"), not a
    // device ("con.vuz"), no further element, no longer than a name in a folder can be.
    const std::wstring name = path.substr(folder.size() + 1);
    return FitsFileName(name) && name.size() <= 255 && name.ends_with(ConfigFileExt) && name.size() > ConfigFileExt.size();
}

TStartFileError CheckStartFile(std::wstring_view FullPath, std::wstring_view Folder)
{
    if (IsConfigFileIn(FullPath, Folder)) return TStartFileError::None;
    // the folder part of the path, compared as IsConfigFileIn compares it
    const std::size_t slash = FullPath.find_last_of(L"\\/");
    if (slash == std::wstring_view::npos) return TStartFileError::OutsideFolder;
    std::wstring_view folder = Folder;
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.remove_suffix(1);
    const std::wstring parent(FullPath.substr(0, slash));
    return IsConfigFileIn(parent + L"\\x.vuz", folder) ? TStartFileError::NotConfigName : TStartFileError::OutsideFolder;
}
