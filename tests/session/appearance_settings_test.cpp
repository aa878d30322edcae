// The look-and-feel setters: normalised values, what is written and when listeners hear of it, and the
// bubble style rule.
#include "platform/preferences.h"
#include "session/appearance_settings.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/run_sync.h"

#include <QMap>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A style table of "jade", "accent" and "rose"; conversation styles set by the test.
struct FakeBubbleStyles final : BubbleStylePort {
    // A name outside the table comes back as "jade", so "unknown" and "gone" both turn into it.
    // "adaptive" is not in the table either, which matters for the bubble style rule tested last.
    QString namedStyle(const QString& name) const override
    {
        return QStringList{QStringLiteral("jade"), QStringLiteral("accent"), QStringLiteral("rose")}.contains(name)
                   ? name
                   : QStringLiteral("jade");
    }
    // The direction is part of the key, "p3/me" or "p3/them", so one conversation can have a style
    // for one side only. An absent key gives nullopt, which is different from a style with an
    // unknown name.
    std::optional<QString> conversationStyle(const QString& peerId, bool fromMe) const override
    {
        const auto found = styles.constFind(peerId + (fromMe ? QStringLiteral("/me") : QStringLiteral("/them")));
        if (found == styles.cend()) return std::nullopt;
        return *found;
    }
    QMap<QString, QString> styles;
};

class AppearanceTest : public AppStateTest {
protected:
    // Makes a new state over the same preferences file and puts new settings on it. Preferences a
    // test wants to find at the start must be written before this call, and references from an
    // earlier call are dead after it.
    AppState& started()
    {
        AppState& state = initialisedState();
        settings = std::make_unique<AppearanceSettings>(state, bubbles);
        return state;
    }
    // Opens the file anew each time, so it shows what has been written and not what the state
    // holds in memory.
    [[nodiscard]] Preferences stored() const { return Preferences(preferencesFile()); }

    std::shared_ptr<FakeBubbleStyles> bubbles = std::make_shared<FakeBubbleStyles>();
    std::unique_ptr<AppearanceSettings> settings;
};

TEST_F(AppearanceTest, FontsAreNormalisedAndNonFiniteScalesIgnored)
{
    AppState& state = started();
    settings->setChatFontScale(2.0);
    EXPECT_EQ(stored().getDouble(QStringLiteral("chatFontScale")), 1.5);
    // A comparison with NaN is false, so clamping by comparisons could let it through. The setter
    // has to leave the old value alone, and the 1.5 from the call above stays.
    settings->setChatFontScale(std::numeric_limits<double>::quiet_NaN());
    settings->setChatFontScale(std::numeric_limits<double>::infinity());
    EXPECT_EQ(state.appearance().chatFontScale, 1.5);

    settings->setChatFontFamily(QStringLiteral("comic"));
    EXPECT_EQ(stored().getString(QStringLiteral("chatFontFamily")), QStringLiteral("system"));
    settings->setChatFontFamily(QStringLiteral("lora"));
    EXPECT_EQ(state.appearance().chatFontFamily, QStringLiteral("lora"));

    // The chat font is "lora" by now, yet "system" is written: a call without a family does not
    // take over the chat font.
    settings->setInterfaceFont(std::nullopt, 1.2);
    EXPECT_EQ(stored().getString(QStringLiteral("interfaceFontFamily")), QStringLiteral("system"));
    EXPECT_EQ(stored().getDouble(QStringLiteral("interfaceFontScale")), 1.2);
    // The two parts are judged separately: the family is stored although the scale beside it is
    // unusable, and the scale keeps its 1.2.
    settings->setInterfaceFont(QStringLiteral("mono"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(stored().getString(QStringLiteral("interfaceFontFamily")), QStringLiteral("mono"));
    EXPECT_EQ(stored().getDouble(QStringLiteral("interfaceFontScale")), 1.2);
}

// The listener reads the file at the moment of the signal, with "-" for a key not yet written. The
// mode is signalled first and written afterwards, giving "- -". The account names are written
// first, so their signal already finds both keys: "mode names".
TEST_F(AppearanceTest, ListenersHearBeforeTheWriteExceptForAccountNames)
{
    AppState& state = started();
    QStringList heard;
    QObject::connect(&state, &AppState::changed, [&] {
        const Preferences now = stored();
        heard << QStringLiteral("%1 %2").arg(now.contains(QStringLiteral("appearanceMode")) ? "mode" : "-",
                                             now.contains(QStringLiteral("accountNamesVisible")) ? "names" : "-");
    });
    settings->setAppearanceMode(AppearanceMode::dark);
    settings->setAccountNamesVisible(false);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("- -"), QStringLiteral("mode names")}));
    EXPECT_EQ(stored().getString(QStringLiteral("appearanceMode")), QStringLiteral("dark"));

    settings->setAppVisualTheme(QStringLiteral("aurora"));
    // A later start reads every value back.
    AppState& again = started();
    EXPECT_EQ(again.appearance().appearanceMode, AppearanceMode::dark);
    EXPECT_FALSE(again.appearance().accountNamesVisible);
    EXPECT_EQ(again.appearance().visualThemeName, QStringLiteral("aurora"));
}

