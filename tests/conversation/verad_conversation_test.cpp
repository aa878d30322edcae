// The header, the page frame and the history controls: insets, compact forms, the jump button, the
// entrance tracker, the history buttons, the anchor and the low-window viewport.
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_entrance_tracker.h"

#include "tests/conversation/conversation_messages.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_unread_badge.h"
#include "verad/verad_view_scope.h"

#include <QBuffer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace kavo::test {
namespace {

class FrameTest : public VeradWidgetTest {
protected:
    // Puts a light or dark theme on the host. The tests call it before they build the children
    // that take their colours from it.
    void themed(QWidget& host, bool dark)
    {
        new VeradThemeScope(&host, std::make_shared<const VeradAppTheme>(
                                       veradThemeData(VeradTokens::of(dark ? VeradBrightness::dark : VeradBrightness::light), {})));
    }
};

// Title, avatar and two actions are the same for every case. Each call makes a new avatar widget,
// so one set of options serves one header.
VeradConversationHeaderOptions headerOptions(bool back, bool pane, double inset = 0)
{
    VeradConversationHeaderOptions options;
    options.title = "Noor Haddad";
    options.leading = new VeradConversationAvatar(Contact{"c1", "noor", "Noor Haddad"});
    // An unset function stands for "no back button": the header then has none at all, not a
    // disabled one.
    if (back) options.back = [] {};
    options.backKey = "conversation-pane-back";
    options.titleKey = "chat-details";
    options.actions = {{VeradGlyph::phone, "Voice call", [] {}, "chat-voice-call"}, {VeradGlyph::video, "Video call", [] {}, "chat-video-call"}};
    options.extraInset = inset;
    options.pane = pane;
    return options;
}

// `start` is 12, or 20 in a pane, plus the extra inset: 140 + 12 = 152 and 60 + 20 = 80. The other
// positions in the loop are derived from it.
TEST_F(FrameTest, HeaderStartsAtItsInsetAndTheBackButtonSixPixelsEarlier)
{
    struct Case {
        bool back;
        bool pane;
        double inset;
        double start;
    };
    for (const Case c : {Case{false, false, 0, 12}, Case{false, true, 0, 20}, Case{false, false, 140, 152}, Case{true, false, 0, 12},
                         Case{true, true, 60, 80}}) {
        VeradConversationHeader header(headerOptions(c.back, c.pane, c.inset));
        // The width is fixed because the gap at the far end is measured as 800 less the last
        // button's edge.
        header.resize(800, header.height());
        showExposed(header);
        EXPECT_EQ(header.height(), c.pane ? 76 : 64);
        if (c.back) {
            ASSERT_NE(header.backButton(), nullptr);
            // The drawn circle can sit inside a larger widget, so its own x is added to the
            // button's. For the last case, start 80, the circle begins at 74 and the title at 74 +
            // 44 + 2 = 120.
            EXPECT_DOUBLE_EQ(header.backButton()->x() + header.backButton()->circle().x(), c.start - 6);
            EXPECT_DOUBLE_EQ(header.titleArea()->x(), c.start - 6 + 44 + 2);
        } else {
            EXPECT_EQ(header.backButton(), nullptr);
            EXPECT_DOUBLE_EQ(header.titleArea()->x(), c.start);
        }
        VeradRoundButton* last = header.actionButtons().back();
        const double lastEnd = last->x() + last->circle().right();
        // The gap at the far end grows with the start as well: start 12 leaves 10 px, start 152
        // leaves 150, and in a pane start 20 leaves 22.
        EXPECT_DOUBLE_EQ(800 - lastEnd, c.start - 4 + 2 + (c.pane ? 4 : 0));
    }
    // The static size has to agree with the heights measured on real headers above: 76 in a pane,
    // 64 otherwise.
    EXPECT_EQ(VeradConversationHeader::preferredSize(true).height(), 76);
    EXPECT_EQ(VeradConversationHeader::preferredSize(false).height(), 64);
}

// Without a title action the title area is a plain widget that still carries its accessible name.
// With one it becomes a button under the name given in `titleKey`.
TEST_F(FrameTest, TheTitleAreaIsAButtonOnlyWithATitleAction)
{
    VeradConversationHeaderOptions plain = headerOptions(false, false);
    plain.actions.clear();
    VeradConversationHeader without(std::move(plain));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(without.titleArea()), nullptr);
    EXPECT_EQ(without.titleArea()->accessibleName(), "Noor Haddad");

