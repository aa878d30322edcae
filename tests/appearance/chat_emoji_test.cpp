// The quick emoji and their insertion at the caret.
#include "appearance/chat_emoji.h"
#include "appearance/verad_chat_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

TEST(ChatEmoji, TheSetHasThirtyTwoEntriesWithTheHeartAsTwoCodePoints)
{
    const QStringList& emoji = chatQuickEmoji();
    ASSERT_EQ(emoji.size(), 32);
    EXPECT_EQ(emoji.front(), QString::fromUcs4(U"\U0001F600", 1));
    // The heart is U+2764 followed by the variation selector U+FE0F, which asks for the coloured
    // form. Code that takes one code point per emoji would cut the selector off.
    EXPECT_EQ(emoji[22].toUcs4(), (QList<uint>{0x2764, 0xFE0F}));
    EXPECT_EQ(emoji.back(), QString::fromUcs4(U"\U0001F4AF", 1));
    for (int i = 0; i < emoji.size(); ++i)
        EXPECT_EQ(emoji[i].toUcs4().size(), i == 22 ? 2 : 1) << i;
}

TEST(ChatEmoji, InsertionReplacesTheSelectionOrAppends)
{
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);
    const QString heart = chatQuickEmoji()[22];
    struct Case {
        const char* name;
        ChatTextEdit field;
        QString inserted;
        ChatTextEdit expected;
    };
    // Positions count UTF-16 units, not characters. The grin is one code point stored as a
    // surrogate pair and the heart is two code points of one unit each, so both move the caret by
    // 2: replacing 4 to 7 in "see you soon" leaves it at 4 + 2 = 6, in whichever direction the
    // selection was made. A position of -1 or one past the end appends instead of being clamped: 1
    // to 9 in "hi" keeps the "i".
    const Case cases[] = {
        {"never focused", {QStringLiteral("hi"), -1, -1}, grin, {QStringLiteral("hi") + grin, 4, 4}},
        {"beyond the text", {QStringLiteral("hi"), 1, 9}, grin, {QStringLiteral("hi") + grin, 4, 4}},
        {"a caret inside", {QStringLiteral("hi"), 1, 1}, grin, {QStringLiteral("h") + grin + QStringLiteral("i"), 3, 3}},
        {"a selected word", {QStringLiteral("see you soon"), 4, 7}, grin, {QStringLiteral("see ") + grin + QStringLiteral(" soon"), 6, 6}},
        {"a backward selection", {QStringLiteral("see you soon"), 7, 4}, grin, {QStringLiteral("see ") + grin + QStringLiteral(" soon"), 6, 6}},
        {"the heart", {QStringLiteral("ok"), 2, 2}, heart, {QStringLiteral("ok") + heart, 4, 4}},
        {"an empty field", {QString(), 0, 0}, heart, {heart, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChatTextEdit result = insertChatEmoji(c.field, c.inserted);
        EXPECT_EQ(result.text, c.expected.text);
        EXPECT_EQ(result.selectionStart, c.expected.selectionStart);
        EXPECT_EQ(result.selectionEnd, c.expected.selectionEnd);
    }
}

TEST(ChatEmoji, TheChatTextsKeepTheirKeysAndAnUnknownKeyReadsAsItself)
{
    EXPECT_EQ(veradChatText(AppLanguage::en, QStringLiteral("searchHint")), QStringLiteral("Search chats and contacts"));
    EXPECT_EQ(veradChatText(AppLanguage::en, QStringLiteral("replyAuthorYou")), QStringLiteral("You"));
    // A missing key comes back unchanged, so a gap in the texts shows up as its key and not as an
    // empty label.
    EXPECT_EQ(veradChatText(AppLanguage::ja, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
}

} // namespace
} // namespace kavo::test
