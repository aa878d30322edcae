// The display-name and signature rules, and the personal details' validity, as tables of the cases that
// decide them: code points (not UTF-16 units), blanks trimmed, and the invisible characters refused.
#include "base/json.h"
#include "model/personal_details.h"
#include "model/profile_fields.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const QString astral = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units, one code point

TEST(ProfileRules, DisplayNameRule)
{
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"64 astral code points", repeated(astral, 64), true},
        {"65 astral code points", repeated(astral, 65), false},
        {"blanks around are trimmed", QStringLiteral("  Ann  "), true},
        {"empty", QString(), false},
        {"only blanks", QStringLiteral("   "), false},
        {"zero-width space", QStringLiteral("An\u200Bn"), false},
        {"right-to-left override", QStringLiteral("Ann\u202E"), false},
        {"a trailing line feed is trimmed away", QStringLiteral("Ann\n"), true},
        {"a line feed inside", QStringLiteral("An\nn"), false},
        {"byte-order mark", QStringLiteral("\uFEFFAnn"), false},
        {"isolate", QStringLiteral("Ann\u2066"), false},
        {"C1 control", QStringLiteral("Ann\u0085x"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(validIdentityName(c.text), c.valid) << c.name;
}

TEST(ProfileRules, SignatureRule)
{
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"160 code points", repeated(astral, 160), true},
        {"161 code points", repeated(astral, 161), false},
        {"blanks around do not count", QStringLiteral("  ") + repeated(QStringLiteral("a"), 160) + QStringLiteral("  "), true},
        {"empty", QString(), true},
        {"zero-width space", QStringLiteral("hi\u200B"), false},
        {"right-to-left override", QStringLiteral("\u202Ehi"), false},
        {"a trailing line feed", QStringLiteral("hi\n"), false},
        {"byte-order mark", QStringLiteral("h\uFEFFi"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(validProfileSignature(c.text), c.valid) << c.name;
}

TEST(ProfileRules, PersonalDetailsValidity)
{
    struct Case {
        const char* name;
        PersonalDetails details;
        bool valid;
    };
    const Case cases[] = {
        {"empty", PersonalDetails{}, true},
        {"age 0", PersonalDetails{0, "", "", ""}, false},
        {"age 1", PersonalDetails{1, "", "", ""}, true},
        {"age 120", PersonalDetails{120, "", "", ""}, true},
        {"age 121", PersonalDetails{121, "", "", ""}, false},
        {"unknown gender", PersonalDetails{std::nullopt, "Male", "", ""}, false},
        {"all-blank country", PersonalDetails{std::nullopt, "other", "   ", ""}, true},
        {"country with a zero-width space", PersonalDetails{std::nullopt, "", "Ja\u200Bpan", ""}, false},
        {"city of 65 letters", PersonalDetails{std::nullopt, "", "Peru", QString(65, QLatin1Char('a'))}, false},
        {"full", PersonalDetails{30, "female", "Japan", "Osaka"}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.details.isValid(), c.valid) << c.name;
}

TEST(ProfileRules, PersonalDetailsJsonEdges)
{
    EXPECT_EQ(PersonalDetails::fromJson(parseJson(QByteArray(R"({"age":30.0})"))).age, std::nullopt);
    EXPECT_EQ(PersonalDetails::fromJson(parseJson(QByteArray(R"({"gender":"Male"})"))).gender, QString());
    EXPECT_EQ(PersonalDetails::fromJson(parseJson(QByteArray(R"([1,2])"))), PersonalDetails{});
    EXPECT_EQ(PersonalDetails::fromJson(parseJson(QByteArray(R"({"age":130})"))).age, 130); // range only in isValid
}

} // namespace
} // namespace kavo
