// The message row: its divider, spacing, name and avatar by run, the meta line by status, the swipe to
// reply, what a screen reader reads and the keyboard order; the message menu's late choice; a reply
// thumbnail held back while the transcript scrolls.
#include "calls/call_record.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_chat_time.h"
#include "conversation/verad_message_meta.h"
#include "conversation/verad_message_row.h"
#include "platform/clipboard.h"
#include "platform/haptics.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_swipe_action.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace kavo::test {
namespace {

// Every test gets an AppState of its own, with secrets in memory and preferences in a temporary
// folder, so nothing carries over from one test to the next.
class RowTest : public VeradWidgetTest {
protected:
    RowTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // Captures the path by value, as the local is gone once the constructor ends and the state
        // may open its preferences later.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
        // Haptics are recorded, not played, so a test can tell which kinds fired and how often.
        state->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
    }

    // The body is "hello " plus the id and the time is the test clock's, so a test can foretell
    // what a row shows and reads out.
    ChatMessage message(const QString& id, bool fromMe, const QString& status = QStringLiteral("sent"), bool readOnce = false) const
    {
        return ChatMessage(id, QStringLiteral("peer"), fromMe, QStringLiteral("hello ") + id, clock.now(), status, readOnce);
    }
    // The bubble takes its message from `inputs` before these are moved into the row. It gets the
    // message and the copy label alone, so run position, quote and retry stay out of it; tests
    // that need them go through recycle(). With no parent the caller owns the row.
    VeradMessageRow* row(VeradMessageRowInputs inputs, QWidget* parent = nullptr)
    {
        MessageBubbleInputs bubble{inputs.message};
        bubble.copyLabel = QStringLiteral("Copy message");
        inputs.bubble = new MessageBubble(*state, bubble);
        return new VeradMessageRow(*state, std::move(inputs), parent);
    }

    // Declared before `state`, so it is destroyed after it and the preferences file keeps its
    // folder for as long as the state lives.
    QTemporaryDir folder;
    std::unique_ptr<AppState> state;
    std::vector<HapticKind> haptics;
};

// `showSent` matters for an own message with the status "sent" alone. Delivered and read show no
// status even with it set, and a received message shows none.
TEST_F(RowTest, TheMetaLineReadsTheSendingStateOfOwnMessages)
{
    struct Case {
        const char* status;
        bool fromMe;
        bool showSent;
        VeradMetaStatus expected;
        const char* text;
    };
    const Case cases[] = {
        {"sending", true, false, VeradMetaStatus::sending, "Sending…"},
        {"failed", true, false, VeradMetaStatus::notSent, "Not sent"},
        {"sent", true, true, VeradMetaStatus::sent, "Sent"},
        {"sent", true, false, VeradMetaStatus::none, nullptr},
        {"delivered", true, true, VeradMetaStatus::none, nullptr},
        {"read", true, true, VeradMetaStatus::none, nullptr},
        {"sent", false, true, VeradMetaStatus::none, nullptr},
    };
    QWidget window;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.fromMe ? " own" : " received"));
        // The window is the parent and frees the meta lines, so the loop can drop its pointer.
        auto* meta = new VeradMessageMeta(*state, message(QStringLiteral("m"), c.fromMe, QString::fromLatin1(c.status)), c.showSent, &window);
        EXPECT_EQ(meta->status(), c.expected);
        EXPECT_EQ(meta->timeLabel()->objectName(), "message-time-m");
        // The expected text is worked out with the same function, local time zone and 12 or 24
        // hour setting, so the test holds on any machine.
        EXPECT_EQ(meta->timeLabel()->text(), veradMessageClock(clock.now().toDateTime().toLocalTime().time(), AppLanguage::en,
                                                                platformUses24HourClock()));
        // A null text in a case means that there must be no status label at all, not an empty one.
        if (c.text) {
            ASSERT_NE(meta->statusLabel(), nullptr);
            EXPECT_EQ(meta->statusLabel()->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(meta->statusLabel()->objectName(), "message-status-m");
        } else {
            EXPECT_EQ(meta->statusLabel(), nullptr);
        }
    }
    auto* failed = new VeradMessageMeta(*state, message(QStringLiteral("f"), true, QStringLiteral("failed")), false, &window);
    // A failure stands out in two ways, by colour and by weight, so it does not rest on colour
    // alone.
    EXPECT_EQ(failed->statusLabel()->palette().color(QPalette::WindowText).rgba(), VeradThemeScope::tokensOf(failed).danger);
    EXPECT_EQ(failed->statusLabel()->font().weight(), QFont::DemiBold);
    auto* sending = new VeradMessageMeta(*state, message(QStringLiteral("s"), true, QStringLiteral("sending")), false, &window);
    ASSERT_NE(sending->clockGlyph(), nullptr);
    EXPECT_EQ(sending->clockGlyph()->glyph(), VeradGlyph::clock);

    auto* readOnce = new VeradMessageMeta(*state, message(QStringLiteral("r"), false, QStringLiteral("sent"), true), false, &window);
    ASSERT_NE(readOnce->flame(), nullptr);
    EXPECT_EQ(readOnce->flame()->accessibleName(), "Read-once message");
    // The message keeps its read-once flag, and the status "recalled" outweighs it: no flame.
    ChatMessage recalled = message(QStringLiteral("x"), false, QStringLiteral("recalled"), true);
    EXPECT_EQ(VeradMessageMeta(*state, recalled, false).flame(), nullptr);
}

