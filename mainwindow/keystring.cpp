// The key-string editor of the main window: key presses captured into the key-sequence notation
// in hot-key mode, capitals typed as Shift groups in typing mode, and the check before a
// send-keys function is added.
#include <windows.h>

#include <algorithm>
#include <optional>

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/KeyCapture.h"
#include "mainwindow/core/KeyString.h"
#include "common/core/KV_Str.h"
#include "common/core/Texts.h"

bool TForm1::ValidateKeyString()
{
    bool result = true;
    for (const TKeyStringProblem& problem : KeyStringProblems(KeyName.Text())) {
        // the unknown names are asked only while every answer so far went on
        if (problem.Kind == TKeyStringProblemKind::UnknownKey && !result) break;
        if (ShowMessageBox(Handle(), CurrentLanguage, KeyStringQuestion(problem, CurrentLanguage), mkWarning,
                           MB_OKCANCEL) != IDOK) {
            result = false;
            if (problem.Kind == TKeyStringProblemKind::UnknownKey) break;
        }
    }
    return result;
}

namespace {

TModifiers HeldModifiers(UINT Shift)
{
    return {(Shift & ui::ssShift) != 0, (Shift & ui::ssCtrl) != 0, (Shift & ui::ssAlt) != 0};
}

}  // namespace

void TForm1::InsertKeyText(const std::wstring& Text)
{
    std::wstring keys = KeyName.Text();
    const std::size_t caret = std::min<std::size_t>(static_cast<std::size_t>(std::max(KeyName.SelStart(), 0)), keys.size());
    keys.insert(caret, Text);
    KeyName.SetText(keys);
    if (Visible()) KeyName.SetFocus();
    KeyName.SetSelection(static_cast<int>(std::min(caret + Text.size(), KeyName.Text().size())), 0);
}

void TForm1::ShowSpecialKeyError(bool Typed)
{
    // one Bulgarian sentence for both cases
    const std::wstring english = Typed ? L"Unable insert special key in another special key"
                                       : L"Unable insert special key intro another special key";
    ShowMessageBox(Handle(), CurrentLanguage,
                   InLanguage({english, L"Не е възможно добавянето на специален клавиш вътре в друг специален клавиш"}, CurrentLanguage),
                   mkError, MB_OK);
}

void TForm1::ApplyKeyEdit(const TKeyEdit& Edit)
{
    KeyName.SetText(Edit.Text);
    if (Visible()) KeyName.SetFocus();
    KeyName.SetSelection(static_cast<int>(std::min(Edit.Caret, KeyName.Text().size())), 0);
}

TKeyEdit TForm1::KeyNameAfterReplacing() const
{
    return ReplacedSelection(KeyName.Text(), static_cast<std::size_t>(std::max(KeyName.SelStart(), 0)),
                             static_cast<std::size_t>(std::max(KeyName.SelLength(), 0)));
}

void TForm1::KeyNameKeyDown(ui::Object*, WORD& Key, UINT Shift)
{
    if (Key == VK_SHIFT || !HotKeysEnable.Checked()) return;
    // Hot-key mode: every press is captured, nothing reaches the edit. The clipboard is left alone.
    const WORD key = Key;
    Key = 0;
    // Escape is the delete button's key (the window's cancel button); with nothing to delete it
    // does nothing and is not captured.
    if (key == VK_ESCAPE) return;
    // A captured key replaces the selection, widened to the named keys it cuts into.
    if (KeyName.SelLength() > 0 && key != VK_CONTROL && key != VK_MENU) ApplyKeyEdit(KeyNameAfterReplacing());
    ModifierReleased = 0;
    if (key == 255) return;
    const std::wstring text = KeyName.Text();
    if (text.size() > MaxKeyStringLength) return;  // one capture may pass the limit
    const std::size_t caret = static_cast<std::size_t>(std::max(KeyName.SelStart(), 0));
    const TModifiers held = HeldModifiers(Shift);
    const bool plain = !held.Shift && !held.Control && !held.Alt;
    if ((key == 219 || key == 221) && plain && BracketRefused(text, caret, key == 219 ? L'[' : L']')) return;
    if (key == VK_MENU || key == VK_CONTROL) return;  // written on release when pressed alone
    if (KeyCaptureToggle) {
        KeyCaptureToggle = false;  // a held key repeats: every second repetition is written
        return;
    }
    KeyCaptureToggle = true;
    std::optional<TCapturedKey> name = CapturedKeyName(static_cast<std::uint8_t>(key));
    if (!name) return;
    if (name->Named && BracketBeforeCaret(text, caret) == L'[') {
        ShowSpecialKeyError(false);
        KeyCaptureToggle = false;
        return;
    }
    if ((key == 219 || key == 221) && held.Shift && !held.Control && !held.Alt) {
        InsertKeyText(key == 219 ? L"{" : L"}");  // Shift with a bracket key: a brace, no group, no hint
        return;
    }
    const TComposed composed = ComposeKey(*name, held);
    InsertKeyText(composed.Written);
    if (!composed.Readable.empty()) ShowKeyHint(composed.Readable, 1500);
    if (!plain) return;
    if (key == 219) ShowKeyHint(InLanguage({L"Beginning of special key", L"Начало на спрециален клавиш"}, CurrentLanguage), 1000);
    if (key == 221) ShowKeyHint(InLanguage({L"End of special key", L"Край на спрециален клавиш"}, CurrentLanguage), 1000);
}

