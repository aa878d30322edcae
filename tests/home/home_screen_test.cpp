// The home shell on a navigator: layout classes, the pane selection moving between page, pane and full
// tab with the very same view, the double tap, the linked computer's two destinations, and one home per
// session at the gate.
#include "entry/desktop_pairing_port.h"
#include "entry/entry_gate.h"
#include "home/home_conversation_pane.h"
#include "home/home_screen.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/pump_until.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_frames.h"
#include "verad/verad_item_transitions.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// The conversation the registry hands out: a field to type into, and the pane state it last saw.
class RecordingConversation final : public QWidget {
public:
    // The argument shadows the member: field(...) and setFocusProxy use members, while
    // peer(std::move(peer)) moves the argument into the member of the same name. The view has no
    // parent here; whoever calls the factory takes it over.
    explicit RecordingConversation(QString peer) : field(new QLineEdit(this)), peer(std::move(peer))
    {
        setObjectName(QStringLiteral("recording-conversation"));
        (new QVBoxLayout(this))->addWidget(field);
        // Focus given to the view lands in the field, which is why the focus tests compare with
        // view->field and not with the view.
        setFocusProxy(field);
        ++made;
    }
    // Looks the scope up at each call, so the answer follows the view when it is moved under
    // another parent. Without a scope above it, a default state comes back.
    [[nodiscard]] ConversationPaneState paneState() const
    {
        const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this);
        return scope ? scope->state() : ConversationPaneState{};
    }
    QLineEdit* field;
    QString peer;
    // Counts constructions over all instances. SetUp() puts it back to zero, so a test can show
    // that a view was moved and not built a second time.
    static inline int made = 0;
};

// Holds one window with a navigator and a home on it. window_ is the only owner here: navigator_
// is its Qt child, and navigator_ and home_ are plain pointers that must not be used after
// window_.reset().
class HomeScreenTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        RecordingConversation::made = 0;
    }
    void TearDown() override
    {
        // The widgets were built on a context that names the state, so they go first, while the
        // state still exists.
        window_.reset();
        AppStateTest::TearDown();
    }

    // The state goes so the next case starts a fresh one.
    void TearDownState() { AppStateTest::TearDown(); AppStateTest::SetUp(); }

    // Fills the state before any home is built: the conversation factory, the session and the
    // contacts "a" and "b", in that order. Tests rely on the order, since removing the last
    // contact removes "b". The token can be passed in because it decides whether the home is that
    // of a linked computer.
    AppState& signedInState(const QString& token = QStringLiteral("primary-token"))
    {
        AppState& state = initialisedState();
        HomeViews::of(state).conversation = [](const ScreenContext&, const HomeConversationTarget& target) -> QWidget* {
            return new RecordingConversation(homeConversationPeer(target.item));
        };
        state.session().token = token;
        state.session().user = user(QStringLiteral("me"));
        for (const char* id : {"a", "b"}) {
            Contact contact;
            contact.id = QString::fromLatin1(id);
            contact.username = contact.id;
            state.contacts().contacts.append(contact);
        }
        return state;
    }

    // Builds in order of need: the window, the navigator inside it, the context that names the
    // navigator, then the home on that context. The size is set before show(), so the home is
    // first shown in the layout class the test asks for.
    HomeScreen& makeHome(AppState& state, QSize size)
    {
        window_ = std::make_unique<QWidget>();
        navigator_ = new VeradNavigator(window_.get());
        context_.emplace(ScreenContext{state, clock, *navigator_, {}});
        home_ = new HomeScreen(*context_);
        fireAndForget(navigator_->pushPage(home_, QStringLiteral("/")), "the home route");
        resize(size);
        window_->show();
        settle();
        return *home_;
    }

    void resize(QSize size)
    {
        window_->resize(size);
        // The navigator sits in the window without a layout, so it would keep its old size if only
        // the window were resized.
        navigator_->setGeometry(QRect(QPoint(), size));
        settle();
    }

    // Brings the home to rest without real waiting. Queued events run first as they may start a
    // transition, which is then finished at once; two frames are pumped, and a last pass delivers
    // what those steps posted.
    void settle()
    {
        QCoreApplication::processEvents();
        navigator_->finishTransition();
        VeradFrames::pump();
        VeradFrames::pump();
        QCoreApplication::processEvents();
    }

    // Reads through context_, so makeHome() must have run, or the test must have filled context_
    // itself. An unknown id gives an empty Contact.
    [[nodiscard]] Contact contact(const QString& id) const
    {
        for (const Contact& c : context_->state.contacts().contacts)
            if (c.id == id) return c;
        return {};
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator_ = nullptr;
    // Optional because the context needs the navigator, which exists only once makeHome() has
    // built it.
    std::optional<ScreenContext> context_;
    HomeScreen* home_ = nullptr;
};

