/*
 * Shows a fixed-size dialog whose labels act as links to web pages and to a support mail address.
 * The constructor lays out the controls first and then attaches lambdas that forward each event to
 * a method. Captions are set again on show and on activation, so they follow CurrentLanguage as it
 * stands then. Page clicks all go through OpenAddress and leave the box open, while the mail click
 * ends the dialog. Both routes answer a failure with a message holding the address.
 */
#include "mainwindow/IRConfAbout.h"

#include <shellapi.h>

#include "common/KV_Func.h"
#include "mainwindow/IRUnit.h"
#include "ui/Mail.h"

TAboutBox* AboutBox = nullptr;

namespace {

// Narrows each wide character to one char with no conversion, so it is right only for characters
// below 128, such as those of the support address.
std::string Ascii(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Changes a copy of the label's own font, so properties not set here, such as the height, stay as
// they were. The underline stays in both states.
void LinkFont(ui::Label& label, bool hover)
{
    ui::FontSpec font = label.Font();
    font.Color = hover ? ui::clBlue : ui::clMaroon;
    font.Bold = hover;
    font.Underline = true;
    label.SetFont(font);
}

}  // namespace

TAboutBox::TAboutBox()
{
    SetCaption(L"About");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(265, 207);
    SetPosition(ui::Position::MainFormCenter);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    Layout();

    // Showing and activating may both run the same method; it only sets captions, so a second run
    // changes nothing.
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    // the texts are right from the first paint, also where the system is slow to activate
    OnShow = [this](ui::Object* s) { FormActivate(s); };
    Label3.OnClick = [this](ui::Object* s) { Label3Click(s); };
    ProductName.OnClick = [this](ui::Object* s) { Label3Click(s); };
    ProgramIcon.OnClick = [this](ui::Object* s) { Label3Click(s); };
    Label6.OnClick = [this](ui::Object* s) { Label6Click(s); };
    Label7.OnClick = [this](ui::Object* s) { Label7Click(s); };
    Label8.OnClick = [this](ui::Object* s) { Label8Click(s); };
    Label2.OnClick = [this](ui::Object* s) { Label2Click(s); };
    // ProductName is not in this list because its resting look has no underline, which LinkFont
    // would add; it gets its own pair of handlers below.
    for (ui::Label* link : {&Label2, &Label3, &Label6, &Label7, &Label8}) {
        link->OnMouseEnter = [this](ui::Object* s) { LinkMouseEnter(s); };
        link->OnMouseLeave = [this](ui::Object* s) { LinkMouseLeave(s); };
    }
    ProductName.OnMouseEnter = [this](ui::Object* s) { ProductNameMouseEnter(s); };
    ProductName.OnMouseLeave = [this](ui::Object* s) { ProductNameMouseLeave(s); };
}

// Bounds of the controls built on Panel1 are relative to the panel, not the form. OKButton sits on
// the form and is centred: (265 - 75) / 2 = 95.
void TAboutBox::Layout()
{
    Panel1.SetBounds(8, 8, 249, 157);
    Panel1.SetBevel(true);
    ProgramIcon.SetBounds(8, 8, 33, 33);
    ProgramIcon.SetIconResource(1);
    ProgramIcon.SetCursor(ui::Cursor::HandPoint);
    ProgramIcon.SetHint(AboutHomePage);
    ProgramIcon.SetShowHint(true);
    Image1.SetBounds(204, 8, 33, 33);
    Image1.SetIconResource(1);
    ui::FontSpec title;
    title.Height = 35;
    title.Color = ui::clMaroon;
    ProductName.SetFont(title);
    ProductName.SetBounds(60, 2, 130, 42);
    ProductName.SetCursor(ui::Cursor::HandPoint);
    ProductName.SetHint(AboutHomePage);
    ProductName.SetShowHint(true);
    Version.SetBounds(8, 48, 233, 13);
    Author.SetBounds(8, 64, 233, 13);
    Bevel1.SetBounds(8, 82, 233, 2);
    Label1.SetBounds(8, 90, 70, 13);
    Label2.SetBounds(80, 90, 160, 13);
    Label4.SetBounds(8, 108, 70, 13);
    Label3.SetBounds(80, 108, 160, 13);
    Label5.SetBounds(8, 126, 70, 13);
    Label6.SetBounds(80, 126, 30, 13);
    Label7.SetBounds(120, 126, 50, 13);
    Label8.SetBounds(180, 126, 50, 13);
    Bevel2.SetBounds(8, 146, 233, 2);
    for (ui::Label* link : {&Label2, &Label3, &Label6, &Label7, &Label8}) {
        LinkFont(*link, false);
        link->SetCursor(ui::Cursor::HandPoint);
    }
    // The widths set above must hold when FormActivate swaps in captions of another length.
    for (ui::Label* l : {&Version, &Author, &Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8})
        l->SetAutoSize(false);
    OKButton.SetBounds(95, 173, 75, 25);
    OKButton.ModalResult = ui::mrOk;
    OKButton.SetDefault(true);
    // One button is both the default and the cancel button, as the box has nothing to refuse.
    DefaultButton = &OKButton;
    CancelButton = &OKButton;
}

void TAboutBox::FormActivate(ui::Object*)
{
    // English first; Bulgarian replaces it only for 1, so any other value shows English
    OKButton.SetCaption(L"Ok");
    SetCaption(L"About");
    Version.SetCaption(L"Version 1.7.1.2.");
    Label1.SetCaption(L"mail to:   ");
    Label4.SetCaption(L"home: ");
    Label5.SetCaption(L"Receivers:");
    Author.SetCaption(AboutAuthorEnglish);
    if (CurrentLanguage == 1) {
        OKButton.SetCaption(L"Да");
        SetCaption(L"Инфо...");
        Version.SetCaption(L"Версия 1.7.1.2.");
        Label1.SetCaption(L"ел.поща: ");
        Label4.SetCaption(L"дом : ");
        Label5.SetCaption(L"Приемници:");
        Author.SetCaption(AboutAuthorBulgarian);
    }
}

void TAboutBox::OpenAddress(const std::wstring& Address)
{
    // ShellExecuteW returns an HINSTANCE only in form: it is read as a number, and a value above
    // 32 means success.
    const auto rc = reinterpret_cast<INT_PTR>(ShellExecuteW(Handle(), L"open", Address.c_str(), nullptr, nullptr, SW_SHOW));
    if (rc > 32) return;
    ShowMessageBox(Handle(), CurrentLanguage == 1 ? 1 : 0,
                   (CurrentLanguage == 1 ? L"Страницата не може да бъде отворена:\r\n" : L"The page could not be opened:\r\n") + Address,
                   mkInformation, MB_OK);
}

void TAboutBox::Label3Click(ui::Object*) { OpenAddress(AboutHomePage); }
// The home page constant ends in a slash, so the page name is appended directly. It is wrapped in
// a wstring because two character pointers cannot be added.
void TAboutBox::Label6Click(ui::Object*) { OpenAddress(std::wstring(AboutHomePage) + L"IR_receiver.html"); }
void TAboutBox::Label7Click(ui::Object*) { OpenAddress(std::wstring(AboutHomePage) + L"TQX_receiver.html"); }
void TAboutBox::Label8Click(ui::Object*) { OpenAddress(std::wstring(AboutHomePage) + L"TQY_receiver.html"); }

void TAboutBox::Label2Click(ui::Object* Sender)
{
    // The mail call comes first, so a failure message appears before the dialog is told to end.
    // The box then ends with mrOk whatever the outcome.
    SendMailMessage(Sender);
    SetModalResult(ui::mrOk);
}

void TAboutBox::SendMailMessage(ui::Object*)
{
    ui::MailMessage mail;
    mail.Subject = "Quillon";
    mail.NoteText = "Tamrel\r\n  ";
    mail.RecipientName = Ascii(AboutSupportMail);
    mail.RecipientAddress = Ascii(AboutSupportMail);
    const ui::MailResult result = ui::SendMail(Handle(), mail, MailLibrary.c_str());
    // An aborted mail counts as finished, just like a sent one; any other result falls through to
    // the message.
    if (result == ui::MailResult::Sent || result == ui::MailResult::Aborted) return;
    // no mail client, or it refused: the user can still write to the address
    ShowMessageBox(Handle(), CurrentLanguage == 1 ? 1 : 0,
                   (CurrentLanguage == 1 ? L"Пощенската програма не може да бъде отворена.\r\nПишете ни на: "
                                         : L"The mail program could not be opened.\r\nWrite to: ") +
                       std::wstring(AboutSupportMail),
                   mkInformation, MB_OK);
}

void TAboutBox::LinkMouseEnter(ui::Object* Sender)
{
    // A sender that is not a label gives a null pointer here and is ignored.
    if (auto* label = dynamic_cast<ui::Label*>(Sender)) LinkFont(*label, true);
}

void TAboutBox::LinkMouseLeave(ui::Object* Sender)
{
    if (auto* label = dynamic_cast<ui::Label*>(Sender)) LinkFont(*label, false);
}

void TAboutBox::ProductNameMouseEnter(ui::Object*)
{
    // Starting from the current font keeps the title height of 35 set in Layout.
    ui::FontSpec font = ProductName.Font();
    font.Color = ui::clBlue;
    font.Bold = font.Underline = true;
    ProductName.SetFont(font);
}

// Undoes the hover look by returning to Layout's maroon, neither bold nor underlined.
void TAboutBox::ProductNameMouseLeave(ui::Object*)
{
    ui::FontSpec font = ProductName.Font();
    font.Color = ui::clMaroon;
    font.Bold = font.Underline = false;
    ProductName.SetFont(font);
}
