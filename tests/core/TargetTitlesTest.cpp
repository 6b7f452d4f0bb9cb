/*
 * Checks the rules that pick window titles: which ones appeared between two lists, which skin
 * titles two starts and the item list share, and which may be taken or stored. The functions work
 * on plain lists of text, so no real windows are needed, and the expected lists also fix the order
 * of the results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/TargetTitles.h"

namespace {

using Titles = std::vector<std::wstring>;

TEST(TargetTitles, TheWindowsThatCameWithTheStartInTheirOrderEachOnce)
{
    struct Case {
        const char* what;
        Titles before, after, fresh;
    };
    const Case cases[] = {
        {"a program already running shows nothing new", {L"Player", L"Desk"}, {L"Desk", L"Player"}, {}},
        {"new titles in the later order, a repeated one once", {L"Desk"}, {L"Tools", L"Desk", L"Player", L"Tools"}, {L"Tools", L"Player"}},
        {"titles compare exactly", {L"player"}, {L"Player", L"player "}, {L"Player", L"player "}},
        {"nothing before", {}, {L"A"}, {L"A"}},
    };
    for (const Case& c : cases) {
        // A failed EXPECT_EQ does not end the loop, so the trace names the row it came from.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewWindowTitles(c.before, c.after), c.fresh);
    }
}

TEST(TargetTitles, MoreTitlesThanTheOldTableHeldAreAllCompared)
{
    // The old procedure compared at most 10001 titles: a title past that must still count.
    Titles before, after;
    for (int i = 0; i < 10050; ++i) after.push_back(L"w" + std::to_wstring(i));
    // Copied before the late title is added, so the lists differ only in the entry at index 10050.
    before = after;
    after.push_back(L"late window");
    EXPECT_EQ(NewWindowTitles(before, after), Titles{L"late window"});
}

TEST(TargetTitles, SkinsKeepTheTitlesOfBothStartsThatAreAmongTheItems)
{
    const Titles first = {L"Player - Blue", L"Player", L"Help"};
    const Titles second = {L"Player - Red", L"Help", L"Player", L"Player"};
    const Titles items = {L"Player - Blue", L"Player", L"Extra"};
    // Only Player is in all three lists, and its repeat in second is dropped. Player - Blue is
    // missing from second, Help from items.
    EXPECT_EQ(KeptSkinTitles(second, first, items), Titles{L"Player"});
    // An empty item list keeps nothing; it does not mean that the filter is off.
    EXPECT_EQ(KeptSkinTitles(second, first, {}), Titles{});
    EXPECT_EQ(KeptSkinTitles(second, first, {L"Help", L"Player"}), (Titles{L"Help", L"Player"}));  // second's order
}

TEST(TargetTitles, OwnAndEmptyTitlesAreNotTakenAndBracketsAreNotStored)
{
    EXPECT_TRUE(IsForeignTitle(L"Player"));
    EXPECT_TRUE(IsForeignTitle(L"tamrel notes"));  // only the program's own spelling
    EXPECT_FALSE(IsForeignTitle(L"Tamrel  [Player]"));
    EXPECT_FALSE(IsForeignTitle(L""));

    // One bracket of either kind is enough to refuse a title. Kept holds the rest in order, while
    // FirstRefused names Player [1] but not the later a]b.
    const TStorableTitles s = StorableTitles({L"Player", L"Player [1]", L"Tools", L"a]b"});
    EXPECT_EQ(s.Kept, (Titles{L"Player", L"Tools"}));
    EXPECT_EQ(s.FirstRefused, L"Player [1]");
    // An empty FirstRefused means that no title was refused.
    EXPECT_TRUE(StorableTitles({L"Player"}).FirstRefused.empty());
    // nor titles with a character the configuration file's code page lacks
    const TStorableTitles t = StorableTitles({L"\u041F\u043B\u0435\u044A\u0440 \u2116 1", L"Caf\u00E9 - \u00DCbersicht"});
    EXPECT_EQ(t.Kept, Titles{L"\u041F\u043B\u0435\u044A\u0440 \u2116 1"});
    EXPECT_EQ(t.FirstRefused, L"Caf\u00E9 - \u00DCbersicht");
}

}  // namespace
