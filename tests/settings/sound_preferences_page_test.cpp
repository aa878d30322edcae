// The sounds page over a scripted sounds channel, and without a native side: the overview's values, the
// category pages' choices and previews, the custom message sound, one action at a time, the stops it owes
// and the appearance page's card that opens it.
#include "base/json.h"
#include "platform/sound_preferences.h"
#include "platform/sounds_channel.h"
#include "settings/sound_preferences_page.h"
#include "settings/sound_text.h"
#include "settings/v2_appearance.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "tests/platform/sounds_channel_fake.h"
#include "tests/settings/settings_pages_fixture.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The file name comes from the id, so harbor-7 gives harbor-7.ogg. Without a label the key is left
// out altogether, which is a different case from a label that is present but is no text, such as
// the number 7.
QVariantMap entry(const QString& id, const QVariant& label = {})
{
    QVariantMap map{{QStringLiteral("id"), id}, {QStringLiteral("filename"), QString(id + u".ogg")}};
    if (label.isValid()) map[QStringLiteral("label")] = label;
    return map;
}

class SoundPreferencesPageTest : public SettingsPagesTest {
protected:
    // Signed in with recorded push refreshes, over the fake channel (none: without a native side).
    AppState& signedInWith(std::shared_ptr<FakeSoundsChannel> channel)
    {
        AppState& state = signedIn();
        // This has to be set before a page is shown, since showing one already reads the channel.
        // A null pointer selects the channel that stands for a computer without a native side.
        state.devices().sounds = channel ? std::shared_ptr<SoundsChannel>(channel) : missingSoundsChannel();
        // Stands in for the real registration and only notes that it was asked for, so a test can
        // tell from the list whether the server would have been told.
        actions_->refreshPushRegistration = [this]() -> QCoro::Task<void> {
            calls << QStringLiteral("push refresh");
            co_return;
        };
        return state;
    }

    // No category shows the overview; an id such as message shows that category's own page.
    SoundPreferencesPage* showPage(AppState& state, std::optional<QString> category)
    {
        return show<SoundPreferencesPage>(state, [category](const ScreenContext& c) { return new SoundPreferencesPage(c, category); });
    }

    // Gives null when the row has no preview button, which the tests use to check that a sound
    // offers none. It searches the whole window, so an earlier page must be gone before its
    // successor is examined.
    [[nodiscard]] QAbstractButton* previewButton(const QString& id) const
    {
        return window_->findChild<QAbstractButton*>(QStringLiteral("sound-preview-") + id);
    }

    // Every test gets a new fixture and so a new channel. Tests that loop over cases replace it in
    // each pass, so that recorded calls and choices do not carry over.
    std::shared_ptr<FakeSoundsChannel> channel = std::make_shared<FakeSoundsChannel>();
};

TEST_F(SoundPreferencesPageTest, WithoutANativeSideTheErrorLineSaysWhatFailedAndEveryCategoryIsTheSystemDefault)
{
    AppState& state = signedIn();
    const QString reading = QStringLiteral("Couldn't read the sound settings of this computer.");
    SoundPreferencesPage* overview = showPage(state, std::nullopt);

    EXPECT_EQ(overview->errorText(), reading);
    EXPECT_EQ(find<VeradSettingsParagraph>(QStringLiteral("sound-error"))->text(), reading);
    for (const char* category : {"message", "audio", "video"})
        EXPECT_EQ(find(QStringLiteral("sound-category-") + QLatin1String(category))->options().detail,
                  QStringLiteral("System default"));

    // Destroys the overview, so the finds below can only meet the category page. The overview
    // pointer must not be used after this.
    window_.reset();
    SoundPreferencesPage* page = showPage(state, QStringLiteral("message"));
    EXPECT_TRUE(find(QStringLiteral("sound-option-default"))->options().checked.value_or(false));
    // Choosing and previewing fail and say which of them failed; the page stays usable.
    find(QStringLiteral("sound-option-chime"))->tap();
    settle();
    EXPECT_EQ(page->errorText(), QStringLiteral("Couldn't change the sound. Try again."));
    EXPECT_FALSE(page->busy());
    EXPECT_TRUE(calls.isEmpty());
    // The preview's message takes the place of the one left by the failed choice: the page holds
    // one error text at a time.
    previewButton(QStringLiteral("ripple"))->click();
    settle();
    EXPECT_EQ(page->errorText(), QStringLiteral("Couldn't play the sound."));
    // The failed choice has not moved the mark from the default row.
    EXPECT_TRUE(find(QStringLiteral("sound-option-default"))->options().checked.value_or(false));
}