TEST_F(RowTest, TheRunDecidesDividerSpacingAndMetaLine)
{
    // An own message in the middle of a run shows a meta line only while it sends or after it failed.
    struct Case {
        VeradRunPosition position;
        const char* status;
        bool divider;
        int spacing;
        bool meta;
    };
    // The first flag joins the row to the one above, which makes the spacing 3 and not 12. The
    // second joins it to the one below, which leaves the meta line to the last row of the run
    // unless this one is sending or failed. The third starts a day, which brings the divider and
    // takes the spacing to 0.
    const Case cases[] = {
        {{false, true, true}, "sent", true, 0, false},
        {{true, true, false}, "sent", false, 3, false},
        {{true, true, false}, "sending", false, 3, true},
        {{true, true, false}, "failed", false, 3, true},
        {{true, false, false}, "sent", false, 3, true},
        {{false, false, false}, "sent", false, 12, true},
    };
    for (const Case& c : cases) {
        VeradMessageRowInputs inputs(message(QStringLiteral("m"), true, QString::fromLatin1(c.status)));
        inputs.position = c.position;
        // row() is called without a parent here, so the test owns the row and frees it each round.
        std::unique_ptr<VeradMessageRow> r(row(inputs));
        EXPECT_EQ(r->divider() != nullptr, c.divider);
        EXPECT_EQ(r->topSpacing(), c.spacing);
        EXPECT_EQ(r->meta() != nullptr, c.meta) << c.status;
    }
    // The message carries the test clock's present time, which is why the divider reads "Today".
    VeradMessageRowInputs first(message(QStringLiteral("d"), false));
    first.position.startsDay = true;
    std::unique_ptr<VeradMessageRow> today(row(first));
    ASSERT_NE(today->divider(), nullptr);
    EXPECT_EQ(today->divider()->label(), "Today");
    // The heading role lets a screen reader move from day to day.
    EXPECT_EQ(today->divider()->accessibleRole(), QAccessible::Heading);
}

