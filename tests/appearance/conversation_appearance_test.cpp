// Each conversation's own style: its stored form, its reading at start, the two setters and the font
// functions of chat text.
#include "appearance/bubble_style.h"
#include "base/errors.h"
#include "tests/appearance/appearance_fixture.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class ConversationAppearance : public AppearanceStateTest {
protected:
    // The text must be in the preferences before started(), since init is the moment the styles
    // are read.
    AppState& startedWith(const QString& stylesText)
    {
        writePreferences([&stylesText](Preferences& p) { p.setString(QStringLiteral("conversationStylesV72"), stylesText); });
        return started();
    }
    [[nodiscard]] QString storedText() const
    {
        // The placeholder keeps a missing key apart from a stored empty text.
        return stored().getString(QStringLiteral("conversationStylesV72")).value_or(QStringLiteral("(none)"));
    }
};

TEST_F(ConversationAppearance, NothingStoredUsesTheAppWideFontOnEverySide)
{
    writePreferences([](Preferences& p) {
        p.setString(QStringLiteral("chatFontFamily"), QStringLiteral("serif"));
        p.setDouble(QStringLiteral("chatFontScale"), 1.3);
    });
    AppState& state = started();
    EXPECT_TRUE(ConversationStyles::of(state).keys().isEmpty());
    // The conversation's own style stays empty; the app-wide values appear only when
    // conversationFont() resolves the font, so a later change of the app-wide font can still reach
    // this conversation.
    EXPECT_EQ(conversationStyle(state, QStringLiteral("bob"), true), ConversationStyle{});
    EXPECT_EQ(conversationFont(state, QStringLiteral("bob"), false), (ConversationFont{QStringLiteral("serif"), 1.3}));
}

TEST_F(ConversationAppearance, TextThatIsNoObjectLoadsEmptyAndSilently)
{
    // Covers valid JSON of the wrong kind (an array, a string, a number) as well as text that does
    // not parse.
    for (const char* text : {"[{\"bubble\":\"rose\"}]", "not json {", "\"bob:out\"", "12"}) {
        SCOPED_TRACE(text);
        AppState& state = startedWith(QString::fromUtf8(text));
        EXPECT_TRUE(ConversationStyles::of(state).keys().isEmpty());
        EXPECT_TRUE(state.status().isEmpty());
        // Left as it is until a write replaces it.
        EXPECT_EQ(storedText(), QString::fromUtf8(text));
    }
}

TEST_F(ConversationAppearance, MembersAreReadByTheirTypes)
{
    AppState& state = startedWith(QStringLiteral(
        R"({"a:out":{"font":"comic","scale":3},"a:in":{"scale":0.5},"b:out":"rose",)"
        R"("c:in":{"bubble":"nonsense","font":7,"scale":"big"},"d:out":{"bubble":4,"font":"lora","scale":1}})"));
    // Scales are limited to 0.85 to 1.5, so 3 becomes 1.5 and 0.5 becomes 0.85. An unknown font
    // name turns into system, while a member of the wrong type, such as the font 7 or the scale
    // "big", counts as not set.
    EXPECT_EQ(conversationStyle(state, "a", true), (ConversationStyle{std::nullopt, QStringLiteral("system"), 1.5}));
    EXPECT_EQ(conversationStyle(state, "a", false), (ConversationStyle{std::nullopt, std::nullopt, 0.85}));
    EXPECT_EQ(conversationStyle(state, "b", true), ConversationStyle{});
    // A value that is not an object gives no record at all, so b:out is also missing from the keys
    // below.
    EXPECT_EQ(ConversationStyles::of(state).record(QStringLiteral("b:out")), nullptr);
    // An unknown name survives loading; it turns into jade only where a style is drawn.
    EXPECT_EQ(conversationStyle(state, "c", false), (ConversationStyle{QStringLiteral("nonsense"), std::nullopt, std::nullopt}));
    EXPECT_EQ(conversationStyle(state, "d", true), (ConversationStyle{std::nullopt, QStringLiteral("lora"), 1.0}));
    EXPECT_EQ(ConversationStyles::of(state).keys(), (QStringList{"a:out", "a:in", "c:in", "d:out"}));
}

