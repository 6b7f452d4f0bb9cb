/*
 * Filters lists of window titles by exact, case-sensitive comparison and keeps no state between
 * calls; each resulting list follows the order of the list it is drawn from.
 */
#include "mainwindow/core/TargetTitles.h"

#include <algorithm>
#include <unordered_set>

#include "mainwindow/core/ConfigEdit.h"

namespace {

bool Contains(const std::vector<std::wstring>& list, const std::wstring& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

std::vector<std::wstring> NewWindowTitles(const std::vector<std::wstring>& Before, const std::vector<std::wstring>& After)
{
    const std::unordered_set<std::wstring> before(Before.begin(), Before.end());
    std::unordered_set<std::wstring> taken;
    std::vector<std::wstring> fresh;
    // insert reports true only for a title not yet taken, so Before {A} with After {B, A, B} gives
    // {B}.
    for (const std::wstring& title : After)
        if (!before.count(title) && taken.insert(title).second) fresh.push_back(title);
    return fresh;
}

std::vector<std::wstring> KeptSkinTitles(const std::vector<std::wstring>& Second, const std::vector<std::wstring>& First,
                                         const std::vector<std::wstring>& Items)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& title : Second)
        if (Contains(First, title) && Contains(Items, title) && !Contains(kept, title)) kept.push_back(title);
    return kept;
}

// rfind from position 0 can match only at the start: "Tamrel 2" is refused, "My Tamrel" passes.
bool IsForeignTitle(const std::wstring& Title) { return !Title.empty() && Title.rfind(L"Tamrel", 0) != 0; }

TStorableTitles StorableTitles(const std::vector<std::wstring>& List)
{
    TStorableTitles result;
    for (const std::wstring& title : List) {
        // An empty FirstRefused means nothing was refused yet; later refused titles are dropped
        // without being reported.
        if (FieldBreakingChar(title) == 0)
            result.Kept.push_back(title);
        else if (result.FirstRefused.empty())
            result.FirstRefused = title;
    }
    return result;
}
