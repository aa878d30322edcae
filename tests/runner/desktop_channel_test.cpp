// The desktop channel's dispatch and answers, and the shell state behind close and balloon clicks.
#include "runner/common/channel_messenger.h"
#include "runner/common/desktop_channel.h"
#include "runner/common/desktop_shell_state.h"

#include <gtest/gtest.h>

#include <vector>

using kavo::runner::answerDesktopCall;
using kavo::runner::ChannelCall;
using kavo::runner::ChannelValue;
using kavo::runner::DesktopLabels;
using kavo::runner::DesktopShellState;
using kavo::runner::StringArgumentOr;

namespace {

// Writes every action down as one line of text, in call order. Comparing the whole list then
// checks the action, its arguments and that nothing else was called.
class RecordingActions final : public kavo::runner::DesktopShellActions {
public:
    void notify(const std::string& title, const std::string& body, const std::string& conversationId,
                const std::string& messageId) override
    {
        calls.push_back("notify " + title + "|" + body + "|" + conversationId + "|" + messageId);
    }
    void flash() override { calls.push_back("flash"); }
    bool isForeground() override
    {
        // The question is recorded too, so a dispatch that asked for the window state needlessly
        // would show up in the list.
        calls.push_back("isForeground");
        return foreground;
    }
    void setCloseToTray(bool on) override { calls.push_back(on ? "closeToTray on" : "closeToTray off"); }
    void setLabels(const DesktopLabels& labels) override
    {
        calls.push_back("labels " + labels.tooltip + "|" + labels.open + "|" + labels.quit + "|" + labels.trayTitle +
                        "|" + labels.trayBody);
    }
    void showMainWindow() override { calls.push_back("show"); }
    void requestQuit() override { calls.push_back("quit"); }

    // Off by default, which is why the table below expects false for isForeground.
    bool foreground = false;
    std::vector<std::string> calls;
};

// Names the map type, so that the nested braces in the tables build a map and no other kind of
// value.
ChannelValue map(ChannelValue::Map entries) { return ChannelValue(std::move(entries)); }

} // namespace

TEST(StringArgumentOr, TextUnderTheKeyOrTheDefault)
{
    // Holds a text, a number and a null. The last two are present under their keys and still give
    // the default, just like a missing key.
    const ChannelValue arguments = map({{"title", "Hello"}, {"count", std::int32_t(3)}, {"none", ChannelValue()}});
    EXPECT_EQ(StringArgumentOr(arguments, "title", "Kavos"), "Hello");
    EXPECT_EQ(StringArgumentOr(arguments, "count", "Kavos"), "Kavos");
    EXPECT_EQ(StringArgumentOr(arguments, "none", "Kavos"), "Kavos");
    EXPECT_EQ(StringArgumentOr(arguments, "missing", "Kavos"), "Kavos");
    // Arguments that are no map at all have no keys, even if their own text equals the key.
    EXPECT_EQ(StringArgumentOr(ChannelValue("title"), "title", "Kavos"), "Kavos");
    EXPECT_EQ(StringArgumentOr(ChannelValue(), "title", ""), "");
    // An empty text is still a text, so it is returned and the default is not used.
    EXPECT_EQ(StringArgumentOr(map({{"title", ""}}), "title", "Kavos"), "");
}

TEST(DesktopChannel, EveryMethodDoesItsActionAndAnswers)
{
    const ChannelValue yes(true);
    const ChannelValue no(false);
    // Each row gives a call, its answer and the actions it causes. setCloseToTray answers with the
    // state it set, and only a boolean true turns it on: 1, the text "true" and null all turn it
    // off. Texts that are missing or of another type fall back one by one, so setLabels can keep
    // "Öffnen" while its neighbours take their defaults.
    const struct {
        const char* name;
        ChannelCall call;
        ChannelValue answer;
        std::vector<std::string> actions;
    } cases[] = {
        {"notify with every text",
         {"notify", map({{"title", "Ann"}, {"body", "Hi"}, {"conversation_id", "c1"}, {"message_id", "m1"}})},
         yes,
         {"notify Ann|Hi|c1|m1"}},
        {"notify without arguments", {"notify", {}}, yes, {"notify Kavos|||"}},
        {"notify with wrongly typed texts",
         {"notify", map({{"title", std::int32_t(1)}, {"body", true}, {"conversation_id", ChannelValue::List{}}})},
         yes,
         {"notify Kavos|||"}},
        {"flash", {"flash", {}}, yes, {"flash"}},
        {"isForeground", {"isForeground", {}}, no, {"isForeground"}},
        {"setCloseToTray true", {"setCloseToTray", true}, yes, {"closeToTray on"}},
        {"setCloseToTray false", {"setCloseToTray", false}, no, {"closeToTray off"}},
        {"setCloseToTray 1", {"setCloseToTray", std::int32_t(1)}, no, {"closeToTray off"}},
        {"setCloseToTray text", {"setCloseToTray", "true"}, no, {"closeToTray off"}},
        {"setCloseToTray null", {"setCloseToTray", {}}, no, {"closeToTray off"}},
        {"setLabels with every text",
         {"setLabels", map({{"tooltip", "T"}, {"open", "O"}, {"quit", "Q"}, {"tray_title", "TT"}, {"tray_body", "TB"}})},
         yes,
         {"labels T|O|Q|TT|TB"}},
        {"setLabels without arguments", {"setLabels", {}}, yes, {"labels Kavos|Open Kavos|Quit|Kavos|"}},
        {"setLabels with wrongly typed texts",
         {"setLabels", map({{"tooltip", 5.0}, {"open", "Öffnen"}, {"tray_body", std::int64_t(2)}})},
         yes,
         {"labels Kavos|Öffnen|Quit|Kavos|"}},
        {"version", {"version", "ignored"}, map({{"name", "2.12.5+127"}, {"build", std::int32_t(127)}}), {}},
        {"show", {"show", {}}, yes, {"show"}},
        {"quit", {"quit", {}}, yes, {"quit"}},
    };
    for (const auto& entry : cases) {
        // New for each row, so the recorded list belongs to this call alone.
        RecordingActions actions;
        const auto answer = answerDesktopCall(actions, entry.call);
        // The answer is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(answer.has_value()) << entry.name;
        EXPECT_EQ(*answer, entry.answer) << entry.name;
        EXPECT_EQ(actions.calls, entry.actions) << entry.name;
    }
}