TEST_F(ConversationAppearance, BubbleNamesAreNormalisedBySide)
{
    AppState& state = started();
    struct Case {
        const char* name;
        bool outgoing;
        const char* stored;
    };
    // Adaptive belongs to the received side, so setting it on the own side stores jade. Unknown
    // and empty names become jade already in the setter, whereas loading keeps them as they are.
    for (const Case c : {Case{"adaptive", true, "jade"}, Case{"adaptive", false, "adaptive"}, Case{"accent", true, "accent"},
                         Case{"accent", false, "accent"}, Case{"rose", false, "rose"}, Case{"velvet", true, "jade"},
                         Case{"", false, "jade"}}) {
        SCOPED_TRACE(std::string(c.name) + (c.outgoing ? " own" : " received"));
        runSync(setConversationStyle(state, QStringLiteral("bob"), c.outgoing, QString::fromUtf8(c.name)));
        EXPECT_EQ(conversationStyle(state, "bob", c.outgoing).bubble, QString::fromUtf8(c.stored));
    }
}

TEST_F(ConversationAppearance, TheStoredTextKeepsFirstInsertionOrderAndMemberOrder)
{
    AppState& state = started();
    runSync(setConversationFont(state, QStringLiteral("bob"), true, {std::nullopt, 1.15}));
    // The id contains a colon itself. The side is appended as the last part, giving group:g1:in,
    // so a key cannot be split at its first colon.
    runSync(setConversationStyle(state, QStringLiteral("group:g1"), false, QStringLiteral("pearl")));
    runSync(setConversationStyle(state, QStringLiteral("bob"), true, QStringLiteral("rose")));
    // An empty font still creates a record, written as {} in the text below.
    runSync(setConversationFont(state, QStringLiteral("ann"), false, {}));
    // Records keep the order in which they were first created, so the later bubble for bob does
    // not move bob:out. Members have a fixed order instead: bubble comes before scale although the
    // scale was set first.
    EXPECT_EQ(storedText(), QStringLiteral(R"({"bob:out":{"bubble":"rose","scale":1.15},"group:g1:in":{"bubble":"pearl"},"ann:in":{}})"));

    // The next start reads back what was written.
    AppState& again = started();
    EXPECT_EQ(conversationStyle(again, "bob", true), (ConversationStyle{QStringLiteral("rose"), std::nullopt, 1.15}));
    EXPECT_EQ(ConversationStyles::of(again).keys(), (QStringList{"bob:out", "group:g1:in", "ann:in"}));
}