TEST_F(SoundPreferencesPageTest, ChoosingASoundSetsItReadsAgainAndTellsTheServerWhilePushIsOn)
{
    for (const bool push : {true, false}) {
        SCOPED_TRACE(push ? "push on" : "push off");
        channel = std::make_shared<FakeSoundsChannel>();
        // The choice starts at chime, so the tap on ripple is a real change and the mark has a row
        // to leave.
        channel->choices[QStringLiteral("message")] = entry(QStringLiteral("chime"));
        AppState& state = signedInWith(channel);
        state.onboarding().pushNotificationsEnabled = push;
        showPage(state, QStringLiteral("message"));

        // The mark is an optional compared with a plain bool. An empty optional equals neither
        // true nor false, so each of the five rows must state its mark outright.
        for (const QString& id : {QStringLiteral("default"), QStringLiteral("chime"), QStringLiteral("ripple"), QStringLiteral("pulse"),
                                  QStringLiteral("silent")})
            EXPECT_EQ(find(QStringLiteral("sound-option-") + id)->options().checked, id == u"chime") << id.toStdString();
        find(QStringLiteral("sound-option-ripple"))->tap();
        settle();

        // The first get comes from opening the page. The tap then stops a preview that may be
        // playing, sets the sound and reads again, so the new mark rests on what the channel
        // reports and not just on the tap.
        EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("get"), QStringLiteral("stop"), QStringLiteral("set"), QStringLiteral("get")}));
        EXPECT_TRUE(find(QStringLiteral("sound-option-ripple"))->options().checked.value_or(false));
        // The fallback is true so that a row without a mark fails here, just as the fallback of
        // false makes it fail on the line above.
        EXPECT_FALSE(find(QStringLiteral("sound-option-chime"))->options().checked.value_or(true));
        // The registration is refreshed exactly once with push on, and not at all with push off,
        // although the sound is set in both cases.
        EXPECT_EQ(calls, push ? QStringList{QStringLiteral("push refresh")} : QStringList{});
        // This list belongs to the fixture and outlives the pass, unlike the channel's own list.
        calls.clear();
        window_.reset();
    }
}

TEST_F(SoundPreferencesPageTest, AFailedChoiceKeepsTheChoicesAndLeavesThePushRegistrationAlone)
{
    channel->choices[QStringLiteral("audio")] = entry(QStringLiteral("pulse"));
    // Only set fails, so the page still opens with the choices it read from the channel.
    channel->failingMethods << QStringLiteral("set");
    AppState& state = signedInWith(channel);
    SoundPreferencesPage* page = showPage(state, QStringLiteral("audio"));

    find(QStringLiteral("sound-option-chime"))->tap();
    settle();

    EXPECT_EQ(page->errorText(), QStringLiteral("Couldn't change the sound. Try again."));
    // After the failed set there is no second get: the page keeps the choices it already has,
    // which is why pulse is still marked below.
    EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("get"), QStringLiteral("stop"), QStringLiteral("set")}));
    EXPECT_TRUE(find(QStringLiteral("sound-option-pulse"))->options().checked.value_or(false));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SoundPreferencesPageTest, SilentHasNoPreviewAndAPreviewStopsFirst)
{
    AppState& state = signedInWith(channel);
    showPage(state, QStringLiteral("video"));

    // The silent row exists but has no button, as there is nothing to hear.
    EXPECT_EQ(previewButton(QStringLiteral("silent")), nullptr);
    for (const char* id : {"default", "chime", "ripple", "pulse"}) {
        QAbstractButton* button = previewButton(QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->toolTip(), QStringLiteral("Preview sound"));
        EXPECT_EQ(button->size(), QSize(40, 40));
    }
    // The video page has no custom row.
    EXPECT_EQ(find(QStringLiteral("sound-custom")), nullptr);
    previewButton(QStringLiteral("pulse"))->click();
    settle();
    // The stop is sent even though nothing was playing, so one preview cannot sound over another.
    EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("get"), QStringLiteral("stop"), QStringLiteral("preview")}));
}