TEST(DesktopChannel, VersionIsExactlyNameAndBuild)
{
    RecordingActions actions;
    const auto answer = answerDesktopCall(actions, {"version", {}});
    // Both conditions come first, because the reads after it need an answer that is a map.
    ASSERT_TRUE(answer && answer->isMap());
    // Together with the two lookups, the size rules out any further key.
    ASSERT_EQ(answer->asMap().size(), 2u);
    EXPECT_TRUE(answer->find("name")->isText());
    EXPECT_EQ(answer->find("name")->asText(), "2.12.5+127");
    // The width matters as well as the number: 127 sent as a 64-bit value would be another type on
    // the channel.
    EXPECT_TRUE(answer->find("build")->isInt32());
    EXPECT_EQ(answer->find("build")->asInt32(), 127);
}

TEST(DesktopChannel, IsForegroundAnswersTheWindowState)
{
    RecordingActions actions;
    actions.foreground = true;
    // An empty optional never equals a value, so this also fails if the call is not answered.
    EXPECT_EQ(answerDesktopCall(actions, {"isForeground", {}}), ChannelValue(true));
}

TEST(DesktopChannel, UnknownAndDifferentlyCasedNamesAreNotImplemented)
{
    // Names are compared exactly, without trimming or folding case. notificationClicked is in the
    // list because it travels the other way, from the runner to the application.
    for (const char* method : {"", "notifyAll", "Notify", "FLASH", "isforeground", "setclosetotray", "Version",
                               "notificationClicked", " show", "quit "}) {
        RecordingActions actions;
        // No value means not implemented, which is different from an answer that holds null.
        EXPECT_EQ(answerDesktopCall(actions, {method, {}}), std::nullopt) << method;
        EXPECT_TRUE(actions.calls.empty()) << method;
    }
}

TEST(DesktopChannel, NotificationClickedCarriesTheTwoIds)
{
    // The ids travel under the same keys that notify receives them with.
    const ChannelCall call = kavo::runner::notificationClickedCall("c1", "m1");
    EXPECT_EQ(call.method, "notificationClicked");
    EXPECT_EQ(call.arguments, map({{"conversation_id", "c1"}, {"message_id", "m1"}}));
}

TEST(DesktopShellState, CloseEndsTheProgramUntilCloseToTrayIsOn)
{
    DesktopShellState state;
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::close);
    state.setCloseToTray(true);
    // Only the first close with the setting on asks for the balloon; the next one just hides.
    // Turning the setting off makes closing end the program again.
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::hideWithBalloon);
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::hide);
    state.setCloseToTray(false);
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::close);
}

TEST(DesktopShellState, QuittingLetsTheCloseThroughForGood)
{
    DesktopShellState state;
    state.setCloseToTray(true);
    // Quitting outranks close to tray and is not used up by the first close, hence the two
    // requests.
    state.startQuitting();
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::close);
    EXPECT_EQ(state.closeRequested(), DesktopShellState::CloseAction::close);
}

TEST(DesktopShellState, MessageBalloonClickReportsItsIdsOnce)
{
    DesktopShellState state;
    // The ids are held until a click takes them, so a second click finds none.
    state.notified("c1", "m1");
    const auto clicked = state.balloonClicked();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->conversationId, "c1");
    EXPECT_EQ(clicked->messageId, "m1");
    EXPECT_FALSE(state.balloonClicked());

    // Without a conversation there is nothing to open, so the message id alone is not reported.
    state.notified("", "m2");
    EXPECT_FALSE(state.balloonClicked());
}

TEST(DesktopShellState, FirstHideForgetsTheLastMessageBalloon)
{
    DesktopShellState state;
    state.setCloseToTray(true);
    state.notified("c1", "m1");
    // This close shows a balloon of its own, so a later click belongs to that one and must not
    // open the earlier message.
    ASSERT_EQ(state.closeRequested(), DesktopShellState::CloseAction::hideWithBalloon);
    EXPECT_FALSE(state.balloonClicked());

    // Later hides keep it.
    state.notified("c2", "m2");
    // A plain hide shows no balloon, so the message's balloon is still the latest and its ids
    // stay.
    ASSERT_EQ(state.closeRequested(), DesktopShellState::CloseAction::hide);
    EXPECT_TRUE(state.balloonClicked());
}
