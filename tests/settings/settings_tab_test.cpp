// The settings tab on the real home: the automatic profile detail, the very same detail navigator with its
// pages and typed text moving between the pane and the pushed page (once however many layouts ask), the
// switch of the pane, the backs at the root, the sign-out, and the settings home's rows, card and entrance.
#include "home/home_screen.h"
#include "session/app_state.h"
#include "settings/verad_profile_card.h"
#include "settings/verad_settings_destinations.h"
#include "settings/verad_settings_home.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_selection.h"
#include "settings/verad_settings_tab.h"
#include "settings/verad_settings_title.h"
#include "tests/session/app_state_fakes.h"
#include "tests/settings/settings_signed_in.h"
#include "texts/local_text.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_back_gesture.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// A destination page with a field to type into; it can push a sub-page with a field of its own.
class TypingPage final : public QWidget {
public:
    // Both children end up owned by the page: the field through its parent argument, the header
    // when the layout takes it in.
    explicit TypingPage(bool embedded) : field(new QLineEdit(this)), embedded(embedded)
    {
        setObjectName(QStringLiteral("typing-page"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new VeradPageHeader(QStringLiteral("Profile")));
        layout->addWidget(field);
    }
    QLineEdit* field;
    // Keeps the flag the settings passed to the page builder, so a test can tell whether a page
    // was built for the pane (true) or for a pushed route (false).
    bool embedded;
};

// Puts the real settings tab into the real home, with typing pages in place of the destinations'
// own. Animations run on the virtual clock and so move only when a test advances it, which lets a
// test stop in the middle of one.
class SettingsTabTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        driver_ = std::make_unique<VeradClockAnimationDriver>(clock, milliseconds(1));
    }
    void TearDown() override
    {
        // The widgets go first, while the driver, the clock and the state they were built on still
        // exist. The base's own teardown comes last.
        window_.reset();
        QCoreApplication::processEvents();
        driver_.reset();
        AppStateTest::TearDown();
    }

    AppState& signedIn()
    {
        AppState& state = signInMei(initialisedState());
        // The tab and page builders are set before open() creates the home, which gets its
        // settings tab through them. Every destination is given the same typing page, so the tests
        // depend on no real page.
        HomeViews::of(state).settingsTab = [](const ScreenContext& c) -> QWidget* { return new VeradSettingsTab(c); };
        for (auto& builder : VeradSettingsPages::of(state).builders)
            builder = [](const ScreenContext&, bool embedded) -> QWidget* { return new TypingPage(embedded); };
        return state;
    }

    // Builds the window from the outside in: theme scope, navigator, context, home. The size is
    // set before the window is shown, so its first visible layout already is the wide or narrow
    // one. Settings is selected only after that, and the tab is then looked up inside the home.
    VeradSettingsTab& open(AppState& state, QSize size)
    {
        window_ = std::make_unique<QWidget>();
        // The root's theme scope, as the program's window has it: it keeps the painted art between paints.
        new VeradThemeScope(window_.get(), std::make_shared<VeradAppTheme>(frontendV2ThemeFor(AppVisualTheme::verad, QString(), 1.0)),
                            clock);
        navigator_ = new VeradNavigator(window_.get());
        context_.emplace(ScreenContext{state, clock, *navigator_, {}});
        home_ = new HomeScreen(*context_);
        fireAndForget(navigator_->pushPage(home_, QStringLiteral("/")), "the home route");
        resize(size);
        window_->show();
        settle();
        home_->selectDestination(HomeScreen::settings);
        settle();
        auto* tab = home_->findChild<VeradSettingsTab*>();
        EXPECT_NE(tab, nullptr);
        return *tab;
    }

    // The navigator is in no layout, so it does not follow the window and gets its geometry by
    // hand. The call settles at the end; a test that needs several layouts before any frame runs
    // has to set the sizes itself.
    void resize(QSize size)
    {
        window_->resize(size);
        navigator_->setGeometry(QRect(QPoint(), size));
        settle();
    }

    // Lets the frames run and the home's tab transition end (on the virtual clock).
    void settle()
    {
        // Each round advances the clock by 200 ms, so one call passes 600 ms and outlasts the 280
        // ms switch of the pane. Tests that look into a running switch must not call it. It ends
        // transitions of the outer navigator only, not of the detail's.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            clock.advance(milliseconds(200));
            navigator_->finishTransition();
            VeradFrames::pump();
        }
        QCoreApplication::processEvents();
    }

    // Returns the typing page at the index among the navigator's direct children, or null when
    // there are fewer. Index 0 is used for the root page.
    static TypingPage* typing(VeradNavigator* nested, int index)
    {
        QList<TypingPage*> pages;
        for (QObject* child : nested->children())
            if (auto* page = dynamic_cast<TypingPage*>(child)) pages << page;
        return index < pages.size() ? pages[index] : nullptr;
    }

    // Pushes a sub-page inside the detail and types into both pages.
    QLineEdit* goDeeper(VeradSettingsTab& tab)
    {
        // The nested navigator's push is ended separately below, after settle(). The returned
        // field still belongs to the sub-page; tests hold on to it to see that the same widget,
        // with its text, survives a move.
        VeradNavigator* nested = tab.detailNavigator();
        typing(nested, 0)->field->setText(QStringLiteral("typed at the root"));
        auto* sub = new TypingPage(false);
        sub->field->setText(QStringLiteral("typed deeper"));
        fireAndForget(nested->pushPage(sub, QStringLiteral("sub")), "a sub-page");
        settle();
        nested->finishTransition();
        return sub->field;
    }

    VirtualClock& virtualClock() { return clock; }

    std::unique_ptr<QWidget> window_;
    // Belongs to window_, as do the pages inside it, so resetting the window also ends the life of
    // what this and home_ point to.
    VeradNavigator* navigator_ = nullptr;
    // Optional because it names the navigator and so can be filled only once that exists.
    std::optional<ScreenContext> context_;
    HomeScreen* home_ = nullptr;
    std::unique_ptr<VeradClockAnimationDriver> driver_;
};

