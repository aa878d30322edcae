// The global notices, the status line, the state page frame, the empty state and the loading screen: what
// shows for which flags, in what order, what closing clears, the colour that moves over 200 ms, the page
// that closes itself after sign-out, hides while locked and leaves its status line to the settings pane,
// and the spinner that waits half a second.
#include "entry/global_notice_frame.h"
#include "home/brand_images.h"
#include "home/global_notice_area.h"
#include "home/loading_screen.h"
#include "home/network_status_banner.h"
#include "home/notice_fill.h"
#include "home/settings_status_beside.h"
#include "home/v2_empty.h"
#include "home/v2_state_page.h"
#include "home/v2_status.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "texts/local_text.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// Widgets are shown in a themed window, state flags are changed and their slice announced, and the
// tests read visibility, colours, texts and geometry. Time comes from the test clock, which drives
// both the animations and the spinner delay, so exact moments can be checked without waiting. Most
// tests begin with signedIn, because the widgets take the state when they are built, then call
// show and settle; StatePageTest adds a navigator to follow a page through sign-out and locking.
class HomeNoticesTest : public AppStateTest {
protected:
    // Animations follow the test clock through this driver, so a colour change moves when a test
    // advances the clock and not with real time.
    HomeNoticesTest() : driver_(std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(1)))
    {
        // Both themes are built here, before show(), light() or dark() use them.
        themes_.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    }

    // The window goes first because its widgets refer to the app state that the base class takes
    // down.
    void TearDown() override
    {
        window_.reset();
        AppStateTest::TearDown();
    }

    // Sets both the token and the user; some tests clear one or both later to see how a widget
    // treats a signed-out state.
    AppState& signedIn()
    {
        AppState& state = initialisedState();
        state.session().token = QStringLiteral("token");
        state.session().user = user(QStringLiteral("me"));
        return state;
    }

    // A window of the light verad theme holding the widget.
    template <typename W>
    W* show(W* widget, QSize size = {480, 640})
    {
        // Replaces any earlier window and destroys it with the widgets inside, so a test can show
        // one widget after another but must not keep using the old one.
        window_ = std::make_unique<QWidget>();
        // The scope is a child of the window, which owns it and lets goDark find it again.
        new VeradThemeScope(window_.get(), themes_.light(), clock);
        auto* layout = new QVBoxLayout(window_.get());
        // Without margins the widget's top edge is the window's, which the checks for a top of 0
        // depend on.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        window_->resize(size);
        window_->show();
        settle();
        return widget;
    }

    // Events, one frame, then events again: layout changes are posted, and what the frame does may
    // post more. The clock is left alone, so animations do not move here.
    void settle()
    {
        QCoreApplication::processEvents();
        VeradFrames::pump();
        QCoreApplication::processEvents();
    }

    // Pending events run first so that anything about to start does so at the old time; the clock
    // then moves and the results are delivered.
    void advance(std::chrono::milliseconds duration)
    {
        QCoreApplication::processEvents();
        clock.advance(duration);
        QCoreApplication::processEvents();
    }

    [[nodiscard]] const VeradAppTheme& light() { return *themes_.light(); }
    // Switches the shown window's scope to the dark theme.
    void goDark()
    {
        window_->findChild<VeradThemeScope*>()->setTheme(themes_.dark());
        // Settled so that widgets have taken over the new colours before a test reads them.
        settle();
    }
    [[nodiscard]] const VeradAppTheme& dark() { return *themes_.dark(); }

    std::unique_ptr<QWidget> window_;

private:
    std::unique_ptr<VeradClockAnimationDriver> driver_;
    // Declared after window_ and so destroyed before it, which is one more reason for TearDown to
    // close the window early.
    VeradAppThemes themes_;
};

