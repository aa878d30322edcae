// The child of the crash tests: runs the outbox of one account over a database folder against the
// parent's fake server, reports every durable step on stdout, and freezes at the named kill point so the
// parent can kill it there. Without a kill point it exits once the outbox is empty and its rows are gone.
//   messaging_crash_child <folder> <origin> <kill step|-> <occurrence> [bodies...]
// A body "picture:NAME" sends a picture the outbox owns (written into the temporary folder) instead of a
// text; the pictures are queued together.
#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "crypto/media_file_cipher.h"
#include "messaging/chat_outbox.h"
#include "messaging/media_availability.h"
#include "messaging/media_completion.h"
#include "messaging/media_ports.h"
#include "messaging/media_send.h"
#include "messaging/messaging_setup.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "net/api_path.h"
#include "model/send_diagnostics.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secure_store.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/messaging/messaging_fakes.h"
#include "platform/memory_secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace kavo;

namespace {

// No stored session to restore: the child signs in by hand.
struct NoStoredAccount final : AccountRestorePort {
    // An empty answer leaves state.init() without an account to restore; start() then fills in the
    // session itself.
    QCoro::Task<std::optional<UserAccount>> loadCachedUser() override { co_return std::optional<UserAccount>(); }
    QCoro::Task<void> bindLocalAccount(UserAccount) override { co_return; }
    QCoro::Task<QList<Contact>> loadContacts() override { co_return QList<Contact>(); }
    QCoro::Task<std::optional<UserAccount>> refreshAccount() override { co_return std::optional<UserAccount>(); }
    void sessionStarted() override {}
};

// The media road of a session without device claims.
struct DirectMediaRoad final : MediaRoadPort {
    [[nodiscard]] QString mediaPath(const QString& mediaId) const override
    {
        return apiPath({QStringLiteral("media"), mediaId});
    }
    [[nodiscard]] QString mediaPreparePath() const override { return QStringLiteral("/media/prepare"); }
    // Returns at once, so a picture is not held up by a check of the peer.
    QCoro::Task<void> requireReachablePeer(QString) override { co_return; }
};

// A picture of deterministic bytes in the temporary folder, where the outbox adopts what it owns.
QString writePicture(const StandardFolders& folders, const QString& name)
{
    const QString folder = folders.temporary();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return path;
    QByteArray bytes(3000, Qt::Uninitialized);
    // Byte i is the low eight bits of (i * 131 + length of the name) >> 2. For "one" that gives 3
    // >> 2 = 0 at i = 0 and 134 >> 2 = 33 at i = 1. The parent computes the same bytes to check
    // the opened picture, so both formulas have to change together.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + name.size()) >> 2);
    out.write(bytes);
    return path;
}

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    // Stdout is a pipe here and would be buffered in blocks. Without the flush the last steps and
    // the kill-point line would stay in memory, the parent would wait for them in vain, and
    // SIGKILL would discard them.
    std::fflush(stdout);
}

// Ends the process if there is nothing left to send, in memory or in the table, and otherwise just
// returns. It may be called early and more than once, since a later change of the outbox asks
// again.
QCoro::Task<void> finishWhenEmpty(ChatOutbox& outbox, store::LocalStore& store)
{
    co_await outbox.writesSettled();
    if (!outbox.entries().empty()) co_return;
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    // The table may not exist yet, and counting its rows would then fail. No table counts as no
    // rows.
    const store::SqlRows rows = co_await db->query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'chat_outbox'"));
    std::int64_t left = 0;
    if (!rows.empty()) {
        const store::SqlRows count = co_await db->query(QStringLiteral("SELECT COUNT(*) AS n FROM chat_outbox"));
        left = count.front().integer(u"n").value_or(0);
    }
    // Entries are looked at a second time because a new one may have come in while the queries
    // were awaited.
    if (left != 0 || !outbox.entries().empty()) co_return;
    say(QStringLiteral("done"));
    // The database is closed by hand because _Exit runs no destructors.
    co_await db->close();
    // Leaves from inside a coroutine without unwinding main, whose objects are still in use by it.
    // The parent expects the 0.
    std::_Exit(0);
}

} // namespace

