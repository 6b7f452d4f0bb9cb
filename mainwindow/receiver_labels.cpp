// The main window's two receiver labels: "Receiver" asks for the serial number, the version
// label restarts the receiver. They show only while a TQX/TQY receiver is present.
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/IRAudio.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/IR_PIC.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/core/ReceiverLines.h"

// The handlers capture this form, so the labels must not raise events after it is gone. Until this
// has run, clicks and mouse moves on the labels do nothing through these methods.
void TForm1::BindReceiverLabels()
{
    Label1.OnClick = [this](ui::Object* s) { Label1Click(s); };
    Label2.OnClick = [this](ui::Object* s) { Label2Click(s); };
    Label1.OnMouseEnter = [this](ui::Object* s) { Label1MouseEnter(s); };
    Label1.OnMouseLeave = [this](ui::Object* s) { Label1MouseLeave(s); };
    Label2.OnMouseEnter = [this](ui::Object* s) { Label2MouseEnter(s); };
    Label2.OnMouseLeave = [this](ui::Object* s) { Label2MouseLeave(s); };
}

void TForm1::Label1Click(ui::Object*)
{
    // Main is handed Label1 itself, not the sender, so it gets the main window's label whoever
    // raised the event.
    if (Main) Main->Label1Click(&Label1);
}

void TForm1::Label2Click(ui::Object* Sender)
{
    if (Main) Main->Label9Click(Sender);
}

void TForm1::Label1MouseEnter(ui::Object*) { HighlightReceiverLabel(Label1, true); }
void TForm1::Label1MouseLeave(ui::Object*) { HighlightReceiverLabel(Label1, false); }
void TForm1::Label2MouseEnter(ui::Object*) { HighlightReceiverLabel(Label2, true); }
void TForm1::Label2MouseLeave(ui::Object*) { HighlightReceiverLabel(Label2, false); }

// The port box is 72 narrower while the labels show (175 against 247). Without a receiver the old
// version text stays in Label2, but the label is hidden and disabled.
void TForm1::ShowReceiverLabels(bool Present)
{
    COMName.SetWidth(Present ? 175 : 247);
    if (Present) {
        const std::string version = ReceiverVersionCharacters(ReceiverVersion);
        // Each char is widened on its own, which is right for plain ASCII characters only.
        Label2.SetCaption(std::wstring(version.begin(), version.end()));
    }
    for (ui::Label* label : {&Label1, &Label2}) {
        label->SetEnabled(Present);
        label->SetVisible(Present);
    }
}

// Takes the state from ReceiverPresent and passes it on to Main. ShowReceiverPresence is the
// opposite way in: it is given the state and does not call Main back, so the two cannot call each
// other in a circle.
void TForm1::UpdateReceiverLabels()
{
    ShowReceiverLabels(ReceiverPresent);
    COMName.SetEnabled(!ReceiverPresent);
    if (Main) Main->ShowReceiverPresence(ReceiverPresent);
}

// ---- what the receiver side asks of the main window ----

void TForm1::ReceiverFoundAtStart()
{
    // The remote type is applied again first, which rebuilds the tree. Mode 4 then leaves port and
    // type alone, reads the configuration file setting and loads the start configuration if one is
    // named.
    RmtCtrlChange(this);
    LoadSettings(4);
}

void TForm1::StopHintTimer()
{
    if (Timer2.Enabled()) Timer2.SetEnabled(false);
}

void TForm1::ShowReceiverPresence(bool Present)
{
    ShowReceiverLabels(Present);
    // Losing the receiver frees the port box at once. A receiver found while the window is hidden
    // leaves the box alone here; FormActivate disables it when the window becomes active.
    if (!Present)
        COMName.SetEnabled(true);
    else if (Visible())
        COMName.SetEnabled(false);
}

bool TForm1::CanShowOptions() const { return FormOptions != nullptr; }

void TForm1::ShowOptions()
{
    if (!FormOptions) return;
    // The options are loaded before the modal call, since nothing after ShowModal could still fill
    // the open dialog.
    FormOptions->LoadOptions();
    FormOptions->ShowModal();
}

// The result holds plain pointers to the global forms and owns none of them. The casts give the
// list one common element type.
std::vector<ui::Form*> TForm1::ShowingSideWindows() const
{
    std::vector<ui::Form*> showing;
    for (ui::Form* f : {static_cast<ui::Form*>(FormAudio), static_cast<ui::Form*>(FormAllWindows),
                        static_cast<ui::Form*>(FormKeys)})
        if (f && f->Visible()) showing.push_back(f);
    return showing;
}
