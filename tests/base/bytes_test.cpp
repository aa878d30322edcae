// Strict base64 and hex.
#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

// Checks the conversions between bytes and text: base64, hex, JSON and UTF-8. The decoders are
// held to one accepted form, and bad input has to end in a FormatError or, for a number that does
// not fit, in no value. The cases are mostly tables of input and expected result, gathered around
// the limits where a careless conversion would go wrong.
TEST(Base64, RoundTripsEveryPaddingLength)
{
    // One, two and three bytes give two, one and no padding signs. The last case yields "+" and
    // "/", the two characters in which the standard alphabet differs from the URL form.
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
    for (const auto& c : cases) {
        EXPECT_EQ(kavo::toBase64(QByteArray(c.bytes)), QString::fromLatin1(c.text));
        EXPECT_EQ(kavo::fromBase64(QString::fromLatin1(c.text)), QByteArray(c.bytes));
    }
}

TEST(Base64, RejectsAnythingButStrictStandardText)
{
    // Covers missing padding, text after the padding, the URL alphabet and white space. "Zh=="
    // would decode to the same byte as "Zg==", so accepting it would give one value two spellings.
    for (const char* bad : {"Zg", "Zg=", "Zm9", "Z===", "Zg==Zg==", "Zm-v", "Zm_v", "Zm9v\n", " Zm9v", "=Zm9",
                            "e1f=", "Zh=="}) { // the last two leave bits under the padding set
        EXPECT_THROW((void)kavo::fromBase64(QString::fromLatin1(bad)), kavo::FormatError) << bad;
    }
    // The text has four characters, a valid length, so only the character outside ASCII can be the
    // reason for refusal.
    EXPECT_THROW((void)kavo::fromBase64(QStringLiteral("Zm9\u00e9")), kavo::FormatError);
}

TEST(Hex, LowercaseOutAndStrictIn)
{
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    EXPECT_EQ(kavo::toHex(QByteArray("\x00\xab\xff", 3)), QStringLiteral("00abff"));
    EXPECT_EQ(kavo::fromHex(u"00ABff"), QByteArray("\x00\xab\xff", 3));
    EXPECT_THROW((void)kavo::fromHex(u"abc"), kavo::FormatError);
    EXPECT_THROW((void)kavo::fromHex(u"zz"), kavo::FormatError);
}

TEST(SecureRandom, GivesTheRequestedLength)
{
    EXPECT_EQ(kavo::secureRandomBytes(32).size(), 32);
    // Two equal draws of 32 random bytes are practically impossible, so equality means a constant
    // source.
    EXPECT_NE(kavo::secureRandomBytes(32), kavo::secureRandomBytes(32));
}

TEST(Json, NumbersAreRangeCheckedBeforeAnyCast)
{
    using kavo::Json;
    EXPECT_EQ(kavo::jsonInt64(Json(5)), 5);
    EXPECT_EQ(kavo::jsonInt64(Json(5.0)), 5);
    EXPECT_EQ(kavo::jsonInt64(Json(5.5)), std::nullopt);
    // Casting a double beyond the range of the integer is undefined behaviour, so the range must
    // be checked first.
    EXPECT_EQ(kavo::jsonInt64(Json(1e300)), std::nullopt);
    // This is 2 to the power of 63, one more than the largest signed 64-bit value.
    EXPECT_EQ(kavo::jsonInt64(Json(9223372036854775808.0)), std::nullopt);
    // A plain cast of this unsigned value would give -1.
    EXPECT_EQ(kavo::jsonInt64(Json(18446744073709551615ull)), std::nullopt);
    EXPECT_EQ(kavo::jsonInt64(Json("5")), std::nullopt);
    EXPECT_THROW((void)kavo::parseJson(QByteArray("{\"a\":")), kavo::FormatError);
    // The spaces go, but "b" stays before "a": members keep the order of the text.
    EXPECT_EQ(kavo::dumpJson(kavo::parseJson(QByteArray(R"({ "b": 1, "a": [true, null] })"))),
              QByteArray(R"({"b":1,"a":[true,null]})"));
    EXPECT_EQ(kavo::jsonString(Json(QStringLiteral("\u00fc"))), QStringLiteral("\u00fc"));
}

TEST(Json, ParsingRefusesNestingDeeperThanTheBound)
{
    // Wraps inner in depth arrays, so the total depth is depth plus the nesting of inner itself.
    const auto nested = [](int depth, const QByteArray& inner = QByteArray()) -> QByteArray {
        return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    };
    const int bound = kavo::maxJsonDepth;
    // Brackets inside texts, escaped quotes among them, are no nesting.
    const QByteArray brackets = R"("[[{\"[[)" + QByteArray(200, '[') + '"';
    // Objects count as levels like arrays: bound - 1 arrays around an object just fit, and one
    // more array inside it is too deep. Siblings do not add up, since the depth falls again when
    // the first one closes.
    const std::pair<QByteArray, bool> cases[] = {
        {nested(bound), true},
        {nested(bound + 1), false},
        {nested(bound - 1, "{\"a\":1}"), true},
        {nested(bound - 1, "{\"a\":[]}"), false},
        {nested(bound, brackets), true},
        {"[" + nested(bound - 1) + "," + nested(bound - 1) + "]", true},
        {nested(100'000), false},
    };
    for (const auto& [text, accepted] : cases) {
        if (accepted)
            EXPECT_NO_THROW((void)kavo::parseJson(text)) << text.left(80).toStdString();
        else
            EXPECT_THROW((void)kavo::parseJson(text), kavo::FormatError) << text.left(80).toStdString();
    }
}

TEST(Utf8Text, KeepsEveryCharacterIncludingALeadingByteOrderMark)
{
    // QString::fromUtf8 drops a leading byte order mark, which would change the text on its way
    // through bytes.
    for (const QString& text : {QStringLiteral("\uFEFFhi"), QStringLiteral("\uFEFF\uFEFF"), QStringLiteral("\uFEFF"),
                                QStringLiteral("a\uFEFF"), QString()}) {
        EXPECT_EQ(kavo::utf8Text(text.toUtf8()), text) << text.size();
        EXPECT_EQ(kavo::jsonString(kavo::parseJson(kavo::dumpJson(kavo::Json(text)))), text) << text.size();
    }
    // The byte 0xff occurs nowhere in UTF-8 and becomes the replacement character.
    EXPECT_EQ(kavo::utf8Text(QByteArray("a\xff")), QStringLiteral("a\uFFFD"));
    // Plain ASCII of any length, and a first non-ASCII byte at either end of an eight-byte step.
    EXPECT_EQ(kavo::utf8Text(QByteArray("ABCDEFGHIJKLMNOPQ\0z", 19)), QString::fromLatin1("ABCDEFGHIJKLMNOPQ\0z", 19));
    // The literal is split because the hex escape would otherwise take the following letters as
    // more digits.
    EXPECT_EQ(kavo::utf8Text(QByteArray("\xc3\xa9" "abcdefgh")), QString::fromUtf8("\u00e9abcdefgh"));
    // The two bytes of the last character sit at index 7 and 8, across the border between two
    // steps.
    EXPECT_EQ(kavo::utf8Text(QByteArray("abcdefg\xc3\xa9")), QString::fromUtf8("abcdefg\u00e9"));
    EXPECT_EQ(kavo::utf8Text(QByteArray("abcdefghijklmnop\xff")), QStringLiteral("abcdefghijklmnop\uFFFD"));
}