TEST_F(ConversationAppearance, AFontForBothSidesKeepsEachSidesBubbleAndScaleWithOneNotice)
{
    AppState& state = startedWith(QStringLiteral(R"({"bob:in":{"bubble":"ocean","scale":1.3},"bob:out":{"bubble":"rose"}})"));
    QSignalSpy changes(&state, &AppState::changed);
    // Without a side the font goes to both, in one change with one signal. The missing scale means
    // "keep": the received side still has 1.3 and the own side still has none.
    runSync(setConversationFont(state, QStringLiteral("bob"), std::nullopt, {QStringLiteral("lora"), std::nullopt}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(conversationStyle(state, "bob", true), (ConversationStyle{QStringLiteral("rose"), QStringLiteral("lora"), std::nullopt}));
    EXPECT_EQ(conversationStyle(state, "bob", false), (ConversationStyle{QStringLiteral("ocean"), QStringLiteral("lora"), 1.3}));

    // A scale that is given but not a number is not the same as a missing one: it replaces 1.3
    // with 1.0. The unknown font becomes system, as it does on loading.
    runSync(setConversationFont(state, QStringLiteral("bob"), false, {QStringLiteral("comic"), std::numeric_limits<double>::quiet_NaN()}));
    EXPECT_EQ(conversationStyle(state, "bob", false), (ConversationStyle{QStringLiteral("ocean"), QStringLiteral("system"), 1.0}));
    // Neither side of ann had a record; both are created, and 9.0 is limited to 1.5.
    runSync(setConversationFont(state, QStringLiteral("ann"), std::nullopt, {std::nullopt, 9.0}));
    EXPECT_EQ(conversationStyle(state, "ann", true).scale, 1.5);
    EXPECT_EQ(conversationStyle(state, "ann", false).scale, 1.5);
}

TEST_F(ConversationAppearance, EachFontMemberFallsBackOnItsOwn)
{
    writePreferences([](Preferences& p) { p.setString(QStringLiteral("chatFontFamily"), QStringLiteral("mono")); });
    // Each side sets one member. The received side takes mono from the app-wide font and keeps its
    // own 1.3; the own side keeps exo and gets the scale 1.0, as no app-wide scale is stored.
    AppState& state = startedWith(QStringLiteral(R"({"bob:in":{"scale":1.3},"bob:out":{"font":"exo"}})"));
    EXPECT_EQ(conversationFont(state, "bob", false), (ConversationFont{QStringLiteral("mono"), 1.3}));
    EXPECT_EQ(conversationFont(state, "bob", true), (ConversationFont{QStringLiteral("exo"), 1.0}));
}

TEST_F(ConversationAppearance, ARefusedWriteFailsAfterTheMapChangedAndListenersHeard)
{
    AppState& state = started();
    // The spy is attached after the start, so the signals of init are not counted.
    QSignalSpy changes(&state, &AppState::changed);
    refuseWrites();
    // The setter changes the map and notifies before it writes. When the write fails the caller
    // gets the StateError, but the new style stays in memory and is not rolled back, so the screen
    // can be ahead of the file until a later write succeeds.
    EXPECT_THROW(runSync(setConversationStyle(state, QStringLiteral("bob"), true, QStringLiteral("rose"))), StateError);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(conversationStyle(state, "bob", true).bubble, QStringLiteral("rose"));
    EXPECT_THROW(runSync(setConversationFont(state, QStringLiteral("bob"), true, {QStringLiteral("lora"), std::nullopt})), StateError);
    EXPECT_EQ(conversationFont(state, "bob", true).family, QStringLiteral("lora"));
}

TEST_F(ConversationAppearance, TheBubbleRuleReadsTheConversationsStyles)
{
    AppState& state = startedWith(QStringLiteral(R"({"bob:out":{"bubble":"nonsense"},"bob:in":{"bubble":"accent"},"ann:in":{"bubble":"adaptive"}})"));
    EXPECT_EQ(bubbleStyleFor(state, nullptr, "bob", true).name, QStringLiteral("jade"));
    EXPECT_EQ(bubbleStyleFor(state, nullptr, "bob", false).name, QStringLiteral("accent"));
    EXPECT_EQ(bubbleStyleFor(state, nullptr, "ann", false).name, QStringLiteral("adaptive"));
    // A conversation without a record gets the default of its side: adaptive for received
    // messages, accent for own ones.
    EXPECT_EQ(bubbleStyleFor(state, nullptr, "cy", false).name, QStringLiteral("adaptive"));
    EXPECT_EQ(bubbleStyleFor(state, nullptr, "cy", true).name, QStringLiteral("accent"));
    const ConversationBubbleStyles port(state);
    EXPECT_EQ(port.namedStyle(QStringLiteral("tech")), QStringLiteral("tech"));
    // namedStyle() is not told a side, so it cannot allow adaptive and answers jade.
    EXPECT_EQ(port.namedStyle(QStringLiteral("adaptive")), QStringLiteral("jade"));
    EXPECT_EQ(port.conversationStyle(QStringLiteral("bob"), false), QStringLiteral("accent"));
}

TEST_F(ConversationAppearance, TheChatTextStyleOfAKeyAndScale)
{
    const VeradTextStyle mono = chatAppearanceTextStyle(QStringLiteral("mono"), 1.15, 0xFF112233);
    // The base size is 16: 16 × 1.15 = 18.4. The scale 9 below is first limited to 1.5, which
    // gives 24.
    EXPECT_DOUBLE_EQ(mono.size, 18.4);
    EXPECT_EQ(mono.family, QStringLiteral("monospace"));
    EXPECT_DOUBLE_EQ(mono.lineHeight / mono.size, 1.4);
    EXPECT_EQ(mono.letterSpacing, 0);
    EXPECT_EQ(mono.color, 0xFF112233u);
    const VeradTextStyle system = chatAppearanceTextStyle(QStringLiteral("system"), 9);
    EXPECT_DOUBLE_EQ(system.size, 24);
    EXPECT_EQ(system.family, std::nullopt);
    // An unknown font key gives no family, the same as system, so the text falls back to the
    // default font. A scale that is not a number counts as 1 and leaves the size at 16.
    EXPECT_EQ(chatAppearanceTextStyle(QStringLiteral("comic"), std::nan("")).family, std::nullopt);
    EXPECT_DOUBLE_EQ(chatAppearanceTextStyle(QStringLiteral("lora"), std::nan("")).size, 16);
}

} // namespace
} // namespace kavo::test
