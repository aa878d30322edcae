// The child of the crash tests: runs the outbox of one account over a database folder against the
// parent's fake server, reports every durable step on stdout, and freezes at the named kill point so the
// parent can kill it there. Without a kill point it exits once the outbox is empty and its rows are gone.
//   messaging_crash_child <folder> <origin> <kill step|-> <occurrence> [bodies...]
#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "messaging/chat_outbox.h"
#include "messaging/messaging_setup.h"
#include "messaging/send_operations.h"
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
#include <QNetworkAccessManager>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace kavo;

namespace {

// No stored session to restore: the child signs in by hand.
struct NoStoredAccount final : AccountRestorePort {
    QCoro::Task<std::optional<UserAccount>> loadCachedUser() override { co_return std::optional<UserAccount>(); }
    QCoro::Task<void> bindLocalAccount(UserAccount) override { co_return; }
    QCoro::Task<QList<Contact>> loadContacts() override { co_return QList<Contact>(); }
    QCoro::Task<std::optional<UserAccount>> refreshAccount() override { co_return std::optional<UserAccount>(); }
    void sessionStarted() override {}
};

void say(const QString& line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QCoro::Task<void> finishWhenEmpty(ChatOutbox& outbox, store::LocalStore& store)
{
    co_await outbox.writesSettled();
    if (!outbox.entries().empty()) co_return;
    const std::shared_ptr<store::SqliteDatabase> db = co_await store.database();
    const store::SqlRows rows = co_await db->query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'chat_outbox'"));
    std::int64_t left = 0;
    if (!rows.empty()) {
        const store::SqlRows count = co_await db->query(QStringLiteral("SELECT COUNT(*) AS n FROM chat_outbox"));
        left = count.front().integer(u"n").value_or(0);
    }
    if (left != 0 || !outbox.entries().empty()) co_return;
    say(QStringLiteral("done"));
    co_await db->close();
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    const QString folder = args[1];
    const QString origin = args[2];
    const QString killStep = args[3];
    const int killAt = args[4].toInt();
    const QStringList bodies = args.mid(5);
    const bool toTheEnd = killStep == QStringLiteral("-");

    StandardFolders::overrideRoot(folder);
    {
        Preferences preferences(QDir(folder).filePath(QStringLiteral("preferences.json")));
        preferences.setBool(QStringLiteral("install_defaults_v71"), true);
    }
    Clock& clock = systemClock();
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("secure")));
    SecureStore secrets(QDir(folder).filePath(QStringLiteral("secure")));
    crypto::CryptoService crypto(secrets);
    store::LocalStore::Services storeServices;
    storeServices.cipher = &crypto;
    store::LocalStore localStore(std::move(storeServices), clock);

    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    services.openPreferences = [folder] {
        return std::make_unique<Preferences>(QDir(folder).filePath(QStringLiteral("preferences.json")));
    };
    services.account = std::make_shared<NoStoredAccount>();
    services.afterFrame = [](std::function<void()> callback) { callback(); };
    AppState state(std::move(services), clock);

    QNetworkAccessManager http;
    SessionLifecyclePorts ports;
    ports.apiTransport = &http;
    SessionLifecycle lifecycle(state, std::move(ports));

    int seen = 0;
    MessagingServices messagingServices;
    messagingServices.store = &localStore;
    messagingServices.crypto = &crypto;
    messagingServices.session = &lifecycle;
    const auto api = [&lifecycle] { return lifecycle.api(); };
    messagingServices.keys = std::make_shared<test::FakeKeyGate>(api);
    messagingServices.relay = std::make_shared<test::FakeRelay>([&state] { return state.session().token; }, api);
    messagingServices.checkpoint = [&](std::string_view step, const QString& id) {
        say(QString::fromLatin1(step) + u' ' + id);
        if (QString::fromLatin1(step) != killStep || ++seen != killAt) return;
        say(QStringLiteral("kill-point"));
        for (;;) ::pause(); // frozen here until the parent's SIGKILL
    };
    Messaging messaging = installMessaging(state, std::move(messagingServices));
    ChatOutbox& outbox = *messaging.outbox;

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
        for (const QString& body : bodies) {
            auto entry = outbox.enqueueText(bob.id, std::make_shared<TextSendOperation>(body, false), bob);
            say(QStringLiteral("queued ") + entry->key() + u' ' + body);
        }
        state.notifyFeatureChange();
        if (toTheEnd) fireAndForget(finishWhenEmpty(outbox, localStore), "crash child finish");
    };
    // Looked at on the next turn of the loop: the change that empties the outbox comes just before the
    // last row's delete is queued.
    QObject::connect(&outbox, &ChatOutbox::changed, &app, [&] {
        if (!toTheEnd || !outbox.entries().empty()) return;
        QTimer::singleShot(0, &app, [&] { fireAndForget(finishWhenEmpty(outbox, localStore), "crash child finish"); });
    });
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
