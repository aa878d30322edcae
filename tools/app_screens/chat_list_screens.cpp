// The chats tab's screens: the list with previews of every kind, a pending and a failed line, times of
// today, yesterday, a weekday and a date and unread badges; the empty list, the search without a match,
// the skeleton of the first refresh, the "More" menu, and the empty detail pane beside the list.
#include "app_screens_fixture.h"

#include "calls/call_record.h"
#include "conversation/verad_chats_header.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "messaging/chat_outbox.h"
#include "messaging/message_hints.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "store/local_store.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigator.h"

#include <QLineEdit>

using namespace kavo;

namespace app_screens {
namespace {

// Puts the chats tab into a set of named states and registers one driver function for each of them
// in the fixture map. The drivers sign the root in, then write straight into its state, local
// store and outbox, or work the header's controls, and settle so that the widgets catch up. In the
// full list, contacts come first because queued sends look them up, and the messages are saved
// before the hints are reloaded. Times are counted back from the state's own clock, so a line
// keeps its distance from now.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kDay = 24 * 60 * kMinute;

// Ids continue from first: with 5 and three names the contacts become c5, c6 and c7. The username
// is the first word in lower case, so "Omar Farouk" gets omar. Listeners are not told here; the
// caller sends the contacts notification once the list is complete.
void addContacts(AppState& state, const QStringList& names, int first)
{
    for (int i = 0; i < names.size(); ++i) {
        Contact contact;
        contact.id = QStringLiteral("c%1").arg(first + i);
        contact.username = names[i].section(QLatin1Char(' '), 0, 0).toLower();
        contact.displayName = names[i];
        state.contacts().contacts.append(contact);
    }
}

// The status follows the direction alone. A line that needs another one, such as the call record,
// has it replaced by the caller.
ChatMessage stored(const QString& id, const QString& peer, bool fromMe, const QString& body, Timestamp at,
                   MessageKind kind = MessageKind::text, bool readOnce = false)
{
    ChatMessage message(id, peer, fromMe, body, at, fromMe ? QStringLiteral("sent") : QStringLiteral("received"), readOnce);
    message.kind = kind;
    return message;
}

// The attachment copies its kind from the message, so stored must already have been given the
// media kind. Its id is made from the message's: k1 gives media-k1, which keeps attachments apart
// as long as message ids differ.
ChatMessage withMedia(ChatMessage message, const QString& mime, const QString& name, std::optional<std::int64_t> durationMs = {})
{
    MediaAttachment attachment;
    attachment.mediaId = QStringLiteral("media-") + message.id;
    attachment.kind = message.kind;
    attachment.mimeType = mime;
    attachment.originalName = name;
    attachment.durationMs = durationMs;
    attachment.plaintextSize = 48'000;
    attachment.encryptedSize = 48'128;
    message.media = attachment;
    return message;
}

// One conversation of each kind, at the times the labels are made of, some with unread messages, one send
// still going and one that failed.
void fillList(KavoPrivateChatApp& root)
{
    AppState& state = root.state();
    addContacts(state, {QStringLiteral("Omar Farouk"), QStringLiteral("Sofia Rossi"), QStringLiteral("Mateo Cruz")}, 5);
    // Marks the first refresh as over. signInAlone leaves this out when it wants the skeleton.
    state.contacts().refreshedAt = state.clock().now();
    state.notifyFeatureChange(StateSlice::contacts);
    store::LocalStore& store = root.features()->keyPins().store();
    // The clock is read once, so all offsets share one instant: kDay + 60 * kMinute is exactly 25
    // hours before it.
    const Timestamp now = state.clock().now();
    const auto ago = [now](qint64 millis) { return now.plusMillis(-millis); };
    CallRecord missed;
    missed.id = QStringLiteral("call-1");
    missed.peerId = QStringLiteral("c5");
    missed.video = false;
    missed.outgoing = false;
    missed.outcome = CallOutcome::missed;
    // The same offset as message o1, which carries this record encoded as its body, so the two
    // agree on the time.
    missed.endedAt = ago(2 * 60 * kMinute);
    std::vector<ChatMessage> messages = {
        stored("n1", "c0", false, "Are we still on for Saturday?", ago(9 * kMinute)),
        stored("n2", "c0", false, "I can bring the map and the thermos.", ago(6 * kMinute)),
        withMedia(stored("k1", "c1", false, QString(), ago(kDay + 60 * kMinute), MessageKind::image), "image/jpeg", "harbour.jpg"),
        withMedia(stored("a1", "c2", true, QString(), ago(3 * kDay), MessageKind::file), "audio/mp4", "voice.m4a", 65'400),
        withMedia(stored("l1", "c3", true, QString(), ago(20 * kDay), MessageKind::file), "application/pdf", "trip-plan.pdf"),
        stored("h1", "c4", false, "only for you", ago(40 * kMinute), MessageKind::text, true),
        stored("o1", "c5", false, missed.encode(), ago(2 * 60 * kMinute), MessageKind::call),
        withMedia(stored("s1", "c6", false, QString(), ago(6 * kDay), MessageKind::video), "video/mp4", "dolomites.mp4"),
        stored("m1", "c7", true, "See you at the gate", ago(30 * kMinute)),
    };
    // Index 6, counted from zero, is o1, the call line. An entry inserted above it in the list
    // would shift the index and give the status to another message.
    messages[6].status = QStringLiteral("call");
    for (const ChatMessage& message : messages) QCoro::waitFor(store.messages().saveMessage(message));

    if (ChatOutbox* outbox = state.features().outbox) {
        const auto queue = [&](const QString& peer, const QString& body, Timestamp at, bool failed) {
            Contact contact;
            for (const Contact& c : state.contacts().contacts)
                if (c.id == peer) contact = c;
            // The time and the failed mark go onto the entry afterwards, as enqueueText is given
            // neither.
            auto entry = outbox->enqueueText(peer, std::make_shared<TextSendOperation>(body, false), contact);
            entry->createdAt = at;
            entry->failed = failed;
        };
        // Both queued texts are newer than the last stored message of their chat: one minute
        // against thirty for c7, five days against six for c6.
        queue(QStringLiteral("c7"), QStringLiteral("Running five minutes late"), ago(kMinute), false);
        queue(QStringLiteral("c6"), QStringLiteral("Which trail did you take?"), ago(5 * kDay), true);
    }
    if (MessageHints* hints = state.features().messageHints) (void)QCoro::waitFor(hints->reloadMessageHints(true));
    settle();
    if (ChatOutbox* outbox = state.features().outbox) {
        // The attempts against the unreachable server leave these as they were meant to look.
        for (const auto& entry : outbox->entries()) {
            // Both flags are written for each entry, so whatever the attempts did is overruled: c6
            // ends failed and not sending, c7 the reverse.
            entry->failed = entry->peerId == QLatin1String("c6");
            entry->sending = entry->peerId == QLatin1String("c7");
        }
        // The entries were changed directly, so the outbox has to announce it for its listeners to
        // read them again.
        emit outbox->changed();
    }
    settle();
}

// Signed in with no contacts: none restored, and the first refresh still running unless it is over.
void signInAlone(KavoPrivateChatApp& root, bool refreshed)
{
    // The sign-in has to come first, because the lines below undo the contacts it brings.
    signIn(root, false);
    AppState& state = root.state();
    state.contacts().contacts.clear();
    state.contacts().contactsKnown = false;
    if (refreshed) state.contacts().refreshedAt = state.clock().now();
    state.notifyFeatureChange(StateSlice::contacts);
    settle();
}

// Found by object name; the result is null while no such header exists, which the callers check.
VeradChatsHeader* headerOf(KavoPrivateChatApp& root)
{
    return root.findChild<VeradChatsHeader*>(QStringLiteral("chats-header"));
}

} // namespace

void addChatListScreens(std::map<QString, Fixture>& fixtures)
{
    // emplace keeps an existing entry, so a name used twice would silently leave the first fixture
    // in place.
    fixtures.emplace(QStringLiteral("chats-list"), Fixture{{1100, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, false);
                         fillList(r);
                     }});
    fixtures.emplace(QStringLiteral("chats-list-empty"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { signInAlone(r, true); }});
    fixtures.emplace(QStringLiteral("chats-skeleton"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { signInAlone(r, false); }});
    fixtures.emplace(QStringLiteral("chats-search-empty"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         settle();
                         if (VeradChatsHeader* header = headerOf(r)) {
                             header->searchField()->field()->setText(QStringLiteral("zebra"));
                             // Without focus the field is drawn at rest, with no blinking caret to
                             // make one run differ from the next.
                             header->searchField()->field()->clearFocus();
                         }
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("chats-more-menu"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, false);
                         AppState& state = r.state();
                         // Three pending requests, r0 to r2, are in place and announced before the
                         // menu is opened.
                         for (int i = 0; i < 3; ++i) {
                             ContactInvite invite;
                             invite.id = QStringLiteral("r%1").arg(i);
                             state.contacts().requests.append(invite);
                         }
                         state.notifyFeatureChange(StateSlice::contacts);
                         settle();
                         if (VeradChatsHeader* header = headerOf(r)) header->moreButton()->click();
                         settle();
                         finishScreenAnimations(r);
                     }});
    fixtures.emplace(QStringLiteral("conversation-placeholder"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         receive(r, {{QStringLiteral("c0"), 2}});
                     }});
}

} // namespace app_screens
