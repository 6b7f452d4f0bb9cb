/*
 * Builds one borderless, always-on-top hint window. The constructor publishes the object through
 * HintLink; PlaceText then converts the text, fits the window around the label and moves it to the
 * screen corner, and ShowInFront raises it without activating it.
 */
#include "mainwindow/HintForm.h"

#include "ui/Application.h"

TForm2* Form2 = nullptr;
THintLink* HintLink = nullptr;

TForm2::TForm2()
{
    SetCaption(L"Tamrel hint");
    SetBorderStyle(ui::BorderStyle::None);
    SetFormStyle(ui::FormStyle::StayOnTop);
    SetColor(ui::clCream);
    ui::FontSpec font;
    font.Name = L"Arial";
    font.Height = 24;
    font.Bold = true;
    font.CharSet = RUSSIAN_CHARSET;
    Label1.SetFont(font);
    Label1.SetBounds(8, 8, 10, 24);
    Label1.AdjustSize();
    SetClientSize(Label1.Width() + 20, Label1.Height() + 20);
    HintLink = this;
}

TForm2::~TForm2()
{
    // Cleared only while it still points here, so a link since set to another object survives.
    if (HintLink == this) HintLink = nullptr;
}

namespace {

// A lone carriage return as a line break of the label.
std::wstring LabelLines(const std::wstring& text)
{
    std::wstring lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        lines.push_back(text[i]);
        // "a\rb" becomes "a\r\nb", while "a\r\nb" stays as it is.
        if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) lines.push_back(L'\n');
    }
    return lines;
}

}  // namespace

void TForm2::PlaceText(const std::wstring& Text)
{
    Label1.SetCaption(LabelLines(Text));
    Label1.AdjustSize();
    const int width = Label1.Width() + 20;
    const int height = Label1.Height() + 20;
    SetBounds(ui::Screen.Width() - width - 10, ui::Screen.Height() - height - 30, width, height);
}

bool TForm2::ShowsText(const std::wstring& Text) const
{
    // The caption holds converted text, so Text is converted too before comparing.
    return Visible() && Label1.Caption() == LabelLines(Text);
}

void TForm2::ShowInFront()
{
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