// At 1100 px the tab shows list and detail side by side; at 520 px the detail has no room beside
// the list.
const QSize kWide{1100, 720};
const QSize kNarrow{520, 720};

TEST_F(SettingsTabTest, AWideWindowShowsTheProfileDetailWithoutATapAndHighlightsTheCard)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pane);
    EXPECT_EQ(tab.currentDestination(), VeradSettingsDestination::profile);
    // This flag separates a detail the tab opened by itself from one the user asked for. It
    // matters when the window narrows: the untouched automatic one is dropped below instead of
    // being pushed over the list.
    EXPECT_FALSE(tab.currentUserChosen());
    EXPECT_TRUE(tab.home()->profileCard()->selection()->selected());
    EXPECT_TRUE(typing(tab.detailNavigator(), 0)->embedded);
    // The detail's own root route carries the prefix kavos-settings-root:, while the route that
    // holds a pushed detail in the outer navigator starts with kavos-settings:. Later tests tell
    // the two navigators apart by these names.
    EXPECT_EQ(tab.detailNavigator()->routeNames(), QStringList{QStringLiteral("kavos-settings-root:profile")});
    EXPECT_TRUE(tab.detailPane()->isVisible());
    EXPECT_EQ(tab.detailPage()->parentWidget(), tab.detailPane());

    // Narrowing with only the automatic detail: the list alone.
    resize(kNarrow);
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::none);
    EXPECT_EQ(navigator_->depth(), 1);
    EXPECT_FALSE(tab.detailPane()->isVisible());
}

