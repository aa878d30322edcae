// The one-envelope limit: the arithmetic of one-to-one and group texts, the formatter's cuts on whole
// characters, and the texts of the limit and the composer, read once.
#include "conversation/chat_text_limit.h"
#include "conversation/conversation_text_table.h"

#include "base/errors.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The letter a takes one byte in UTF-8 and needs no JSON escape, so n letters weigh n bytes in
// both ways of counting used below.
QString letters(int n) { return QString(n, QLatin1Char('a')); }

TEST(ChatTextFits, OneToOneAndGroupBounds)
{
    EXPECT_EQ(chatReplyReserve(), 561);
    struct Case {
        const char* name;
        QString text;
        bool group;
        bool fits;
    };
    // The pairs stand on the two sides of a limit. One-to-one text counts plain UTF-8 bytes, up to
    // 24075. Group text counts as a JSON string whose length L may reach 16719, and L includes the
    // two enclosing quotes, so 16717 letters just fit. A quote or line feed costs two bytes and
    // this control character six: 8358 quotes give 8358 * 2 + 2 = 16718, and 2787 controls give
    // 2787 * 6 + 2 = 16724.
    const std::vector<Case> cases{
        {"24075 bytes", letters(24075), false, true},
        {"24076 bytes", letters(24076), false, false},
        {"two-byte letters at 24074", QString(12037, QChar(0xE9)), false, true},
        {"two-byte letters at 24076", QString(12038, QChar(0xE9)), false, false},
        {"group L 16719", letters(16717), true, true},
        {"group L 16720", letters(16718), true, false},
        {"group quotes L 16718", QString(8358, QLatin1Char('"')), true, true},
        {"group quotes L 16720", QString(8359, QLatin1Char('"')), true, false},
        {"group controls L 16718", QString(2786, QChar(0x01)), true, true},
        {"group controls L 16724", QString(2787, QChar(0x01)), true, false},
        {"group line feeds count two", QString(8358, QLatin1Char('\n')), true, true},
        {"one-to-one quotes count one", QString(24075, QLatin1Char('"')), false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(chatTextFits(c.text, c.group), c.fits) << c.name;
    // The terms follow the string: 2 for the enclosing quotes, then a 1, the quote 2, the
    // backslash 2, the line feed 2, the control character 6 and é 2 as UTF-8, which makes 17.
    EXPECT_EQ(chatJsonStringLength(QStringLiteral("a\"\\\n\x01é")), 2 + 1 + 2 + 2 + 2 + 6 + 2);
}

class FormatterTest : public ::testing::Test {
protected:
    // Each call makes a fresh formatter but they all add to the same counter, so limits is the sum
    // of the notices over the whole test.
    ChatEditValue format(const ChatEditValue& before, const ChatEditValue& after, bool group = false)
    {
        const ChatTextLimitFormatter formatter(group, [this] { ++limits; });
        return formatter.formatEditUpdate(before, after);
    }
    // The edit that types or pastes text at the end of the old text.
    ChatEditValue paste(const QString& old, const QString& inserted)
    {
        return format(ChatEditValue::caretAt(old, static_cast<int>(old.size())),
                      ChatEditValue::caretAt(old + inserted, static_cast<int>(old.size() + inserted.size())));
    }
    int limits = 0;
};

TEST_F(FormatterTest, AnEditThatFitsPassesWithoutANotice)
{
    // The selection 2 to 4 and the composing range 1 to 3 are unusual on purpose: the comparison
    // covers the whole value, so a formatter that reset either of them would fail here.
    const ChatEditValue after{QStringLiteral("hello"), 2, 4, 1, 3};
    EXPECT_EQ(format(ChatEditValue::caretAt("hell", 4), after), after);
    EXPECT_EQ(limits, 0);
}

TEST_F(FormatterTest, APasteIntoANearlyFullFieldKeepsTheLargestFittingPrefix)
{
    // 24070 letters leave 5 bytes, so of the nine pasted letters only bcdef stays. The caret moves
    // to the end of what was kept, 24075, and a cut edit has no composing range.
    const ChatEditValue shown = paste(letters(24070), QStringLiteral("bcdefghij"));
    EXPECT_EQ(shown.text, letters(24070) + "bcdef");
    EXPECT_EQ(shown.selectionStart, 24075);
    EXPECT_EQ(shown.selectionEnd, 24075);
    EXPECT_EQ(shown.composingStart, -1);
    EXPECT_EQ(limits, 1);
}

TEST_F(FormatterTest, APasteInTheMiddleKeepsTheTailAndPutsTheCaretAfterTheInsertion)
{
    // The tail is made of z and the head of a, so a cut taken from the tail instead of from the
    // insertion would show in the text. 12000 + 12070 bytes leave 5, hence five digits stay and
    // the caret lands at 12000 + 5.
    const QString old = letters(12000) + letters(12070).replace(QLatin1Char('a'), QLatin1Char('z'));
    const ChatEditValue before = ChatEditValue::caretAt(old, 12000);
    const QString inserted = QStringLiteral("0123456789");
    const ChatEditValue after = ChatEditValue::caretAt(old.left(12000) + inserted + old.mid(12000), 12010);
    const ChatEditValue shown = format(before, after);
    EXPECT_EQ(shown.text, old.left(12000) + "01234" + old.mid(12000));
    EXPECT_EQ(shown.selectionEnd, 12005);
    EXPECT_EQ(limits, 1);
}

TEST_F(FormatterTest, WhenNothingFitsTextAndCaretStay)
{
    // The field is exactly full, so the kept part of the insertion is empty and the result must
    // equal the old value, caret at 100 included. The notice is still given.
    const ChatEditValue before{letters(24075), 100, 100, -1, -1};
    ChatEditValue after = before;
    after.text.insert(100, QStringLiteral("x"));
    after.selectionStart = after.selectionEnd = 101;
    EXPECT_EQ(format(before, after), before);
    EXPECT_EQ(limits, 1);
}

TEST_F(FormatterTest, ClustersAreKeptOrDroppedWhole)
{
    const QString flag = QStringLiteral("🇩🇪");       // two regional indicators, 8 bytes
    const QString family = QStringLiteral("👨‍👩‍👧"); // joined by ZWJ, 18 bytes
    const QString face = QStringLiteral("😀");       // one surrogate pair, 4 bytes
    EXPECT_EQ(paste(letters(24067), flag + flag).text, letters(24067) + flag);
    EXPECT_EQ(paste(letters(24071), flag).text, letters(24071)) << "half a flag is never kept";
    EXPECT_EQ(paste(letters(24057), "x" + family).text, letters(24057) + "x");
    // The family fills the field exactly, 24057 + 18 = 24075, and passes without a notice. With
    // the x before it, one line up, it would end at 24076 and is dropped whole.
    EXPECT_EQ(paste(letters(24057), family).text, letters(24057) + family);
    EXPECT_EQ(paste(letters(24072), face).text, letters(24072));
    // The edit shares the high surrogate of the old face: the cut moves back before it, so the inserted run
    // is two whole faces, of which the first fits.
    const QString old = letters(24070) + face;
    // Both faces begin with the same high surrogate, so a comparison by code units would find
    // 24071 equal units and split a pair. Only 5 bytes are free after the letters, and each face
    // needs 4.
    const QString next = letters(24070) + QStringLiteral("😁") + face;
    const ChatEditValue shown = format(ChatEditValue::caretAt(old, 24070), ChatEditValue::caretAt(next, 24072));
    EXPECT_EQ(shown.text, letters(24070) + QStringLiteral("😁"));
    EXPECT_EQ(shown.selectionEnd, 24072);
    // Four of the five pastes above and the last edit were cut; the family that fitted exactly
    // gave no notice.
    EXPECT_EQ(limits, 5);
}

TEST_F(FormatterTest, DeletionsAndSameLengthReplacementsAlwaysPass)
{
    // The old text is already over the limit, as a program-set text may be. An edit that does not
    // make it longer must pass untouched, or the user could not shorten it.
    const QString tooLong = letters(30000);
    const ChatEditValue deleted = ChatEditValue::caretAt(tooLong.left(29999), 29999);
    EXPECT_EQ(format(ChatEditValue::caretAt(tooLong, 30000), deleted), deleted);
    const ChatEditValue replaced = ChatEditValue::caretAt(QString(tooLong).replace(0, 1, "b"), 1);
    EXPECT_EQ(format(ChatEditValue::caretAt(tooLong, 1), replaced), replaced);
    EXPECT_EQ(limits, 0);
}

TEST_F(FormatterTest, GroupTextsCountTheirEscapes)
{
    // The old text has L = 16718, one below the limit. The a alone would fit in the last byte, but
    // it comes after a quote that does not, and only a prefix of the insertion may be kept.
    const QString quotes(8358, QLatin1Char('"'));
    const ChatTextLimitFormatter formatter(true, [this] { ++limits; });
    const ChatEditValue shown = formatter.formatEditUpdate(ChatEditValue::caretAt(quotes, 8358),
                                                           ChatEditValue::caretAt(quotes + "\"a", 8360));
    EXPECT_EQ(shown.text, quotes) << "one more quote would need two bytes, and only one is left";
    EXPECT_EQ(limits, 1);
}

// The composer's table is read once for the conversation and the lower code that borrows from it: a text
// either gives shares its storage with the other's.
TEST(ChatLimitTexts, TheComposerTableIsReadOnceForTheConversationAndLowerCode)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::fr}) {
        const QString own = ChatComposerText(language).call(QStringLiteral("fileTooLarge"));
        const QString lower = composerText(language, QStringLiteral("fileTooLarge"));
        // Equal text comes first, because the next check compares addresses: QString copies share
        // one buffer until one is changed, so equal pointers mean both texts come from a single
        // reading of the table.
        ASSERT_EQ(own, lower);
        EXPECT_EQ(own.constData(), lower.constData()) << "read twice";
    }
}

