/*
 * Turns short descriptions of messages and calls into finished rows on a sheet, for a transcript,
 * an open message menu and a composer with a reply bar. A description becomes a ChatMessage dated
 * back from the state's clock, then bubble inputs with actions that do nothing, then a bubble
 * inside a row. addMessageRows runs that last part for a whole list and is also open to other
 * screens; the menu screen builds its two rows by hand because it needs hold of one bubble. A
 * row's place in its run depends on its neighbours, so lists are given oldest first.
 */
#include "message_row_screens.h"

#include "base/async.h"
#include "calls/call_record.h"
#include "conversation/chat_composer.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "conversation/verad_message_row.h"
#include "session/app_state.h"
#include "verad/verad_frames.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <vector>

namespace kavo::tools {
namespace {

constexpr std::int64_t kMinute = 60'000;

// Filled by position, so the order of the fields matters. To reach a late field the earlier
// defaults must be spelled out, as t2 does with status, read-once and reply to set edited.
struct Line {
    QString id;
    bool fromMe;
    QString body;
    std::int64_t minutesAgo;
    QString status = QStringLiteral("sent");
    bool readOnce = false;
    // The id of the message being answered; bubbleInputs looks it up in the list it is given.
    std::optional<QString> replyTo = std::nullopt;
    bool edited = false;
};

ChatMessage messageOf(const AppState& state, const Line& line)
{
    ChatMessage m(line.id, QStringLiteral("noor"), line.fromMe, line.body, state.clock().now().plusMillis(-kMinute * line.minutesAgo),
                  line.status, line.readOnce, line.replyTo);
    // The edit is dated one minute after the message: t2, sent 49 minutes ago, was edited 48
    // minutes ago.
    if (line.edited) m.editedAt = m.createdAt.plusMillis(kMinute);
    return m;
}

// A call travels as a message whose body is the encoded record. It is dated by the call's end, and
// its id gets a prefix, so c1 becomes call-record-c1.
ChatMessage callOf(const AppState& state, const QString& id, bool outgoing, CallOutcome outcome, int seconds, bool video,
                   std::int64_t minutesAgo)
{
    CallRecord record;
    record.id = id;
    record.peerId = QStringLiteral("noor");
    record.video = video;
    record.outgoing = outgoing;
    record.outcome = outcome;
    record.durationSeconds = seconds;
    record.endedAt = state.clock().now().plusMillis(-kMinute * minutesAgo);
    // The status is call and not sent, so an outgoing call is passed over when addMessageRows
    // looks for the latest sent message.
    ChatMessage m(QStringLiteral("call-record-") + id, QStringLiteral("noor"), outgoing, record.encode(), record.endedAt,
                  QStringLiteral("call"), false);
    m.kind = MessageKind::call;
    return m;
}

MessageBubbleInputs bubbleInputs(const ChatMessage& m, const std::vector<ChatMessage>& all, VeradRunPosition position)
{
    MessageBubbleInputs inputs{m};
    inputs.position = position;
    inputs.copyLabel = QStringLiteral("Copy message");
    inputs.retryLabel = QStringLiteral("Retry sending");
    // The actions do nothing when run. They are set so that the bubble counts them as available,
    // while reply and retry stay empty for messages they don't apply to.
    const auto none = [] {};
    if (canReplyToMessage(m)) inputs.onReply = none;
    inputs.onForward = inputs.onPin = inputs.onSelect = inputs.onDelete = none;
    if (m.status == QLatin1String("failed")) inputs.onRetry = none;
    if (const std::optional<QString> answered = m.replyToId()) {
        // Copies the answered message and its author into the inputs: t3 answers y2 and names Noor
        // Haddad, t4 answers t1 and names You. If the id isn't in the list, both stay unset.
        for (const ChatMessage& other : all)
            if (other.id == *answered) {
                inputs.replyTo = other;
                inputs.replyAuthor = other.fromMe ? QStringLiteral("You") : QStringLiteral("Noor Haddad");
            }
    }
    return inputs;
}

void buildRows(QWidget& sheet, AppState& state)
{
    // Yesterday evening (the still clock stands at 09:30 UTC) and this morning.
    const std::int64_t yesterday = 15 * 60;
    // Ages have to fall from top to bottom. 900 minutes before 09:30 is 18:30 the day before, the
    // missed call at 860 is 19:10, and t1 at 50 is 08:40 this morning, so the list spans two days.
    std::vector<ChatMessage> all = {
        messageOf(state, {QStringLiteral("y1"), false, QStringLiteral("Are we still on for Saturday?"), yesterday}),
        messageOf(state, {QStringLiteral("y2"), false, QStringLiteral("I can bring the map and the thermos."), yesterday - 1}),
        callOf(state, QStringLiteral("c1"), false, CallOutcome::missed, 0, false, yesterday - 40),
        messageOf(state, {QStringLiteral("t1"), true, QStringLiteral("Yes! Leaving at nine."), 50}),
        messageOf(state, {QStringLiteral("t2"), true, QStringLiteral("I'll pick up the snacks on the way."), 49, QStringLiteral("sent"), false,
                          std::nullopt, true}),
        messageOf(state, {QStringLiteral("t3"), true, QStringLiteral("Perfect, thanks for the map."), 48, QStringLiteral("sent"), false,
                          QStringLiteral("y2")}),
        messageOf(state, {QStringLiteral("t4"), false, QStringLiteral("See you at the station then."), 30, QStringLiteral("sent"), false,
                          QStringLiteral("t1")}),
        messageOf(state, {QStringLiteral("t5"), false, QStringLiteral("Code for the gate: 4711"), 29, QStringLiteral("sent"), true}),
        callOf(state, QStringLiteral("c2"), true, CallOutcome::completed, 65, true, 12),
        messageOf(state, {QStringLiteral("t6"), true, QStringLiteral("Running five minutes late"), 2, QStringLiteral("sending")}),
        messageOf(state, {QStringLiteral("t7"), true, QStringLiteral("Can you wait at the gate?"), 1, QStringLiteral("failed")}),
    };
    addMessageRows(sheet, state, all);
}

// Lets the real animation clock run out.
void runAnimations(int millis)
{
    // Counts real milliseconds, as the state's clock stands still. Events are handled inside this
    // loop, so other queued work can run before it returns.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < millis) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
}

void buildMenu(QWidget& sheet, AppState& state)
{
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(12, 0, 12, 12);
    const ChatMessage earlier = messageOf(state, {QStringLiteral("e1"), true, QStringLiteral("Shall I book the cabin for the 14th?"), 6});
    const ChatMessage m = messageOf(state, {QStringLiteral("m1"), false, QStringLiteral("Yes please, for two nights. I'll send you my half tonight."), 4});
    VeradMessageRowInputs before(earlier);
    // The position is set first because the bubble's inputs read it on the next line. This row has
    // a next message and no previous one; the second row is the reverse.
    before.position = veradRunPosition(earlier, &m, nullptr);
    // An empty list is enough here, since neither message answers another.
    before.bubble = new MessageBubble(state, bubbleInputs(earlier, {}, before.position));
    column->addWidget(new VeradMessageRow(state, std::move(before)));
    VeradMessageRowInputs inputs(m);
    inputs.position = veradRunPosition(m, nullptr, &earlier);
    auto* bubble = new MessageBubble(state, bubbleInputs(m, {}, inputs.position));
    // The pointer is kept apart from the inputs, which are moved into the row, so that the timer
    // below can still open this bubble's menu.
    inputs.bubble = bubble;
    column->addWidget(new VeradMessageRow(state, std::move(inputs)));
    column->addStretch(1);
    // Once the sheet stands on top, so the menu's overlay lies above it.
    QTimer::singleShot(0, bubble, [bubble] {
        // The first wait lets the rows settle before the menu opens, the second lets the opening
        // animation finish. The menu's task isn't awaited, so the second wait runs while the menu
        // is open.
        runAnimations(100);
        fireAndForget(bubble->openMenu(), "the message menu");
        runAnimations(600);
    });
}

void buildComposer(QWidget& sheet, AppState& state)
{
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch comes first, which pushes both composers to the bottom of the sheet.
    column->addStretch(1);
    // One long received text and one short own text, so the bar is seen with both authors and with
    // text of different lengths.
    const std::vector<ChatMessage> sources = {
        messageOf(state, {QStringLiteral("q1"), false, QStringLiteral("Did anyone see where I left the tent poles? They were in the blue bag."), 20}),
        messageOf(state, {QStringLiteral("q2"), true, QStringLiteral("Leaving at nine."), 10}),
    };
    for (const ChatMessage& source : sources) {
        ReplyPreviewOptions options;
        options.source = source;
        options.author = source.fromMe ? QStringLiteral("You") : QStringLiteral("Noor Haddad");
        options.onCancel = [] {};
        auto* bar = new QWidget;
        auto* barLayout = new QVBoxLayout(bar);
        barLayout->setContentsMargins(12, 8, 12, 4);
        // The options are moved away here, so everything in them has to be set before this line.
        barLayout->addWidget(new ReplyPreview(state, {}, std::move(options)));
        column->addWidget(bar);
        VeradComposerOptions composer;
        composer.hint = QStringLiteral("Message");
        composer.attach = [] {};
        composer.attachTooltip = QStringLiteral("Attach media");
        composer.send = [] {};
        composer.sendTooltip = QStringLiteral("Send");
        auto* field = new VeradComposer(std::move(composer));
        column->addWidget(field);
        column->addSpacing(24);
    }
}

} // namespace

void addMessageRows(QWidget& sheet, AppState& state, const std::vector<ChatMessage>& all)
{
    // The latest sent message shows "Sent".
    QString latestSent;
    // Later matches replace earlier ones, so with the oldest first the last sent message wins. In
    // buildRows that is t3: t6 is still sending, t7 failed and the call c2 has its own status.
    for (const ChatMessage& m : all)
        if (m.fromMe && m.status == QLatin1String("sent")) latestSent = m.id;
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(12, 0, 12, 12);
    column->setSpacing(0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ChatMessage& m = all[i];
        // Neighbours are pointers into the list, null at both ends, so the list must not change
        // while the rows are built.
        const ChatMessage* previous = i > 0 ? &all[i - 1] : nullptr;
        const ChatMessage* next = i + 1 < all.size() ? &all[i + 1] : nullptr;
        VeradMessageRowInputs inputs(m);
        // Takes the next message before the previous one; swapping them would turn the runs upside
        // down.
        inputs.position = veradRunPosition(m, next, previous);
        inputs.bubble = new MessageBubble(state, bubbleInputs(m, all, inputs.position));
        // An empty function, rather than one that does nothing, marks a message that can't be
        // answered by a swipe.
        inputs.onSwipeReply = canReplyToMessage(m) ? std::function<void()>([] {}) : std::function<void()>();
        inputs.showSentLabel = m.id == latestSent;
        inputs.author = m.fromMe ? QStringLiteral("You") : QStringLiteral("Noor Haddad");
        column->addWidget(new VeradMessageRow(state, std::move(inputs)));
    }
    column->addStretch(1);
}

// The sizes are picked per screen: the transcript gets 920 in height for its eleven rows, the
// composer sheet 360.
std::map<QString, RowScreen> messageRowScreens()
{
    return {
        {QStringLiteral("conversation-rows"), {{480, 920}, buildRows}},
        {QStringLiteral("message-menu"), {{480, 720}, buildMenu}},
        {QStringLiteral("reply-preview-composer"), {{480, 360}, buildComposer}},
    };
}

} // namespace kavo::tools
