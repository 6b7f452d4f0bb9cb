// Recognition of a received code as a button of the current remote: lock-up pairs first, then
// the last button whose samples hold the code, then a repeat of the last button.
#pragma once
#include <cstdint>
#include <string_view>

#include "receiver/core/RemoteData.h"

struct TRecognition {
    bool Found = false;      // the code (or the repeat) names a button
    int Index = 0;           // its entry in the button table; 0 when there is none to act on
    bool CloseHint = false;  // a repeat with no button before it: the hint goes
};

// Code is at most 255 characters. LastButton is the entry of the last button-table match (-1
// for none): a button match sets it, a repeat uses it.
TRecognition RecognizeCode(const TRemoteData& Data, std::wstring_view Code, bool IsRepeat, std::int32_t& LastButton);
