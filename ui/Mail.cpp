/*
 * Sends one message through Simple MAPI in a single blocking call, loading the library just for
 * that call and turning the return code into a MailResult.
 */
#include "ui/Mail.h"

#include <mapi.h>

namespace ui {

MailResult SendMail(HWND Parent, const MailMessage& Message, const wchar_t* Mapi)
{
    HMODULE lib = LoadLibraryW(Mapi);
    if (!lib) return MailResult::NoMailSystem;
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(lib, "MAPISendMail")));
    if (!send) {
        FreeLibrary(lib);
        return MailResult::NoMailSystem;
    }
    // MAPI's structures take non-const char pointers, so they point into local copies, which have
    // to live until the send call returns.
    std::string subject = Message.Subject, note = Message.NoteText;
    std::string name = Message.RecipientName, address = Message.RecipientAddress;
    MapiRecipDesc recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = name.data();
    recipient.lpszAddress = address.data();
    MapiMessage message{};
    message.lpszSubject = subject.data();
    message.lpszNoteText = note.data();
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    const ULONG rc = send(0, reinterpret_cast<ULONG_PTR>(Parent), &message, MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_DIALOG, 0);
    FreeLibrary(lib);
    // Codes other than success and user abort, a failed logon for example, end up as Failed.
    if (rc == SUCCESS_SUCCESS) return MailResult::Sent;
    if (rc == MAPI_USER_ABORT) return MailResult::Aborted;
    return MailResult::Failed;
}

}  // namespace ui
