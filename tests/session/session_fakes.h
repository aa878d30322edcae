// Recording fakes of the session's neighbour ports and a fixture with a signed-in AppState, its session
// lifecycle and app lock over the fake server.
#pragma once

#include "net/app_config.h"
#include "session/app_lock.h"
#include "session/session_end_port.h"
#include "session/session_lifecycle.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_server.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"

#include <QNetworkAccessManager>

namespace kavo::test {

// A token with the claims of a linked computer; its session id is the UUID its endpoint is named by.
inline QString linkedToken()
{
    const QByteArray claims =
        R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8c2a4e-5b6d-4c7e-9a1b-2c3d4e5f6a7b","did":"d1","exp":4102444800})";
    return QStringLiteral("h.") + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding
                                                                       | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig");
}

// Every neighbour port at once, each call recorded in the tear-down order; a gate can hold a step.
struct FakeNeighbours final : OutboxSessionPort,
                              PushRegistrationPort,
                              CallSessionPort,
                              AccountStorePort {
    explicit FakeNeighbours(std::shared_ptr<TeardownRecorder> recorder) : recorder(std::move(recorder)) {}

    QCoro::Task<void> endSession() override { return step(QStringLiteral("outbox.endSession")); }
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config)
    {
        revokedToken = token;
        revokedAt = config.origin();
        co_await step(QStringLiteral("linked.revokeThisComputer"));
        co_return revokeAnswer;
    }
    QCoro::Task<void> unregisterPushToken() override { return step(QStringLiteral("push.unregister")); }
    QCoro::Task<void> endCall(bool notifyPeer) override
    {
        return step(notifyPeer ? QStringLiteral("calls.endCall notify") : QStringLiteral("calls.endCall"));
    }
    QCoro::Task<void> selectAccount(QString accountId, bool ownsLegacyData) override
    {
        return step(QStringLiteral("store.select ") + accountId + (ownsLegacyData ? QStringLiteral(" legacy") : QString()));
    }
    QCoro::Task<void> destroyAllLocalData() override { return step(QStringLiteral("store.destroyAll")); }

    QCoro::Task<void> step(QString name)
    {
        recorder->steps << name;
        if (name == heldStep) co_await gate.wait();
    }

    std::shared_ptr<TeardownRecorder> recorder;
    QString heldStep;
    Gate gate;
    // What the revoke of this computer was asked with, and what it answers.
    QString revokedToken;
    QString revokedAt;
    bool revokeAnswer = true;
};

// The linked-device relay's end of the session, recorded apart from the outbox's.
struct FakeLinkedDevices final : LinkedDeviceSessionPort {
    explicit FakeLinkedDevices(std::shared_ptr<FakeNeighbours> neighbours) : neighbours(std::move(neighbours)) {}
    QCoro::Task<void> endSession() override { return neighbours->step(QStringLiteral("linked.endSession")); }
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config) override
    {
        return neighbours->revokeThisComputer(std::move(token), std::move(config));
    }
    std::shared_ptr<FakeNeighbours> neighbours;
};

// A service that hears of the session's end, each step recorded among the tear-down's.
struct RecordingSessionEnd final : SessionEndPort {
    explicit RecordingSessionEnd(std::shared_ptr<TeardownRecorder> recorder) : recorder(std::move(recorder)) {}
    void sessionEnding() override { recorder->steps << QStringLiteral("end.ending"); }
    void sessionInvalidated() override { recorder->steps << QStringLiteral("end.invalidated"); }
    void sessionForgotten() override { recorder->steps << QStringLiteral("end.forgotten"); }
    void wiped() override { recorder->steps << QStringLiteral("end.wiped"); }
    QCoro::Task<void> settle() override
    {
        recorder->steps << QStringLiteral("end.settle");
        co_return;
    }
    std::shared_ptr<TeardownRecorder> recorder;
};

class SessionTest : public AppStateTest {
protected:
    // An initialised state on this installation pointed at the fake server, with its facades.
    AppState& start()
    {
        markInstalled();
        secrets->removeAll();
        AppState& state = makeState();
        runSync(state.init());
        pointAtServer(state);
        SessionLifecyclePorts ports;
        ports.outbox = neighbours;
        ports.linkedDevices = std::make_shared<FakeLinkedDevices>(neighbours);
        ports.push = neighbours;
        ports.calls = neighbours;
        ports.accountStore = neighbours;
        ports.apiTransport = &http;
        extendPorts(ports);
        appLock.reset();
        lifecycle = std::make_unique<SessionLifecycle>(state, std::move(ports));
        appLock = std::make_unique<AppLock>(state, *lifecycle, kdf);
        recorder->steps.clear();
        state_ = &state;
        return state;
    }

    // Every start-up goes back to the built-in origin: each init in a test is followed by this.
    void pointAtServer(AppState& state)
    {
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    }

    // Signs in as after a pairing: token and user in memory and in the secure store.
    void signIn(const QString& token = QStringLiteral("tok-1"))
    {
        state_->session().token = token;
        state_->session().user = user(QStringLiteral("u1"));
        secrets->write(QStringLiteral("token"), token);
        secrets->write(QStringLiteral("cached_user"), QStringLiteral("{\"id\":\"u1\"}"));
        secrets->write(QStringLiteral("linked_device_session"), QStringLiteral("{}"));
        recorder->steps.clear();
    }

    // A fixture that adds neighbours of its own (the contact refresh, say) fills them in here.
    virtual void extendPorts(SessionLifecyclePorts& ports) { (void)ports; }

    template <typename T>
    T finish(QCoro::Task<T> task)
    {
        return runSync(std::move(task));
    }

    void TearDown() override
    {
        appLock.reset();
        lifecycle.reset();
        AppStateTest::TearDown();
    }

    FakeServer server;
    QNetworkAccessManager http;
    std::shared_ptr<FakeNeighbours> neighbours = std::make_shared<FakeNeighbours>(recorder);
    std::shared_ptr<PasswordKdfChannel> kdf;
    std::unique_ptr<SessionLifecycle> lifecycle;
    std::unique_ptr<AppLock> appLock;
    AppState* state_ = nullptr;
};

} // namespace kavo::test