TEST_F(RowTest, AGroupRunNamesItsFirstBubbleAndShowsTheAvatarBesideItsLast)
{
    std::vector<std::unique_ptr<VeradMessageRow>> rows;
    // A run of three: the first joins just the row below, the middle one both neighbours, the last
    // just the row above.
    const VeradRunPosition positions[] = {{false, true, true}, {true, true, false}, {true, false, false}};
    for (int i = 0; i < 3; ++i) {
        VeradMessageRowInputs inputs(message(QStringLiteral("g%1").arg(i), false));
        inputs.position = positions[i];
        inputs.senderName = QStringLiteral("Noor Haddad");
        // Each row is given an avatar, but the run position decides: the last row alone has one in
        // its slot, and the other slots stay empty.
        inputs.avatar = new QWidget;
        rows.emplace_back(row(inputs));
    }
    EXPECT_NE(rows[0]->senderLabel(), nullptr);
    EXPECT_EQ(rows[1]->senderLabel(), nullptr);
    EXPECT_EQ(rows[2]->senderLabel(), nullptr);
    for (const auto& r : rows) {
        ASSERT_NE(r->avatarSlot(), nullptr) << "every bubble of the run keeps the slot, so they line up";
        EXPECT_EQ(r->avatarSlot()->size(), QSize(28, 28));
    }
    EXPECT_TRUE(rows[0]->avatarSlot()->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(rows[1]->avatarSlot()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(rows[2]->avatarSlot()->findChildren<QWidget*>().size(), 1);
    // The meta line follows the same rule as the avatar: it stands under the last bubble of the
    // run.
    EXPECT_EQ(rows[0]->meta(), nullptr);
    EXPECT_NE(rows[2]->meta(), nullptr);
}

// Reaching 64 px arms the swipe, and the reply is sent on release, not on arming. The pointer and
// the trackpad share one state, so the count of replies runs on from 1 to 2.
TEST_F(RowTest, ASwipeOfSixtyFourPixelsArmsWithATickAndReplies)
{
    QWidget window;
    window.resize(400, 200);
    auto* column = new QVBoxLayout(&window);
    int replies = 0;
    VeradMessageRowInputs inputs(message(QStringLiteral("w"), false));
    // Having this callback is what makes a row swipeable. The second row below goes without it and
    // its swipe stays inactive.
    inputs.onSwipeReply = [&replies] { ++replies; };
    VeradMessageRow* swiped = row(inputs, &window);
    column->addWidget(swiped);
    VeradMessageRowInputs still(message(QStringLiteral("v"), false));
    VeradMessageRow* unswiped = row(still, &window);
    column->addWidget(unswiped);
    showExposed(window);

    EXPECT_FALSE(unswiped->swipe()->state().isActive()) << "no reply action: no swipe";
    VeradSwipeState& swipe = swiped->swipe()->state();
    ASSERT_TRUE(swipe.isActive());
    QWidget* surface = swiped->bubble()->surface();
    // The pointer's screen position: the row moves under it.
    const QPointF start = surface->mapToGlobal(QPointF(surface->rect().center()));
    // The screen position is mapped back to the surface for each event. The surface moves with the
    // swipe, so a local position fixed at the start would drift from the pointer. On release no
    // button is reported as held.
    const auto mouse = [surface](QEvent::Type type, QPointF global) {
        QMouseEvent event(type, surface->mapFromGlobal(global), global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(surface, &event);
    };
    mouse(QEvent::MouseButtonPress, start);
    // Six steps up to 60 px, just short of the threshold. The offset follows the pointer one to
    // one, and there is no tick yet.
    for (int dx = 10; dx <= 60; dx += 10) mouse(QEvent::MouseMove, start + QPointF(dx, 0));
    EXPECT_FALSE(swipe.armed());
    EXPECT_NEAR(swipe.offset(), 60, 0.01);
    EXPECT_TRUE(haptics.empty());
    // 70 px passes the threshold and arms. The jump to 200 then shows that the offset stops at 88
    // or less, and that the tick came once although the pointer moved on while armed.
    mouse(QEvent::MouseMove, start + QPointF(70, 0));
    mouse(QEvent::MouseMove, start + QPointF(200, 0));
    EXPECT_TRUE(swipe.armed());
    EXPECT_LE(swipe.offset(), 88);
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::lightImpact});
    mouse(QEvent::MouseButtonRelease, start + QPointF(200, 0));
    EXPECT_EQ(replies, 1);
    // The release lets the row spring back, which has ended after a second. The trackpad part
    // below needs the offset at 0 to start from.
    advance(1000);
    EXPECT_EQ(swipe.offset(), 0);

    // A trackpad's sideways scroll does the same.
    const QPointF at = surface->rect().center();
    // The phases mark the beginning and the end of the gesture, as press and release do for a
    // pointer.
    const auto wheel = [&](Qt::ScrollPhase phase, int dx) {
        QWheelEvent event(at, surface->mapToGlobal(at), QPoint(dx, 0), QPoint(dx * 8, 0), Qt::NoButton, {}, phase, false);
        QApplication::sendEvent(surface, &event);
    };
    wheel(Qt::ScrollBegin, 0);
    // Ten steps of 10 px make 100, well past the 64 needed.
    for (int i = 0; i < 10; ++i) wheel(Qt::ScrollUpdate, 10);
    EXPECT_TRUE(swipe.armed());
    wheel(Qt::ScrollEnd, 0);
    EXPECT_EQ(replies, 2);
}

TEST_F(RowTest, ARowReadsAuthorTextAndTimeAndTakesFocusInOrder)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    std::vector<VeradMessageRow*> rows;
    for (int i = 0; i < 3; ++i) {
        VeradMessageRowInputs inputs(message(QStringLiteral("k%1").arg(i), i == 1));
        // The middle row is the reader's own message, so the order is shown to cross between own
        // and received bubbles.
        inputs.author = i == 1 ? QStringLiteral("You") : QStringLiteral("Noor Haddad");
        rows.push_back(row(inputs, &window));
        column->addWidget(rows.back());
    }
    showExposed(window);
    // Keyboard focus needs an active window; without this focusWidget() could be null.
    window.activateWindow();
    const QString time = veradMessageClock(clock.now().toDateTime().toLocalTime().time(), AppLanguage::en, platformUses24HourClock());
    EXPECT_EQ(rows[0]->accessibleText(), QStringLiteral("Noor Haddad, hello k0, ") + time);
    // The surface is what takes the focus, so it has to carry the row's whole text for a screen
    // reader to speak it.
    EXPECT_EQ(rows[0]->bubble()->surface()->accessibleName(), rows[0]->accessibleText());

    // The focus is set on the row and lands on its bubble's surface, so a Tab leads from bubble to
    // bubble with no stop on the row itself.
    rows[0]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), rows[0]->bubble()->surface());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rows[1]->bubble()->surface());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rows[2]->bubble()->surface());
}

