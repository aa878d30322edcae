// The embedded emoji face: every text draws its emoji from it and keeps its own letters.
#include "appearance/chat_emoji.h"
#include "appearance/chat_fonts.h"
#include "appearance/emoji_font.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QMap>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// How many glyphs of the text each face draws, by the face's name in lower case (a fallback found through
// the platform may report it so).
QMap<QString, int> glyphsByFace(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QMap<QString, int> faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces[run.rawFont().familyName().toLower()] += int(run.glyphIndexes().size());
    return faces;
}

TEST(EmojiFont, EveryFamilyDrawsEmojiFromTheEmbeddedFace)
{
    ASSERT_TRUE(registerChatFonts());
    ASSERT_TRUE(registerEmojiFallback());
    ASSERT_TRUE(registerEmojiFallback()) << "a second call keeps the face";
    // Emoji the text faces lack (a face may draw others itself, in one colour).
    const QString thinking = QString::fromUcs4(U"\U0001F914", 1);
    QFont chat(QStringLiteral("KavoNunito"));
    QFont plain;
    for (const QFont& font : {plain, chat}) {
        const QMap<QString, int> faces = glyphsByFace(QStringLiteral("ok 12 ") + thinking, font);
        // Letters, spaces and digits keep their own face; only the emoji comes from the embedded one.
        EXPECT_EQ(faces.value(QStringLiteral("kavoemoji")), 1) << font.family().toStdString() << " " << faces.keys().join(u',').toStdString();
        EXPECT_EQ(faces.size(), 2) << font.family().toStdString();
    }
}

TEST(EmojiFont, TheFaceHoldsEveryQuickEmoji)
{
    ASSERT_TRUE(registerEmojiFallback());
    const QRawFont face = QRawFont::fromFont(QFont(QStringLiteral("KavoEmoji")));
    ASSERT_EQ(face.familyName(), u"KavoEmoji");
    for (const QString& emoji : chatQuickEmoji())
        EXPECT_TRUE(face.supportsCharacter(emoji.toUcs4().front())) << emoji.toStdString();
}

} // namespace
} // namespace kavo::test