TEST(ChatLimitTexts, NoticeAndComposerTableInTheLanguage)
{
    EXPECT_EQ(chatTextLimitNotice(AppLanguage::en), "This message is at the length limit. Send it in parts.");
    EXPECT_EQ(chatTextLimitNotice(AppLanguage::ja), "メッセージの長さの上限に達しました。分けて送信してください。");
    EXPECT_EQ(chatTextLimitNotice(AppLanguage::de), "Die Nachricht hat die maximale Länge erreicht. Bitte in Teilen senden.");
    EXPECT_EQ(ChatComposerText(AppLanguage::fr).call("fileTooLarge"), "Fichier trop volumineux (50 Mo maximum).");
    EXPECT_EQ(ChatComposerText(AppLanguage::ru).call("fileTooLarge"), "Файл слишком большой (максимум 50 МБ).");
    EXPECT_EQ(ChatComposerText(AppLanguage::en).call("files"), "Files");
    // A key left out of one language would show as an empty text, so each of these keys is looked
    // up in each language.
    for (const char* key : {"receiverUpdate", "fileTooLarge", "externalFileNotice", "files", "openFile", "fileUnavailable",
                            "emoji", "keyboard", "preview", "remove"})
        for (const AppLanguage language : allAppLanguages)
            EXPECT_FALSE(ChatComposerText(language).call(key).isEmpty()) << key;
}

TEST(ChatLimitTexts, FailureTextsBorrowTheComposerTable)
{
    const LocalText english(AppLanguage::en);
    // The English message of the error selects the text, so rewording it where it is thrown would
    // break the match with the localized text.
    EXPECT_EQ(english.error(ArgumentError("Receiver must update to support documents")),
              "Your contact needs to update KAVO before receiving files.");
    EXPECT_EQ(LocalText(AppLanguage::fr).error(ArgumentError("Encrypted document is too large")),
              "Fichier trop volumineux (50 Mo maximum).");
}

} // namespace
} // namespace kavo::test
