#include "mainwindow/core/Recognition.h"

#include <algorithm>
#include <string>

#include "common/core/Cp1251.h"

namespace {

// Index of the last entry 0 .. Count - 1 of Table with a sample equal to Code; -1 for none.
int LastMatch(const TRemoteButton* Table, std::int32_t Count, std::string_view Code)
{
    int found = -1;
    const int last = std::min<std::int32_t>(Count, ButtonTableSize) - 1;
    for (int i = 0; i <= last; ++i)
        for (const auto& sample : Table[i].Codes)
            if (TextBytes(sample) == Code) found = i;
    return found;
}

}  // namespace

TRecognition RecognizeCode(const TRemoteData& Data, std::wstring_view Code, bool IsRepeat, std::int32_t& LastButton)
{
    TRecognition r;
    if (!Code.empty()) {
        // Samples are stored as Windows-1251 digits; a code that has no such form matches none.
        const std::string code = ToCp1251(Code);
        const bool comparable = FromCp1251(code) == Code;
        const int lock = comparable ? LastMatch(Data.LockButtons, Data.LockCount, code) : -1;
        if (lock > 0 && lock % 2 == 1 && lock + 1 < ButtonTableSize) {
            // The first member of a lock-up pair: the pair's later button was pressed.
            r.Index = Data.LockButtons[lock + 1].Number;
            r.Found = true;
        } else {
            if (lock > 0) r.Index = lock;
            const int button = comparable ? LastMatch(Data.Buttons, Data.ButtonCount, code) : -1;
            if (button >= 0) {
                r.Index = button;
                LastButton = button;
                r.Found = true;
            }
        }
    }
    if (!r.Found && IsRepeat) {
        if (LastButton != -1) {
            r.Found = true;
            r.Index = LastButton;
        } else {
            r.CloseHint = true;
        }
    }
    return r;
}
