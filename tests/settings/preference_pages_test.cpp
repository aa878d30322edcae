// The appearance section, the preference detail page with its tabs of sides, and the chat details page
// with its results, its editors and its cards' values; the pickers are recording fakes in the home's
// view registry.
#include "home/home_views.h"
#include "home/v2_empty.h"
#include "settings/frontend_chat_details.h"
#include "settings/frontend_settings_screen.h"
#include "settings/preference_detail_screen.h"
#include "settings/v2_appearance.h"
#include "tests/settings/settings_pages_fixture.h"
#include "texts/local_text.h"
#include "verad/verad_filter_bar.h"

#include <QLabel>
#include <QTest>

namespace kavo::test {
namespace {

// What a picker fake was built for.
struct PickerCall {
    // The fake's name, which also becomes the text and part of the object name of its widget.
    QString picker;
    // Holds the conversation's id, except for the note editor, where the fake stores the contact's
    // note in this place.
    std::optional<QString> conversation = std::nullopt;
    // True is the outgoing side, false the incoming one, and no value means both sides or a picker
    // without sides.
    std::optional<bool> side = std::nullopt;
    bool wholeInterface = false;
    friend bool operator==(const PickerCall&, const PickerCall&) = default;
};

// Lets a failed comparison print readable calls: fonts for "bob" with side false prints as "fonts
// bob incoming", and a missing conversation prints as "-".
std::ostream& operator<<(std::ostream& out, const PickerCall& call)
{
    return out << call.picker.toStdString() << ' ' << call.conversation.value_or(QStringLiteral("-")).toStdString() << ' '
               << (call.side ? (*call.side ? "outgoing" : "incoming") : "both") << (call.wholeInterface ? " interface" : "");
}

class PreferencePagesTest : public SettingsPagesTest {
protected:
    // Every picker and editor a fake that records what it was built for.
    void registerFakes(AppState& state)
    {
        HomePersonalViews& views = HomeViews::of(state).personal;
        // Each registered view gets its own copy of this function, and all of them write to the
        // one pickers list. The order in that list is the order in which the page built its
        // pickers.
        const auto fake = [this](PickerCall call) -> QWidget* {
            pickers.push_back(call);
            auto* widget = new QLabel(call.picker);
            widget->setObjectName(QStringLiteral("fake-") + call.picker);
            return widget;
        };
        views.appearancePreview = [fake](const ScreenContext&) { return fake({QStringLiteral("preview")}); };
        views.modePicker = [fake](const ScreenContext&) { return fake({QStringLiteral("mode")}); };
        views.themePicker = [fake](const ScreenContext&) { return fake({QStringLiteral("theme")}); };
        // This picker takes a plain bool, so a bubble call always has a side; the font picker
        // below can also be asked for both sides.
        views.bubbleThemePicker = [fake](const ScreenContext&, const std::optional<QString>& id, bool outgoing) {
            return fake({QStringLiteral("bubbles"), id, outgoing});
        };
        views.fontPreferences = [fake](const ScreenContext&, const std::optional<QString>& id, std::optional<bool> side,
                                       bool wholeInterface) { return fake({QStringLiteral("fonts"), id, side, wholeInterface}); };
        views.conversationFontTargetsPage = [fake](const ScreenContext&, const QString& id) {
            return fake({QStringLiteral("font-targets"), id});
        };
        views.contactNoteSheet = [fake](const ScreenContext&, const Contact& contact) {
            return fake({QStringLiteral("note"), contact.note});
        };
        views.conversationBackgroundSheet = [fake](const ScreenContext&, const Contact& contact) {
            return fake({QStringLiteral("background"), contact.id});
        };
    }

    static Contact bob()
    {
        Contact contact;
        contact.id = QStringLiteral("bob");
        contact.username = QStringLiteral("bob");
        // The key must not be empty: the fake safety code in a later test gives no code for an
        // empty key.
        contact.publicKey = QStringLiteral("bob-key");
        return contact;
    }