void TForm1::KeyNameKeyUp(ui::Object*, WORD& Key, UINT Shift)
{
    if (!HotKeysEnable.Checked() || Key == VK_SHIFT || ModifierReleased) return;
    const WORD key = Key;
    Key = 0;
    ModifierReleased = 1;
    if (KeyName.Text().size() > MaxKeyStringLength) return;
    if (!KeyCaptureToggle) {
        const TComposed composed = ComposeRelease(static_cast<std::uint8_t>(key), HeldModifiers(Shift));
        if (!composed.Written.empty()) {
            const std::wstring text = KeyName.Text();
            if ((key == VK_CONTROL || key == VK_MENU) &&
                BracketBeforeCaret(text, static_cast<std::size_t>(std::max(KeyName.SelStart(), 0))) == L'[') {
                ShowSpecialKeyError(false);
                KeyCaptureToggle = false;
                return;
            }
            InsertKeyText(composed.Written);
            ShowKeyHint(composed.Readable, 1500);
        }
    }
    KeyCaptureToggle = false;
}

void TForm1::KeyNameKeyPress(ui::Object*, wchar_t& Key)
{
    // In hot-key mode the presses were captured: no character reaches the edit.
    if (HotKeysEnable.Checked()) {
        Key = 0;
        return;
    }
    // Typing mode: a bracket only where it opens or closes a named key; Backspace deletes a
    // named key whole (Shift: one symbol); a capital letter is typed as Shift with the letter. A
    // typed character replaces the selection widened to the named keys it cuts into; the text
    // is judged as it will be, and a refused character leaves it as it was.
    if (Key == VK_BACK) {
        DeleteKeyStringPart(GetKeyState(VK_SHIFT) < 0);
        Key = 0;
        return;
    }
    if (Key < L' ' || Key == 0x7F) return;  // copy, cut, paste, select all: the edit's own
    const TKeyEdit replaced = KeyNameAfterReplacing();
    if (Key == L'[' || Key == L']') {
        if (BracketRefused(replaced.Text, replaced.Caret, Key)) {
            Key = 0;
            return;
        }
        if (KeyName.SelLength() > 0) ApplyKeyEdit(replaced);
        ShowKeyHint(Key == L'[' ? InLanguage({L"Beginning of special key", L"Начало на спрециален клавиш"}, CurrentLanguage)
                                : InLanguage({L"End of special key", L"Край на спрециален клавиш"}, CurrentLanguage),
                    1000);
        return;
    }
    if (const std::optional<TComposed> capital = TypedCapital(Key)) {
        Key = 0;
        if (BracketBeforeCaret(replaced.Text, replaced.Caret) == L'[') {
            ShowSpecialKeyError(true);
            return;
        }
        ApplyKeyEdit(replaced);
        InsertKeyText(capital->Written);
        ShowKeyHint(capital->Readable, 2000);
        return;
    }
    if (KeyName.SelLength() > 0) ApplyKeyEdit(replaced);  // the edit then types the character at the caret
}

void TForm1::ShowKeyHint(const std::wstring& Text, int Milliseconds)
{
    if (!Text.empty() && Visible()) KeyHint.ActivateHint(KeyName, Text, L"", Milliseconds);
}

void TForm1::Button5Click(ui::Object*)
{
    KeyHint.CancelHint();
    KeyName.SetText(L"");
    if (Visible() && KeyName.Enabled()) KeyName.SetFocus();
}

void TForm1::DeleteKeyStringPart(bool ShiftHeld)
{
    ApplyKeyEdit(DeleteKeyText(KeyName.Text(), static_cast<std::size_t>(std::max(KeyName.SelStart(), 0)),
                               static_cast<std::size_t>(std::max(KeyName.SelLength(), 0)), ShiftHeld));
}

void TForm1::BitBtn3Click(ui::Object*)
{
    if (!KeyName.Enabled()) return;
    KeyHint.CancelHint();
    DeleteKeyStringPart(GetKeyState(VK_SHIFT) < 0);
}

void TForm1::HotKeysEnableClick(ui::Object*)
{
    const int caret = KeyName.SelStart();
    if (KeyName.Enabled()) {
        if (Visible()) KeyName.SetFocus();
        KeyName.SetSelection(caret, 0);
    }
    KeyName.SetReadOnly(HotKeysEnable.Checked());
}

void TForm1::KeyNameMouseDown(ui::Object*, int Button, UINT Shift, int, int)
{
    if (Button == ui::mbLeft && (Shift & ui::ssShift)) {
        HotKeysEnable.SetChecked(!HotKeysEnable.Checked());  // runs HotKeysEnableClick
    } else if (Button == ui::mbRight) {
        ShowKeyHint(KeySequenceToText(KeyName.Text()), 2000);
    }
}
