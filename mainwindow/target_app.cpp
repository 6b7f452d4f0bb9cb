// The target program of a configuration and its window: "Application", "Run Application",
// "Skins", and the window list beside the main window.
#include <windows.h>

#include "common/Get_Dir.h"
#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/KV_Window.h"
#include "common/core/AsciiText.h"
#include "common/core/Texts.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRUnit.h"
#include "mainwindow/core/ConfigEdit.h"
#include "mainwindow/core/TargetTitles.h"
#include "ui/Application.h"
#include "ui/Dpi.h"

namespace {

// The main window's width beside a side window when it does not show whole.
constexpr int NarrowMainWidth = 300;
// What the minimised window and the closing program are given before the next step.
constexpr int SettleMs = 1000;

const TText ApplicationWord{L"Application", L"Приложение"};
const TText SkinsWord{L"Skins", L"Skins"};
const TText CompleteWord{L"Complete !", L"Завърши !"};

int Seconds(std::int32_t s) { return static_cast<int>(s) * 1000; }

// Sets a flag for the life of a scope and clears it however the scope ends.
class TBusy {
public:
    explicit TBusy(bool& flag) : flag_(flag) { flag_ = true; }
    ~TBusy() { flag_ = false; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    bool& flag_;
};

std::wstring WindowNameNotFoundText(uint8_t Lang)
{
    return InLanguage({L"Window name not found!",
                       L"Името на основния прозорец на приложението не може да бъде установено!\r\n"
                       L"Възможно е приложението да се стартира като икона в taskbar-а или времето за стартиране е малко. "
                       L"Променете времето за стартиране на приложението от \"Настройки\" или напишете името на прозореца ръчно."},
                      Lang);
}

std::wstring StartFailedText(const std::wstring& Path, DWORD Error, uint8_t Lang)
{
    return InLanguage({L"The program could not be started:\r\n", L"Програмата не може да бъде стартирана:\r\n"}, Lang) +
           Path + L"\r\n\r\n" + SystemErrorText(Error);
}

}  // namespace

// ---- "Application" ----

bool TForm1::StartTarget(TStartedProgram& Program, const std::wstring& Path)
{
    if (Program.Start(Handle(), Path)) return true;
    ui::Application.Restore();
    ShowMessageBox(Handle(), CurrentLanguage, StartFailedText(Path, Program.Error(), CurrentLanguage), mkError, MB_OK);
    return false;
}

void TForm1::RunApplicationClick(ui::Object*)
{
    if (targetBusy_) return;
    TBusy busy(targetBusy_);
    // The restore and the boxes below activate the main window: what the procedure takes is
    // kept aside through its waits, put into the editor after the last one and written at once.
    TEditorHold hold(*this);
    CaptureArmed = false;
    std::vector<std::wstring> before;
    ListWindowTitles(before);
    if (Visible()) TreeView.SetFocus();
    OpenDialog.FileName.clear();
    OpenDialog.Filter = L"Programm Files(*.exe)|*.exe|All Files(*.*)|*.*";
    OpenDialog.FilterIndex = 1;
    OpenDialog.InitialDir = GetProgramsDir();
    OpenDialog.Options = ui::ofHideReadOnly | ui::ofFileMustExist | ui::ofPathMustExist | ui::ofNoChangeDir;
    // A cancelled choice changes nothing.
    if (!OpenDialog.Execute(Handle())) {
        CaptureArmed = true;
        return;
    }
    const std::wstring path = OpenDialog.FileName;
    // The root stores the path between brackets: one that would shift its fields, or that the
    // configuration file could not store as it is, is refused here, where it is chosen.
    if (const char32_t bad = FieldBreakingChar(path)) {
        ShowMessageBox(Handle(), CurrentLanguage, UnstorableTitleText(path, bad, CurrentLanguage), mkError, MB_OK);
        CaptureArmed = true;
        return;
    }

    ui::Application.Minimize();
    Delay(SettleMs);
    TStartedProgram program;
    if (!StartTarget(program, path)) {
        CaptureArmed = true;
        return;
    }
    Delay(Seconds(ProgramOptions.StartApplication));
    // Only the started program's own windows are read, and only its window is closed.
    HWND window = program.MainWindow();
    std::wstring title = window ? WindowTitleOf(window) : std::wstring();
    Delay(Seconds(ProgramOptions.StartWindows));
    const std::vector<std::wstring> after = program.WindowTitles();
    const char32_t badTitle = FieldBreakingChar(title);
    if (IsForeignTitle(title)) AskWindowToClose(window);
    if (!IsForeignTitle(title) || badTitle) title.clear();
    Delay(SettleMs);
    ui::Application.Restore();

    // The program, its title and the titles that came with the start (those a node can hold).
    SetApplicationPath(path);
    RunApplication.SetCaption(NameWithoutFolder(path));
    WinNameCombo.SetText(title);
    const TStorableTitles offered = StorableTitles(NewWindowTitles(before, after));
    WinNameCombo.SetItems(offered.Kept);
    if (!offered.FirstRefused.empty())
        ShowMessageBox(Handle(), CurrentLanguage,
                       UnstorableTitleText(offered.FirstRefused, FieldBreakingChar(offered.FirstRefused), CurrentLanguage), mkWarning,
                       MB_OK);
    else if (WinNameCombo.Text().empty())
        ShowMessageBox(Handle(), CurrentLanguage, WindowNameNotFoundText(CurrentLanguage), mkWarning, MB_OK);
    WinNameComboChange(this);
    if (EnableEditorControls(this)) EnableSkins(true);
    // with a button selected the choice waits in the editor for "<<" (a group key)
    EditorShowsChoice();
    CaptureArmed = true;
}

void TForm1::BitBtn1Click(ui::Object*)
{
    if (ApplicationPath.empty()) return;
    TStartedProgram program;
    StartTarget(program, ApplicationPath);
}

// ---- "Skins" ----

void TForm1::ButtonSkinsClick(ui::Object*)
{
    if (targetBusy_) return;
    TBusy busy(targetBusy_);
    TEditorHold hold(*this);  // the restores and the boxes activate the main window
    CaptureArmed = false;
    if (ApplicationPath.empty()) {
        // A typed title or one from the window list has no program to start.
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"No program is chosen: choose it with \"Application\" first.",
                                   L"Не е избрано приложение: първо го изберете с \"Приложение\"."},
                                  CurrentLanguage),
                       mkWarning, MB_OK);
        EndSkins();
    } else if (SkinsPhase == 0) {
        SkinsFirstPress();
    } else {
        SkinsSecondPress();
    }
    CaptureArmed = true;
}