    // The chat details of Bob pushed over the first route; result holds what the page closed with.
    FrontendChatDetails* showDetails(AppState& state)
    {
        // The details need a page below them, so that closing them leaves the navigator at depth
        // 1.
        showFirstRoute(state);
        // The result pointer and the context are passed as parameters, not captured. Parameters
        // are copied into the coroutine's frame, while captures would die with the temporary
        // lambda although the coroutine still waits for the page to close.
        fireAndForget(
            [](std::optional<std::optional<QString>>* result, ScreenContext context) -> QCoro::Task<void> {
                auto opening = openFrontendChatDetails(nullptr, context, bob());
                *result = co_await std::move(opening);
            }(&result, *context_),
            "the chat details");
        settle();
        return window_->findChild<FrontendChatDetails*>();
    }

    // Reads the English texts whatever language the state has at the moment.
    QString en(const char* key) const { return LocalText(AppLanguage::en).call(QString::fromLatin1(key)); }

    std::vector<PickerCall> pickers;
    // The two levels tell three cases apart: outer empty while the page is open, outer set with an
    // empty inner value when it closed without a result, and both set when a card closed it.
    std::optional<std::optional<QString>> result;

private:
};

TEST_F(PreferencePagesTest, TheAppearanceCardsShowTheCurrentChoicesAndOpenTheirPagesWithoutTabs)
{
    AppState& state = signedIn();
    registerFakes(state);
    // Set before the page is built, so no notification is needed here; the later change to light
    // needs one to reach the open card.
    state.appearance().appearanceMode = AppearanceMode::dark;
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return new FrontendSettingsScreen(c, V2SettingsSection::appearance); });
    ASSERT_NE(find<V2Appearance>(QStringLiteral("appearance-settings")), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("fake-preview")), nullptr);
    EXPECT_EQ(find(QStringLiteral("preference-theme"))->options().title, QStringLiteral("Theme"));
    EXPECT_EQ(find(QStringLiteral("preference-mode"))->options().title, QStringLiteral("Display mode"));
    EXPECT_EQ(find(QStringLiteral("preference-mode"))->options().detail, QStringLiteral("Dark"));
    EXPECT_EQ(find(QStringLiteral("preference-interface-fonts"))->options().detail, en("font_system"));
    EXPECT_EQ(find(QStringLiteral("preference-sounds"))->options().title, QStringLiteral("Sounds & ringtones"));
    EXPECT_FALSE(find(QStringLiteral("preference-sounds"))->options().detail);
    EXPECT_TRUE(find(QStringLiteral("preference-mode"))->chevronShown());

    state.appearance().appearanceMode = AppearanceMode::light;
    state.notifyFeatureChange(StateSlice::appearance);
    EXPECT_EQ(find(QStringLiteral("preference-mode"))->options().detail, QStringLiteral("Light"));

    struct Case {
        const char* card;
        PreferenceDetail detail;
        const char* title;
        PickerCall picker;
    };
    // The interface font is asked for with no conversation, the outgoing side and the
    // whole-interface flag. The theme and mode pickers get no arguments of this kind.
    for (const Case& c : {Case{"preference-theme", PreferenceDetail::theme, "Theme", {QStringLiteral("theme")}},
                          Case{"preference-mode", PreferenceDetail::mode, "Display mode", {QStringLiteral("mode")}},
                          Case{"preference-interface-fonts", PreferenceDetail::interfaceFonts, "Interface font",
                               {QStringLiteral("fonts"), std::nullopt, true, true}}}) {
        // Building the section has already recorded its preview, and the last case its picker.
        // After the clear, the comparison below proves that the tap built exactly one picker.
        pickers.clear();
        find(QString::fromLatin1(c.card))->tap();
        settle();
        auto* page = qobject_cast<PreferenceDetailScreen*>(navigator_->currentPage());
        ASSERT_NE(page, nullptr) << c.card;
        EXPECT_EQ(page->detail(), c.detail);
        EXPECT_EQ(page->title(), QString::fromUtf8(c.title));
        EXPECT_TRUE(page->tabSides().empty()) << "no conversation, no tabs";
        EXPECT_EQ(pickers, std::vector<PickerCall>{c.picker}) << c.card;
        // Returns to the section, whose next card the following case taps.
        navigator_->pop();
        settle();
    }
}