TEST_F(SoundPreferencesPageTest, TheCustomRowFollowsTheMessageSound)
{
    struct Case {
        const char* name;
        QVariantMap message;
        const char* value; // the message category's value and, for a custom sound, the custom row's detail
        bool custom;
    };
    // Only a label that is text is shown. A missing label and the number 7 both fall back to
    // Custom, so the number never appears as a name. An id that is built in, such as chime, takes
    // its name from the app's own texts and leaves the custom row unused.
    const Case cases[] = {
        {"custom with a label", entry(QStringLiteral("harbor-7"), QStringLiteral("Harbor bells")), "Harbor bells", true},
        {"custom without a label", entry(QStringLiteral("harbor-7")), "Custom", true},
        {"custom with a label that is no text", entry(QStringLiteral("harbor-7"), 7), "Custom", true},
        {"built-in", entry(QStringLiteral("chime")), "Chime", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel = std::make_shared<FakeSoundsChannel>();
        channel->choices[QStringLiteral("message")] = c.message;
        AppState& state = signedInWith(channel);

        showPage(state, std::nullopt);
        EXPECT_EQ(find(QStringLiteral("sound-category-message"))->options().detail, QString::fromLatin1(c.value));
        window_.reset();
        // Cleared after the window is gone, so that neither the overview's read nor anything sent
        // by its closing is counted for the page shown next.
        channel->calls.clear();

        showPage(state, QStringLiteral("message"));
        VeradSettingsRow* custom = find(QStringLiteral("sound-custom"));
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->options().title, QStringLiteral("Custom"));
        // With a custom sound the row names it; otherwise the row tells the limits for one.
        EXPECT_EQ(custom->options().detail, c.custom ? QString::fromLatin1(c.value) : QStringLiteral("Audio up to 29 seconds, 8 MB"));
        // The chevron and the preview button exclude each other: the row has the chevron while no
        // custom sound is set and the button once there is one.
        EXPECT_EQ(custom->chevronShown(), !c.custom);
        EXPECT_EQ(previewButton(QStringLiteral("custom")) != nullptr, c.custom);
        // No built-in row is checked for a custom sound.
        EXPECT_EQ(find(QStringLiteral("sound-option-chime"))->options().checked, !c.custom);
        // Tapping it only stops a playing preview.
        custom->tap();
        settle();
        // The get belongs to opening the page and the stop to the tap. There is no set, so tapping
        // the row leaves the chosen sound as it was.
        EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("get"), QStringLiteral("stop")}));
        if (c.custom) {
            previewButton(QStringLiteral("custom"))->click();
            settle();
            // Skips the get and the stop checked above, leaving just what the preview button sent.
            EXPECT_EQ(channel->calls.mid(2), (QStringList{QStringLiteral("stop"), QStringLiteral("preview")}));
        }
        window_.reset();
    }
}

TEST_F(SoundPreferencesPageTest, WhileAChoiceIsSavedEverythingWaitsAndASecondTapDoesNothing)
{
    // The fake keeps set waiting until the hold is opened, so settle() returns with the choice
    // still under way and the busy state can be examined.
    channel->heldMethod = QStringLiteral("set");
    AppState& state = signedInWith(channel);
    SoundPreferencesPage* page = showPage(state, QStringLiteral("message"));

    find(QStringLiteral("sound-option-pulse"))->tap();
    settle();
    ASSERT_TRUE(page->busy());
    for (const QString& id : builtInSoundIds()) EXPECT_FALSE(find(QStringLiteral("sound-option-") + id)->pressable()) << id.toStdString();
    // The silent sound is left out, since its row has no preview button to look up.
    for (const char* id : {"default", "chime", "ripple", "pulse"}) EXPECT_FALSE(previewButton(QString::fromLatin1(id))->isEnabled()) << id;
    EXPECT_FALSE(find(QStringLiteral("sound-custom"))->pressable());
    // Both are pressed in spite of being disabled. The list of calls must stay at get, stop and
    // set, which shows that the second action is dropped and not kept for later.
    find(QStringLiteral("sound-option-chime"))->tap();
    previewButton(QStringLiteral("chime"))->click();
    settle();
    EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("get"), QStringLiteral("stop"), QStringLiteral("set")}));

    // Lets the waiting set finish. The rows and buttons must come back to life, with pulse as the
    // marked sound.
    channel->hold.open();
    settle();
    EXPECT_FALSE(page->busy());
    EXPECT_TRUE(find(QStringLiteral("sound-option-chime"))->pressable());
    EXPECT_TRUE(previewButton(QStringLiteral("chime"))->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("sound-option-pulse"))->options().checked.value_or(false));
}

