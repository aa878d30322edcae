// The status line keeps errors and progress and drops the success confirmations.
#include "session/status_line.h"
#include "texts/local_text.h"

#include <QSet>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Both loops walk the shared lists, so a new key or language is covered without a change here. The
// trace names the key but not the language.
TEST(StatusLine, EverySuccessKeyHasATextAndIsDroppedInEveryLanguage)
{
    for (AppLanguage language : allAppLanguages) {
        const LocalText texts(language);
        for (const QString& key : successConfirmationKeys()) {
            SCOPED_TRACE(key.toStdString());
            // A text equal to its own key counts as missing. ASSERT leaves the whole test at the
            // first such key, so the keys and languages after it are then not checked.
            ASSERT_NE(texts.call(key), key) << "no text";
            EXPECT_EQ(statusLineText(texts, texts.call(key)), QString());
        }
    }
}

TEST(StatusLine, ErrorsAndProgressStay)
{
    const LocalText texts(AppLanguage::en);
    const QString kept[] = {texts.call(QStringLiteral("offline")), texts.call(QStringLiteral("appPasswordWrong")),
                            QStringLiteral("Uploading 3 of 5")};
    for (const QString& text : kept) EXPECT_EQ(statusLineText(texts, text), text);
    // A confirmation in another language than the interface's is an ordinary text.
    const QString german = LocalText(AppLanguage::de).call(QStringLiteral("contactAccepted"));
    // The German text is compared with the English interface's confirmations, finds no match and
    // comes back unchanged.
    EXPECT_EQ(statusLineText(texts, german), german);
}

TEST(StatusLine, TheContactNoteConfirmationsAreThoseTheNoteOperationSets)
{
    const QStringList& keys = successConfirmationKeys();
    EXPECT_TRUE(keys.contains(QStringLiteral("contactNoteSaved")));
    EXPECT_TRUE(keys.contains(QStringLiteral("contactNoteCleared")));
    // A set drops repeats, so equal sizes mean that no key is listed twice.
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size());
}

} // namespace
} // namespace kavo::test