    int opened = 0;
    VeradConversationHeaderOptions options = headerOptions(true, false);
    options.subtitle = "online";
    options.titleAction = [&] { ++opened; };
    // The language reaches the header's own text, here the back button's tooltip. The action
    // labels come ready-made from the options and stay as given.
    options.language = AppLanguage::de;
    VeradConversationHeader with(std::move(options));
    with.resize(500, 64);
    showExposed(with);
    auto* button = qobject_cast<QAbstractButton*>(with.titleArea());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), "chat-details");
    // The subtitle is joined to the title with a comma, so a screen reader gets both from the one
    // button.
    EXPECT_EQ(button->accessibleName(), "Noor Haddad, online");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(with.backButton()->toolTip(), "Zurück");
    EXPECT_EQ(with.backButton()->objectName(), "conversation-pane-back");
    for (VeradRoundButton* action : with.actionButtons()) EXPECT_EQ(action->toolTip(), action->accessibleName());
}

// The look is read from headers that were never shown, so it has to be settled when the header is
// built. The shadow depends on the theme, the fill on the pane flag.
TEST_F(FrameTest, PaneActionsAreSurfaceFilledWithAShadowOnlyInLight)
{
    for (const bool dark : {false, true}) {
        QWidget host;
        themed(host, dark);
        auto* header = new VeradConversationHeader(headerOptions(false, true), &host);
        const VeradTokens& t = VeradThemeScope::tokensOf(header);
        const VeradRoundLook& look = header->actionButtons().front()->look();
        EXPECT_EQ(look.fill, t.surface);
        EXPECT_EQ(look.shadows.size(), dark ? 0U : 1U);
        if (!dark) {
            EXPECT_EQ(look.shadows.front(), (VeradShadow{0x0F14151A, 0, 1, 2, 0}));
        }
    }
    // Without the pane flag the fill stays 0 and there is no shadow.
    VeradConversationHeader beside(headerOptions(false, false));
    EXPECT_EQ(beside.actionButtons().front()->look().fill, 0U);
    EXPECT_TRUE(beside.actionButtons().front()->look().shadows.empty());
}

// The width that counts as compact grows with the text scale: 400 px is enough at scale 1 and too
// narrow at 1.4, while 430 px is enough at both.
TEST_F(FrameTest, CompactHeaderByWidthAndTextScale)
{
    EXPECT_TRUE(veradCompactConversationHeader(359, 1));
    EXPECT_FALSE(veradCompactConversationHeader(400, 1));
    EXPECT_FALSE(veradCompactConversationHeader(430, 1));
    EXPECT_TRUE(veradCompactConversationHeader(400, 1.4));
    EXPECT_FALSE(veradCompactConversationHeader(430, 1.4));

    QWidget window;
    window.resize(400, 600);
    auto* scope = new VeradViewScope(&window);
    auto* child = new QWidget(&window);
    // The child still has Qt's default size for a child widget, 100 px wide. Were its own width
    // used, the answer would be true, so false shows that the window's 400 px count.
    EXPECT_FALSE(veradCompactConversationHeader(child));
    // The scope sits on the window, and the child below it has to pick up the new scale.
    scope->setTextScale(1.4);
    EXPECT_TRUE(veradCompactConversationHeader(child));
}

// Probe points are in the host's coordinates. The group avatar starts at x 50, so (70, 1) is 20 px
// along its top edge and (51, 1) is in its corner. The picture must keep transparency, since a cut
// corner is told by alpha 0.
TEST_F(FrameTest, AvatarsOfAContactAndOfAGroup)
{
    QWidget host;
    themed(host, false);
    auto* person = new VeradConversationAvatar(Contact{"c1", "noor", "Noor"}, &host);
    auto* group = new VeradConversationAvatar(std::nullopt, &host);
    group->move(50, 0);
    host.resize(100, 40);
    showExposed(host);
    EXPECT_FALSE(person->isGroup());
    EXPECT_TRUE(group->isGroup());
    const QImage image = snapshot(host);
    EXPECT_GT(probe(image, {20, 20}).alpha(), 200);
    EXPECT_EQ(probe(image, {1, 1}).alpha(), 0) << "the contact's avatar is clipped round";
    EXPECT_GT(probe(image, {70, 1}).alpha(), 0) << "the group's square is no circle";
    EXPECT_EQ(probe(image, {51, 1}).alpha(), 0) << "its corners are rounded";
}

// Run again with QT_SCALE_FACTOR=2 (the ctest entry ConversationHeaderAvatarAt2x): the window's own ratio.
using FrameAtTheWindowsRatio = FrameTest;

