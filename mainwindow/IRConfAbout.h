// The about box: the program's name, version and author, the home page, the receivers' pages
// and the support mail address.
#pragma once
#include <cstdint>
#include <string>

#include "ui/Form.h"
#include "ui/StdCtrls.h"

// The addresses the box offers (full addresses: an address without its scheme would be run as a
// file name).
inline constexpr const wchar_t* AboutHomePage = L"https://www.quillon.example/";
inline constexpr const wchar_t* AboutHomeHost = L"www.quillon.example";
inline constexpr const wchar_t* AboutSupportMail = L"support@quillon.example";
inline constexpr const wchar_t* AboutAuthorEnglish = L"Copyright (c) Quillon";
inline constexpr const wchar_t* AboutAuthorBulgarian = L"Авторско право (c) Quillon";

class TAboutBox : public ui::Form {
public:
    TAboutBox();

    void FormActivate(ui::Object* Sender);
    void Label3Click(ui::Object* Sender);
    void Label6Click(ui::Object* Sender);
    void Label7Click(ui::Object* Sender);
    void Label8Click(ui::Object* Sender);
    void Label2Click(ui::Object* Sender);
    void SendMailMessage(ui::Object* Sender);
    void LinkMouseEnter(ui::Object* Sender);
    void LinkMouseLeave(ui::Object* Sender);
    void ProductNameMouseEnter(ui::Object* Sender);
    void ProductNameMouseLeave(ui::Object* Sender);

    // Opens an address in the default browser; a refusal shows the address, so that the user
    // can still reach it.
    void OpenAddress(const std::wstring& Address);
    // The library of the system's mail interface (tests name a missing one).
    std::wstring MailLibrary = L"MAPI32.DLL";

    ui::Panel Panel1{*this};
    ui::Image ProgramIcon{Panel1};
    ui::Image Image1{Panel1};
    ui::Label ProductName{Panel1, L"Tamrel"};
    ui::Label Version{Panel1, L"Version 1.7.1.2."};
    ui::Label Author{Panel1, AboutAuthorEnglish};
    ui::Bevel Bevel1{Panel1};
    ui::Label Label1{Panel1, L"mail to:   "};
    ui::Label Label2{Panel1, AboutSupportMail};
    ui::Label Label4{Panel1, L"home: "};
    ui::Label Label3{Panel1, AboutHomeHost};
    ui::Label Label5{Panel1, L"Receivers:"};
    ui::Label Label6{Panel1, L"IR"};
    ui::Label Label7{Panel1, L"TQX1.0"};
    ui::Label Label8{Panel1, L"TQY1.0"};
    ui::Bevel Bevel2{Panel1};
    ui::Button OKButton{*this, L"Ok"};

private:
    void Layout();
};

extern TAboutBox* AboutBox;