TEST_F(HomeNoticesTest, TheServerDownTurnsTheAreaTheErrorColourAndItsReturnGivesTheTopBack)
{
    AppState& state = signedIn();
    // A bare widget in place of the app's screen; the position of its top edge shows whether the
    // notice area takes up space.
    auto* screen = new QWidget;
    auto* frame = show(new GlobalNoticeFrame(state, screen));
    GlobalNoticeArea* area = frame->noticeArea();
    EXPECT_FALSE(area->isVisible());
    // A hidden area takes no height at all, so the screen starts at the very top.
    EXPECT_EQ(screen->geometry().top(), 0);

    state.session().networkUnavailable = true;
    state.notifyFeatureChange(StateSlice::session);
    settle();
    ASSERT_TRUE(area->isVisible());
    EXPECT_TRUE(area->banner()->isVisible());
    // The server notice and the key notices are separate parts of the area; one showing does not
    // bring up the other.
    EXPECT_FALSE(area->keyNotices()->isVisible());
    EXPECT_EQ(area->banner()->text()->text(), QStringLiteral("Server unavailable. Local history is still readable."));
    // The target is compared rather than the current colour, which may still be on its way. Area
    // and banner share it, so no edge shows between them.
    EXPECT_EQ(area->fillTarget(), noticeErrorColors(light()).fill);
    EXPECT_EQ(area->banner()->fillTarget(), noticeErrorColors(light()).fill);
    EXPECT_GT(screen->geometry().top(), 0);

    state.session().networkUnavailable = false;
    state.notifyFeatureChange(StateSlice::session);
    settle();
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(screen->geometry().top(), 0);
}

TEST_F(HomeNoticesTest, TheMismatchStripComesFirstAndCannotBeClosed)
{
    AppState& state = signedIn();
    auto* area = show(new GlobalNoticeArea(state));
    state.keyNotices().ownKeyMismatch = true;
    state.keyNotices().contactKeyChanged = true;
    // Setting the status with the key notices slice also announces the two flags set above, so no
    // separate notice is needed.
    state.setStatus(QStringLiteral("A safety code changed"), StateSlice::keyNotices);
    settle();
    ASSERT_TRUE(area->isVisible());
    EXPECT_FALSE(area->banner()->isVisible());
    // Without the server banner the area takes the canvas colour and leaves the strips to bring
    // their own.
    EXPECT_EQ(area->fillTarget(), light().tokens.canvas);

    // Found by object name, which is what tells the strips apart. All three exist from the start
    // and are shown or hidden by their flags, so the group strip can be looked up while hidden.
    auto* mismatch = area->findChild<V2Status::Strip*>(QStringLiteral("own-key-mismatch-notice"));
    auto* changed = area->findChild<V2Status::Strip*>(QStringLiteral("contact-key-changed-notice"));
    auto* group = area->findChild<V2Status::Strip*>(QStringLiteral("group-key-changed-notice"));
    ASSERT_TRUE(mismatch && changed && group);
    EXPECT_TRUE(mismatch->isVisible());
    EXPECT_TRUE(changed->isVisible());
    EXPECT_FALSE(group->isVisible());
    EXPECT_LT(mismatch->geometry().top(), changed->geometry().top());
    // A mismatch of the account's own key stays until it is resolved, so its strip has no close
    // button.
    EXPECT_EQ(mismatch->closeButton(), nullptr);
    EXPECT_EQ(mismatch->label()->text(), state.t().call(QStringLiteral("safetyOwnKeyMismatch")));
    // Safety notices are banners: the mismatch in the error colours, a key change in the warning colours,
    // each with its mark before the text.
    EXPECT_EQ(mismatch->fill(), noticeErrorColors(light()).fill);
    EXPECT_EQ(mismatch->ink(), noticeErrorColors(light()).ink);
    EXPECT_EQ(changed->fill(), light().tokens.warningFill);
    EXPECT_EQ(changed->ink(), light().tokens.onWarning);
    EXPECT_NE(mismatch->findChild<QWidget*>(QStringLiteral("own-key-mismatch-notice-mark")), nullptr);
    EXPECT_NE(changed->findChild<QWidget*>(QStringLiteral("contact-key-changed-notice-mark")), nullptr);
    // In the global notices the close label is the control's name, not a tooltip.
    ASSERT_NE(changed->closeButton(), nullptr);
    EXPECT_EQ(changed->closeButton()->accessibleName(), QStringLiteral("Close"));
    EXPECT_TRUE(changed->closeButton()->toolTip().isEmpty());

    // Closing clears this strip's flag and the status text. The mismatch flag is independent, so
    // its strip and the area remain.
    changed->closeButton()->click();
    settle();
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);
    EXPECT_TRUE(state.status().isEmpty());
    EXPECT_FALSE(changed->isVisible());
    EXPECT_TRUE(mismatch->isVisible());
    EXPECT_TRUE(area->isVisible());
}

