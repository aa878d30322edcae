// Choosing a text's plural form by the language's categories, and joining a list of names.
#include "texts/list_join.h"
#include "texts/plural_text.h"

#include <gtest/gtest.h>

using namespace kavo;

TEST(PluralText, EachLanguageChoosesItsForm)
{
    // The forms stand in one string, split by "|", in the order of the language's categories: one
    // and other for English, one, few and many for Russian.
    const QString two = QStringLiteral("{n} move|{n} moves");
    const QString russian = QStringLiteral("{n} ход|{n} хода|{n} ходов");
    // Russian goes by the last digits: 21 takes the first form and 102 the second, but 11 and 14
    // take the third. German 21 is plural, French 0 is singular, and -1 counts like 1. Japanese
    // and the unknown code "zz" have a single category, so they take the first form even of a text
    // with two.
    const struct {
        const char* code;
        QString text;
        std::int64_t count;
        const char* form;
    } cases[] = {
        {"en", two, 1, "{n} move"},      {"en", two, 0, "{n} moves"},      {"en", two, 2, "{n} moves"},
        {"en", two, -1, "{n} move"},     {"de", two, 21, "{n} moves"},     {"fr", two, 0, "{n} move"},
        {"pt", two, 1, "{n} move"},      {"fr", two, 2, "{n} moves"},      {"ru", russian, 1, "{n} ход"},
        {"ru", russian, 21, "{n} ход"},  {"ru", russian, 11, "{n} ходов"}, {"ru", russian, 3, "{n} хода"},
        {"ru", russian, 14, "{n} ходов"}, {"ru", russian, 25, "{n} ходов"}, {"ru", russian, 102, "{n} хода"},
        // A text with fewer forms than the language has: its last one.
        {"ru", two, 5, "{n} moves"},     {"ja", two, 1, "{n} move"},       {"zz", two, 1, "{n} move"},
        // A text of one form is that form.
        {"en", QStringLiteral("{n}手"), 1, "{n}手"},
    };
    // The chosen form keeps its {n}; putting the number in is the caller's step.
    for (const auto& c : cases)
        EXPECT_EQ(pluralForm(QString::fromLatin1(c.code), c.text, c.count), QString::fromUtf8(c.form)) << c.code << " " << c.count;
    EXPECT_EQ(pluralForm(AppLanguage::ru, russian, 2), QStringLiteral("{n} хода"));
}

TEST(PluralText, ACountNotKnownReadsInTheFormForMany)
{
    // Without a count the last form is taken, so no language is needed.
    EXPECT_EQ(pluralFormOfUnknownCount(QStringLiteral("{n} move|{n} moves")), QStringLiteral("{n} moves"));
    EXPECT_EQ(pluralFormOfUnknownCount(QStringLiteral("{n} ход|{n} хода|{n} ходов")), QStringLiteral("{n} ходов"));
    EXPECT_EQ(pluralFormOfUnknownCount(QStringLiteral("{n}手")), QStringLiteral("{n}手"));
}

TEST(ListJoin, EachLanguageJoinsNamesItsOwnWay)
{
    // The separator alone differs: a comma with a space, or "、" without one. No word for "and"
    // comes before the last name.
    const QStringList names{QStringLiteral("Mei"), QStringLiteral("Noor"), QStringLiteral("Ben")};
    EXPECT_EQ(joinedList(AppLanguage::en, names), QStringLiteral("Mei, Noor, Ben"));
    EXPECT_EQ(joinedList(AppLanguage::de, names), QStringLiteral("Mei, Noor, Ben"));
    EXPECT_EQ(joinedList(AppLanguage::ja, names), QStringLiteral("Mei、Noor、Ben"));
    EXPECT_EQ(joinedList(AppLanguage::zh, names), QStringLiteral("Mei、Noor、Ben"));
    // A single name gets no separator.
    EXPECT_EQ(joinedList(AppLanguage::ko, {QStringLiteral("Mei")}), QStringLiteral("Mei"));
}
