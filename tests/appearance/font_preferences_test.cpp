// The font settings section: which chip and row are marked, what a tap writes, and the side targets.
#include "appearance/chat_fonts.h"
#include "appearance/views/font_preferences.h"
#include "settings/verad_settings_row.h"
#include "tests/appearance/appearance_views_fixture.h"
#include "verad/verad_chat_font.h"
#include "verad/verad_filter_bar.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QSet>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Opens the font settings on stored preferences, taps rows and chips, and compares what is marked
// with what is stored. shown() writes the conversation styles, starts a signed-in state and builds
// the view. markedRows() and markedChips() then read the marks from the live widgets, while
// stored() and conversationFont() tell what a tap wrote. Taps on rows are followed by settle()
// before the results are read.
class ChatFonts : public AppearanceViewsTest {
protected:
    // Opens the section for the conversation "bob", or for the whole interface, in which case no
    // conversation is passed. A side of true reads the "bob:out" entry, false stands for "bob:in",
    // and nullopt edits both.
    FontPreferences* shown(const QString& styles, std::optional<bool> side, bool wholeInterface = false)
    {
        // The window of an earlier call goes first, so no old view is left while the preferences
        // and the state are replaced.
        window_.reset();
        // The styles are written before the state starts, so the view finds them from its first
        // reading on.
        writePreferences([&styles](Preferences& p) { p.setString(QStringLiteral("conversationStylesV72"), styles); });
        AppState& state = signedInStarted();
        return showView<FontPreferences>(state, 600, [side, wholeInterface](const ScreenContext& context) {
            return new FontPreferences(context, wholeInterface ? std::nullopt : std::optional<QString>(QStringLiteral("bob")), side,
                                       wholeInterface);
        });
    }
    // Walks the offered sizes, so the keys come in the order of chatFontSizes(). A chip that is
    // not found is skipped like an unmarked one, so an empty result alone does not prove that the
    // chips exist.
    [[nodiscard]] QStringList markedChips() const
    {
        QStringList keys;
        for (const double size : chatFontSizes())
            if (auto* chip = find<VeradFilterChip>(chatFontSizeKey(size)); chip && chip->isSelected()) keys << chip->objectName();
        return keys;
    }
    // Searches the widget tree and tells font rows from other settings rows by their name prefix.
    // A row whose checked option is unset counts as unmarked.
    [[nodiscard]] QStringList markedRows() const
    {
        QStringList keys;
        for (const VeradSettingsRow* row : window_->findChildren<VeradSettingsRow*>())
            if (row->objectName().startsWith(QStringLiteral("chat-font-")) && row->options().checked.value_or(false))
                keys << row->objectName();
        return keys;
    }
};

TEST_F(ChatFonts, EachEmbeddedFamilyResolvesToItsOwnFace)
{
    ASSERT_TRUE(registerChatFonts());
    // Registering again must report success too, since several places may ask for the fonts.
    EXPECT_TRUE(registerChatFonts());
    // Holds the advance of the same text in each family. Two families that fell back to one common
    // face would give the same width and leave fewer than five entries.
    QSet<qreal> widths;
    for (const char* key : {"nunito", "comfortaa", "exo", "lora", "jetbrains"}) {
        const QString family = *chatFontFamilyName(QString::fromLatin1(key));
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::families().contains(family));
        QFont font(family);
        font.setPixelSize(40);
        // QFontInfo reports the family really used, not the one asked for, so a silent
        // substitution fails here.
        EXPECT_EQ(QFontInfo(font).family(), family);
        widths.insert(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Aa")));
    }
    EXPECT_EQ(widths.size(), 5);
}

TEST_F(ChatFonts, SizesAreLabelledByRoundedPercentAndKeyedByTheirShortestForm)
{
    QStringList labels;
    QStringList keys;
    for (const double size : chatFontSizes()) {
        // The label needs rounding: 1.15 * 100 is slightly below 115 in binary floating point, and
        // cutting it off would give "114%".
        labels << chatFontSizeLabel(size);
        keys << chatFontSizeKey(size);
    }
    EXPECT_EQ(labels, (QStringList{"85%", "100%", "115%", "130%", "150%"}));
    EXPECT_EQ(keys, (QStringList{"chat-size-0.85", "chat-size-1.0", "chat-size-1.15", "chat-size-1.3", "chat-size-1.5"}));
}