// The alias gives this test a suite name of its own, so it can be run alone under another scale
// factor while it keeps the fixture.
TEST_F(FrameAtTheWindowsRatio, AContactsPictureIsDrawnOnceInItsCircleNotTiled)
{
    // Red in the top left quarter, blue elsewhere: a tiled picture shows red again inside the bottom right.
    QImage picture(160, 160, QImage::Format_RGB32);
    // The picture has 160 px for an avatar of 40, that is 4 picture pixels to each logical one.
    // The red quarter, 0 to 79, therefore covers 0 to 19: (12, 12) falls on picture pixel 48 and
    // is red, (28, 28) on 112 and is blue.
    picture.fill(QColor(20, 20, 230));
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 80; ++y) picture.setPixelColor(x, y, QColor(230, 20, 20));
    // A contact carries its picture as base64 text of an encoded image, so it is written to PNG in
    // memory first.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    Contact contact{"c1", "noor", "Noor"};
    contact.avatarImage = QString::fromLatin1(png.toBase64());
    QWidget host;
    themed(host, false);
    auto* avatar = new VeradConversationAvatar(contact, &host);
    host.resize(40, 40);
    showExposed(host);
    QCoreApplication::processEvents(); // a picture decoded for the window's ratio
    const QImage image = avatar->grab().toImage();
    const double ratio = image.devicePixelRatio();
    // The grab is in device pixels and the points are logical, so they are multiplied by the
    // ratio: at ratio 2, (28, 28) reads pixel (56, 56).
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
    EXPECT_GT(at(12, 12).red(), 150) << "ratio " << ratio;
    EXPECT_GT(at(28, 28).blue(), 150) << "ratio " << ratio;
    EXPECT_LT(at(28, 28).red(), 100) << "ratio " << ratio;
    EXPECT_GT(at(28, 12).blue(), 150) << "ratio " << ratio;
}

// From 840 px on the insets fit (width - 720) / 2: 840 gives 60, 1000 gives 140 and 1440 gives
// 360. At 839 there is still none, and an embedded page has none at any of these widths.
TEST(ReadableInset, WidthClassesAndTheEmbeddedPage)
{
    const std::vector<std::pair<double, double>> cases{{599, 0}, {839, 0}, {840, 60}, {1000, 140}, {1440, 360}};
    for (const auto& [width, inset] : cases) {
        EXPECT_DOUBLE_EQ(chatPageReadableInset(width, false), inset) << width;
        EXPECT_DOUBLE_EQ(chatPageReadableInset(width, true), 0) << width;
    }
}