TEST_F(HomeNoticesTest, ClosingAGroupKeyNoticeClearsItsFlagAndTheStatus)
{
    AppState& state = signedIn();
    auto* area = show(new GlobalNoticeArea(state));
    state.keyNotices().groupKeyChanged = true;
    state.setStatus(QStringLiteral("changed"), StateSlice::keyNotices);
    settle();
    auto* group = area->findChild<V2Status::Strip*>(QStringLiteral("group-key-changed-notice"));
    ASSERT_TRUE(group->isVisible());
    EXPECT_EQ(group->label()->text(), state.t().call(QStringLiteral("groupKeyChangedNotice")));
    group->closeButton()->click();
    settle();
    EXPECT_FALSE(state.keyNotices().groupKeyChanged);
    EXPECT_TRUE(state.status().isEmpty());
    // The closed strip was the last one, so the area hides with it.
    EXPECT_FALSE(area->isVisible());
}

// A widget painted in a notice fill.
class FilledBox final : public QWidget {
public:
    // The fill is given its widget, which is how a colour change leads to a repaint.
    FilledBox() : fill(this) {}
    NoticeFill fill;

protected:
    // Reads the colour anew at every paint, so a grab in the middle of the change shows the value
    // of that moment.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(fill.color())); }
};

TEST_F(HomeNoticesTest, TheFillMovesToItsNewColourOver200Milliseconds)
{
    auto* box = show(new FilledBox);
    const QRgb from = 0xFFFFFFFF;
    const QRgb to = 0xFF000000;
    box->fill.setTarget(from);
    EXPECT_EQ(box->fill.color(), from); // the first colour shows at once
    box->fill.setTarget(to);
    // Setting a target changes nothing by itself; the colour starts to move once the clock does.
    EXPECT_EQ(box->fill.color(), from);
    advance(std::chrono::milliseconds(100));
    // 100 of 200 ms gives a fraction of 0.5, so the colour lies halfway between white and black.
    EXPECT_EQ(box->fill.color(), veradLerp(from, to, 0.5));
    // Checks the painted pixel as well, which shows that the widget was drawn with the current
    // colour and not just that the value moved.
    EXPECT_EQ(box->grab().toImage().pixel(1, 1), veradLerp(from, to, 0.5));
    advance(std::chrono::milliseconds(100));
    // The second 100 ms completes the 200, and the colour is exactly the target with no rounding
    // left over.
    EXPECT_EQ(box->fill.color(), to);
}

TEST_F(HomeNoticesTest, TheBannerShowsAlwaysOrWhileTheServerIsDown)
{
    AppState& state = signedIn();
    auto* window = show(new QWidget);
    // The second argument decides: true keeps the banner visible whatever the state says, false
    // ties it to networkUnavailable.
    auto* always = new NetworkStatusBanner(state, true, window);
    auto* follows = new NetworkStatusBanner(state, false, window);
    settle();
    EXPECT_TRUE(always->isVisible());
    EXPECT_FALSE(follows->isVisible());
    state.session().networkUnavailable = true;
    state.notifyFeatureChange(StateSlice::session);
    // Checked without settling: the banner reacts inside the change notice itself.
    EXPECT_TRUE(follows->isVisible());
    EXPECT_EQ(follows->accessibleName(), state.t().call(QStringLiteral("offline")));
}

