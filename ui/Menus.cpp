/*
 * Builds a native popup menu afresh from the item list at each showing, runs it modally and then
 * raises the chosen item's OnClick. OnPopup fires before the build, so its changes are already in
 * what is shown.
 */
#include "ui/Menus.h"

#include "ui/Application.h"
#include "ui/Control.h"

namespace ui {

MenuItem& PopupMenu::Add(const std::wstring& caption, NotifyEvent onClick)
{
    // The list holds pointers, so the returned reference stays good when later items make the
    // vector grow.
    items_.push_back(std::make_unique<MenuItem>(caption));
    items_.back()->OnClick = std::move(onClick);
    return *items_.back();
}

int PopupMenu::Popup(int x, int y, HWND owner)
{
    if (showing_) return -1;
    GuardedCall([this] { Fire(OnPopup, this); });
    if (!owner) owner = Application.Handle();

    HMENU menu = CreatePopupMenu();
    if (!menu) return -1;
    // Separators are not counted: a menu made only of them is not shown.
    int shown = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const MenuItem& item = *items_[i];
        if (!item.Visible) continue;
        // Hidden items use up their number too: with the second item hidden, the third still has
        // id 3 and Popup returns 2.
        const UINT_PTR id = i + 1;  // 0 is "nothing chosen"
        if (item.IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, id, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (item.Enabled ? MF_ENABLED : MF_GRAYED) | (item.Checked ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(menu, flags, id, item.Caption.c_str());
        if (item.Default) SetMenuDefaultItem(menu, static_cast<UINT>(id), FALSE);
        ++shown;
    }
    UINT chosen = 0;
    if (shown > 0) {
        showing_ = true;
        chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, owner, nullptr));
        showing_ = false;
        // lets the menu close properly when it belonged to a window in the background
        PostMessageW(owner, WM_NULL, 0, 0);
    }
    DestroyMenu(menu);
    if (chosen == 0 || chosen > items_.size()) return -1;
    MenuItem* item = items_[chosen - 1].get();
    NotifyEvent handler = item->OnClick;  // the handler may change the menu
    GuardedCall([&] { Fire(handler, item); });
    return static_cast<int>(chosen - 1);
}

}  // namespace ui