// With no phases nothing marks the end of the gesture, so it is the pause after the last event
// that ends it, and an armed swipe then replies.
TEST_F(RowTest, ATouchpadWithoutScrollPhasesSwipesAndEndsAtAPause)
{
    QWidget window;
    window.resize(400, 200);
    auto* column = new QVBoxLayout(&window);
    int replies = 0;
    VeradMessageRowInputs inputs(message(QStringLiteral("w"), false));
    inputs.onSwipeReply = [&replies] { ++replies; };
    VeradMessageRow* swiped = row(inputs, &window);
    column->addWidget(swiped);
    showExposed(window);
    VeradSwipeState& swipe = swiped->swipe()->state();
    QWidget* surface = swiped->bubble()->surface();
    const QPointF at = surface->rect().center();
    const auto wheel = [&](QPoint pixels, QPoint angle) {
        QWheelEvent event(at, surface->mapToGlobal(at), pixels, angle, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &event);
    };
    const int pause = int(VeradSwipeAction::phaselessPause.count());

    // A tilt wheel's notches and an upright scroll are no swipe.
    for (int i = 0; i < 3; ++i) wheel({}, {120, 0});
    // An upright scroll has no sideways part. Together with the tilt notches of 120 before it, it
    // has to leave the offset at 0 and, once the pause has passed, send nothing.
    wheel({0, -40}, {0, -40});
    EXPECT_EQ(swipe.offset(), 0);
    advance(pause + 100);
    EXPECT_EQ(replies, 0);

    // Sideways pixels follow the fingers; the swipe ends once they pause, not before.
    for (int i = 0; i < 10; ++i) {
        // One pixel of upright drift for ten sideways is let through, as fingers seldom move quite
        // level.
        wheel({10, 1}, {80, 8});
        advance(16);
    }
    EXPECT_TRUE(swipe.armed());
    // The pause counts from the last event, which is already 16 ms old after the loop. Were it 150
    // ms, this step would add 133 and stand at 149, and the single millisecond below would
    // complete it.
    advance(pause - 16 - 1);
    EXPECT_EQ(replies, 0) << "the fingers may still move";
    advance(1);
    EXPECT_EQ(replies, 1);
    // Lets the row come to rest, so that the next swipe starts at offset 0.
    advance(1000);
    EXPECT_EQ(swipe.offset(), 0);

    // A touchpad that gives only the wheel's fine steps swipes the same; a short one springs back unsent.
    for (int i = 0; i < 10; ++i) wheel({}, {15, 0});
    // The steps come as angles of 15 with no pixels, against 120 for a full notch. Ten of them arm
    // the swipe.
    EXPECT_TRUE(swipe.armed());
    advance(pause);
    EXPECT_EQ(replies, 2);
    advance(1000);
    // Three such steps are too few to arm, so the pause ends this swipe with no reply and the row
    // goes back to 0.
    for (int i = 0; i < 3; ++i) wheel({}, {15, 0});
    EXPECT_FALSE(swipe.armed());
    advance(pause + 1000);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(swipe.offset(), 0);
}