TEST_F(ChatFonts, BothSidesMarkOnlyWhatTheSidesShareAndAFamilyGoesToBoth)
{
    // The two sides differ in both family and scale, so there is no shared value to mark.
    FontPreferences* fonts = shown(QStringLiteral(R"({"bob:out":{"font":"lora","scale":1.15},"bob:in":{"font":"serif","scale":1.0}})"),
                                   std::nullopt);
    EXPECT_TRUE(markedRows().isEmpty());
    EXPECT_TRUE(markedChips().isEmpty());
    // With differing sides the current family is the outgoing one, "lora" and not "serif".
    EXPECT_EQ(fonts->currentFamily(), QStringLiteral("lora"));

    find(QStringLiteral("chat-font-exo"))->tap();
    settle();
    EXPECT_EQ(markedRows(), QStringList{QStringLiteral("chat-font-exo")});
    // One tap without a side must change both entries, so each direction is read back on its own.
    EXPECT_EQ(conversationFont(context_->state, QStringLiteral("bob"), true).family, QStringLiteral("exo"));
    EXPECT_EQ(conversationFont(context_->state, QStringLiteral("bob"), false).family, QStringLiteral("exo"));
    tap<VeradFilterChip>(QStringLiteral("chat-size-1.3"));
    // The scales were 1.15 and 1.0 before; a chip is marked now only because both sides took 1.3.
    EXPECT_EQ(markedChips(), QStringList{QStringLiteral("chat-size-1.3")});
}

TEST_F(ChatFonts, AStoredScaleBetweenTheChipsMarksNoneAndPreviewsAsStored)
{
    // 1.2 lies between the chips 1.15 and 1.3. It must not be snapped to either, neither in the
    // marks nor in the preview.
    FontPreferences* fonts = shown(QStringLiteral(R"({"bob:out":{"scale":1.2}})"), true);
    EXPECT_TRUE(markedChips().isEmpty());
    EXPECT_DOUBLE_EQ(fonts->previewScale(), 1.2);
    // The stored style names no family, which counts as the system font.
    EXPECT_EQ(markedRows(), QStringList{QStringLiteral("chat-font-system")});
}

TEST_F(ChatFonts, TheInterfaceModeMarksAndWritesTheInterfaceValues)
{
    // Written before shown(), which adds the conversation styles; both sets of values must then
    // stand side by side in the store.
    writePreferences([](Preferences& p) {
        p.setString(QStringLiteral("interfaceFontFamily"), QStringLiteral("nunito"));
        p.setDouble(QStringLiteral("interfaceFontScale"), 1.15);
    });
    shown(QStringLiteral(R"({"bob:out":{"font":"lora"}})"), std::nullopt, true);
    EXPECT_EQ(markedRows(), QStringList{QStringLiteral("chat-font-nunito")});
    EXPECT_EQ(markedChips(), QStringList{QStringLiteral("chat-size-1.15")});
    find(QStringLiteral("chat-font-mono"))->tap();
    settle();
    tap<VeradFilterChip>(QStringLiteral("chat-size-0.85"));
    EXPECT_EQ(stored().getString(QStringLiteral("interfaceFontFamily")), QStringLiteral("mono"));
    EXPECT_EQ(stored().getDouble(QStringLiteral("interfaceFontScale")), 0.85);
    // The interface taps leave the conversation's own style alone: outgoing messages to "bob" stay
    // in "lora".
    EXPECT_EQ(conversationFont(context_->state, QStringLiteral("bob"), true).family, QStringLiteral("lora"));
}

TEST_F(ChatFonts, ARefusedWriteBecomesTheStatusTextAndTheChoiceStaysShown)
{
    shown(QStringLiteral("{}"), true);
    // Writes are refused only now, because shown() itself has to store the styles first.
    refuseWrites();
    find(QStringLiteral("chat-font-serif"))->tap();
    settle();
    EXPECT_FALSE(context_->state.status().isEmpty());
    // The mark follows the user's choice although the write failed; the failure shows in the
    // status text alone.
    EXPECT_EQ(markedRows(), QStringList{QStringLiteral("chat-font-serif")});
}

TEST_F(ChatFonts, TheTargetsPageOpensTheFontPageOfTheChosenSide)
{
    window_.reset();
    AppState& state = signedInStarted();
    // This page is another view than the one shown() builds, so the window, state and view are set
    // up here by hand.
    showView<ConversationFontTargetsPage>(state, 600, [](const ScreenContext& context) {
        return new ConversationFontTargetsPage(context, QStringLiteral("bob"));
    });
    for (const char* key : {"font-target-both", "font-target-outgoing", "font-target-incoming"})
        EXPECT_NE(find(QString::fromLatin1(key)), nullptr) << key;
    find(QStringLiteral("font-target-incoming"))->tap();
    settle();
    EXPECT_EQ(navigator_->currentPage()->objectName(), QStringLiteral("preference-detail-screen"));
}

} // namespace
} // namespace kavo::test