TEST_F(HomeNoticesTest, TheBannerSpeaksOfLocalHistoryOnlyWhenThereIsAnAccountToRead)
{
    AppState& state = signedIn();
    auto* window = show(new QWidget);
    auto* banner = new NetworkStatusBanner(state, false, window);
    state.session().networkUnavailable = true;
    state.notifyFeatureChange(StateSlice::session);
    settle();
    EXPECT_EQ(banner->accessibleName(), QStringLiteral("Server unavailable. Local history is still readable."));
    // With both user and token gone there is no account whose history could be read; the server is
    // still down, so the banner stays and drops the second sentence.
    state.session().user.reset();
    state.session().token.reset();
    state.notifyFeatureChange(StateSlice::session);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->accessibleName(), QStringLiteral("Server unavailable."));
}

TEST_F(HomeNoticesTest, OfflineReadsTheSameInEveryLanguage)
{
    // The texts are written out in full, so a changed translation fails here for its own language.
    const std::pair<AppLanguage, const char*> cases[] = {
        {AppLanguage::en, "Server unavailable. Local history is still readable."},
        {AppLanguage::ja, "サーバーに接続できません。ローカル履歴は表示できます。"},
        {AppLanguage::zh, "服务器暂时不可用，本地历史仍可查看。"},
        {AppLanguage::ko, "서버에 연결할 수 없습니다. 로컬 기록은 계속 읽을 수 있습니다."},
        {AppLanguage::es, "Servidor no disponible. El historial local sigue legible."},
        {AppLanguage::fr, "Serveur indisponible. L'historique local reste consultable."},
        {AppLanguage::de, "Server nicht erreichbar. Der lokale Verlauf bleibt lesbar."},
        {AppLanguage::pt, "Servidor indisponível. O histórico local ainda pode ser lido."},
        {AppLanguage::ru, "Сервер недоступен. Локальная история по-прежнему доступна."},
    };
    // The literals are UTF-8 bytes and are decoded as such before comparing. The language name in
    // the message tells which row failed.
    for (const auto& [language, text] : cases)
        EXPECT_EQ(LocalText(language).call(QStringLiteral("offline")), QString::fromUtf8(text)) << appLanguageName(language).toStdString();
}

TEST_F(HomeNoticesTest, TheStatusLineShowsTheTextAndItsCloseEmptiesIt)
{
    AppState& state = signedIn();
    auto* line = show(new V2Status(state, false));
    // An empty status hides the line completely.
    EXPECT_FALSE(line->isVisible());
    state.setStatus(QStringLiteral("Could not save"));
    settle();
    ASSERT_TRUE(line->isVisible());
    // The strip class has no meta-object of its own (a nested class): told apart by its C++ type.
    V2Status::Strip* strip = nullptr;
    // Goes through the child widgets and keeps the first one that really is a strip.
    for (QWidget* child : line->findChildren<QWidget*>())
        if (auto* typed = dynamic_cast<V2Status::Strip*>(child); typed && !strip) strip = typed;
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->label()->text(), QStringLiteral("Could not save"));
    // Here the close label is a tooltip, unlike in the global notices, where it is the accessible
    // name.
    EXPECT_EQ(strip->closeButton()->toolTip(), QStringLiteral("Close"));
    // The click empties the status in the app state, and the line hides because of that change,
    // before any event processing.
    strip->closeButton()->click();
    EXPECT_TRUE(state.status().isEmpty());
    EXPECT_FALSE(line->isVisible());
}