TEST_F(PreferencePagesTest, TabReachesEveryAppearanceCardAndEveryTabOfADetailPage)
{
    AppState& state = signedIn();
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return new FrontendSettingsScreen(c, V2SettingsSection::appearance); });
    // Keyboard focus needs an active window, and the activation is only in force once its events
    // have been handled.
    window_->activateWindow();
    QCoreApplication::processEvents();
    // Walks the focus chain with real Tab presses and notes each named widget once. Unnamed
    // widgets use up a press without being noted, so the number of presses leaves room beyond the
    // expected names.
    const auto reachedFrom = [](QWidget* start, int presses) {
        QStringList reached;
        start->setFocus();
        for (int i = 0; i < presses; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // Without a focus there is nothing to send the key to. The walk ends early, and the
            // checks then report the names it did not reach.
            if (!focus) break;
            if (!focus->objectName().isEmpty() && !reached.contains(focus->objectName())) reached << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return reached;
    };
    const QStringList cards = reachedFrom(find(QStringLiteral("preference-theme")), 6);
    for (const char* key : {"preference-theme", "preference-mode", "preference-interface-fonts", "preference-sounds"})
        EXPECT_TRUE(cards.contains(QString::fromLatin1(key))) << key << " in " << cards.join(u' ').toStdString();

    auto* page = show<PreferenceDetailScreen>(state, [](const ScreenContext& context) {
        return new PreferenceDetailScreen(context, PreferenceDetail::fonts, QStringLiteral("group:g1"), std::nullopt, true);
    });
    window_->activateWindow();
    QCoreApplication::processEvents();
    // A group's font has three tabs, and the walk begins at the first. No pickers are registered
    // here, so the tabs exist without them.
    const QStringList tabs = reachedFrom(page->tabBar()->chip(QStringLiteral("both")), 6);
    for (const char* key : {"style-both", "style-outgoing", "style-incoming"})
        EXPECT_TRUE(tabs.contains(QString::fromLatin1(key))) << key << " in " << tabs.join(u' ').toStdString();
}

TEST_F(PreferencePagesTest, TheInterfaceFontTitleIsItsOwnOnlyInChineseAndJapanese)
{
    struct Case {
        AppLanguage language;
        const char* title;
    };
    // Korean and Russian stand for the languages that fall back to the English title although they
    // have texts of their own elsewhere.
    for (const Case& c : {Case{AppLanguage::en, "Interface font"}, Case{AppLanguage::ko, "Interface font"},
                          Case{AppLanguage::ru, "Interface font"}, Case{AppLanguage::zh, "界面字体"},
                          Case{AppLanguage::ja, "画面のフォント"}})
        EXPECT_EQ(interfaceFontTitle(c.language), QString::fromUtf8(c.title));
}

TEST_F(PreferencePagesTest, TheDetailPageOffersOneTabPerSideOnlyForAConversationsBubblesOrFont)
{
    AppState& state = signedIn();
    registerFakes(state);
    const std::optional<QString> none;
    const std::optional<QString> group = QStringLiteral("group:g1");
    const std::optional<QString> contact = QStringLiteral("bob");
    struct Case {
        const char* name;
        PreferenceDetail detail;
        std::optional<QString> conversation;
        std::optional<bool> outgoing;
        // Only a request for tabs. The last two cases ask for them and get none: one has no
        // conversation, and the other has a detail without sides.
        bool tabs;
        QStringList tabKeys;
        std::vector<PickerCall> built;
    };
    const QString bubbles = QStringLiteral("bubbles");
    const QString fonts = QStringLiteral("fonts");
    // With tabs, bubbles give two sides and a font three, with "both" first. Without tabs the page
    // builds one picker: for the side it was given, as the received side in the third case, or for
    // the outgoing side when none was named for the program's bubbles.
    const std::vector<Case> cases{
        {"the chat details' bubbles", PreferenceDetail::bubbles, contact, std::nullopt, true,
         {QStringLiteral("style-outgoing"), QStringLiteral("style-incoming")},
         {{bubbles, contact, true}, {bubbles, contact, false}}},
        {"the group members' font", PreferenceDetail::fonts, group, std::nullopt, true,
         {QStringLiteral("style-both"), QStringLiteral("style-outgoing"), QStringLiteral("style-incoming")},
         {{fonts, group, std::nullopt}, {fonts, group, true}, {fonts, group, false}}},
        {"the font targets' received side", PreferenceDetail::fonts, contact, false, false, {}, {{fonts, contact, false}}},
        {"the whole program's bubbles", PreferenceDetail::bubbles, none, std::nullopt, true, {}, {{bubbles, none, true}}},
        {"a conversation's mode", PreferenceDetail::mode, contact, std::nullopt, true, {}, {{QStringLiteral("mode")}}},
    };
    for (const Case& c : cases) {
        pickers.clear();
        auto* page = show<PreferenceDetailScreen>(state, [&c](const ScreenContext& context) {
            return new PreferenceDetailScreen(context, c.detail, c.conversation, c.outgoing, c.tabs);
        });
        // No tab has been tapped yet, so the pickers of all tabs are built together with the page,
        // in the order of the tabs.
        EXPECT_EQ(pickers, c.built) << c.name;
        QStringList keys;
        // A page without tabs has no bar; keys then stays empty, which is what those cases expect.
        if (VeradFilterBar* bar = page->tabBar())
            for (const std::optional<bool> side : page->tabSides())
                keys << bar->chip(!side ? QStringLiteral("both") : *side ? QStringLiteral("outgoing") : QStringLiteral("incoming"))->objectName();
        EXPECT_EQ(keys, c.tabKeys) << c.name;
    }
}

