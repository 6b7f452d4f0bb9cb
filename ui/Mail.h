// Mail through the system's mail interface (Simple MAPI), whose library is loaded at run time:
// a system without it, or without its entry point, gets an answer, not a crash.
#pragma once
#include <windows.h>

#include <string>

namespace ui {

struct MailMessage {
    std::string Subject;
    std::string NoteText;
    std::string RecipientName;
    std::string RecipientAddress;  // the recipient of class MAPI_TO
};

enum class MailResult {
    Sent,          // handed to the mail client (which may still let the user write it)
    Aborted,       // the user closed the mail client's window without sending
    NoMailSystem,  // no mail library, or it lacks MAPISendMail
    Failed,        // the mail interface refused the message
};

// Sends with the mail client's dialog (MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_DIALOG), the
// client's windows owned by Parent. Mapi names the library (tests name a missing one).
MailResult SendMail(HWND Parent, const MailMessage& Message, const wchar_t* Mapi = L"MAPI32.DLL");

}  // namespace ui