// Adds a navigator with two routes, so a test can see whether the state page hides its content,
// stays on the stack or leaves it.
class StatePageTest : public HomeNoticesTest {
protected:
    // The navigator with a first route and the state page pushed over it.
    V2StatePage* pushPage(AppState& state, bool readable = true)
    {
        navigator_ = show(new VeradNavigator);
        fireAndForget(navigator_->pushPage(new QWidget, QStringLiteral("/")), "first");
        // The title is passed as a text key and the body as a function that makes it, so the page
        // decides when the body is built.
        page_ = new V2StatePage(state, QStringLiteral("chatDetails"), [] {
            auto* body = new QLabel(QStringLiteral("body"));
            body->setObjectName(QStringLiteral("page-body"));
            return body;
        }, readable);
        fireAndForget(navigator_->pushPage(page_, QStringLiteral("/details")), "details");
        // Ends the push animation at once, so the page is fully in place before a test changes the
        // state.
        navigator_->finishTransition();
        settle();
        return page_;
    }
    // Neither pointer owns its widget; the navigator goes with the window, and page_ must not be
    // used once its route has been popped.
    VeradNavigator* navigator_ = nullptr;
    V2StatePage* page_ = nullptr;
};

TEST_F(StatePageTest, TheFrameShowsTheTitleTheStatusAndAReadableBody)
{
    AppState& state = signedIn();
    V2StatePage* page = pushPage(state);
    // Made wider than the readable limit; at the default width of 480 the check for 720 would pass
    // without a limit.
    window_->resize(1200, 700);
    settle();
    EXPECT_TRUE(page->showsContent());
    EXPECT_EQ(page->header()->title(), state.t().call(QStringLiteral("chatDetails")));
    EXPECT_FALSE(page->showsStatusLine());
    EXPECT_LE(page->body()->width(), 720);
    state.setStatus(QStringLiteral("Saved nothing"));
    settle();
    EXPECT_TRUE(page->showsStatusLine());
}

TEST_F(StatePageTest, InTheSettingsPaneTheStatusStaysBesideThePage)
{
    AppState& state = signedIn();
    V2StatePage* page = pushPage(state);
    // Attached to the navigator, it applies to the pages inside, which of(page) confirms.
    new SettingsStatusBeside(navigator_);
    state.setStatus(QStringLiteral("Could not save"));
    settle();
    EXPECT_TRUE(SettingsStatusBeside::of(page));
    // The status is set but left to the pane, so the same text does not appear twice.
    EXPECT_FALSE(page->showsStatusLine());
}

TEST_F(StatePageTest, SigningOutClosesThePageBackToTheFirstRoute)
{
    AppState& state = signedIn();
    pushPage(state);
    ASSERT_EQ(navigator_->depth(), 2);
    state.session().token.reset();
    state.notifyFeatureChange(StateSlice::session);
    // The content goes at once, before the route does, so nothing of the account stays visible in
    // between. The page pointer is read here while the page still exists.
    EXPECT_FALSE(page_->showsContent());
    EXPECT_EQ(navigator_->depth(), 2); // it closes after the frame
    // The frame runs the postponed pop, and finishing the transition removes the page from the
    // stack.
    VeradFrames::pump();
    navigator_->finishTransition();
    EXPECT_EQ(navigator_->depth(), 1);
}

TEST_F(StatePageTest, LockingHidesThePageAndUnlockingShowsItAsItWas)
{
    AppState& state = signedIn();
    V2StatePage* page = pushPage(state);
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_FALSE(page->showsContent());
    // Locking differs from signing out: the route stays, ready to be shown again.
    EXPECT_EQ(navigator_->depth(), 2);
    // A media hand-off keeps it shown.
    state.lock().mediaHandoffRunning = true;
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_TRUE(page->showsContent());
    // Both flags change before one notice, so the page does not see a moment of being locked
    // without a hand-off.
    state.lock().mediaHandoffRunning = false;
    state.lock().unlocked = true;
    state.notifyFeatureChange(StateSlice::lock);
    EXPECT_TRUE(page->showsContent());
    // The same page object is still on top and its body is still there, so unlocking did not
    // rebuild the route.
    EXPECT_EQ(navigator_->currentPage(), page);
    EXPECT_NE(page->findChild<QLabel*>(QStringLiteral("page-body")), nullptr);
}