TEST_F(PreferencePagesTest, ATabShowsItsSideAndWithoutAPickerThePageShowsTheEmptyStateUnderItsTitle)
{
    AppState& state = signedIn();
    auto* bare = show<PreferenceDetailScreen>(state, [](const ScreenContext& context) {
        return new PreferenceDetailScreen(context, PreferenceDetail::theme);
    });
    EXPECT_EQ(bare->title(), QStringLiteral("Theme"));
    // No picker is registered so far, and the page shows its empty state instead of failing.
    EXPECT_NE(qobject_cast<V2Empty*>(bare->currentBody()), nullptr);

    // Registered only now, so that the page above was built without pickers and the one below
    // finds them.
    registerFakes(state);
    auto* page = show<PreferenceDetailScreen>(state, [](const ScreenContext& context) {
        return new PreferenceDetailScreen(context, PreferenceDetail::fonts, QStringLiteral("bob"), std::nullopt, true);
    });
    EXPECT_EQ(page->currentBody()->objectName(), QStringLiteral("fake-fonts"));
    VeradFilterChip* received = page->tabBar()->chip(QStringLiteral("incoming"));
    EXPECT_EQ(received->text(), en("incomingStyle"));
    QTest::mouseClick(received, Qt::LeftButton);
    // The font fakes of all three sides carry the same name and text, so the side is read from the
    // selected chip; the body check after it shows that a picker is in place.
    EXPECT_EQ(page->tabBar()->selected(), QStringLiteral("incoming"));
    EXPECT_EQ(qobject_cast<QLabel*>(page->currentBody())->text(), QStringLiteral("fonts"));

    // Saving a new language has to change the title of the open page, with no separate
    // notification and no new page.
    state.saveConfig(state.config().copyWith(AppLanguage::de));
    EXPECT_EQ(page->title(), LocalText(AppLanguage::de).call(QStringLiteral("fontFamily")));
}

TEST_F(PreferencePagesTest, EachChatDetailsActionClosesThePageWithItsResult)
{
    AppState& state = signedIn();
    struct Case {
        const char* card;
        const char* result;
    };
    for (const Case& c : {Case{"chat-detail-safety-code", "safety"}, Case{"chat-detail-search", "search"},
                          Case{"chat-history-first", "first"}, Case{"chat-detail-clear", "clear"},
                          Case{"chat-detail-block", "block"}}) {
        // Cleared for each case, as the result of the last one would otherwise pass for this
        // one's.
        result.reset();
        ASSERT_NE(showDetails(state), nullptr);
        find(QString::fromLatin1(c.card))->tap();
        settle();
        ASSERT_TRUE(result.has_value()) << c.card;
        EXPECT_EQ(*result, std::optional<QString>(QString::fromLatin1(c.result)));
        EXPECT_EQ(navigator_->depth(), 1) << "the details page is closed";
    }
    // Closed with the back control: no result.
    result.reset();
    // A plain pop still ends the awaiting coroutine, so the outer value is set while the inner one
    // stays empty.
    showDetails(state);
    navigator_->pop();
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::nullopt);
}