// Puts together the real outbox, store and encryption with a fake relay and key gate, then starts
// the work from the event loop. What has to survive the kill lives under the folder; the session
// is made anew at each start.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Five counts the program name and the four fixed arguments; the bodies may be absent, as in
    // the restart that only finishes old work.
    if (args.size() < 5) return 2;
    const QString folder = args[1];
    const QString origin = args[2];
    const QString killStep = args[3];
    const int killAt = args[4].toInt();
    const QStringList bodies = args.mid(5);
    const bool toTheEnd = killStep == QStringLiteral("-");

    // The block ends the life of this Preferences object before AppState opens its own over the
    // same file.
    const StandardFolders folders(folder);
    {
        Preferences preferences(QDir(folder).filePath(QStringLiteral("preferences.json")));
        preferences.setBool(QStringLiteral("install_defaults_v71"), true);
    }
    Clock& clock = systemClock();
    // The account's keys are kept on disk in the folder, so the second child, and the test itself,
    // can decrypt what the first one stored.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("secure")));
    SecureStore secrets(QDir(folder).filePath(QStringLiteral("secure")));
    crypto::CryptoService crypto(secrets);
    store::LocalStore::Services storeServices;
    storeServices.cipher = &crypto;
    storeServices.folders = folders;
    store::LocalStore localStore(std::move(storeServices), clock);

    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    services.openPreferences = [folder] {
        return std::make_unique<Preferences>(QDir(folder).filePath(QStringLiteral("preferences.json")));
    };
    services.account = std::make_shared<NoStoredAccount>();
    // There are no frames to wait for in a console program, so the callback runs at once.
    services.afterFrame = [](std::function<void()> callback) { callback(); };
    services.folders = folders;
    AppState state(std::move(services), clock);

    QNetworkAccessManager http;
    SessionLifecyclePorts ports;
    ports.apiTransport = &http;
    SessionLifecycle lifecycle(state, std::move(ports));

    int seen = 0;
    // Each step is reported before it is compared. The count goes up only when the name matches,
    // because || stops early: with "accepted" and 2, the first accepted makes seen 1 and goes on,
    // the second makes it 2 and freezes. The step "-" matches nothing, so the child runs on.
    const auto checkpoint = [&](std::string_view step, const QString& id) {
        say(QString::fromLatin1(step) + u' ' + id);
        if (QString::fromLatin1(step) != killStep || ++seen != killAt) return;
        say(QStringLiteral("kill-point"));
        // pause() returns after a handled signal, hence the loop. It blocks the thread that called
        // the checkpoint, so no code after the step runs there.
        for (;;) ::pause(); // frozen here until the parent's SIGKILL
    };
    // A function and not a stored client, because the server address is saved only later, in
    // start(). The relay reads the token in the same way.
    const auto api = [&lifecycle] { return lifecycle.api(); };
    // One link is shared: the media send reports progress into it and the messaging side is given
    // the same object.
    const auto progress = std::make_shared<OutboxProgressLink>();
    auto keys = std::make_shared<test::FakeKeyGate>(api);
    auto relay = std::make_shared<test::FakeRelay>([&state] { return state.session().token; }, api);
    auto road = std::make_shared<DirectMediaRoad>();
    auto gate = std::make_shared<SendGate>(state);
    crypto::MediaFileCipher mediaCipher(state.workers());

    MediaAvailabilityServices available;
    available.store = &localStore;
    available.cipher = &mediaCipher;
    available.road = road;
    available.session = &lifecycle;
    MediaAvailability availability(state, std::move(available));
    MediaCompletionServices ending;
    ending.road = road;
    ending.session = &lifecycle;
    auto completion = std::make_shared<MediaSendCompletion>(state, availability, std::move(ending));
    MediaSendServices mediaServices;
    mediaServices.relay = relay;
    mediaServices.keys = keys;
    mediaServices.road = road;
    mediaServices.crypto = &crypto;
    mediaServices.cipher = &mediaCipher;
    mediaServices.store = &localStore;
    mediaServices.session = &lifecycle;
    mediaServices.noteProgress = OutboxProgressLink::port(progress);
    // Pictures and texts share one checkpoint, so occurrences are counted over both.
    mediaServices.checkpoint = checkpoint;
    auto mediaSend = std::make_shared<ContactMediaSend>(state, *gate, std::move(mediaServices));
    mediaSend->setCompletion(completion);

    MessagingServices messagingServices;
    messagingServices.store = &localStore;
    messagingServices.crypto = &crypto;
    messagingServices.session = &lifecycle;
    messagingServices.gate = gate;
    messagingServices.keys = keys;
    messagingServices.relay = relay;
    messagingServices.media = mediaSend;
    messagingServices.progress = progress;
    messagingServices.checkpoint = checkpoint;
    Messaging messaging = installMessaging(state, std::move(messagingServices));
    ChatOutbox& outbox = *messaging.outbox;

    // The order matters: the config and the account's database come first, then the session, then
    // the rows left in the outbox, and new messages last, so that they queue behind what an
    // earlier child left.
    const auto start = [&]() -> QCoro::Task<void> {
        co_await state.init();
        state.saveConfig(AppConfig(origin, AppLanguage::en));
        co_await localStore.selectAccount(QStringLiteral("u1"), false);
        UserAccount user;
        user.id = QStringLiteral("u1");
        state.session().token = QStringLiteral("tok-u1");
        state.session().user = user;
        state.session().boundAccountId = QStringLiteral("u1");
        co_await outbox.ensureLoaded();
        Contact bob;
        bob.id = QStringLiteral("bob");
        bob.username = QStringLiteral("bob");
        // The pictures are queued together, after the texts.
        std::vector<std::shared_ptr<MediaSendOperation>> pictures;
        QStringList pictureBodies;
        for (const QString& body : bodies) {
            if (body.startsWith(QStringLiteral("picture:"))) {
                // Eight is the length of "picture:", so "picture:one" gives "one".
                const QString name = body.mid(8);
                pictures.push_back(std::make_shared<MediaSendOperation>(
                    false, MessageKind::image, QStringLiteral("image/png"), name + QStringLiteral(".png"),
                    writePicture(folders, name), std::nullopt, true));
                pictureBodies << body;
                continue;
            }
            auto entry = outbox.enqueueText(bob.id, std::make_shared<TextSendOperation>(body, false), bob);
            // The parent learns from this line which body belongs to a key. The body comes last
            // and must hold no space, since the parent splits the line at spaces.
            say(QStringLiteral("queued ") + entry->key() + u' ' + body);
        }
        if (!pictures.empty()) {
            // Every key is reported before the first step of a send can freeze the child.
            for (std::size_t i = 0; i < pictures.size(); ++i)
                say(QStringLiteral("queued pending-") + pictures[i]->clientMessageId + u' ' + pictureBodies[qsizetype(i)]);
            co_await outbox.enqueueMedia(bob.id, pictures, bob);
        }
        state.notifyFeatureChange(StateSlice::session);
        // Covers a start with nothing to send, where no change of the outbox would come to trigger
        // the check.
        if (toTheEnd) fireAndForget(finishWhenEmpty(outbox, localStore), "crash child finish");
    };
    // Looked at on the next turn of the loop: the change that empties the outbox comes just before the
    // last row's delete is queued.
    QObject::connect(&outbox, &ChatOutbox::changed, &app, [&] {
        if (!toTheEnd || !outbox.entries().empty()) return;
        QTimer::singleShot(0, &app, [&] { fireAndForget(finishWhenEmpty(outbox, localStore), "crash child finish"); });
    });
    // These lines aren't parsed by the parent, but it prints the child's output when a check
    // fails, and then they tell why a message did not go.
    QObject::connect(&outbox, &ChatOutbox::outboxEvent, &app, [](const OutboxEvent& event) {
        if (const OutboxFailed* failed = event.failedEvent())
            say(QStringLiteral("failed ") + event.key + u' ' + toWire(failed->failure) + u' '
                + SendDiagnostics::describe(failed->error));
        else
            say(QStringLiteral("sent ") + event.key);
    });
    fireAndForget(start(), "crash child start");
    return app.exec();
}