// One home is taken through all sizes, so each case also checks the change from the one before.
// The pairs sit on the borders: 599 wide has the bar and 600 the rail, and 840 has two panes.
// Height counts too: 1000x470 is wide enough for two panes but too low, and 500x470 has the rail
// although it is narrow.
TEST_F(HomeScreenTest, TheWidthAndHeightPickBarRailAndPanes)
{
    const struct {
        QSize size;
        bool bar;
        bool twoPane;
    } cases[] = {
        {{599, 700}, true, false},
        {{600, 700}, false, false},
        {{840, 700}, false, true},
        {{1300, 700}, false, true},
        {{1000, 470}, false, false},
        {{500, 470}, false, false},
    };
    HomeScreen& home = makeHome(signedInState(), {480, 700});
    for (const auto& c : cases) {
        resize(c.size);
        EXPECT_EQ(home.bar()->isVisible(), c.bar) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(home.rail()->isVisible(), !c.bar) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(home.twoPane(), c.twoPane) << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(HomeScreenTest, TheFloatingBarKeepsToTheBottomAndLeavesTheChatsListInSight)
{
    // Opened narrow, widened to a rail and narrowed again: each time the bar floats over the list's foot.
    const QSize sizes[] = {{480, 760}, {900, 700}, {480, 700}, {599, 640}};
    HomeScreen& home = makeHome(signedInState(), sizes[0]);
    for (const QSize size : sizes) {
        resize(size);
        // At 900 wide the rail stands instead of the bar. That size is in the list only for the
        // change it forces before the next narrow one.
        if (!home.bar()->isVisible()) continue;
        const QWidget* area = home.bar()->parentWidget();
        const int barHeight = home.bar()->sizeHint().height();
        // The bar keeps 20 pixels free on the left and right and 24 below. In an area 480 wide it
        // starts at 20 and is 440 wide.
        EXPECT_EQ(home.bar()->geometry(), QRect(20, area->height() - 24 - barHeight, area->width() - 40, barHeight))
            << size.width() << "x" << size.height();
        // childAt() gives the topmost visible child at the point, so anything lying over the list
        // in the middle of the home would be found here in its place.
        const QWidget* middle = home.childAt(home.rect().center());
        EXPECT_TRUE(middle && (middle == home.listColumn() || home.listColumn()->isAncestorOf(middle)))
            << size.width() << "x" << size.height() << ": " << (middle ? middle->metaObject()->className() : "nothing");
    }
}

TEST_F(HomeScreenTest, APushedConversationMovesIntoThePaneAndBackFullSizeAsTheVeryViewWithItsText)
{
    HomeScreen& home = makeHome(signedInState(), {500, 700});
    home.openConversation(HomeItem(contact(QStringLiteral("a"))), false);
    settle();
    // At 500 wide there is no room for a pane, so the conversation is a route of its own above the
    // home.
    EXPECT_EQ(navigator_->currentName(), QStringLiteral("kavos-conversation:a"));
    // RecordingConversation declares no Q_OBJECT, so qobject_cast cannot be used for it.
    auto* view = dynamic_cast<RecordingConversation*>(home.routedView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->paneState().embedded);
    view->field->setText(QStringLiteral("half a sentence"));

    resize({900, 700});
    settle();
    // Depth 1 means only the home is left: the conversation's route is gone while its view lives
    // on in the pane.
    EXPECT_EQ(navigator_->depth(), 1);
    EXPECT_EQ(home.paneView(), view);
    EXPECT_EQ(home.panePeer(), std::optional<QString>(QStringLiteral("a")));
    EXPECT_TRUE(view->paneState().embedded);
    EXPECT_FALSE(view->paneState().showBack);
    EXPECT_TRUE(home.listColumn()->isVisible());

    // Narrowing does not push the route again. The view stays in the home's pane, which now fills
    // the home and shows a back button.
    resize({500, 700});
    EXPECT_TRUE(home.singlePaneConversation());
    EXPECT_EQ(home.paneView(), view);
    EXPECT_EQ(view->field->text(), QStringLiteral("half a sentence"));
    EXPECT_TRUE(view->paneState().showBack);
    // At this size the home would show its bar, but an open conversation takes the whole space, so
    // neither bar nor rail is there.
    EXPECT_FALSE(home.bar()->isVisible());
    EXPECT_FALSE(home.rail()->isVisible());
    // One construction over both moves: the text was kept by the same view and not copied into a
    // new one.
    EXPECT_EQ(RecordingConversation::made, 1);

    // The back returns to the list instead of leaving the home.
    view->field->setFocus();
    // Escape is pressed inside the text field, so it has to get past the field to reach the home.
    QTest::keyClick(view->field, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(home.panePeer().has_value());
    EXPECT_TRUE(home.listColumn()->isVisible());
    EXPECT_TRUE(home.bar()->isVisible());
}

TEST_F(HomeScreenTest, AConversationOpenedByClickingItsRowInASinglePaneHomeHasTheKeys)
{
    // 740 lies between the two borders: wide enough for the rail, too narrow for two panes.
    HomeScreen& home = makeHome(signedInState(), {740, 700});
    // QApplication::focusWidget() is null unless a window of the application is active.
    window_->activateWindow();
    settle();
    ASSERT_FALSE(home.twoPane());
    auto* row = home.findChild<QAbstractButton*>(QStringLiteral("conversation-row-a"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    auto* view = dynamic_cast<RecordingConversation*>(home.routedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->field) << "typed text lands in the conversation";
}

TEST_F(HomeScreenTest, PickingTheShownConversationKeepsItsViewAndAVanishedContactClosesIt)
{
    AppState& state = signedInState();
    HomeScreen& home = makeHome(state, {1000, 700});
    home.openConversation(HomeItem(contact(QStringLiteral("b"))), false);
    settle();
    QWidget* view = home.paneView();
    ASSERT_NE(view, nullptr);
    home.openConversation(HomeItem(contact(QStringLiteral("b"))), false);
    settle();
    EXPECT_EQ(home.paneView(), view);
    // Two picks leave a count of 1: the first opens the view, and the second only tells the view
    // already there that it was picked again.
    EXPECT_EQ(dynamic_cast<RecordingConversation*>(view)->paneState().reopenCount, 1);
    EXPECT_EQ(HomeConversationPane::selectedPeerOf(home.listColumn()), std::optional<QString>(QStringLiteral("b")));

    // Takes away "b", the contact whose conversation is open. The list is changed in place, so the
    // notification on the next line is what tells the home.
    state.contacts().contacts.removeLast();
    state.notifyFeatureChange(StateSlice::contacts);
    settle();
    EXPECT_FALSE(home.panePeer().has_value());
    const QWidget* empty = home.findChild<QWidget*>(QStringLiteral("conversation-pane-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->accessibleName(), QStringLiteral("Pick a conversation"));
    EXPECT_EQ(empty->accessibleDescription(), QStringLiteral("Messages open here, next to your list."));
}

// Each case starts on games, so the first tap on chats is a switch and plays once. At 420 ms the
// second tap is a double and makes 2; at 421 ms it is neither a switch nor a double, so 1 remains.
// A double uses up both taps: with three quick taps the third opens a new pair and stays silent,
// and a fourth completes it, giving 3.
TEST_F(HomeScreenTest, TwoChatsTapsWithin420MillisecondsCountAsADoubleTap)
{
    // A second tap on chats already selected plays the tap only as a double tap (which then looks for the
    // next unread conversation); a plain switch of destination plays it too.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> taps; // destination, milliseconds after the previous tap
        int haptics;
    } cases[] = {
        {"two taps 420 ms apart", {{0, 0}, {0, 420}}, 2},
        {"two taps 421 ms apart", {{0, 0}, {0, 421}}, 1},
        {"from circle, then chats twice", {{1, 0}, {0, 100}, {0, 100}}, 3},
        {"circle in between", {{0, 0}, {1, 100}, {0, 100}, {2, 100}}, 4},
        {"a third quick tap is a first tap again", {{0, 0}, {0, 100}, {0, 100}}, 2},
        {"a fourth quick tap is a double again", {{0, 0}, {0, 100}, {0, 100}, {0, 100}}, 3},
    };
    for (const auto& c : cases) {
        AppState& state = signedInState();
        HomeScreen& home = makeHome(state, {1000, 700});
        home.selectDestination(HomeScreen::games);
        int haptics = 0;
        // The counter goes in after the move to games, so that switch is not counted.
        state.devices().haptics = std::make_shared<Haptics>([&](KavoHaptic) { ++haptics; });
        for (const auto& [destination, after] : c.taps) {
            // The clock moves before the tap, so the number is the gap since the previous one. No
            // real time passes.
            clock.advance(std::chrono::milliseconds(after));
            home.selectDestination(destination);
        }
        EXPECT_EQ(haptics, c.haptics) << c.what;
        // TearDownState() only replaces the state and leaves the window alone, so the window has
        // to go before it.
        window_.reset();
        TearDownState();
    }
}

TEST_F(HomeScreenTest, TheRailAndBarTakeTheirNameInTheInterfaceLanguageAndATabChangeRisesIn)
{
    AppState& state = signedInState();
    HomeScreen& home = makeHome(state, {1000, 700});
    EXPECT_EQ(home.rail()->accessibleName(), QStringLiteral("Navigation"));
    // The origin stays the same and only the language changes; the rail and bar already built must
    // take the new name.
    state.saveConfig(AppConfig(state.config().origin(), AppLanguage::ja));
    settle();
    EXPECT_EQ(home.rail()->accessibleName(), QStringLiteral("ナビゲーション"));
    EXPECT_EQ(home.bar()->accessibleName(), QStringLiteral("ナビゲーション"));

    ASSERT_NE(home.tabTransition(), nullptr);
    EXPECT_TRUE(home.tabTransition()->isAncestorOf(home.tabStack()));
    // There is no settle() after this, because the frames it pumps could carry the transition on
    // before isRunning() is read.
    home.selectDestination(HomeScreen::games);
    EXPECT_EQ(home.tabTransition()->index(), HomeScreen::games);
    EXPECT_TRUE(home.tabTransition()->isRunning());
}

// The token alone makes the difference: state and contacts are the same as in the other tests.
TEST_F(HomeScreenTest, ALinkedComputerOffersChatsAndSettingsAndHighlightsTheSecond)
{
    AppState& state = signedInState(linkedTestToken(QStringLiteral("me"), QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab"),
                                                    4'000'000'000));
    HomeScreen& home = makeHome(state, {1000, 700});
    EXPECT_TRUE(home.linkedComputer());
    EXPECT_NE(home.rail()->destination(1), nullptr);
    EXPECT_EQ(home.rail()->destination(2), nullptr);
    EXPECT_EQ(home.social(), nullptr);
    // selectNavigation() takes the position in the rail, not the destination. Position 1 here
    // leads to settings, which stands at position 3 in the full rail.
    home.selectNavigation(1);
    settle();
    EXPECT_EQ(home.destination(), HomeScreen::settings);
    EXPECT_EQ(home.navIndex(), 1);
    EXPECT_EQ(home.rail()->selectedIndex(), 1);
    EXPECT_NE(home.findChild<QWidget*>(QStringLiteral("settings-tab")), nullptr);
}

TEST_F(HomeScreenTest, TabGoesRailListConversationAndRoundThroughStopsOnSight)
{
    HomeScreen& home = makeHome(signedInState(), {1100, 700});
    home.openConversation(HomeItem(contact(QStringLiteral("a"))), false);
    settle();
    auto* view = dynamic_cast<RecordingConversation*>(home.paneView());
    ASSERT_NE(view, nullptr);
    // A stop that is shown but lies outside the list's sight is passed over.
    auto* hidden = new QLineEdit(home.listColumn());
    hidden->setObjectName(QStringLiteral("out-of-sight"));
    // Placed 40 pixels below the list column's lower edge. show() makes it visible to Qt and a
    // possible Tab stop, but its parent clips it away, so its visible region is empty.
    hidden->setGeometry(0, home.listColumn()->height() + 40, 80, 24);
    hidden->show();
    home.rail()->destination(0)->setFocus(Qt::TabFocusReason);
    // Sorts a widget into 0 for the rail, 1 for the list, 2 for the conversation and 3 for
    // anything else. A 3 would show up in the order checked below and fail it.
    const auto regionOf = [&](const QWidget* widget) {
        if (home.rail()->isAncestorOf(widget) || widget == home.rail()) return 0;
        if (home.listColumn()->isAncestorOf(widget)) return 1;
        if (view->isAncestorOf(widget) || widget == view) return 2;
        return 3;
    };
    std::vector<int> regions;
    // The limit ends the loop if Tab gets caught somewhere. The assertion after the loop then
    // reports that the rail was not reached again.
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, hidden);
        EXPECT_FALSE(focus->visibleRegion().isEmpty()) << focus->objectName().toStdString();
        regions.push_back(regionOf(focus));
        if (focus == home.rail()->destination(0)) break;
    }
    ASSERT_EQ(QApplication::focusWidget(), home.rail()->destination(0)) << "Tab never came round to the rail";
    // Rail, list, conversation, in that order, once each, then the rail again.
    std::vector<int> order;
    // Runs of the same region are drawn together, so stops 0, 0, 1, 1, 2, 0 become 0, 1, 2, 0. The
    // starting stop is not recorded itself; the leading 0 comes from the next rail stop after it.
    for (const int region : regions)
        if (order.empty() || order.back() != region) order.push_back(region);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
    // Shift+Tab from the rail's first stop goes back into the conversation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Going backwards from the first rail stop wraps round to the end of the circle, which is the
    // conversation's field.
    EXPECT_EQ(QApplication::focusWidget(), view->field);
}

// Arrows move only the focus; the destination changes with Return.
TEST_F(HomeScreenTest, ArrowKeysMoveBetweenDestinationsAndEnterSelects)
{
    HomeScreen& home = makeHome(signedInState(), {1000, 700});
    VeradNavDestination* chats = home.rail()->destination(0);
    chats->setFocus();
    QTest::keyClick(chats, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), home.rail()->destination(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The first Up goes from 1 back to 0, and this one wraps from 0 to the last destination, 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), home.rail()->destination(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(home.destination(), HomeScreen::settings);
}

// The home opens on chats, so unlike the tap test there is no switch to play at the start: a
// double gives 1 and two separate presses give 0. The border is the same, with 420 ms still inside
// and 421 ms outside.
TEST_F(HomeScreenTest, TwoKeyPressesOnChatsWithin420MillisecondsCountAsADoubleTap)
{
    // On chats already shown, a first press plays nothing; a second within 420 ms is the double tap,
    // which plays the tap and looks for the next unread conversation. Enter and Space alike, rail and bar.
    const struct {
        const char* what;
        Qt::Key first, second;
        int gapMs;
        QSize size;
        int haptics;
    } cases[] = {
        {"Enter twice 420 ms apart", Qt::Key_Return, Qt::Key_Return, 420, {1000, 700}, 1},
        {"Enter twice 421 ms apart", Qt::Key_Return, Qt::Key_Return, 421, {1000, 700}, 0},
        {"Space twice 200 ms apart", Qt::Key_Space, Qt::Key_Space, 200, {1000, 700}, 1},
        {"Space twice 500 ms apart", Qt::Key_Space, Qt::Key_Space, 500, {1000, 700}, 0},
        {"Enter then Space at once", Qt::Key_Return, Qt::Key_Space, 0, {1000, 700}, 1},
        {"Enter twice on the bar", Qt::Key_Enter, Qt::Key_Enter, 100, {480, 700}, 1},
    };
    for (const auto& c : cases) {
        AppState& state = signedInState();
        HomeScreen& home = makeHome(state, c.size);
        // Takes the one on show: the rail at 1000 wide, the bar at 480.
        VeradNavDestination* chats = home.rail()->isVisible() ? home.rail()->destination(0) : home.bar()->destination(0);
        ASSERT_TRUE(chats->isVisible()) << c.what;
        chats->setFocus();
        int haptics = 0;
        state.devices().haptics = std::make_shared<Haptics>([&](KavoHaptic) { ++haptics; });
        QTest::keyClick(chats, c.first);
        clock.advance(std::chrono::milliseconds(c.gapMs));
        QTest::keyClick(chats, c.second);
        EXPECT_EQ(haptics, c.haptics) << c.what;
        // Neither a single press nor a double leaves chats.
        EXPECT_EQ(home.destination(), HomeScreen::chats) << c.what;
        window_.reset();
        TearDownState();
    }
}

// A pairing port on which nothing happens, enough to build the gate. It reports no pairing at any
// time.
class StillPairing final : public DesktopPairingPort {
public:
    // co_return makes this a coroutine that ends without doing anything, so a caller that awaits
    // it goes straight on.
    QCoro::Task<void> startDesktopLogin(QString, QString, QString) override { co_return; }
    void cancelDesktopLogin() override {}
    [[nodiscard]] std::optional<DesktopPairing> pairing() const override { return std::nullopt; }
    [[nodiscard]] QString hostName() const override { return QStringLiteral("desk"); }
};

// The home is created inside a window that already has its final size, so no later resize can put
// its panes right. They must be laid out on arrival.
TEST_F(HomeScreenTest, AHomeThatFollowsAnotherEntryScreenStandsItsTwoPanesSideBySide)
{
    AppState& state = signedInState();
    window_ = std::make_unique<QWidget>();
    navigator_ = new VeradNavigator(window_.get());
    auto* gate = new AppEntryGate(ScreenContext{state, clock, *navigator_, {}}, std::make_shared<StillPairing>());
    fireAndForget(navigator_->pushPage(gate, QStringLiteral("/")), "the gate");
    window_->resize(1300, 700);
    navigator_->resize(1300, 700);
    window_->show();
    settle();
    // The introduction has not been marked as completed, so the gate stops there although the
    // session is signed in.
    ASSERT_EQ(gate->screen(), EntryScreen::passwordIntroduction);

    // The introduction done, the home comes into the shown window.
    state.onboarding().localPasswordIntroCompleted = true;
    state.notifyFeatureChange(StateSlice::onboarding);
    settle();
    auto* home = qobject_cast<HomeScreen*>(gate->screenWidget());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->twoPane());
    const auto* list = home->findChild<QWidget*>(QStringLiteral("home-chat-list"));
    const auto* detail = home->findChild<QWidget*>(QStringLiteral("conversation-detail-pane"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_GT(list->width(), 0);
    EXPECT_GT(detail->x(), list->geometry().right());
    // QRect::right() is left + width - 1, so a pane that reaches the parent's edge ends at width()
    // - 1.
    EXPECT_EQ(detail->geometry().right(), detail->parentWidget()->width() - 1);
}

TEST_F(HomeScreenTest, TheGateKeepsOneHomePerSessionThroughRenewalAndLanguage)
{
    AppState& state = signedInState();
    // Set before the gate is built, so the home is its first screen.
    state.onboarding().localPasswordIntroCompleted = true;
    window_ = std::make_unique<QWidget>();
    navigator_ = new VeradNavigator(window_.get());
    auto* gate = new AppEntryGate(ScreenContext{state, clock, *navigator_, {}}, std::make_shared<StillPairing>());
    fireAndForget(navigator_->pushPage(gate, QStringLiteral("/")), "the gate");
    window_->resize(1000, 700);
    navigator_->resize(1000, 700);
    window_->show();
    QCoreApplication::processEvents();
    home_ = qobject_cast<HomeScreen*>(gate->screenWidget());
    ASSERT_NE(home_, nullptr);
    // makeHome() was not used here, and contact() reads the contacts through context_.
    context_.emplace(ScreenContext{state, clock, *navigator_, {}});
    home_->openConversation(HomeItem(contact(QStringLiteral("a"))), false);
    settle();
    ASSERT_TRUE(home_->panePeer().has_value());

    // A renewed token and another language keep the home and what is open on it.
    state.session().token = QStringLiteral("renewed-token");
    state.notifyFeatureChange(StateSlice::session);
    state.saveConfig(AppConfig(state.config().origin(), AppLanguage::de));
    settle();
    // Compares the pointer: a new home with the same content would not do.
    EXPECT_EQ(gate->screenWidget(), home_);
    EXPECT_TRUE(home_->panePeer().has_value());

    // A new session builds a new home: chats, no pane.
    state.sessionGeneration().advance();
    state.notifyFeatureChange(StateSlice::session);
    settle();
    // Asked of the gate again, because home_ still holds the pointer to the earlier home.
    auto* fresh = qobject_cast<HomeScreen*>(gate->screenWidget());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->panePeer().has_value());
    EXPECT_EQ(fresh->destination(), HomeScreen::chats);
}

} // namespace
} // namespace kavo::test
