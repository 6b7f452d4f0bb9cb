// The Windows-1251 codec: every byte string reads to text that writes back to the same bytes;
// any text writes to one byte per character and reads back equal but for the characters the
// code page lacks, which become "?"; the exact conversion gives those bytes exactly when no
// character is lacking, and the first lacking character is the first that became "?"; a counted
// string keeps at most its field and reads back what the codec gives for the text cut to it.
//
// Input: bytes to read, then a text (UTF-16).
#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "receiver/core/RemoteData.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::string bytes = in.Bytes();
    const std::wstring text = in.RestText();

    const std::wstring read = FromCp1251(bytes);
    FUZZ_CHECK(read.size() == bytes.size());
    FUZZ_CHECK(ToCp1251(read) == bytes);

    const std::string written = ToCp1251(text);
    FUZZ_CHECK(written.size() == text.size());
    const std::wstring back = FromCp1251(written);
    for (std::size_t i = 0; i < text.size(); ++i) FUZZ_CHECK(back[i] == text[i] || back[i] == L'?');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (back[i] != text[i]) FUZZ_CHECK(CharToCp1251(text[i]) == '?');
    std::size_t lost = 0;
    while (lost < text.size() && back[lost] == text[lost]) ++lost;
    const char32_t lacking = FirstCharNotInCp1251(text);
    FUZZ_CHECK((lacking == 0) == (lost == text.size()));
    if (lacking != 0) FUZZ_CHECK(CodePointText(lacking).front() == text[lost]);
    const std::optional<std::string> exact = ToCp1251Exact(text);
    FUZZ_CHECK(exact.has_value() == (lacking == 0));
    if (exact) FUZZ_CHECK(*exact == written);

    TShortString<64> name;
    std::memset(&name, 0x5A, sizeof name);
    SetText(name, text);
    FUZZ_CHECK(name.Length <= 64);
    FUZZ_CHECK(GetText(name) == FromCp1251(ToCp1251(text.substr(0, 64))));
    for (std::size_t i = name.Length; i < 64; ++i) FUZZ_CHECK(name.Chars[i] == 0);
    return 0;
}

FUZZ_SEEDS
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (std::wstring_view text : {L"Звук+ ПДУ-3", L"Tamrel \x20AC\x2116\x0098", L"\x00e9\x4e2d\xd800\xfffd", L""}) {
        TFuzzWriter w;
        w.Bytes(all.substr(0, 255)).RestText(text);
        Seeds.Add(w);
    }
    TFuzzWriter longText;
    longText.Bytes("\xff").RestText(std::wstring(100, L'\x0416'));
    Seeds.Add(longText);
}
