// The charset rule of reply bodies.
#include "net/reply_text.h"

#include "base/errors.h"

#include <gtest/gtest.h>

namespace kavo {

// Runs a table of content types through replyCharset, then decodes bytes under such types both
// ways: strictly, where bad input throws FormatError, and leniently, where it turns into a
// replacement character.
TEST(ReplyText, CharsetFromContentType)
{
    struct Case {
        std::optional<QByteArray> contentType;
        ReplyCharset charset;
    };
    // A named charset decides, quoted or not. koi8-r falls to Latin1 even on JSON, which without a
    // charset would be Utf8.
    const Case cases[] = {
        {QByteArray("application/json"), ReplyCharset::Utf8},
        {QByteArray("Application/JSON"), ReplyCharset::Utf8},
        {QByteArray("application/json; charset=ISO-8859-1"), ReplyCharset::Latin1},
        {QByteArray("application/json; charset=\"latin1\""), ReplyCharset::Latin1},
        {QByteArray("text/plain; charset=utf-8"), ReplyCharset::Utf8},
        {QByteArray("text/plain;charset=US-ASCII"), ReplyCharset::Ascii},
        {QByteArray("text/plain; charset=cp367"), ReplyCharset::Ascii},
        {QByteArray("application/json; charset=koi8-r"), ReplyCharset::Latin1},
        {QByteArray("text/plain"), ReplyCharset::Latin1},
        {std::nullopt, ReplyCharset::Latin1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replyCharset(c.contentType), c.charset) << c.contentType.value_or("(none)").toStdString();
}

TEST(ReplyText, StrictAndLenientDecoding)
{
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the strict call
    // throws.
    const QByteArray badUtf8("{\"detail\":\"\xC3\x28\"}");
    EXPECT_THROW((void)decodeReplyText(badUtf8, QByteArray("application/json")), FormatError);
    EXPECT_TRUE(decodeReplyTextLenient(badUtf8, QByteArray("application/json")).contains(QChar::ReplacementCharacter));
    EXPECT_THROW((void)decodeReplyText("caf\xE9", QByteArray("text/plain; charset=us-ascii")), FormatError);
    // The lone byte E9 is é in Latin1, while ASCII, refused above, ends at 7F.
    EXPECT_EQ(decodeReplyText("caf\xE9", QByteArray("text/plain")), QStringLiteral("café"));
    EXPECT_EQ(decodeReplyText("caf\xC3\xA9", QByteArray("application/json")), QStringLiteral("café"));
}

} // namespace kavo