// What gets stored is the table's answer, not the caller's word, so an unknown name never reaches
// the file. Changing the global theme also leaves the theme of the single conversation p2 as it
// was.
TEST_F(AppearanceTest, BubbleThemeIsStoredByTheStyleTablesName)
{
    writePreferences([](Preferences& p) {
        p.setString(QStringLiteral("conversationBubbleThemes"), QStringLiteral(R"({"p2":"rose"})"));
    });
    AppState& state = started();
    settings->setBubbleTheme(QStringLiteral("unknown"));
    EXPECT_EQ(stored().getString(QStringLiteral("bubbleTheme")), QStringLiteral("jade"));
    settings->setBubbleTheme(QStringLiteral("accent"));
    EXPECT_EQ(state.appearance().bubbleTheme, QStringLiteral("accent"));
    EXPECT_EQ(stored().getString(QStringLiteral("conversationBubbleThemes")), QStringLiteral(R"({"p2":"rose"})"));
}

TEST_F(AppearanceTest, BubbleStyleOfAMessage)
{
    writePreferences([](Preferences& p) {
        p.setString(QStringLiteral("bubbleTheme"), QStringLiteral("accent"));
        p.setString(QStringLiteral("conversationBubbleThemes"), QStringLiteral(R"({"p2":"rose"})"));
    });
    started();
    // Entries can still be added after the start, because the settings share this object with the
    // test.
    bubbles->styles.insert(QStringLiteral("p3/me"), QStringLiteral("gone"));
    bubbles->styles.insert(QStringLiteral("p3/them"), QStringLiteral("rose"));
    bubbles->styles.insert(QStringLiteral("p4/them"), QStringLiteral("adaptive"));
    struct Case {
        const char* peer;
        bool fromMe;
        const char* style;
    };
    // For p3 the unknown "gone" goes through the table and becomes "jade"; it does not fall back
    // to the global "accent". For p4 "adaptive" comes back unchanged although the table would turn
    // it into "jade", so the rule has to pick it out before asking the table.
    const Case cases[] = {
        {"p1", false, "adaptive"}, // no style of its own: adaptive whatever the theme
        {"p1", true, "accent"},    // own messages follow the global theme
        {"p2", true, "rose"},      // unless the conversation's theme says otherwise
        {"p3", true, "jade"},      // an unknown own style falls back to the table's first
        {"p3", false, "rose"},
        {"p4", false, "adaptive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.peer) + (c.fromMe ? " own" : " received"));
        EXPECT_EQ(settings->bubbleStyleName(QString::fromLatin1(c.peer), c.fromMe), QString::fromLatin1(c.style));
    }
}

} // namespace
} // namespace kavo::test