// No destination is tapped here. Unlike the bare automatic detail in the test before, this one has
// a sub-page and typed text, so narrowing moves it. The pointers kept at the start prove that the
// same widgets come back, not rebuilt copies.
TEST_F(SettingsTabTest, ResizingMovesTheVeryDetailWithItsSubPagesAndTypedTextOnceHoweverManyLayoutsAsk)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    QLineEdit* deeper = goDeeper(tab);
    QWidget* page = tab.detailPage();
    VeradNavigator* nested = tab.detailNavigator();
    QSignalSpy routes(navigator_, &VeradNavigator::routesChanged);

    // Done without the resize() helper, which would settle in between. Two layouts, at 520 and 510
    // px, have to ask for the move before any event runs, and the detail must still be pushed only
    // once.
    window_->resize(kNarrow);
    navigator_->setGeometry(QRect(QPoint(), kNarrow));
    window_->resize(kNarrow - QSize(10, 0));
    navigator_->setGeometry(QRect(QPoint(), kNarrow - QSize(10, 0)));
    QCoreApplication::processEvents();
    VeradFrames::pump();
    QCoreApplication::processEvents();
    // Shown at once, without a transition, with a way back from its root.
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pushed);
    // Checked before settle(), which would end a transition and so hide that one had been started.
    EXPECT_FALSE(navigator_->isTransitioning());
    settle();
    EXPECT_EQ(navigator_->routeNames(), (QStringList{"/", "kavos-settings:profile"}));
    // One signal for both narrow layouts. The two wide ones later add one more, which makes 2.
    EXPECT_EQ(routes.count(), 1);
    EXPECT_EQ(tab.detailPage(), page);
    EXPECT_EQ(tab.detailNavigator(), nested);
    // With the list hidden beneath, the detail's root has to offer a way back although its own
    // navigator has nothing below it. In the pane the flag is off again.
    EXPECT_TRUE(nested->rootImpliesDismissal());
    EXPECT_EQ(nested->routeNames(), (QStringList{"kavos-settings-root:profile", "sub"}));
    EXPECT_EQ(deeper->text(), QStringLiteral("typed deeper"));
    EXPECT_EQ(typing(nested, 0)->field->text(), QStringLiteral("typed at the root"));
    EXPECT_TRUE(page->isVisible());

    // The home is switched to chats while the detail lies over it. Widening has to bring settings
    // back to the front, or the detail would land in a pane nobody sees.
    home_->selectDestination(HomeScreen::chats);
    resize(kWide);
    resize(kWide + QSize(20, 0));
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pane);
    EXPECT_EQ(home_->destination(), HomeScreen::settings);
    EXPECT_EQ(navigator_->routeNames(), QStringList{"/"});
    EXPECT_EQ(routes.count(), 2);
    EXPECT_EQ(tab.detailPage(), page);
    EXPECT_EQ(tab.detailNavigator(), nested);
    EXPECT_FALSE(nested->rootImpliesDismissal());
    EXPECT_EQ(deeper->text(), QStringLiteral("typed deeper"));
    EXPECT_EQ(page->parentWidget(), tab.detailPane());
    EXPECT_TRUE(tab.currentUserChosen());
}

