// The embedded text tables: every key has every column, the tables do not overlap, placeholders survive.
#include "texts/local_text.h"
#include "texts/text_tables.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace kavo;
using text_tables::tables;

namespace {

QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{[a-z]+\\}"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured();
    found.sort();
    return found;
}

} // namespace

TEST(TextTables, HaveTheirKeysAndColumns)
{
    const auto& t = tables();
    EXPECT_EQ(t.nine.size(), 110); // with the month and clock field names of the date and time dialogs
    EXPECT_EQ(t.three.size(), 187);
    for (auto it = t.nine.cbegin(); it != t.nine.cend(); ++it) {
        ASSERT_EQ(it->size(), 9) << it.key().toStdString();
        for (const QString& text : *it) EXPECT_FALSE(text.trimmed().isEmpty()) << it.key().toStdString();
        EXPECT_FALSE(t.three.contains(it.key())) << it.key().toStdString() << " is in both tables";
    }
    for (auto it = t.three.cbegin(); it != t.three.cend(); ++it) {
        ASSERT_EQ(it->size(), 3) << it.key().toStdString();
        for (const QString& text : *it) EXPECT_FALSE(text.trimmed().isEmpty()) << it.key().toStdString();
    }
    for (const AppLanguage language : allAppLanguages) {
        const auto& supplement = t.supplements[static_cast<std::size_t>(languageIndex(language))];
        if (languageIndex(language) < 3) {
            EXPECT_TRUE(supplement.isEmpty());
            continue;
        }
        // Every three-language key but "appName", and nothing else.
        EXPECT_EQ(supplement.size(), 186) << appLanguageName(language).toStdString();
        EXPECT_FALSE(supplement.contains(QStringLiteral("appName")));
        for (auto it = t.three.cbegin(); it != t.three.cend(); ++it) {
            if (it.key() == u"appName") continue;
            EXPECT_FALSE(supplement.value(it.key()).trimmed().isEmpty())
                << appLanguageName(language).toStdString() << " lacks " << it.key().toStdString();
        }
    }
    for (const QString& key : t.errorDetails) EXPECT_TRUE(t.nine.contains(key) || t.three.contains(key)) << key.toStdString();
}

TEST(TextTables, EveryLanguageKeepsThePlaceholders)
{
    const struct {
        const char* key;
        const char* placeholder;
    } expected[] = {
        {"historyResults", "{count}"},        {"newEncryptedMessage", "{count}"},
        {"newEncryptedMessages", "{count}"},  {"newMessageNotificationBody", "{count}"},
        {"safetyKeyChangedExplain", "{name}"}, {"safetyCodeExplain", "{name}"},
        {"secondsValue", "{seconds}"},        {"minutesValue", "{minutes}"},
        {"hoursValue", "{hours}"},            {"readOnceCountdown", "{duration}"},
        {"appPasswordAttemptsLeft", "{count}"},
    };
    QSet<QString> carriers;
    for (const auto& e : expected) {
        carriers << QString::fromLatin1(e.key);
        for (const AppLanguage language : allAppLanguages)
            EXPECT_TRUE(LocalText(language).call(QString::fromLatin1(e.key)).contains(QString::fromLatin1(e.placeholder)))
                << e.key << " in " << appLanguageName(language).toStdString();
    }
    for (const AppLanguage language : allAppLanguages) {
        const LocalText text(language);
        for (const auto* table : {&tables().nine, &tables().three})
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                const QStringList found = placeholders(text.call(it.key()));
                EXPECT_EQ(found, placeholders(it->front())) << it.key().toStdString();
                if (!carriers.contains(it.key())) {
                    EXPECT_TRUE(found.isEmpty()) << it.key().toStdString();
                }
            }
    }
}