TEST_F(PreferencePagesTest, TheNoteAndBackgroundCardsOpenEditorsAndKeepTheDetailsPage)
{
    AppState& state = signedIn();
    registerFakes(state);
    // The stored contact has a note, while the copy that opens the page has none. The card can
    // show the note only if the page looks the contact up in the book.
    Contact stored = bob();
    stored.note = QStringLiteral("met at the fair");
    state.contacts().contacts = {stored};
    FrontendChatDetails* details = showDetails(state);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(find(QStringLiteral("chat-detail-note"))->options().detail, QStringLiteral("met at the fair"));

    find(QStringLiteral("chat-detail-note"))->tap();
    settle();
    EXPECT_NE(window_->findChild<QWidget*>(QStringLiteral("chat-detail-editor")), nullptr);
    EXPECT_NE(window_->findChild<QWidget*>(QStringLiteral("fake-note")), nullptr);
    navigator_->pop();
    settle();
    find(QStringLiteral("chat-detail-background"))->tap();
    settle();
    // The background editor is still open here; the fonts card is found and tapped on the details
    // page beneath it. Two editors now lie on the stack, which is why two pops follow the
    // comparison.
    find(QStringLiteral("chat-detail-fonts"))->tap();
    settle();
    const std::vector<PickerCall> expected{{QStringLiteral("note"), QStringLiteral("met at the fair")},
                                           {QStringLiteral("background"), QStringLiteral("bob")},
                                           {QStringLiteral("font-targets"), QStringLiteral("bob")}};
    EXPECT_EQ(pickers, expected);
    navigator_->pop();
    settle();
    navigator_->pop();
    settle();
    find(QStringLiteral("chat-detail-bubbles"))->tap();
    settle();
    auto* bubbles = qobject_cast<PreferenceDetailScreen*>(navigator_->currentPage());
    ASSERT_NE(bubbles, nullptr);
    // For a single contact's bubbles the page opens with its two sides as tabs, so the details
    // page must pass both the conversation and the request for tabs.
    EXPECT_EQ(bubbles->tabSides().size(), 2u);
    navigator_->pop();
    settle();
    // No editor may end the details page: the coroutine still waits, and the same page object is
    // on top again.
    EXPECT_FALSE(result.has_value()) << "the details page stays open";
    EXPECT_EQ(navigator_->currentPage(), details);
}

TEST_F(PreferencePagesTest, ABackgroundChosenInItsEditorShowsOnTheDetailsCardWhenTheEditorCloses)
{
    AppState& state = signedIn();
    registerFakes(state);
    showDetails(state);
    EXPECT_EQ(find(QStringLiteral("chat-detail-background"))->options().detail, en("defaultBackground"));
    find(QStringLiteral("chat-detail-background"))->tap();
    settle();
    // The editor stores the picture without telling the state's listeners.
    state.chatBackgrounds().paths.insert(QStringLiteral("bob"), QStringLiteral("/pictures/bob.jpg"));
    // Closing the editor is the one event after the change, so the card must read the stored path
    // again at this moment.
    navigator_->pop();
    settle();
    EXPECT_EQ(find(QStringLiteral("chat-detail-background"))->options().detail, en("customBackground"));
}