TEST_F(SettingsTabTest, OpeningTheShownDestinationPopsToItsRootAndAnotherSwitchesThePaneOver280Ms)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    goDeeper(tab);
    EXPECT_NE(tab.home()->row(VeradSettingsDestination::privacy), nullptr); // rows exist
    // Opening the destination that already shows builds no new page: the sub-page is popped, depth
    // 2 to 1, and the detail now counts as chosen by the user.
    tab.open(VeradSettingsDestination::profile);
    settle();
    EXPECT_EQ(tab.detailNavigator()->depth(), 1);
    EXPECT_TRUE(tab.currentUserChosen());

    QWidget* before = tab.detailPage();
    QTest::mouseClick(tab.home()->row(VeradSettingsDestination::privacy), Qt::LeftButton);
    EXPECT_TRUE(tab.switching());
    EXPECT_TRUE(tab.switchLayer()->isVisible());
    // The new destination and its page count as current from the start of the switch, while the
    // animation still runs.
    EXPECT_EQ(tab.currentDestination(), VeradSettingsDestination::privacy);
    EXPECT_NE(tab.detailPage(), before);
    // 279 ms is just short of the end and 279 + 2 = 281 ms just past it, which pins the length to
    // 280 ms. A settle() here would jump over both points.
    virtualClock().advance(milliseconds(279));
    EXPECT_TRUE(tab.switching());
    virtualClock().advance(milliseconds(2));
    EXPECT_FALSE(tab.switching());
    EXPECT_FALSE(tab.switchLayer()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(tab.home()->row(VeradSettingsDestination::privacy)->selection()->selected());
    EXPECT_FALSE(tab.home()->profileCard()->selection()->selected());
}

TEST_F(SettingsTabTest, ARootPageThatPopsItselfClosesThePushedDetailAndDoesNothingInThePane)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    // In the pane the root has nowhere to go, so pop reports false. A popUntil whose condition is
    // never met must stop at the root too, or the pane would be left empty.
    EXPECT_FALSE(tab.detailNavigator()->pop());
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pane);
    tab.detailNavigator()->popUntil([](const QString&) { return false; });
    EXPECT_EQ(tab.detailNavigator()->depth(), 1);

    resize(kNarrow);
    tab.open(VeradSettingsDestination::account);
    settle();
    ASSERT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pushed);
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-settings:account"));
    // The page was built for a pushed route this time, and its header shows a back button.
    EXPECT_FALSE(typing(tab.detailNavigator(), 0)->embedded);
    auto* header = tab.detailNavigator()->findChild<VeradPageHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->backButton()->isVisible());
    // The nested navigator is at its root, yet pop succeeds: it is passed on as closing the whole
    // detail, and the outer depth falls from 2 to 1.
    EXPECT_TRUE(tab.detailNavigator()->pop());
    settle();
    EXPECT_EQ(navigator_->depth(), 1);
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::none);
}

TEST_F(SettingsTabTest, EscapeGoesBackInsideTheDetailFirstThenClosesThePushedDetail)
{
    VeradSettingsTab& tab = open(signedIn(), kNarrow);
    tab.open(VeradSettingsDestination::privacy);
    settle();
    QLineEdit* deeper = goDeeper(tab);
    deeper->setFocus();
    // The key is sent to the focused text field, so typing in a page must not keep Escape from
    // working as back. The first press leaves the sub-page, the second, at the root, closes the
    // detail.
    QTest::keyClick(deeper, Qt::Key_Escape);
    settle();
    EXPECT_EQ(tab.detailNavigator()->depth(), 1);
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pushed);
    QWidget* root = typing(tab.detailNavigator(), 0)->field;
    root->setFocus();
    QTest::keyClick(root, Qt::Key_Escape);
    settle();
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::none);
    EXPECT_EQ(navigator_->depth(), 1);
}

TEST_F(SettingsTabTest, SigningOutClosesAPushedDetail)
{
    AppState& state = signedIn();
    VeradSettingsTab& tab = open(state, kNarrow);
    tab.open(VeradSettingsDestination::account);
    settle();
    ASSERT_EQ(navigator_->depth(), 2);
    // Only the token is cleared; the user stays set. A missing token alone has to close the detail
    // once the session change is announced.
    state.session().token.reset();
    state.notifyFeatureChange(StateSlice::session);
    settle();
    EXPECT_EQ(navigator_->depth(), 1);
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::none);
}

