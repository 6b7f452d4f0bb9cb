// Window-message commands of any text: true exactly for the two names, Msg, WParam and LParam
// always written, and every command the editor writes reads back as written.
//
// Input: two numbers, the case of the name's letters, then the text (UTF-16).
#include "FuzzSupport.h"
#include "common/core/AsciiText.h"
#include "common/core/KV_Func.h"
#include "mainwindow/core/NodeText.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const auto wParam = static_cast<std::int32_t>(in.U32());
    const auto lParam = static_cast<std::int32_t>(in.U32());
    const std::uint32_t caseBits = in.U32();
    const std::wstring text = in.RestText();

    std::int32_t msg = 1, w = 2, l = 3;
    const bool known = ParseMessageCommand(text, msg, w, l);
    FUZZ_CHECK(known == (msg != 0));
    FUZZ_CHECK(msg == 0 || msg == WM_COMMAND_CODE || msg == WM_CLOSE_CODE);
    // The name ends at the first comma; a comma in the last position is not seen.
    std::size_t comma = text.find(L',');
    if (comma != std::wstring::npos && comma + 1 == text.size()) comma = std::wstring::npos;
    const std::wstring name = AsciiUpper(text.substr(0, comma));
    FUZZ_CHECK(known == (name == L"WM_COMMAND" || name == L"WM_CLOSE"));
    if (!known) FUZZ_CHECK(msg == 0);

    // What the editor writes, in any case of the name's letters.
    std::wstring written = caseBits & 1 ? L"WM_COMMAND" : L"WM_CLOSE";
    for (std::size_t i = 0; i < written.size(); ++i)
        if (caseBits >> (i + 1) & 1) written[i] = AsciiLower(written[i]);
    written += L"," + std::to_wstring(wParam) + L"," + std::to_wstring(lParam);
    FUZZ_CHECK(ParseMessageCommand(written, msg, w, l));
    FUZZ_CHECK(msg == (caseBits & 1 ? WM_COMMAND_CODE : WM_CLOSE_CODE) && w == wParam && l == lParam);
    return 0;
}

FUZZ_SEEDS
{
    for (std::wstring_view text : {L"WM_COMMAND,40001,0", L"wm_close,0,0", L"WM_COMMAND,,", L"WM_COMMAND,1,",
                                   L"WM_CLOSE", L"WM_COMMAND,-2147483648,2147483647", L"WM_COMMAND,2147483648,-2147483649",
                                   L"WM_COMMAND,+5,-0", L"WM_COMMAND ,1,2", L"WM_COMMAND,1,2,3", L",,,", L"WM_COMMAND,"}) {
        TFuzzWriter w;
        w.U32(40001).U32(0).U32(0x155).RestText(text);
        Seeds.Add(w);
    }
}