void TForm1::EnableSkins(bool Wanted) { ButtonSkins.SetEnabled(SkinsPhase == 1 || (Wanted && !ApplicationPath.empty())); }

void TForm1::SetApplicationPath(const std::wstring& Path)
{
    ApplicationPath = Path;
    // a tree click under another group key, "Application", a title from the window list or a
    // loaded configuration: the titles the procedure collects would be another program's
    if (SkinsPhase == 1 && !SameTextAscii(Path, skinsPath_)) EndSkins();
}

void TForm1::EndSkins()
{
    SkinsPhase = 0;
    skinsPath_.clear();
    ButtonSkins.SetFontBold(false);
    ButtonSkins.SetCaption(InLanguage(SkinsWord, CurrentLanguage));
    SkinsFirstTitles.clear();
    SkinsSecondTitles.clear();
    skinsProgram_.Release();
    EnableSkins(WinNameCombo.Count() > 1);
}

void TForm1::SkinsFirstPress()
{
    skinsPath_ = ApplicationPath;
    ui::Application.Minimize();
    Delay(SettleMs);
    if (!StartTarget(skinsProgram_, skinsPath_)) {
        skinsPath_.clear();
        return;
    }
    Delay(Seconds(ProgramOptions.StartTime));
    SkinsWindow = skinsProgram_.MainWindow();
    SkinsFirstTitles = skinsProgram_.WindowTitles();
    SkinsSecondTitles.clear();
    SkinsPhase = 1;
    EnableSkins(true);  // whatever an activation on the way made of it: the second press must be possible
    ButtonSkins.SetFontBold(true);
    ButtonSkins.SetCaption(InLanguage(CompleteWord, CurrentLanguage));
    ui::Application.Restore();
    // the program was changed during the waits: what was started is not the editor's program
    if (!SameTextAscii(ApplicationPath, skinsPath_)) {
        EndSkins();
        return;
    }
    ShowMessageBox(Handle(), CurrentLanguage,
                   InLanguage({L"Change application skin\r\nand after that locked application",
                               L"Сега променете skin-а на приложението и след това го затворете"},
                              CurrentLanguage),
                   mkInformation, MB_OK);
    if (SkinsWindow) SetForegroundWindow(SkinsWindow);
}

