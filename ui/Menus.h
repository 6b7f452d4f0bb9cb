// Popup menus: a list of items shown at a point of the screen, modal until it closes.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Object.h"

namespace ui {

class MenuItem : public Object {
public:
    explicit MenuItem(std::wstring caption = L"") : Caption(std::move(caption)) {}
    // "-" makes the item a separator line.
    std::wstring Caption;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    // Drawn bold: what a double click on the owner would do.
    bool Default = false;
    NotifyEvent OnClick;
    bool IsSeparator() const { return Caption == L"-"; }
};

class PopupMenu : public Object {
public:
    // Appends an item that the menu owns and returns it.
    MenuItem& Add(const std::wstring& caption, NotifyEvent onClick = nullptr);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem& Item(int index) { return *items_.at(static_cast<size_t>(index)); }

    // Shows the menu at the screen point (physical pixels, as the cursor position) and waits
    // until it closes; the chosen item's OnClick then runs. The menu belongs to the
    // application window unless an owner is given. A menu without visible items shows
    // nothing. Returns the index of the chosen item, -1 when none was chosen.
    int Popup(int x, int y, HWND owner = nullptr);
    // True while the menu is open.
    bool Showing() const { return showing_; }

    // Before the menu is built (the handler may change the items).
    NotifyEvent OnPopup;

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
    bool showing_ = false;
};

}  // namespace ui
