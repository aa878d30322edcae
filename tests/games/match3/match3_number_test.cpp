// Digit grouping by interface language.
#include <gtest/gtest.h>

#include "games/match3/match3_number.h"

namespace kavo::match3 {
namespace {

// Formats numbers for a table of language codes and compares the exact text, including the
// separator, the sign and the fallback to commas for an empty or unknown code.
TEST(Match3Number, GroupsDigitsByLanguage)
{
    // U+202F is the narrow no-break space, which French and Russian use here. An ordinary space
    // would fail the comparison.
    const QString narrow = QString(QChar(0x202F));
    struct Case {
        const char* language;
        std::int64_t value;
        QString text;
    };
    // The lowest 64-bit value has no positive counterpart, so code that negated it before grouping
    // would overflow.
    const Case cases[] = {
        {"en", 0, "0"},
        {"en", 999, "999"},
        {"en", 1000, "1,000"},
        {"en", -1234567, "-1,234,567"},
        {"de", 1234, "1.234"},
        {"es", 1234, "1.234"},
        {"pt", 12480, "12.480"},
        {"fr", 1234, "1" + narrow + "234"},
        {"ru", 1234567, "1" + narrow + "234" + narrow + "567"},
        {"ja", 1234, "1,234"},
        {"zh", 1234, "1,234"},
        {"ko", 1234, "1,234"},
        {"", 1234, "1,234"},
        {"xx", 100000, "100,000"},
        {"en", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m3NumberFor(QString::fromLatin1(c.language), c.value), c.text) << c.language << " " << c.value;
}

TEST(Match3Number, AContextWithoutALanguageReadsEnglish)
{
    EXPECT_EQ(m3Number(nullptr, 12480), QStringLiteral("12,480"));
}

} // namespace
} // namespace kavo::match3
