// The window titles of a target program: which of them the "Application" procedure offers,
// which survive the two starts of "Skins", and which may be taken as the program's window.
#pragma once
#include <string>
#include <vector>

// The titles of After that are not (exactly) among Before, in the order of After, each once:
// the windows that appeared with the start. Any number of titles.
std::vector<std::wstring> NewWindowTitles(const std::vector<std::wstring>& Before, const std::vector<std::wstring>& After);

// The titles of Second, in its order, that are also among First and among Items (exact
// comparisons), each once: the titles that stayed through a change of the program's skin.
std::vector<std::wstring> KeptSkinTitles(const std::vector<std::wstring>& Second, const std::vector<std::wstring>& First,
                                         const std::vector<std::wstring>& Items);

// A window with this title may be taken as the target and closed: it has a title and is not
// Tamrel's own (its titles begin with "Tamrel").
bool IsForeignTitle(const std::wstring& Title);

// The titles of List that a configuration can store (no character that would shift the fields
// of a node text), and the first one it cannot, when there is one.
struct TStorableTitles {
    std::vector<std::wstring> Kept;
    std::wstring FirstRefused;
};
TStorableTitles StorableTitles(const std::vector<std::wstring>& List);