void TForm1::SkinsSecondPress()
{
    // the program of the first press, whatever the editor shows meanwhile
    const std::wstring path = skinsPath_;
    Delay(Seconds(ProgramOptions.CloseTime));
    // The program of the first press is open while it shows a window, whichever: a skin change
    // may have made its main window anew. A change of the program during the waits ends the
    // procedure (SetApplicationPath).
    while (SkinsPhase == 1 && skinsProgram_.ShowsWindow()) {
        const int answer = ShowMessageBox(
            Handle(), CurrentLanguage,
            InLanguage({L"Please, close application: ", L"Моля, затворете приложението: "}, CurrentLanguage) +
                NameWithoutFolder(path),
            mkWarning, MB_OKCANCEL);
        if (answer != IDOK) {
            EndSkins();
            return;
        }
        Delay(Seconds(ProgramOptions.CloseTime));
    }
    if (SkinsPhase != 1) return;
    skinsProgram_.Release();

    ui::Application.Minimize();
    Delay(SettleMs);
    TStartedProgram program;
    if (!StartTarget(program, path)) {
        EndSkins();
        return;
    }
    Delay(Seconds(ProgramOptions.StartTime));
    SkinsWindow = program.MainWindow();
    // The second start's own window is closed again, whatever becomes of the procedure.
    const auto closeSecondStart = [this] {
        const std::wstring title = WindowTitleOf(SkinsWindow);
        Delay(SettleMs);
        if (IsForeignTitle(title)) AskWindowToClose(SkinsWindow);
    };
    // Another program (or configuration) chosen during the waits ends the procedure here: the
    // titles of this program are not put beside that one's path.
    if (SkinsPhase != 1 || !SameTextAscii(ApplicationPath, path)) {
        if (SkinsPhase == 1) EndSkins();
        closeSecondStart();
        ui::Application.Restore();
        return;
    }
    SkinsSecondTitles = program.WindowTitles();
    const std::vector<std::wstring> kept = KeptSkinTitles(SkinsSecondTitles, SkinsFirstTitles, WinNameCombo.Items());
    EndSkins();
    if (!kept.empty()) {
        WinNameCombo.SetItems(kept);
        WinNameCombo.SetItemIndex(0);
        WinNameComboChange(this);
    }
    closeSecondStart();
    if (WinNameCombo.Count() > 0)
        WinNameCombo.SetItemIndex(0);
    else
        WinNameCombo.SetText(L"none");
    ui::Application.Restore();
    EditorShowsChoice();
}

// ---- the window list ----

void TForm1::CloseOtherSideWindows(const ui::Form& Side)
{
    for (ui::Form* other : ShowingSideWindows())
        if (other != &Side) other->Close();
}

void TForm1::DockSideWindow(ui::Form& Side, bool AtTop)
{
    CloseOtherSideWindows(Side);
    if (!ShowFullWindow.Checked()) {
        SetWidth(NarrowMainWidth);
        ScreenSaverOn.SetVisible(false);
        ScreenSaverOff.SetVisible(false);
    }
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int right = ui::ToLogical(desktop.right);
    const int both = Width() + Side.Width();
    if (Left() + both > right) SetLeft(right < both + 1 ? 1 : right - (both + 1));
    Side.SetBounds(Left() + Width(), AtTop ? Top() : Top() + Height() / 2 - Side.Height() / 2, Side.Width(), Side.Height());
    Side.Show();
}

void TForm1::SideWindowClosed()
{
    SetWidth(NormalWidth);
    FormActivate(this);
}

void TForm1::ButtonAllWindowsClick(ui::Object*)
{
    if (!FormAllWindows) return;
    if (FormAllWindows->Visible()) {
        FormAllWindows->Close();
        return;
    }
    DockSideWindow(*FormAllWindows);
}

void TForm1::UseWindowTitle(const std::wstring& Title)
{
    WinNameCombo.Clear();
    WinNameCombo.AddItem(Title);
    WinNameCombo.SetItemIndex(0);
    if (CurrentLanguage <= 1) RunApplication.SetCaption(InLanguage(ApplicationWord, CurrentLanguage));
    SetApplicationPath(L"");
}

void TForm1::TitleFromWindowList()
{
    TEditorHold hold(*this);  // the question's closing activates the main window
    RadioGroup1.SetItemIndex(0);
    const TNodeId selected = ConfigTree.Selected();
    if (selected == NoNode) return;
    const TNodeId root = ConfigTree.NodeAt(0);
    if (selected != root) {
        if (ButtonAdd.Enabled()) ButtonAddClick(this);
        return;
    }
    if (ConfigTree.Text(root) != NewGroupText &&
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"Changing name of basic window?", L"Промяна на името на основния прозорец?"}, CurrentLanguage),
                       mkConfirmation, MB_OKCANCEL) != IDOK)
        return;
    if (UseSelectedWindowTitle()) WinNameComboChange(this);
}