TEST_F(FrameTest, TheJumpButtonBadgeAndLabel)
{
    int jumps = 0;
    VeradJumpToLatest jump(VeradJumpToLatest::labelFor(AppLanguage::en), [&] { ++jumps; });
    showExposed(jump);
    EXPECT_EQ(jump.objectName(), "chat-history-latest");
    EXPECT_EQ(jump.toolTip(), "Jump to latest message");
    EXPECT_TRUE(jump.badgeRect().isEmpty());
    EXPECT_TRUE(jump.testAttribute(Qt::WA_TransparentForMouseEvents));
    // QTest hands the click straight to the widget, whatever the mouse attribute says, so this
    // also shows that the hidden button itself does not act.
    QTest::mouseClick(&jump, Qt::LeftButton);
    EXPECT_EQ(jumps, 0) << "hidden, it has no action";

    jump.setShown(true);
    QCoreApplication::processEvents();
    // Coming in and leaving are transitions on the test clock. Their end values are read after 400
    // ms: opacity and scale 1 when shown, 0 and 0.6 when hidden.
    advance(400);
    EXPECT_DOUBLE_EQ(jump.opacity(), 1);
    EXPECT_DOUBLE_EQ(jump.scale(), 1);
    EXPECT_FALSE(jump.testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(&jump, Qt::LeftButton);
    EXPECT_EQ(jumps, 1);

    // With a count of 0 the text passed along is ignored, and the name is the bare label.
    jump.setUnseen(0, "no new messages");
    EXPECT_EQ(jump.accessibleName(), "Jump to latest message");
    // The badge stops at 99+, while the accessible name carries the caller's full text after a
    // dot, so a screen reader still hears 150.
    jump.setUnseen(150, "150 new messages");
    EXPECT_EQ(VeradUnreadBadge::textFor(jump.unseen()), "99+");
    EXPECT_EQ(jump.accessibleName(), "Jump to latest message · 150 new messages");
    // The badge overhangs the circle by 6 px at the top and at the right.
    const QRectF badge = jump.badgeRect();
    EXPECT_DOUBLE_EQ(badge.top(), jump.circle().top() - 6);
    EXPECT_DOUBLE_EQ(badge.right(), jump.circle().right() + 6);
    EXPECT_DOUBLE_EQ(badge.height(), 22);

    jump.setShown(false);
    QCoreApplication::processEvents();
    advance(400);
    EXPECT_DOUBLE_EQ(jump.opacity(), 0);
    EXPECT_DOUBLE_EQ(jump.scale(), 0.6);
    EXPECT_EQ(VeradJumpToLatest::labelFor(AppLanguage::zh), "一键到底");
}

// The cap begins after 99. One digit leaves the pill nearly round, 22 to under 24 px wide at 22 px
// high, and longer text widens it.
TEST(UnreadBadge, APillOfAtLeastTwentyTwo)
{
    EXPECT_EQ(VeradUnreadBadge::textFor(3), "3");
    EXPECT_EQ(VeradUnreadBadge::textFor(99), "99");
    EXPECT_EQ(VeradUnreadBadge::textFor(100), "99+");
    EXPECT_GE(VeradUnreadBadge::sizeFor(1).width(), 22);
    EXPECT_LT(VeradUnreadBadge::sizeFor(1).width(), 24);
    EXPECT_DOUBLE_EQ(VeradUnreadBadge::sizeFor(1).height(), 22);
    EXPECT_GT(VeradUnreadBadge::sizeFor(150).width(), 22);
}

class TrackerTest : public ::testing::Test {
protected:
    // Keys messages by id and keeps the tracker enabled. By default the reader is away from the
    // latest end and the window generation is 1, so a test names just what differs.
    void sync(const store::MessageList& list, bool following = false, std::uint64_t generation = 1)
    {
        tracker.sync(list, following, [](const ChatMessage& m) { return m.id; }, true, generation);
    }
    // Works on a copy, as the record that record() returns is shared and is not to be changed.
    static store::MessageRecord own(const QString& id, std::int64_t seconds)
    {
        auto message = std::make_shared<ChatMessage>(*record(id, seconds));
        message->fromMe = true;
        return message;
    }
    VeradEntranceTracker tracker;
};

// The first sync sets the baseline: a and b are known from then on and count as nothing. Of the
// later ones, c and d make unseen() 2 and are not queued, while the own e is queued and leaves the
// count at 2.
TEST_F(TrackerTest, AwayFromTheLatestEndIncomingMessagesAreCountedAndOwnOnesQueued)
{
    store::MessageList list{record("a", 10), record("b", 20)};
    sync(list);
    EXPECT_TRUE(tracker.isActive());
    list.push_back(record("c", 30));
    list.push_back(record("d", 40));
    sync(list);
    EXPECT_EQ(tracker.unseen(), 2);
    EXPECT_FALSE(tracker.take("c"));
    list.push_back(own("e", 50));
    sync(list);
    EXPECT_EQ(tracker.unseen(), 2);
    EXPECT_TRUE(tracker.take("e"));
    EXPECT_FALSE(tracker.take("e")) << "a row plays its entrance once";
    tracker.clearUnseen();
    EXPECT_EQ(tracker.unseen(), 0);
    // With `following` true the same kind of incoming message goes the other way and is queued for
    // its entrance.
    list.push_back(record("f", 60));
    sync(list, true);
    EXPECT_TRUE(tracker.take("f")) << "at the latest end an incoming message is queued";
}

// Newer means a later time or, at the same time, a larger id. Both messages stand at the end of
// the list, yet m3 ties with m5 at 10 and has the smaller id, and old is at 5, so neither counts
// as new.
TEST_F(TrackerTest, AMessageNotNewerThanTheNewestKnownIsNeitherCountedNorQueued)
{
    store::MessageList list{record("m5", 10)};
    sync(list);
    list.push_back(record("m3", 10)); // the same time, a smaller id
    list.push_back(record("old", 5));
    sync(list);
    EXPECT_EQ(tracker.unseen(), 0);
    EXPECT_FALSE(tracker.take("m3"));
    EXPECT_FALSE(tracker.take("old"));
}

// A change of generation takes the whole list as known, so x and y are not queued although
// `following` is true. With generation 2 kept, z is then the one new message and the count is 1,
// not 3.
TEST_F(TrackerTest, ANewWindowGenerationAnimatesNothingAndDisablingResets)
{
    sync({record("a", 10)});
    sync({record("a", 10), record("x", 90), record("y", 95)}, true, 2);
    EXPECT_FALSE(tracker.take("x"));
    EXPECT_FALSE(tracker.take("y"));
    EXPECT_EQ(tracker.unseen(), 0);
    sync({record("a", 10), record("x", 90), record("y", 95), record("z", 99)}, false, 2);
    EXPECT_EQ(tracker.unseen(), 1);
    // Calls the tracker directly because the helper above fixes the enabled flag, the fourth
    // argument, at true. Disabling drops the count of 1 as well.
    tracker.sync({}, false, [](const ChatMessage& m) { return m.id; }, false, 2);
    EXPECT_FALSE(tracker.isActive());
    EXPECT_EQ(tracker.unseen(), 0);
}

TEST_F(FrameTest, HistoryPageButtonsTooltipsAndLoading)
{
    int loads = 0;
    HistoryPageButton earlier(AppLanguage::en, false, [&] { ++loads; });
    // Built without a callback, and never clicked here: just its tooltip is read. The flag before
    // it picks the direction, false for earlier and true for newer.
    HistoryPageButton newer(AppLanguage::de, true, {});
    EXPECT_EQ(earlier.height(), 48);
    EXPECT_EQ(earlier.button()->toolTip(), "Earlier messages");
    EXPECT_EQ(newer.button()->toolTip(), "Neuere Nachrichten");
    EXPECT_EQ(HistoryPageButton::tooltipFor(AppLanguage::ja, true), "以降のメッセージ");
    EXPECT_EQ(HistoryPageButton::tooltipFor(AppLanguage::ru, false), "Предыдущие сообщения");
    earlier.resize(300, 48);
    showExposed(earlier);
    QTest::mouseClick(earlier.button(), Qt::LeftButton);
    EXPECT_EQ(loads, 1);
    earlier.setLoading(true);
    // The button was on screen for the click above, so this is the effect of loading and not of a
    // widget that was never shown.
    EXPECT_FALSE(earlier.button()->isVisible());
}

// The name comes and goes with the highlight, so a lookup by that name finds an anchor just while
// it is highlighted.
TEST_F(FrameTest, TheAnchorCarriesTheKeyOnlyWhileHighlighted)
{
    auto* row = new QWidget;
    ChatHistoryAnchor anchor(row, "chat-history-anchor");
    EXPECT_TRUE(anchor.objectName().isEmpty());
    anchor.setHighlighted(true);
    EXPECT_EQ(anchor.objectName(), "chat-history-anchor");
    anchor.setHighlighted(false);
    EXPECT_TRUE(anchor.objectName().isEmpty());
    EXPECT_EQ(anchor.row(), row);
}

// At 200 px the content keeps its 240, so 40 px do not fit, and the scroll bar stands at its end
// to show the bottom. At 600 px the content simply takes the full height.
TEST_F(FrameTest, InALowWindowTheContentKeepsTwoHundredFortyAndShowsItsBottom)
{
    auto* content = new QWidget;
    ConstrainedChatViewport viewport(content);
    viewport.resize(360, 200);
    showExposed(viewport);
    EXPECT_EQ(content->objectName(), "chat-viewport-content");
    EXPECT_EQ(content->height(), 240);
    QScrollBar* bar = viewport.scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The same content widget has to pass from the scrolled form to the plain one, or whatever it
    // holds would be lost on a resize.
    viewport.resize(360, 600);
    EXPECT_EQ(content->height(), 600);
    EXPECT_EQ(viewport.content(), content) << "the same content in both forms";
}

TEST_F(FrameTest, TheSafeAreaDropsItsBottomPaddingWhileTheKeyboardIsOpen)
{
    ChatWindowMetrics metrics;
    metrics.setPadding(QMargins(0, 10, 0, 20));
    auto* content = new QWidget;
    ChatViewportSafeArea area(metrics, content);
    area.resize(360, 600);
    showExposed(area);
    // The spy is made after the area is shown, so it counts just the changes below: 0 to 300 is
    // the first flip, 300 to 280 none, 280 to 0 the second.
    QSignalSpy flips(&area, &ChatViewportSafeArea::keyboardOpenChanged);
    // The content gets what the padding leaves: 600 - 10 - 20 = 570.
    EXPECT_EQ(content->geometry(), QRect(0, 10, 360, 570));
    metrics.setBottomViewInset(300);
    EXPECT_TRUE(area.keyboardOpen());
    // The keyboard's 300 px are not taken off here. The area gives up just its bottom padding: 600
    // - 10 = 590.
    EXPECT_EQ(content->geometry(), QRect(0, 10, 360, 590));
    metrics.setBottomViewInset(280);
    EXPECT_EQ(flips.count(), 1) << "a change that keeps the keyboard open is no flip";
    metrics.setBottomViewInset(0);
    EXPECT_EQ(flips.count(), 2);
    EXPECT_EQ(content->geometry(), QRect(0, 10, 360, 570));
}

} // namespace
} // namespace kavo::test
