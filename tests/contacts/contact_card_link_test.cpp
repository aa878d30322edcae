// The contact card link: the card text it writes, and which texts its strict reader takes for a card.
#include "contacts/contact_card.h"

#include "base/errors.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks the card text in both directions: what the writer produces or refuses, and which texts
// the reader accepts. The reader is driven by a table of these records, where an empty card means
// that the text must be refused, and the name labels the row in a failure. Expected links are
// built from the app's own card origin through small helpers, so the tests hold whatever host is
// configured. A last test feeds the writer's output to the reader.
struct Reading {
    const char* name;
    QString text;
    std::optional<ContactCardLink> card;
};

QString link(const QString& path)
{
    return contactCardOrigin() + path;
}

QString host()
{
    return contactCardOrigin().mid(QStringLiteral("https://").size());
}

// Wraps the expected card in an optional, so that accepted and refused rows share one type. A row
// without a note expects an empty one, and QString treats null and empty as equal.
std::optional<ContactCardLink> card(const QString& id, const QString& note = {})
{
    return ContactCardLink{id, note};
}

TEST(ContactCardLink, TheCardTextIsTheLinkAndTheTrimmedNote)
{
    EXPECT_EQ(contactCardUrl(QStringLiteral("abc")), link(QStringLiteral("/c/abc")));
    EXPECT_EQ(contactCardText(QStringLiteral("abc"), QStringLiteral("  hi  ")), link(QStringLiteral("/c/abc")) + QStringLiteral("\nhi"));
    // A note of blanks alone adds nothing, not even the line feed that would separate it from the
    // link.
    EXPECT_EQ(contactCardText(QStringLiteral("abc"), QStringLiteral(" \t ")), link(QStringLiteral("/c/abc")));
    // Only the outer blanks go; the line feed inside the note stays.
    EXPECT_EQ(contactCardText(QStringLiteral("abc"), QStringLiteral(" one\ntwo ")), link(QStringLiteral("/c/abc")) + QStringLiteral("\none\ntwo"));
    // 128 characters is the longest id accepted; the next test shows that 129 are refused.
    EXPECT_EQ(contactCardUrl(QString(128, QLatin1Char('a'))), link(QStringLiteral("/c/") + QString(128, QLatin1Char('a'))));
    EXPECT_EQ(contactCardUrl(QStringLiteral("A-b_9")), link(QStringLiteral("/c/A-b_9")));
}

TEST(ContactCardLink, IdsOutsideThePatternAreRefusedWithTheirValue)
{
    // Covers an empty id, one a character too long, and characters other than letters, digits,
    // hyphen and underscore. The id "ab\n" matters because "$" in a regular expression also
    // matches just before a final line feed, so a loosely anchored pattern would let it through.
    for (const QString& id : {QString(), QString(129, QLatin1Char('a')), QStringLiteral("a.b"), QStringLiteral("a/b"),
                              QStringLiteral("é"), QStringLiteral("ab\n"), QStringLiteral("a b")}) {
        try {
            (void)contactCardUrl(id);
            // Reached only if no exception was thrown, which is the failure here.
            ADD_FAILURE() << id.toStdString();
        } catch (const ArgumentError& error) {
            // The error must quote the refused id. For the empty id this check passes with any
            // message, since an empty string is found everywhere.
            EXPECT_NE(error.message().find(id.toStdString()), std::string::npos);
        }
        // The text writer must apply the same check as the link writer, even when the note itself
        // is fine.
        EXPECT_THROW((void)contactCardText(id, QStringLiteral("hi")), ArgumentError);
    }
}