TEST_F(PreferencePagesTest, TheCardsReadTheNoteBackgroundBubblesAndSafetyCodeOfTheState)
{
    AppState& state = signedIn();
    // Captured by reference, so changing it later changes what the action answers the page that is
    // already open.
    bool keyChanged = false;
    actions_->keyChangePending = [&keyChanged](const Contact& contact) { return keyChanged && contact.id == QStringLiteral("bob"); };
    actions_->safetyCodeWith = [](const QString& key, const QString& id) -> std::optional<QString> {
        if (key.isEmpty()) return std::nullopt;
        return QStringLiteral("12345 67890 for ") + id;
    };
    // The action gives the style's key; the card must turn "jade" into the shown name "Jade".
    actions_->bubbleStyleOf = [](const QString&) { return QStringLiteral("jade"); };
    showDetails(state);
    EXPECT_EQ(find(QStringLiteral("chat-detail-note"))->options().detail, std::nullopt);
    EXPECT_EQ(find(QStringLiteral("chat-detail-background"))->options().detail, en("defaultBackground"));
    EXPECT_EQ(find(QStringLiteral("chat-detail-bubbles"))->options().detail, QStringLiteral("Jade"));
    EXPECT_EQ(find(QStringLiteral("chat-history-first"))->options().title, QStringLiteral("Jump to first message"));
    const auto safety = [this] { return find(QStringLiteral("chat-detail-safety-code")); };
    // The code carries the id it was asked for, which proves that the page passed Bob's id and a
    // key that is not empty.
    EXPECT_EQ(safety()->options().detail, QStringLiteral("12345 67890 for bob"));
    EXPECT_FALSE(safety()->options().destructive);

    struct Case {
        bool keyChanged;
        bool ownMismatch;
        const char* text;
        bool destructive;
    };
    // A changed key of the contact goes before a mismatch of the user's own key: when both are
    // true, the card shows the contact's notice. Each warning replaces the code and marks the card
    // as destructive.
    for (const Case& c : {Case{false, true, "safetyOwnKeyMismatch", true}, Case{true, true, "safetyKeyChangedChatNotice", true},
                          Case{true, false, "safetyKeyChangedChatNotice", true}}) {
        keyChanged = c.keyChanged;
        state.keyNotices().ownKeyMismatch = c.ownMismatch;
        // Neither the captured flag nor the field tells the page anything by itself; this
        // notification makes the card read both.
        state.notifyFeatureChange(StateSlice::keyNotices);
        EXPECT_EQ(safety()->options().detail, en(c.text));
        EXPECT_EQ(safety()->options().destructive, c.destructive);
    }

    // The picture is stored without a notification. The language change that follows refreshes the
    // cards, so one check covers the new picture and the new language.
    state.chatBackgrounds().paths.insert(QStringLiteral("bob"), QStringLiteral("/pictures/bob.jpg"));
    state.saveConfig(state.config().copyWith(AppLanguage::ru));
    EXPECT_EQ(find(QStringLiteral("chat-detail-background"))->options().detail,
              LocalText(AppLanguage::ru).call(QStringLiteral("customBackground")));
    EXPECT_EQ(find(QStringLiteral("chat-history-first"))->options().title, QString::fromUtf8("В начало"));
}

TEST_F(PreferencePagesTest, OnALinkedComputerTheDetailsEndWithTheClearCard)
{
    AppState& state = signedIn();
    // The token marks the session as a linked computer. It is set before the page opens, because
    // the set of cards depends on it.
    state.session().token = meiLinkedToken();
    showDetails(state);
    EXPECT_EQ(find(QStringLiteral("chat-detail-block")), nullptr);
    VeradSettingsRow* clear = find(QStringLiteral("chat-detail-clear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->options().destructive);
    QList<VeradSettingsRow*> cards = window_->findChild<FrontendChatDetails*>()->findChildren<VeradSettingsRow*>();
    ASSERT_FALSE(cards.isEmpty());
    // The last card down the page is the clear card.
    VeradSettingsRow* lowest = cards.front();
    // findChildren does not promise the order on screen, and cards can have different parents.
    // Their heights are therefore compared from the window's origin, which is common to all.
    for (VeradSettingsRow* card : cards)
        if (card->mapTo(window_.get(), QPoint()).y() > lowest->mapTo(window_.get(), QPoint()).y()) lowest = card;
    EXPECT_EQ(lowest, clear);
}

TEST_F(PreferencePagesTest, TabReachesEveryCardOfTheChatDetails)
{
    AppState& state = signedIn();
    showDetails(state);
    window_->activateWindow();
    QCoreApplication::processEvents();
    QStringList reached;
    find(QStringLiteral("chat-detail-note"))->setFocus();
    // Twelve presses for nine cards leave room for other widgets in between. If the focus wraps
    // around, the contains check keeps a card from being listed twice.
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The short prefix covers both name groups, "chat-detail-" and "chat-history-", and skips
        // other controls of the page.
        if (focus->objectName().startsWith(QLatin1String("chat-")) && !reached.contains(focus->objectName()))
            reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    const QStringList expected{QStringLiteral("chat-detail-note"),       QStringLiteral("chat-detail-safety-code"),
                               QStringLiteral("chat-detail-search"),     QStringLiteral("chat-history-first"),
                               QStringLiteral("chat-detail-background"), QStringLiteral("chat-detail-bubbles"),
                               QStringLiteral("chat-detail-fonts"),      QStringLiteral("chat-detail-clear"),
                               QStringLiteral("chat-detail-block")};
    // Compares whole lists, so the test fails for a card that is missed and also for one reached
    // out of order.
    EXPECT_EQ(reached, expected);
}

} // namespace
} // namespace kavo::test