TEST_F(SettingsTabTest, NarrowedWhileAnotherDestinationShowsTheDetailWaitsInPlaceUntilSettingsIsBackOnTop)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    tab.open(VeradSettingsDestination::privacy);
    // Ends the pane's switch without moving the clock, so the resize below does not meet a
    // half-finished one.
    tab.finishSwitch();
    home_->selectDestination(HomeScreen::chats);
    settle();
    resize(kNarrow);
    // Chats is in front, so pushing now would cover it with a settings page. The detail stays
    // where it is, the outer depth stays 1, and the push follows when settings is selected again.
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::inPlace);
    EXPECT_EQ(navigator_->depth(), 1);
    home_->selectDestination(HomeScreen::settings);
    settle();
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pushed);
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-settings:privacy"));
}

TEST_F(SettingsTabTest, ANarrowListPanePutsValuesUnderTheTitlesAndAWideOneAtTheEnds)
{
    AppState& state = signedIn();
    // Both flags are set so that the row reads On: the setting itself and the granted permission.
    state.onboarding().pushNotificationsEnabled = true;
    state.onboarding().notificationPermissionGranted = true;
    VeradSettingsTab& tab = open(state, kWide);
    VeradSettingsRow* notifications = tab.home()->row(VeradSettingsDestination::notifications);
    EXPECT_FALSE(tab.home()->compactPane());
    // The same text sits in one of two places: value at the end of the row in a wide pane, detail
    // under the title in a compact one. The other is empty each time, so it is not shown twice.
    EXPECT_EQ(notifications->options().value, QStringLiteral("On"));
    EXPECT_FALSE(notifications->options().detail);

    // A hinge splits the window so the list pane is 300 px wide.
    auto* view = new VeradViewScope(window_.get());
    // The hinge is given in window coordinates, but the tab does not have to start at the window's
    // left edge. Adding its offset makes the list pane end exactly 300 px into the tab.
    const int left = tab.mapTo(window_.get(), QPoint()).x();
    view->setDisplayFeatures({{QRectF(left + 300, 0, 20, 720), VeradDisplayFeature::Type::hinge,
                               VeradDisplayFeature::Posture::flat}});
    // One pixel taller, because Qt sends no resize event for an unchanged size and the layout
    // would not be asked to run with the hinge.
    resize(kWide + QSize(0, 1));
    EXPECT_EQ(tab.listPane()->width(), 300);
    EXPECT_TRUE(tab.home()->compactPane());
    EXPECT_EQ(notifications->options().detail, QStringLiteral("On"));
    EXPECT_FALSE(notifications->options().value);
    EXPECT_EQ(tab.home()->row(VeradSettingsDestination::appearance)->options().detail, QStringLiteral("Verad Indigo"));
    EXPECT_EQ(tab.home()->row(VeradSettingsDestination::language)->options().detail, QStringLiteral("English"));
}

// Choosing another language retitles the settings home with its rows: the page never keeps the old
// language's headline over the new language's rows.
TEST_F(SettingsTabTest, AnotherLanguageRetitlesTheHomeWithItsRows)
{
    AppState& state = signedIn();
    VeradSettingsTab& tab = open(state, kWide);
    auto* title = tab.home()->findChild<VeradSettingsTitle*>(QStringLiteral("settings-page-title"));
    ASSERT_NE(title, nullptr);
    // The title widget is kept across the language change, so the last check shows that this very
    // widget gets the new text.
    EXPECT_EQ(title->title(), QStringLiteral("Settings"));
    state.saveConfig(state.config().copyWith(AppLanguage::de));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.home()->row(VeradSettingsDestination::language)->options().title, QStringLiteral("Sprache"));
    EXPECT_EQ(title->title(), QStringLiteral("Einstellungen"));
}

