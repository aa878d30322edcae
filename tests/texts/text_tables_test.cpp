// The embedded text tables: every key has every column, the tables do not overlap, placeholders survive in
// every form, and the counted texts take the form of their count.
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "texts/plural_text.h"
#include "texts/text_tables.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace kavo;
using text_tables::tables;

namespace {

// Gives the placeholders of a text in sorted order, because a translation may put them in another
// order than English. Repeats are kept, so a form that drops one of two equal placeholders still
// differs.
QStringList placeholders(const QString& text)
{
    // Matches small letters between braces and nothing else: {count} is found, while a name with a
    // digit or a capital would go unseen. The pattern is static because the function runs for
    // every form of every key in every language.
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
    // The sizes are exact, so adding or removing a text means changing the number here as well.
    EXPECT_EQ(t.nine.size(), 110); // with the month and clock field names of the date and time dialogs
    // The supplements below must hold 186 keys, this number less "appName", so the two change
    // together.
    EXPECT_EQ(t.three.size(), 187);
    for (auto it = t.nine.cbegin(); it != t.nine.cend(); ++it) {
        // Each row has one column per language, and a short row would leave some language without
        // a text. ASSERT ends the test at the first such row.
        ASSERT_EQ(it->size(), 9) << it.key().toStdString();
        for (const QString& text : *it) EXPECT_FALSE(text.trimmed().isEmpty()) << it.key().toStdString();
        // A key may live in one table only. In both, the text shown would depend on which table is
        // looked at first.
        EXPECT_FALSE(t.three.contains(it.key())) << it.key().toStdString() << " is in both tables";
    }
    for (auto it = t.three.cbegin(); it != t.three.cend(); ++it) {
        ASSERT_EQ(it->size(), 3) << it.key().toStdString();
        for (const QString& text : *it) EXPECT_FALSE(text.trimmed().isEmpty()) << it.key().toStdString();
    }
    for (const AppLanguage language : allAppLanguages) {
        // The supplements have a slot for every language, found by languageIndex. The first three
        // stay empty because English, Japanese and Chinese have their columns in the
        // three-language table.
        const auto& supplement = t.supplements[static_cast<std::size_t>(languageIndex(language))];
        if (languageIndex(language) < 3) {
            EXPECT_TRUE(supplement.isEmpty());
            continue;
        }
        // Every three-language key but "appName", and nothing else.
        EXPECT_EQ(supplement.size(), 186) << appLanguageName(language).toStdString();
        // Together with the size and the loop below this fixes the exact set of keys: 186 entries,
        // not "appName", and each of the other 186 keys present. That leaves no room for a stray
        // one.
        EXPECT_FALSE(supplement.contains(QStringLiteral("appName")));
        for (auto it = t.three.cbegin(); it != t.three.cend(); ++it) {
            if (it.key() == u"appName") continue;
            // value gives an empty string for an absent key, so this one check catches both a
            // missing text and a blank one.
            EXPECT_FALSE(supplement.value(it.key()).trimmed().isEmpty())
                << appLanguageName(language).toStdString() << " lacks " << it.key().toStdString();
        }
    }
    // The loop runs over the text keys the error details lead to. One that no table holds would
    // reach the screen as its own name.
    for (const QString& key : t.errorDetails) EXPECT_TRUE(t.nine.contains(key) || t.three.contains(key)) << key.toStdString();
}

TEST(TextTables, EveryLanguageKeepsThePlaceholders)
{
    // This list has to be complete: the second half of the test lets no key outside it carry a
    // placeholder. A new text with one needs a row here.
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
    // Filled by the first loop and read by the second, so the loops cannot change places.
    QSet<QString> carriers;
    for (const auto& e : expected) {
        carriers << QString::fromLatin1(e.key);
        for (const AppLanguage language : allAppLanguages)
            EXPECT_TRUE(LocalText(language).call(QString::fromLatin1(e.key)).contains(QString::fromLatin1(e.placeholder)))
                << e.key << " in " << appLanguageName(language).toStdString();
    }
    for (const AppLanguage language : allAppLanguages) {
        const LocalText text(language);
        // The tables supply the keys and the English text, while call supplies the text of the
        // language. That way the supplements are compared too, though they are not walked
        // themselves.
        for (const auto* table : {&tables().nine, &tables().three})
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                // A counted text holds a form per plural category: each keeps the placeholders.
                const QStringList english = placeholders(it->front().section(u'|', 0, 0));
                // A Russian text with three forms is checked three times. If one form had lost its
                // {count}, the number would vanish for some counts only, which is easy to overlook
                // on screen.
                for (const QString& form : text.call(it.key()).split(u'|'))
                    EXPECT_EQ(placeholders(form), english) << it.key().toStdString();
                if (!carriers.contains(it.key())) {
                    EXPECT_TRUE(english.isEmpty()) << it.key().toStdString();
                }
            }
    }
}

