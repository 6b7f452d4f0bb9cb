// The stored "Language" value, whatever the registry holds: every value (or none) names one of
// the two languages, only 1 names Bulgarian, the value the programs write for a language reads
// back as that language, and every text of both programs' language choice has a text in the
// language read.
//
// Input: a presence byte, the stored 32-bit value, a language byte as a caller may pass it.
#include "FuzzSupport.h"
#include "common/core/Texts.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const bool present = in.Bool();
    const auto value = static_cast<std::int32_t>(in.U32());
    const std::uint8_t asked = in.Byte();

    const std::optional<std::int32_t> stored = present ? std::optional<std::int32_t>(value) : std::nullopt;
    const std::uint8_t language = LanguageFromStored(stored);
    FUZZ_CHECK(language == 0 || language == 1);
    // Tamrel and Ondrel read the same value: only a stored 1 is Bulgarian (257, whose low byte is
    // 1, is not).
    FUZZ_CHECK((language == 1) == (present && value == 1));
    // A language read is a language the texts have: neither of its texts comes out empty.
    const TText text{L"Cancel", L"Откажи"};
    FUZZ_CHECK(InLanguage(text, language) == (language == 1 ? text.Bg : text.En));

    // What is written for a language reads back as it; anything else asked is written as English.
    const std::int32_t written = StoredLanguage(asked);
    FUZZ_CHECK(written == 0 || written == 1);
    FUZZ_CHECK(LanguageFromStored(written) == (asked == 1 ? 1 : 0));
    // Reading and writing again keeps the language.
    FUZZ_CHECK(LanguageFromStored(StoredLanguage(language)) == language);
    return 0;
}

FUZZ_SEEDS
{
    auto add = [&](bool present, std::int32_t value, std::uint8_t asked) {
        TFuzzWriter w;
        w.Bool(present).U32(static_cast<std::uint32_t>(value)).Byte(asked);
        Seeds.Add(w);
    };
    // what the programs write, and the values a damaged or foreign setting may hold
    add(true, StoredLanguage(0), 0);
    add(true, StoredLanguage(1), 1);
    add(false, 0, 0);
    for (std::int32_t v : {2, 257, -1, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000001u)}) add(true, v, static_cast<std::uint8_t>(v));
}