TEST(ContactCardLink, OnlyTheExactLinkOnTheCardHostIsACard)
{
    const QString abc = link(QStringLiteral("/c/abc"));
    const QString upper = QStringLiteral("HTTPS://") + host().toUpper() + QStringLiteral("/c/abc");
    const QString bmp500 = QString(500, QLatin1Char('n'));
    // The note limit counts UTF-16 units, not characters. Each of these 300 characters lies
    // outside the BMP and takes two units, so the note has 600 and exceeds the limit of 500,
    // whereas 500 plain letters just fit.
    QString astral;
    for (int i = 0; i < 300; ++i) astral += QString::fromUcs4(U"\U0001F600", 1);
    // Accepted texts come first, refused ones after. Several rows form pairs around a limit: ids
    // of 128 and 129 characters, notes of 500 and 501 units. Percent escapes are decoded before
    // the id is checked, so "a%2Db" reads as "a-b" while "a%2Fb" becomes "a/b" and is refused.
    const std::vector<Reading> readings = {
        {"the link alone", abc, card(QStringLiteral("abc"))},
        {"with a note", abc + QStringLiteral("\n  met at work  "), card(QStringLiteral("abc"), QStringLiteral("met at work"))},
        {"blank lines and spaces around", QStringLiteral("\n\n   ") + abc + QStringLiteral("   \n\n"), card(QStringLiteral("abc"))},
        {"capitals in scheme and host", upper, card(QStringLiteral("abc"))},
        {"a carriage return ends the first line", abc + QStringLiteral("\r\nhi"), card(QStringLiteral("abc"), QStringLiteral("hi"))},
        {"inner line feeds of the note", abc + QStringLiteral("\none\n\ntwo\n"), card(QStringLiteral("abc"), QStringLiteral("one\n\ntwo"))},
        {"a port", QStringLiteral("https://") + host() + QStringLiteral(":8443/c/abc"), card(QStringLiteral("abc"))},
        {"user information", QStringLiteral("https://ann@") + host() + QStringLiteral("/c/abc"), card(QStringLiteral("abc"))},
        {"an encoded hyphen", link(QStringLiteral("/c/a%2Db")), card(QStringLiteral("a-b"))},
        {"a note of 500 units", abc + QStringLiteral("\n") + bmp500, card(QStringLiteral("abc"), bmp500)},
        {"a 128-character id", link(QStringLiteral("/c/") + QString(128, QLatin1Char('x'))), card(QString(128, QLatin1Char('x')))},
        {"an encoded slash", link(QStringLiteral("/c/a%2Fb")), std::nullopt},
        {"a capital C", link(QStringLiteral("/C/abc")), std::nullopt},
        {"a trailing slash", link(QStringLiteral("/c/abc/")), std::nullopt},
        {"a doubled slash", link(QStringLiteral("/c//abc")), std::nullopt},
        {"a further segment", link(QStringLiteral("/c/abc/x")), std::nullopt},
        {"no id", link(QStringLiteral("/c/")), std::nullopt},
        {"a query", abc + QStringLiteral("?x=1"), std::nullopt},
        {"a bare question mark", abc + QStringLiteral("?"), std::nullopt},
        {"a fragment", abc + QStringLiteral("#top"), std::nullopt},
        {"a bare number sign", abc + QStringLiteral("#"), std::nullopt},
        {"http", QStringLiteral("http://") + host() + QStringLiteral("/c/abc"), std::nullopt},
        {"another host", QStringLiteral("https://example.com/c/abc"), std::nullopt},
        {"a look-alike host", QStringLiteral("https://") + host() + QStringLiteral(".example.com/c/abc"), std::nullopt},
        {"a dotted id", link(QStringLiteral("/c/a.b")), std::nullopt},
        {"a 129-character id", link(QStringLiteral("/c/") + QString(129, QLatin1Char('x'))), std::nullopt},
        {"a note of 501 units", abc + QStringLiteral("\n") + bmp500 + QStringLiteral("n"), std::nullopt},
        {"300 characters outside the BMP", abc + QStringLiteral("\n") + astral, std::nullopt},
        {"a word before the link", QStringLiteral("see ") + abc, std::nullopt},
        {"a word after the link", abc + QStringLiteral(" please"), std::nullopt},
        {"an empty text", QString(), std::nullopt},
        {"blank", QStringLiteral(" \n "), std::nullopt},
        {"not a link", QStringLiteral("hello"), std::nullopt},
    };
    for (const Reading& reading : readings) EXPECT_EQ(parseContactCard(reading.text), reading.card) << reading.name;
    // No text at all is a valid input to the reader and gives no card.
    EXPECT_EQ(parseContactCard(std::nullopt), std::nullopt);
}

TEST(ContactCardLink, TheWriterAndTheReaderAgree)
{
    // The writer trims the note to "Hi,\nthis is Ana", and the reader has to split at the first
    // line feed only, or the second line of the note would be lost.
    const QString text = contactCardText(QStringLiteral("u_1-x"), QStringLiteral(" Hi,\nthis is Ana "));
    EXPECT_EQ(parseContactCard(text), card(QStringLiteral("u_1-x"), QStringLiteral("Hi,\nthis is Ana")));
}

} // namespace
} // namespace kavo::test