// The messenger's counted texts read in each language's form for one and for more.
TEST(TextTables, TheCountedTextsTakeEachLanguagesFormForOneAndForMore)
{
    // The nine-language tables, else the linked-computer or the borrowed settings table.
    enum class Table { local, linked, settings };
    // Expected are the finished sentences, with the form chosen and the number filled in. Counts
    // such as 0, 11 and 21 are there because French and Russian treat them differently from
    // English.
    const struct {
        AppLanguage language;
        Table table;
        const char* key;
        int count;
        const char* shown;
    } cases[] = {
        {AppLanguage::en, Table::local, "historyResults", 1, "1 result"},
        {AppLanguage::en, Table::local, "historyResults", 2, "2 results"},
        {AppLanguage::de, Table::local, "historyResults", 1, "1 Ergebnis"},
        {AppLanguage::fr, Table::local, "historyResults", 0, "0 résultat"},
        {AppLanguage::es, Table::local, "historyResults", 1, "1 resultado"},
        {AppLanguage::pt, Table::local, "historyResults", 3, "3 resultados"},
        {AppLanguage::ru, Table::local, "historyResults", 21, "21 результат"},
        {AppLanguage::ru, Table::local, "historyResults", 3, "3 результата"},
        {AppLanguage::ru, Table::local, "historyResults", 11, "11 результатов"},
        {AppLanguage::ja, Table::local, "historyResults", 1, "1 件の結果"},
        {AppLanguage::en, Table::local, "newMessageNotificationBody", 1, "You have 1 new encrypted message."},
        {AppLanguage::en, Table::local, "newMessageNotificationBody", 2, "You have 2 new encrypted messages."},
        {AppLanguage::de, Table::local, "newMessageNotificationBody", 1, "Du hast 1 neue verschlüsselte Nachricht."},
        {AppLanguage::ru, Table::local, "newMessageNotificationBody", 5, "У вас 5 новых зашифрованных сообщений."},
        {AppLanguage::zh, Table::local, "newMessageNotificationBody", 1, "你有 1 条新的加密消息。"},
        {AppLanguage::en, Table::linked, "approvalCodeInvalid", 1, "The code is not right. 1 try left."},
        {AppLanguage::es, Table::linked, "approvalCodeInvalid", 1, "El código no es correcto. Queda 1 intento."},
        {AppLanguage::ru, Table::linked, "approvalCodeInvalid", 2, "Неверный код. Осталось 2 попытки."},
        {AppLanguage::en, Table::linked, "desktopTriesLeft", 1, "Wrong code entered on the phone. 1 try left."},
        {AppLanguage::de, Table::linked, "desktopTriesLeft", 3, "Auf dem Telefon wurde ein falscher Code eingegeben. Noch 3 Versuche."},
        {AppLanguage::en, Table::settings, "selectedCount", 1, "1 selected"},
        {AppLanguage::es, Table::settings, "selectedCount", 1, "1 seleccionado"},
        {AppLanguage::es, Table::settings, "selectedCount", 2, "2 seleccionados"},
        {AppLanguage::pt, Table::settings, "selectedCount", 1, "1 selecionada"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // The three lookups return the same kind of string, all forms joined by "|", so one line
        // below can handle them alike.
        const QString forms = c.table == Table::linked     ? linkedDeviceText(c.language, key)
                              : c.table == Table::settings ? settingsText(c.language, key)
                                                           : LocalText(c.language).call(key);
        // Russian with 21 picks the form for one and becomes "21 результат". The replacement works
        // on the returned copy, so the table keeps its placeholder for the next case.
        EXPECT_EQ(pluralForm(c.language, forms, c.count).replace(QStringLiteral("{count}"), QString::number(c.count)),
                  QString::fromUtf8(c.shown))
            << c.key << " in " << appLanguageName(c.language).toStdString() << " for " << c.count;
    }
}