// A recycled row shows another message as a row made for it does: the parts by run and status, the
// names, the quote, the retry button and the height, whatever message the row showed before.
TEST_F(RowTest, ARowRecycledForAnotherMessageEqualsANewRow)
{
    // The body names its message and is long enough to wrap, so text left over from another
    // message, or a height not measured again, shows up. The time is set off by one minute per
    // character of the id: "own" by 3, "sending" by 7.
    const auto text = [this](const QString& id, bool fromMe, const QString& status = QStringLiteral("sent")) {
        ChatMessage m = message(id, fromMe, status);
        m.setBody(QStringLiteral("a longer line of text for %1 that wraps in a narrow bubble, and more").arg(id));
        // Times minutes apart: a meta line shown again in place must show the new one.
        m.createdAt = clock.now().plusMillis(60'000LL * id.size());
        return m;
    };
    // Describes a row by value and holds no widgets, so one entry can be built again and again, as
    // the row before and as the row after.
    struct Shown {
        ChatMessage message;
        VeradRunPosition position;
        std::optional<ChatMessage> replyTo;
        QString senderName;
        bool avatar = false;
    };
    // A call travels as an ordinary message whose body is the encoded record. The kind is set
    // after construction and is what marks it as a call.
    const auto call = [this] {
        CallRecord record;
        record.id = QStringLiteral("c");
        record.peerId = QStringLiteral("peer");
        record.outcome = CallOutcome::completed;
        record.durationSeconds = 65;
        ChatMessage m(QStringLiteral("call"), QStringLiteral("peer"), false, record.encode(), clock.now(), QStringLiteral("call"), false);
        m.kind = MessageKind::call;
        return m;
    };
    ChatMessage edited = text(QStringLiteral("edited"), true);
    edited.editedAt = clock.now();
    ChatMessage recalled = message(QStringLiteral("recalled"), false, QStringLiteral("recalled"));
    // The last argument is the id of the message being answered. It matches the "own" message that
    // its entry below gives as `replyTo`.
    ChatMessage reply(QStringLiteral("reply"), QStringLiteral("peer"), false, QStringLiteral("an answer"), clock.now(),
                      QStringLiteral("sent"), false, QStringLiteral("own"));
    // Nine entries that differ in the parts they show: divider, name, avatar, quote, retry button,
    // meta line, and the recalled and call forms. Each is followed by each, itself included, which
    // makes 81 pairs.
    const std::vector<Shown> shown = {
        {text(QStringLiteral("own"), true), {false, false, false}, {}, {}, false},
        {text(QStringLiteral("in"), false), {true, true, true}, {}, {}, false},
        {reply, {false, false, false}, text(QStringLiteral("own"), true), {}, false},
        {text(QStringLiteral("failed"), true, QStringLiteral("failed")), {true, false, false}, {}, {}, false},
        {edited, {false, true, false}, {}, {}, false},
        {text(QStringLiteral("group"), false), {false, false, true}, {}, QStringLiteral("Noor Haddad"), true},
        {text(QStringLiteral("sending"), true, QStringLiteral("sending")), {true, true, false}, {}, {}, false},
        {recalled, {false, false, false}, {}, {}, false},
        {call(), {false, false, false}, {}, {}, false},
    };
    // Builds the inputs anew on every call, because recycle() takes them by move and an avatar
    // widget can sit in one row at a time. The run position goes to the row and to the bubble, and
    // the two have to agree.
    const auto inputsFor = [](const Shown& s) {
        MessageBubbleInputs bubble{s.message};
        bubble.position = s.position;
        bubble.replyTo = s.replyTo;
        bubble.copyLabel = QStringLiteral("Copy message");
        bubble.retryLabel = QStringLiteral("Retry");
        bubble.onRetry = [] {};
        VeradMessageRowInputs row(s.message);
        row.position = s.position;
        row.senderName = s.senderName;
        if (s.avatar) row.avatar = new QWidget;
        row.onSwipeReply = [] {};
        return std::pair(std::move(row), std::move(bubble));
    };
    // What a reader, a test or the layout sees of a row.
    const auto look = [](VeradMessageRow* r) {
        // The height is taken at two widths because the text wraps differently at each, so a stale
        // measurement for either one is caught.
        QStringList parts{r->objectName(), r->accessibleName(), QString::number(r->topSpacing()),
                          QString::number(r->heightForWidth(360)), QString::number(r->heightForWidth(240))};
        // A dash stands for a part the row does not have, so a missing part shows as a difference
        // at its own place in the list.
        parts << (r->divider() ? r->divider()->label() : QStringLiteral("-"));
        parts << (r->senderLabel() ? r->senderLabel()->accessibleName() : QStringLiteral("-"));
        parts << (r->avatarSlot() ? QString::number(r->avatarSlot()->findChildren<QWidget*>().size()) : QStringLiteral("-"));
        parts << (r->meta() ? r->meta()->text() : QStringLiteral("-"));
        if (r->meta())
            for (QLabel* label : r->meta()->findChildren<QLabel*>()) parts << label->objectName() + QLatin1Char('=') + label->text();
        MessageBubble* b = r->bubble();
        parts << QString::number(int(b->presentation())) << b->objectName();
        parts << (b->surface() ? b->surface()->accessibleName() : QStringLiteral("-"));
        parts << (b->retryButton() ? b->retryButton()->objectName() : QStringLiteral("-"));
        parts << (b->replyPreview() ? b->replyPreview()->summaryText() : QStringLiteral("-"));
        parts << (b->borderColor() ? QString::number(*b->borderColor(), 16) : QStringLiteral("-"));
        // findChildren() goes by the order of the children, so a recycled row has to hold the same
        // labels in the same order, with none left over from before.
        for (QLabel* label : b->findChildren<QLabel*>()) parts << label->objectName() + QLatin1Char('=') + label->text();
        return parts;
    };
    QWidget window;
    window.resize(360, 600);
    showExposed(window);
    for (const Shown& before : shown) {
        for (const Shown& after : shown) {
            SCOPED_TRACE(QString(before.message.id + QStringLiteral(" then ") + after.message.id).toStdString());
            auto [firstRow, firstBubble] = inputsFor(before);
            // With no widget to reuse, recycle() makes a new row.
            QWidget* recycled = VeradMessageRow::recycle(*state, nullptr, std::move(firstRow), std::move(firstBubble));
            // The row is placed and shown before it is refilled, so it has been laid out for the
            // earlier message, as a row in a transcript would be.
            recycled->setParent(&window);
            recycled->setGeometry(0, 0, 360, 200);
            recycled->show();
            auto [row, bubble] = inputsFor(after);
            // The unique_ptr takes over the row although the window is its parent. It is deleted
            // at the end of the round, and Qt then takes it off the window's children.
            std::unique_ptr<VeradMessageRow> refilled(VeradMessageRow::recycle(*state, recycled, std::move(row), std::move(bubble)));
            // Were a new row returned, the comparison below would hold without testing any reuse.
            ASSERT_EQ(refilled.get(), recycled) << "the row is used again";
            // A second set of inputs for the same message, as the first was moved into the
            // refilled row.
            auto [freshRow, freshBubble] = inputsFor(after);
            std::unique_ptr<VeradMessageRow> fresh(VeradMessageRow::recycle(*state, nullptr, std::move(freshRow), std::move(freshBubble)));
            fresh->setParent(&window);
            fresh->setGeometry(0, 200, 360, 200);
            fresh->show();
            // Comparing lists of strings makes a failure print the part that differs.
            EXPECT_EQ(look(refilled.get()), look(fresh.get()));
        }
    }
}

// Whatever way the row measures its text, the text's size hints, its height at the width the row gives
// it and its painted lines are those of a plain word-wrapped label with the same text and font, also when
// the row is measured again at other widths after it painted.
TEST_F(RowTest, ARowsTextMeasuresAndBreaksAsAPlainLabel)
{
    // Each text puts a different strain on line breaking: none needed, many words, one word wider
    // than the bubble, right to left, characters outside the basic plane, mixed scripts, and line
    // feeds with an empty line.
    const std::vector<std::pair<const char*, QString>> texts = {
        {"short", QStringLiteral("ok")},
        {"long", QStringLiteral("the cabin map train station nine snacks weekend rain jacket tent poles lake bring meet early late "
                                "sure thanks great the cabin map train station nine snacks weekend rain jacket")},
        {"oneLongWord", QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhalter")},
        {"rightToLeft", QStringLiteral("שלום, נתראה בתחנה בתשע עם החטיפים ועם מוטות האוהל")},
        {"emoji", QStringLiteral("🎉🎉 party at nine 🌧️🏕️ bring the tent 👍🏽 and the 👨‍👩‍👧 snacks")},
        {"mixedScripts", QStringLiteral("周末 下雨 带上 夹克 Привет, как дела? see you at nine שלום ok")},
        {"lineFeeds", QStringLiteral("first line\nsecond line that goes on for a while\n\nafter a gap")},
    };
    QWidget window;
    window.resize(700, 900);
    showExposed(window);
    int n = 0;
    for (const auto& [name, written] : texts) {
        const QString body = written; // a lambda below reads it, and clang 14 captures no structured binding
        for (const int width : {240, 360, 600}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(width));
            const QString id = QStringLiteral("t%1").arg(n);
            // Own and received messages take turns by the running number. With three widths per
            // text, the first gets own, received, own and the second received, own, received, so
            // each text is seen on both sides.
            const bool even = n % 2 == 0;
            ++n;
            ChatMessage m = message(id, even);
            m.setBody(body);
            VeradMessageRowInputs inputs(m);
            VeradMessageRow* r = row(std::move(inputs), &window);
            // The row gets the height it asks for at this width, so the text is neither cut nor
            // stretched.
            r->setGeometry(0, 0, width, r->heightForWidth(width));
            r->show();
            // Delivers the layout requests that are still waiting, so that the text has its final
            // size before it is measured.
            QCoreApplication::sendPostedEvents();
            auto* text = r->findChild<QLabel*>(QStringLiteral("message-text-") + m.id);
            ASSERT_NE(text, nullptr);
            // The plain label over the colour the text stands on in the row.
            QWidget host;
            // Makes the host paint its window colour behind the label. That colour is set to the
            // bubble's further down.
            host.setAutoFillBackground(true);
            QLabel plain(body, &host);
            plain.setTextFormat(Qt::PlainText);
            plain.setWordWrap(true);
            // Font, palette and colour role are taken from the row's text, which leaves measuring
            // and line breaking as what can differ.
            plain.setFont(text->font());
            plain.setPalette(text->palette());
            plain.setForegroundRole(text->foregroundRole());
            const auto hints = [&] {
                int widest = 0;
                // The widest line is found by splitting at the line feeds alone, before any
                // wrapping.
                for (const QString& line : body.split(QLatin1Char('\n'))) widest = std::max(widest, plain.fontMetrics().horizontalAdvance(line));
                EXPECT_EQ(text->minimumSizeHint(), plain.minimumSizeHint());
                // As wide as the widest unwrapped line, as tall as the unwrapped lines.
                EXPECT_EQ(text->sizeHint(), QSize(widest + 1, plain.heightForWidth(100'000)));
                EXPECT_EQ(text->height(), plain.heightForWidth(text->width()));
                // None of these is a width given to the row. Besides checking the heights, they
                // make the text measure itself at foreign widths, which the second painting below
                // must not be affected by.
                for (const int other : {60, 150, 246, 400})
                    EXPECT_EQ(text->heightForWidth(other), plain.heightForWidth(other)) << "at " << other;
            };
            const auto paintsAsThePlainLabel = [&] {
                const QImage shown = r->grab().toImage().convertToFormat(QImage::Format_ARGB32);
                const QRect area(text->mapTo(r, QPoint(0, 0)), text->size());
                QPalette ground = host.palette();
                // The colour is read 6 px to the left of the text, halfway down. Smoothed letter
                // edges blend with what is behind them, so the two pictures can match just on the
                // same ground.
                ground.setColor(QPalette::Window, shown.pixelColor(area.left() - 6, area.center().y()));
                host.setPalette(ground);
                host.resize(area.size());
                plain.resize(area.size());
                (void)host.grab();
                // An exact comparison, pixel by pixel: a line broken elsewhere or a letter moved
                // by one pixel fails it.
                return shown.copy(area) == host.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            };
            // The order matters: measure, paint, measure again, paint again. The first round
            // covers a text not yet painted by the test, the second one whose measurements at
            // other widths came after a painting.
            hints();
            const int rowHeight = r->heightForWidth(width);
            const QSize rowHint = r->sizeHint();
            EXPECT_TRUE(paintsAsThePlainLabel());
            hints();
            // The row's own height and hint, taken before the painting, have to come out the same
            // after it.
            EXPECT_EQ(r->heightForWidth(width), rowHeight);
            EXPECT_EQ(r->sizeHint(), rowHint);
            EXPECT_TRUE(paintsAsThePlainLabel()) << "painted again after other widths";
            // The next row is placed at the same corner of the window, so this one is removed at
            // once and not left to its parent.
            delete r;
        }
    }
}

TEST_F(RowTest, RecycledRowsOfATranscriptTakeTheFocusOldestToNewest)
{
    std::vector<ChatMessage> messages;
    for (int i = 0; i < 300; ++i) messages.push_back(message(QStringLiteral("t%1").arg(i), i % 3 == 0));
    QWidget window;
    window.resize(360, 500);
    auto* column = new QVBoxLayout(&window);
    ChatTranscriptView* view = nullptr;
    // Collects the distinct widgets handed out, so its size tells how many rows were in use over
    // all the jumps.
    std::set<QWidget*> made;
    view = new ChatTranscriptView(clock, [&](int index, QWidget* recycled) -> QWidget* {
        // The view counts from the newest message and the vector is oldest first, so the index is
        // turned round: index 0 gives t299 and index 299 gives t0. The keys further down follow
        // the view's order.
        const ChatMessage& m = messages[messages.size() - 1 - std::size_t(index)];
        MessageBubbleInputs bubble{m};
        bubble.copyLabel = QStringLiteral("Copy message");
        VeradMessageRow* r = VeradMessageRow::recycle(*state, recycled, VeradMessageRowInputs(m), std::move(bubble));
        made.insert(r);
        return r;
    });
    column->addWidget(view);
    QStringList keys;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) keys << it->id;
    view->setRows(keys);
    showExposed(window);
    window.activateWindow();
    // Back a long way and halfway forward again: the rows now showing were made for other messages.
    view->jumpTo(view->maxExtent());
    // The two jumps put rows made for one place in the transcript to use at another, so the order
    // in which they were created no longer follows the messages.
    view->jumpTo(view->maxExtent() / 2);
    QCoreApplication::processEvents();
    const auto rows = view->builtRows();
    // Far fewer than the 300 messages: with 12 rows built, for instance, at most 35 widgets may
    // have been handed out.
    EXPECT_LT(made.size(), rows.size() * 3) << "rows are used again, not made anew";

    // The focus starts on the view itself, so the first Tab has to reach the first row of the
    // order.
    view->setFocus(Qt::TabFocusReason);
    // Walked backwards, the built rows run from the oldest to the newest, which is the order a
    // reader expects from Tab.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The cast holds because the builder above returns nothing but VeradMessageRow objects.
        auto* expected = static_cast<VeradMessageRow*>(it->widget);
        ASSERT_EQ(QApplication::focusWidget(), expected->bubble()->surface()) << "row " << it->index;
    }
}

// The same choice is made three times on one bubble, and the count of replies runs through: it
// becomes 1 with nothing in the way and has to stay there in the two later rounds.
TEST_F(RowTest, AMenuChoiceArrivingAfterTheBubbleLeftOrTheAppLockedIsDropped)
{
    QWidget window;
    window.resize(400, 700);
    int replies = 0;
    MessageBubbleInputs inputs{message(QStringLiteral("late"), false)};
    inputs.onReply = [&replies] { ++replies; };
    auto* bubble = new MessageBubble(*state, inputs, &window);
    bubble->setGeometry(0, 200, 400, 60);
    showExposed(window);
    window.activateWindow();
    // Opens the menu and returns its entry; meanwhile runs before the choice is made.
    const auto chooseReply = [&](const std::function<void()>& meanwhile) {
        // Shared between this call and the coroutine, which keeps its own reference. Should the
        // menu not finish before this function returns, the flag is still there for it to write
        // to.
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes the task and the flag as parameters, which are
        // kept in the coroutine's frame. Captures would live in the temporary lambda, which is
        // gone at the end of the statement while the coroutine still waits.
        [](QCoro::Task<void> menu, std::shared_ptr<bool> into) -> QCoro::Task<void> {
            co_await std::move(menu);
            *into = true;
        }(bubble->openMenu(), done);
        // Lets the menu come in before its entry is looked for and clicked.
        advance(300);
        QWidget* entry = window.findChild<QWidget*>(QStringLiteral("message-reply"));
        // No entry means that the menu did not open. The caller's ASSERT_TRUE then ends the test,
        // so an unchanged count is not taken for a dropped choice.
        if (!entry) return false;
        // Runs with the menu open and the choice not yet made, the moment at which the app may
        // lock or the bubble may leave.
        meanwhile();
        QTest::mouseClick(entry, Qt::LeftButton);
        advance(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed menu goes
        // True once openMenu() has run to its end, so a choice that is dropped still has to finish
        // the task and not leave it waiting.
        return *done;
    };

    ASSERT_TRUE(chooseReply([] {}));
    EXPECT_EQ(replies, 1) << "the choice acts while the bubble stands and the app is open";
    ASSERT_TRUE(chooseReply([this] { state->lock().appLockEnabled = true; }));
    EXPECT_EQ(replies, 1) << "locked meanwhile";
    // Switched off again, so that the last round has the hidden bubble as its one reason to drop
    // the choice.
    state->lock().appLockEnabled = false;
    ASSERT_TRUE(chooseReply([bubble] { bubble->hide(); }));
    EXPECT_EQ(replies, 1) << "the bubble left meanwhile";
}

TEST_F(RowTest, AReplyThumbnailStartsNoLoadWhileTheTranscriptScrolls)
{
    // A plain label is enough for a row, as the test needs nothing from the list but that it
    // scrolls.
    ChatTranscriptView view(clock, [](int, QWidget* recycled) {
        return recycled ? recycled : new QLabel(QStringLiteral("a line of the transcript"));
    });
    view.resize(360, 400);
    QStringList keys;
    for (int i = 0; i < 100; ++i) keys << QStringLiteral("k%1").arg(i);
    view.setRows(keys);
    showExposed(view);

    int loads = 0;
    ReplyPreviewSources sources;
    // Stands in for the media loader. QCoro tasks start running when they are called, so the count
    // rises at once, before anyone awaits the result. The empty string it returns means that no
    // picture comes of it.
    sources.ensureMediaAvailable = [&loads](ChatMessage) -> QCoro::Task<QString> {
        ++loads;
        co_return QString();
    };
    ReplyPreviewOptions options;
    ChatMessage picture = message(QStringLiteral("p"), false);
    picture.kind = MessageKind::image;
    options.source = picture;
    view.jumpTo(120);
    // A precondition: the preview has to be made while the view is scrolling, or the zero below
    // would show nothing.
    ASSERT_TRUE(view.isScrolling());
    // The viewport is its parent, as for a row's contents, which places the preview inside the
    // view whose scrolling matters.
    auto* preview = new ReplyPreview(*state, sources, options, view.viewport());
    preview->show();
    EXPECT_EQ(loads, 0) << "while the list moves";
    // Moves the clock by just the time the view takes to count as at rest. Nothing touches the
    // preview meanwhile, so the load that follows was held back and not dropped, and it is started
    // once.
    advance(int(ChatTranscriptView::scrollRest.count()));
    ASSERT_FALSE(view.isScrolling());
    EXPECT_EQ(loads, 1) << "once it rests";
}

} // namespace
} // namespace kavo::test
