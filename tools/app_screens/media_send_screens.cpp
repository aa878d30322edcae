// The screens of sending and passing media on: a conversation with a picture still sending and one failed,
// the save menu, the share question, the forward page with a target chosen and after a failure, and the
// banner of shared content above the conversation list.
#include "app_screens_fixture.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/forward_messages_page.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "media/save/chat_message_share.h"
#include "media/save/media_save.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "model/chat_message.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/screen_context.h"
#include "store/local_store.h"
#include "verad/verad_navigator.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

using namespace kavo;

namespace app_screens {

namespace {

// A landscape picture with a sky and a hill, for the pending rows.
QString writeScenery(const StandardFolders& folders, const QString& name, QColor sky)
{
    // The name alone tells pictures apart in the folder, so two pictures on one screen need
    // different names. markQueued relies on this as well.
    const QString path = QDir(folders.temporary()).filePath(name);
    // The same 640 by 420 is repeated as the aspect in picture and queuePicture; change all three
    // together.
    QImage image(640, 420, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 420);
    gradient.setColorAt(0, sky);
    // lighter(150) makes the colour half as bright again, so the sky pales towards the horizon.
    gradient.setColorAt(1, sky.lighter(150));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(0x3B, 0x7A, 0x57));
    painter.setPen(Qt::NoPen);
    // The centre lies 100 pixels below the bottom edge. With a vertical radius of 220 the top is
    // at y 300, so just the cap shows as a hill.
    painter.drawEllipse(QPointF(220, 520), 420, 220);
    painter.end();
    image.save(path, "JPEG");
    return path;
}

// Makes an own picture message directly, without the outbox, and points its preview at the local
// file. The status is the caller's choice.
ChatMessage picture(KavoPrivateChatApp& root, const char* id, const QString& path, const char* status, int minutesAgo)
{
    ChatMessage message(QString::fromLatin1(id), QStringLiteral("c0"), true, QString(),
                        root.state().clock().now().plusMillis(-60'000LL * minutesAgo), QString::fromLatin1(status), false);
    message.kind = MessageKind::image;
    MediaAttachment manifest;
    manifest.kind = MessageKind::image;
    manifest.mimeType = QStringLiteral("image/jpeg");
    manifest.originalName = QStringLiteral("hill.jpg");
    // The operands are doubles on purpose: the result is about 1.52, where whole numbers would
    // divide to 1.
    manifest.aspect = 640.0 / 420.0;
    message.media = manifest;
    message.mediaPreviewPath = path;
    return message;
}

// A picture queued through the outbox as the conversation's send queues it, so its row shows the local
// preview from the entry's path, marked failed or still sending.
void queuePicture(KavoPrivateChatApp& root, const QString& path, bool failed, int minutesAgo)
{
    // Without an outbox the picture is skipped and the rest of the screen is still built.
    AppState& state = root.state();
    ChatOutbox* outbox = state.features().outbox;
    if (!outbox) return;
    // at(0) throws when there are no contacts, so signIn has to run before this.
    const Contact contact = state.contacts().contacts.at(0);
    auto operation = std::make_shared<MediaSendOperation>(false, MessageKind::image, QStringLiteral("image/jpeg"),
                                                          QStringLiteral("hill.jpg"), path);
    operation->aspectRatio = 640.0 / 420.0;
    auto queuing = outbox->enqueueMedia(contact.id, {operation}, contact);
    // Blocks until the outbox has queued the picture, while events go on being handled. The
    // entries are needed here, as their age and state are set next.
    const std::vector<std::shared_ptr<OutboxEntry>> entries = QCoro::waitFor(std::move(queuing));
    for (const auto& entry : entries) {
        // Queuing takes no age, so the time is set afterwards: 3 minutes ago is the clock's now
        // minus 180,000 ms.
        entry->createdAt = state.clock().now().plusMillis(-60'000LL * minutesAgo);
        entry->failed = failed;
    }
}

// The attempts against the unreachable server leave the queued pictures as the screen means them to look.
void markQueued(KavoPrivateChatApp& root, const QString& failedPath)
{
    ChatOutbox* outbox = root.state().features().outbox;
    if (!outbox) return;
    // Each entry ends up either failed or sending, never both and never neither. An entry without
    // media counts as sending.
    for (const auto& entry : outbox->entries()) {
        // Compares file names without their folders, and by ending, so a source named failed.jpg
        // matches, as would one with a prefix before that name, but pending.jpg does not.
        const bool failed = entry->media && QFileInfo(entry->media->source).fileName().endsWith(QFileInfo(failedPath).fileName());
        entry->failed = failed;
        entry->sending = !failed;
    }
    // The flags were set from outside the outbox, so its listeners are told here that the entries
    // differ.
    emit outbox->changed();
}

// Saves one message after another and waits for each, so all of them are in the store when this
// returns. The screens call it after signIn and before openContact.
void storeMessages(KavoPrivateChatApp& root, const std::vector<ChatMessage>& messages)
{
    store::LocalStore& store = root.features()->keyPins().store();
    for (const ChatMessage& message : messages) QCoro::waitFor(store.messages().saveMessage(message));
}

// The body is read as UTF-8 and may hold any character, while the id is read as Latin-1. The
// status is fixed to sent, so a text in another state needs its own construction.
ChatMessage text(KavoPrivateChatApp& root, const char* id, const char* body, bool fromMe, int minutesAgo)
{
    return ChatMessage(QString::fromLatin1(id), QStringLiteral("c0"), fromMe, QString::fromUtf8(body),
                       root.state().clock().now().plusMillis(-60'000LL * minutesAgo), QStringLiteral("sent"), false);
}

// Forwarding over sends that fail or succeed as the screen asks.
std::shared_ptr<ForwardServices> forwardServices(const ChatMessage& source, bool fail)
{
    auto services = std::make_shared<ForwardServices>();
    // Ignores the id asked for and hands back a copy of the captured source, so the page gets the
    // same message whichever one it loads.
    services->loadMessage = [source](QString) -> QCoro::Task<store::MessageRecord> {
        co_return std::make_shared<const ChatMessage>(source);
    };
    services->groups = [] {
        return std::vector<ForwardGroup>{{QStringLiteral("g1"), QStringLiteral("Ridge walkers")},
                                         {QStringLiteral("g2"), QStringLiteral("Book circle")}};
    };
    // The throw is inside a coroutine, so the error reaches whoever awaits the task and not the
    // code that merely calls sendText. On success the reply is a fixed message, whatever contact
    // and text were passed.
    services->sendText = [fail](Contact, std::shared_ptr<TextSendOperation>) -> QCoro::Task<ChatMessage> {
        if (fail) throw ApiException("Network unavailable");
        co_return ChatMessage(QStringLiteral("x"), QStringLiteral("c1"), true, QString(), Timestamp(), QStringLiteral("sent"), false);
    };
    return services;
}

// The order matters: the source is stored before its conversation opens, and the page has to be
// pushed before a target can be chosen on it.
void showForward(KavoPrivateChatApp& root, bool fail)
{
    signIn(root, false);
    const ChatMessage source = text(root, "f1", "The 8:55 leaves from platform 4.", false, 5);
    storeMessages(root, {source});
    openContact(root, 0);
    const ScreenContext context{root.state(), root.state().clock(), *root.navigator(), {}};
    auto* page = new ForwardMessagesPage(context, forwardServices(source, fail), {std::make_shared<const ChatMessage>(source)});
    // The push is not awaited, so the function can go on to work with the page while it is open.
    fireAndForget(root.navigator()->pushPage(page, QStringLiteral("forward")), "the forward page");
    settle();
    // Ends the page's transition at once, so the shot doesn't catch it halfway.
    root.navigator()->finishTransition();
    // Picks the second contact, since the message comes from the conversation with the first.
    // at(1) throws if there are fewer than two.
    page->choose(root.state().contacts().contacts.at(1).id);
    // The plain variant stops with the target chosen. The failing one also sends, and the settle
    // after it gives the error time to reach the page.
    if (fail) fireAndForget(page->send(), "the failing forward");
    settle();
}

} // namespace

// emplace leaves an entry already held under the same name as it is, so each name here has to be
// new to the map.
void addMediaSendScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("conversation-sending-media"), Fixture{{1100, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         storeMessages(r, {text(r, "s1", "Send me the view from the top!", false, 20)});
                         // The path is kept because markQueued later needs it to tell the failed
                         // picture from the pending one.
                         const QString failed = writeScenery(r.state().folders(), QStringLiteral("failed.jpg"), QColor(0x6A, 0x9F, 0xD8));
                         queuePicture(r, failed, true, 3);
                         queuePicture(r, writeScenery(r.state().folders(), QStringLiteral("pending.jpg"), QColor(0xE8, 0x9B, 0x6C)), false, 1);
                         // settle lets the send attempts run first, and markQueued then overrides
                         // what they left. The other way round, an attempt could change the flags
                         // again before the conversation opens.
                         settle();
                         markQueued(r, failed);
                         openContact(r, 0);
                     }});
    fixtures.emplace(QStringLiteral("media-save-menu"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         const ChatMessage shown = picture(r, "v1", writeScenery(r.state().folders(), QStringLiteral("view.jpg"), QColor(0x6A, 0x9F, 0xD8)),
                                                           "sent", 2);
                         storeMessages(r, {shown});
                         openContact(r, 0);
                         // With no open conversation page there is nothing to attach the menu to,
                         // and the screen is left without it.
                         if (ConversationPage* chat = chatOf(r))
                             fireAndForget(showChatMediaSaveMenu(chat, r.state(), shown, {}), "the save menu");
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("share-confirm"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         const ChatMessage shown = text(r, "t1", "Code for the gate: 4711", false, 2);
                         storeMessages(r, {shown});
                         openContact(r, 0);
                         // The share is started but not awaited, because its question stays open
                         // for the shot.
                         if (ConversationPage* chat = chatOf(r)) fireAndForget(shareChatMessage(chat, r.state(), shown, {}), "the share");
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("forward-page"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { showForward(r, false); }});
    fixtures.emplace(QStringLiteral("forward-page-retry"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { showForward(r, true); }});
    fixtures.emplace(QStringLiteral("external-share-banner"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         r.state().externalShare().pendingText = QStringLiteral("https://kavos.app/trails/ridge-walk — the ridge walk we talked about");
                         // Setting the text on the slice doesn't announce it; this call tells the
                         // listeners that the shared content changed.
                         r.state().notifyFeatureChange(StateSlice::externalShare);
                         settle();
                     }});
    fixtures.emplace(QStringLiteral("external-share-banner-files"), Fixture{{1100, 720}, [](KavoPrivateChatApp& r) {
                         signIn(r, true);
                         // Has to be a reference: a copy would take the files and leave the state
                         // as it was.
                         ExternalShareSlice& share = r.state().externalShare();
                         share.pendingShareId = QStringLiteral("screen");
                         // No file is written for these paths. Each entry brings its own name and
                         // type along with the path.
                         share.pendingFiles = {{QStringLiteral("/nowhere/a"), QStringLiteral("Boarding pass.pdf"), QStringLiteral("application/pdf")},
                                               {QStringLiteral("/nowhere/b"), QStringLiteral("Ridge.jpg"), QStringLiteral("image/jpeg")}};
                         r.state().notifyFeatureChange(StateSlice::externalShare);
                         settle();
                     }});
}

} // namespace app_screens