TEST_F(HomeNoticesTest, AStartShorterThanHalfASecondShowsNoSpinner)
{
    auto* screen = show(new LoadingScreen(clock));
    auto* disc = screen->findChild<QWidget*>(QStringLiteral("loading-disc"));
    auto* mark = screen->findChild<QWidget*>(QStringLiteral("loading-mark"));
    ASSERT_TRUE(disc && mark);
    // The disc of 146 and the mark of 84 share a centre, which leaves a ring of 31 around the mark
    // on each side.
    EXPECT_EQ(disc->size(), QSize(146, 146));
    EXPECT_EQ(mark->size(), QSize(84, 84));
    EXPECT_EQ(disc->geometry().center(), mark->geometry().center());
    EXPECT_EQ(screen->spinner()->objectName(), QStringLiteral("loading-spinner-slot"));
    // The spinner's centre lies 105 below the mark's. Its place is reserved even while it is
    // invisible, so nothing shifts when it appears.
    EXPECT_EQ(screen->spinner()->geometry().center().y() - mark->geometry().center().y(), 105);
    // Stops one millisecond short, so the two steps fix the limit exactly: hidden at 499, visible
    // at 500.
    advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(screen->spinner()->isSpinnerVisible());
    advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(screen->spinner()->isSpinnerVisible());
}

// The widget and its children painted into a picture of that pixel ratio, as a screenshot takes it.
QImage rendered(QWidget& widget, double ratio)
{
    // The picture holds size times ratio pixels: a mark of 84 at ratio 2 gives 168 by 168.
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painting still uses the widget's own coordinates and fills the larger
    // picture.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Draws children but leaves out the window background, so uncovered parts stay transparent and
    // can be compared with a picture filled the same way.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST_F(HomeNoticesTest, TheLoadingMarkIsSharpInA2xPictureAndTheDiscFollowsTheTheme)
{
    auto* screen = show(new LoadingScreen(clock));
    auto* disc = screen->findChild<QWidget*>(QStringLiteral("loading-disc"));
    auto* mark = screen->findChild<QWidget*>(QStringLiteral("loading-mark"));
    ASSERT_TRUE(disc && mark);
    // The icon is decoded for the picture's pixels, not scaled up from the screen's.
    QImage expected(QSize(168, 168), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    expected.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the picture before the
        // comparison below.
        QPainter painter(&expected);
        drawCoverFitted(painter, brandImage(kAppIconAsset, 84, 2), QRectF(0, 0, 84, 84));
    }
    EXPECT_EQ(rendered(*mark, 2), expected);
    // In picture pixels: the disc of 146 at ratio 2 is 292 wide, so its middle is at 146.
    const QPoint middle(146, 146);
    EXPECT_EQ(rendered(*disc, 2).pixel(middle), light().tokens.surface);
    goDark();
    // The same widget is rendered again after the switch, so the disc takes its colour from the
    // theme in force and does not keep the one it started with.
    EXPECT_EQ(rendered(*disc, 2).pixel(middle), dark().tokens.surface);
}

TEST_F(HomeNoticesTest, TheBrandPicturesDecodeAtTheScreensPixels)
{
    // The expected size is width times ratio, up to the size of the source: 144 at ratio 2 gives
    // 288, while 2000 at ratio 1 stops at 384.
    const struct {
        const char* asset;
        double width;
        double ratio;
        int pixels;
    } cases[] = {
        {kAppIconAsset, 84, 1, 84}, {kAppIconAsset, 84, 2, 168}, {kMascotAsset, 144, 2, 288},
        {kAppIconAsset, 2000, 1, 384}, // never above the picture itself
    };
    for (const auto& c : cases) {
        const QImage image = brandImage(c.asset, c.width, c.ratio);
        EXPECT_EQ(image.width(), c.pixels) << c.asset << " " << c.width << "@" << c.ratio;
        EXPECT_EQ(image.height(), c.pixels) << c.asset;
    }
    // The empty state passes its message on as its accessible name, so a screen reader can
    // announce it.
    auto* empty = show(new V2Empty(QStringLiteral("No chats yet")));
    EXPECT_EQ(empty->accessibleName(), QStringLiteral("No chats yet"));
}

} // namespace
} // namespace kavo::test