TEST_F(SoundPreferencesPageTest, ChoicesWaitDuringACallAndWhenTheSessionOrTheFrontIsGone)
{
    struct Case {
        const char* name;
        // The flag is passed by reference because the page asks for it through callInProgress:
        // setting it in a case changes the answer the page gets.
        std::function<void(AppState&, bool& calling)> change;
        bool rowsDisabled;
    };
    // The ringing call announces its change, so the page redraws its rows as disabled. The other
    // two alter the state without a notice, and their rows still look pressable; there the tap
    // itself has to check the session and the lock and do nothing.
    const Case cases[] = {
        {"a call rings", [](AppState& s, bool& calling) { calling = true; s.notifyFeatureChange(StateSlice::session); }, true},
        {"another account", [](AppState& s, bool&) { s.session().token = QStringLiteral("other-token"); }, false},
        {"locked", [](AppState& s, bool&) { s.lock().appLockEnabled = true; s.lock().unlocked = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel = std::make_shared<FakeSoundsChannel>();
        AppState& state = signedInWith(channel);
        bool calling = false;
        actions_->callInProgress = [&calling] { return calling; };
        SoundPreferencesPage* page = showPage(state, QStringLiteral("audio"));
        // The page binds itself to the session of its first check.
        EXPECT_TRUE(page->accessible());

        // The change comes only once the page is bound to the first token. A page bound afterwards
        // would take the other token for its own session, and the second case would prove nothing.
        c.change(state, calling);
        settle();
        EXPECT_EQ(page->calling(), calling);
        EXPECT_EQ(!find(QStringLiteral("sound-option-chime"))->pressable(), c.rowsDisabled);
        find(QStringLiteral("sound-option-chime"))->tap();
        previewButton(QStringLiteral("chime"))->click();
        settle();
        // Only the read from opening the page is there. A refused tap does not even send the stop
        // that otherwise comes before every choice and preview.
        EXPECT_EQ(channel->calls, QStringList{QStringLiteral("get")});
        window_.reset();
    }
}

TEST_F(SoundPreferencesPageTest, LeavingTheFrontAndClosingThePageStopThePreview)
{
    AppState& state = signedInWith(channel);
    showPage(state, QStringLiteral("message"));
    previewButton(QStringLiteral("chime"))->click();
    settle();
    // Drops the calls made by opening and previewing, so that only the stops owed from here on are
    // counted.
    channel->calls.clear();

    // Going out of sight passes through two states, inactive and then hidden, yet the page must
    // send one stop for both.
    state.updateLifecycleState(AppLifecycleState::inactive);
    state.updateLifecycleState(AppLifecycleState::hidden);
    settle();
    EXPECT_EQ(channel->calls, QStringList{QStringLiteral("stop")});

    state.updateLifecycleState(AppLifecycleState::resumed);
    // Closing owes a stop of its own, even after the one for leaving the front. Coming back with
    // resumed adds none, so the total is two.
    navigator_->pop();
    settle();
    window_.reset();
    // Runs what closing the page left in the event queue before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(channel->calls, (QStringList{QStringLiteral("stop"), QStringLiteral("stop")}));
}

TEST_F(SoundPreferencesPageTest, TheAppearanceCardOpensTheOverviewWhoseCardsOpenACategory)
{
    channel->choices[QStringLiteral("video")] = entry(QStringLiteral("pulse"));
    AppState& state = signedInWith(channel);
    show<V2Appearance>(state, [](const ScreenContext& c) { return new V2Appearance(c); });
    VeradSettingsRow* card = find(QStringLiteral("preference-sounds"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->options().title, QStringLiteral("Sounds & ringtones"));
    EXPECT_FALSE(card->options().detail);
    EXPECT_TRUE(card->chevronShown());

    card->tap();
    settle();
    auto* overview = qobject_cast<SoundPreferencesPage*>(navigator_->currentPage());
    ASSERT_NE(overview, nullptr);
    // An empty category is what tells the overview from a category page, as both are of the same
    // class.
    EXPECT_FALSE(overview->category());
    EXPECT_EQ(find(QStringLiteral("sound-category-video"))->options().title, QStringLiteral("Video call ringtone"));
    EXPECT_EQ(find(QStringLiteral("sound-category-video"))->options().detail, QStringLiteral("Pulse"));

    find(QStringLiteral("sound-category-video"))->tap();
    settle();
    auto* category = qobject_cast<SoundPreferencesPage*>(navigator_->currentPage());
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->category(), QStringLiteral("video"));
    // Searched inside the category page and not through the window, because the overview is still
    // alive beneath it.
    category->findChild<VeradSettingsRow*>(QStringLiteral("sound-option-ripple"))->tap();
    settle();
    // Returns to the same overview object, so the pointer taken earlier is still good. Its value
    // must have gone from Pulse to Ripple.
    navigator_->pop();
    settle();
    // Back on the overview, the choice is read again.
    EXPECT_EQ(overview->findChild<VeradSettingsRow*>(QStringLiteral("sound-category-video"))->options().detail, QStringLiteral("Ripple"));
}

TEST_F(SoundPreferencesPageTest, TheTextTableHasNineLanguagesForEveryKey)
{
    QFile file(QStringLiteral(":/texts/sound_text.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json table = parseJson(file.readAll());
    // A key added to or removed from the table has to be matched here.
    EXPECT_EQ(table.size(), 17u);
    for (auto it = table.begin(); it != table.end(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_EQ(it.value().size(), 9u);
        // A value that is no string becomes an empty one here, so wrong types fail in the same way
        // as blank texts.
        for (const Json& text : it.value()) EXPECT_FALSE(jsonString(text).value_or(QString()).isEmpty());
    }
    // Both arrays are indexed with languageIndex(), so their order must follow it. A language
    // added or moved there needs the same change in the two lists, or texts are compared with
    // those of another language.
    const QString sounds[] = {QStringLiteral("Sounds & ringtones"), QStringLiteral("サウンドと着信音"), QStringLiteral("声音与铃声"),
                              QStringLiteral("소리 및 벨소리"),        QStringLiteral("Sonidos y tonos"),  QStringLiteral("Sons et sonneries"),
                              QStringLiteral("Töne und Klingeltöne"), QStringLiteral("Sons e toques"),    QStringLiteral("Звуки и мелодии")};
    const QString limits[] = {QStringLiteral("Audio up to 29 seconds, 8 MB"), QStringLiteral("音声：29秒・8MBまで"),
                              QStringLiteral("音频最长 29 秒，最大 8MB"),         QStringLiteral("오디오: 최대 29초, 8MB"),
                              QStringLiteral("Audio: hasta 29 segundos, 8 MB"), QStringLiteral("Audio : 29 secondes, 8 Mo maximum"),
                              QStringLiteral("Audio: bis 29 Sekunden, 8 MB"),   QStringLiteral("Áudio: até 29 segundos, 8 MB"),
                              QStringLiteral("Аудио: до 29 секунд, 8 МБ")};
    for (const AppLanguage language : allAppLanguages) {
        EXPECT_EQ(soundText(language, QStringLiteral("sounds")), sounds[languageIndex(language)]);
        EXPECT_EQ(soundText(language, QStringLiteral("limit")), limits[languageIndex(language)]);
    }
    EXPECT_EQ(soundText(AppLanguage::en, QStringLiteral("systemMenu")), QStringLiteral("System ringtone picker"));
    // An unknown key comes back as it is, in any language asked for here, so a mistyped key shows
    // up as its own name and not as a blank.
    EXPECT_EQ(soundText(AppLanguage::ja, QStringLiteral("no-such-key")), QStringLiteral("no-such-key"));
}

} // namespace
} // namespace kavo::test