TEST_F(SettingsTabTest, TheCardHidesTheHandleWithTheNamesAndTheStatusBannerComesFirst)
{
    AppState& state = signedIn();
    VeradSettingsTab& tab = open(state, kNarrow);
    VeradProfileCard* card = tab.home()->profileCard();
    auto* handle = card->findChild<QWidget*>(QStringLiteral("settings-profile-account"));
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isVisible());
    state.appearance().accountNamesVisible = false;
    state.notifyFeatureChange(StateSlice::appearance);
    settle();
    EXPECT_FALSE(handle->isVisible());
    // The spoken text changes along with the visible one; otherwise a screen reader could still
    // read out the handle that the card hides.
    EXPECT_EQ(card->accessibleText(), state.t().call(QStringLiteral("hiddenIdentity")));

    state.setStatus(QStringLiteral("Could not reach the server"));
    settle();
    // Fetched after the banner was added, since it moves the later items down by one: index 0 is
    // the title, index 1 the banner. An empty status takes the banner away again.
    const auto items = tab.home()->list()->entrances();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[1]->child()->objectName(), QStringLiteral("status-line")); // right after the title
    state.setStatus(QString());
    settle();
    EXPECT_EQ(tab.home()->list()->content()->findChild<QWidget*>(QStringLiteral("status-line")), nullptr);

    // Its camera badge lets taps through to the avatar button.
    EXPECT_TRUE(card->badge()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(SettingsTabTest, ItemsEnterOneAfterAnotherDuringTheFirst700MsAndLaterOnesShowAtOnce)
{
    AppState& state = signedIn();
    VeradSettingsTab& tab = open(state, kNarrow);
    const auto items = tab.home()->list()->entrances();
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(items[0]->durationMs(), 260);
    // An item's duration includes its wait: the fourth starts 90 ms after the first and takes the
    // same 260 ms, 350 ms in all.
    EXPECT_EQ(items[3]->durationMs(), 90 + 260);
    // Goes past the 700 ms window, so the items present from the start are at rest and what is
    // added next counts as late.
    virtualClock().advance(milliseconds(1000));
    for (VeradSettingsEntrance* item : items) {
        EXPECT_DOUBLE_EQ(item->opacity(), 1);
        EXPECT_DOUBLE_EQ(item->offset(), 0);
    }
    state.setStatus(QStringLiteral("late"));
    settle();
    // The list is read again because the new status line now stands at index 1, where another item
    // was before.
    const auto later = tab.home()->list()->entrances();
    EXPECT_DOUBLE_EQ(later[1]->opacity(), 1); // added after the window: no animation
    EXPECT_DOUBLE_EQ(later[1]->offset(), 0);
}

// Here the settings home is a route by itself, with no home screen and no tab around it. There is
// no pane to fill, so opening a destination pushes onto the outer navigator with a page built as
// not embedded.
TEST_F(SettingsTabTest, AloneTheSettingsHomePushesEachDestinationAsAPlainPage)
{
    AppState& state = signedIn();
    window_ = std::make_unique<QWidget>();
    navigator_ = new VeradNavigator(window_.get());
    context_.emplace(ScreenContext{state, clock, *navigator_, {}});
    auto* home = new VeradSettingsHome(*context_);
    fireAndForget(navigator_->pushPage(home, QStringLiteral("/")), "the home");
    resize(kNarrow);
    window_->show();
    settle();
    home->open(VeradSettingsDestination::help);
    settle();
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-settings:help"));
    EXPECT_FALSE(dynamic_cast<TypingPage*>(navigator_->currentPage())->embedded);

    // Without a user the whole list is hidden, not just the card that shows the account.
    state.session().user.reset();
    state.notifyFeatureChange(StateSlice::session);
    settle();
    EXPECT_FALSE(home->list()->isVisible());
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// One step of a touchpad swipe to the right over the widget.
bool swipeRight(QWidget* over, int pixels, Qt::ScrollPhase phase = Qt::ScrollUpdate)
{
    // The event goes straight to the swipe handler instead of through the event loop, and the
    // result tells whether the handler took it. The angle delta is eight times the pixels, so a
    // step of 40 px also carries an angle of 320.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(pixels, 0), QPoint(pixels * 8, 0), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    return VeradBackSwipe::take(over, &wheel);
}

TEST_F(SettingsTabTest, TheSwipeBackPopsInsideThePaneAndClosesAPushedDetailOnlyWhileItIsOnTop)
{
    VeradSettingsTab& tab = open(signedIn(), kWide);
    // In the pane at the root there is nowhere to go back to.
    EXPECT_TRUE(tab.detailBackGesture());
    // 200 px is far enough for a swipe, as the last one in this test shows. It is refused here
    // only because the pane's root has no page to go back to.
    EXPECT_FALSE(swipeRight(typing(tab.detailNavigator(), 0)->field, 200, Qt::ScrollBegin));
    QLineEdit* deeper = goDeeper(tab);
    EXPECT_FALSE(swipeRight(deeper, 40, Qt::ScrollBegin)); // not far enough yet
    // 40 + 60 = 100 px since the swipe began, which is enough for the back. Later steps of the
    // swipe are still taken, so they do not scroll the page, but the depth of 1 below shows that
    // only one page was popped.
    EXPECT_TRUE(swipeRight(deeper, 60));
    EXPECT_TRUE(swipeRight(deeper, 60)); // the same swipe takes one back only
    EXPECT_TRUE(swipeRight(deeper, 0, Qt::ScrollEnd));
    settle();
    EXPECT_EQ(tab.detailNavigator()->depth(), 1);

    resize(kNarrow);
    tab.open(VeradSettingsDestination::privacy);
    settle();
    ASSERT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::pushed);
    EXPECT_TRUE(tab.detailBackGesture());
    // A page above the detail: the detail is no longer on top and takes no swipe.
    auto* above = new TypingPage(false);
    fireAndForget(navigator_->pushPage(above, QStringLiteral("above")), "a page above");
    settle();
    // The detail is still pushed and alive, but a page covers it. A swipe that reached it now
    // would close something the user cannot see.
    EXPECT_FALSE(tab.detailBackGesture());
    EXPECT_FALSE(swipeRight(typing(tab.detailNavigator(), 0)->field, 200, Qt::ScrollBegin));
    navigator_->pop();
    settle();
    EXPECT_TRUE(tab.detailBackGesture());
    // Up and down, or to the left, is no swipe back.
    QWheelEvent down(QPointF(), QPointF(), QPoint(0, 200), QPoint(0, 1600), Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin, false);
    // The same 200 px as the swipe that works, but downwards, so direction and not distance is
    // what refuses it. The leftward one after it checks the sign.
    EXPECT_FALSE(VeradBackSwipe::take(tab.detailPage(), &down));
    EXPECT_FALSE(swipeRight(typing(tab.detailNavigator(), 0)->field, -200, Qt::ScrollBegin));
    EXPECT_TRUE(swipeRight(typing(tab.detailNavigator(), 0)->field, 200, Qt::ScrollBegin));
    settle();
    EXPECT_EQ(tab.detailPlace(), VeradSettingsTab::DetailPlace::none);
    EXPECT_EQ(navigator_->depth(), 1);
}

TEST_F(SettingsTabTest, TheDetailReadsOutAsAContainerNamedByItsDestinationWithItsPagesInside)
{
    AppState& state = signedIn();
    VeradSettingsTab& tab = open(state, kWide);
    tab.open(VeradSettingsDestination::privacy);
    settle();
    // Makes sure that no switch is running any more when the detail page is asked for its
    // accessible node.
    tab.finishSwitch();
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tab.detailPage());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role(), QAccessible::Grouping);
    // The expected name comes from the function that gives the destination's title, so the check
    // holds in whatever language the state has. Grouping and a child count above zero show that
    // the page's contents stay reachable inside the container.
    EXPECT_EQ(node->text(QAccessible::Name), veradSettingsDestinationTitle(state, VeradSettingsDestination::privacy));
    EXPECT_GT(node->childCount(), 0);
}

} // namespace
} // namespace kavo::test
