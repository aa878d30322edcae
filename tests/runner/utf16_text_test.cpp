// Text between UTF-8 and UTF-16, and the cut to the notification area's field sizes.
#include "runner/common/desktop_shell_state.h"
#include "runner/common/utf16_text.h"

#include <gtest/gtest.h>

using kavo::runner::utf16CutLength;
using kavo::runner::utf16ToUtf8;
using kavo::runner::utf8ToUtf16;

// Pins down how text converts between UTF-8 and UTF-16 and where it is cut to a limit. The two
// directions treat bad input differently: utf16ToUtf8 gives no result at all for an unpaired
// surrogate, while utf8ToUtf16 carries on and puts U+FFFD where it cannot decode. Lengths are
// counted in UTF-16 units, so a character outside the basic plane counts as two.
TEST(Utf16Text, WellFormedTextRoundTrips)
{
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"empty", "", u""},
        {"plain word", "Kavos", u"Kavos"},
        {"u with diaeresis", "\xC3\xBC", u"\u00FC"},
        {"three-byte form", "\xE2\x82\xAC", u"\u20AC"},
        {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(utf8ToUtf16(entry.utf8), entry.utf16) << entry.name;
        EXPECT_EQ(utf16ToUtf8(entry.utf16), entry.utf8) << entry.name;
    }
}

TEST(Utf16Text, LoneSurrogatesDoNotConvertToUtf8)
{
    // The three ways to be unpaired: a high half at the end, a low half with nothing before it,
    // and a high half followed by a letter.
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', char16_t(0xD800)}), std::nullopt);
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}), std::nullopt);
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xD800), u'a'}), std::nullopt);
}

TEST(Utf16Text, IllFormedUtf8BecomesReplacementCharacters)
{
    // The number of replacement characters matters too. E2 82 is a valid beginning and becomes
    // one; in ED A0 80 the A0 may not follow ED, so the three bytes become one each.
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"overlong two-byte form", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"cut-off three-byte form", "\xE2\x82", u"\uFFFD"},
        {"cut-off form before a letter", "\xE2\x82x", u"\uFFFDx"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte never used", "\xFF", u"\uFFFD"},
    };
    for (const auto& entry : cases) EXPECT_EQ(utf8ToUtf16(entry.utf8), entry.utf16) << entry.name;
}

TEST(Utf16Text, CutsToTheFieldSizesWithoutSplittingAPair)
{
    const std::u16string tooltip(200, u'a');
    const std::u16string title(100, u'b');
    const std::u16string body(300, u'c');
    EXPECT_EQ(utf16CutLength(std::u16string_view(tooltip), kavo::runner::kTooltipUnits), 127u);
    EXPECT_EQ(utf16CutLength(std::u16string_view(title), kavo::runner::kBalloonTitleUnits), 63u);
    EXPECT_EQ(utf16CutLength(std::u16string_view(body), kavo::runner::kBalloonBodyUnits), 255u);
    EXPECT_EQ(utf16CutLength(std::u16string_view(u"short"), 127), 5u);

    // A pair across the limit goes as a whole; a pair that ends at the limit stays.
    const std::u16string across = std::u16string(62, u'x') + u"\U0001F600";
    // 62 letters and the pair make 64 units; a cut at 63 would keep only the high half, so the
    // length drops to 62.
    EXPECT_EQ(utf16CutLength(std::u16string_view(across), 62 + 1), 62u);
    const std::u16string inside = std::u16string(61, u'x') + u"\U0001F600" + u"y";
    // Here the pair fills units 61 and 62, so a cut at 63 falls between it and the y.
    EXPECT_EQ(utf16CutLength(std::u16string_view(inside), 63), 63u);
}
