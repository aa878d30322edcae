// Two connections of one media stack meet over loopback through the port alone: each sends what it
// captured, offer, answer and candidates are handed over directly (a candidate that comes before the other
// end has its remote description waits for it). Shared by the program that stands in for app.so in the
// host test and by bench_calls.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "platform/call_media_stack.h"

#include <QCoreApplication>
#include <QObject>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace kavo::test {

struct MeetingPeer {
    std::shared_ptr<CallPeerConnection> connection;
    std::vector<CallIceCandidate> early;
    bool described = false;
    bool connected = false;
};

class PeerMeeting {
public:
    // Answers once both ends are connected and every early candidate was handed over.
    QCoro::Task<void> meet(CallMediaStack& stack, Json configuration, Json capture)
    {
        MeetingPeer* peers[] = {&a, &b};
        for (MeetingPeer* peer : peers) {
            auto creating = stack.createPeerConnection(configuration, Json::object());
            peer->connection = co_await std::move(creating);
            auto capturing = stack.getUserMedia(capture);
            const auto stream = co_await std::move(capturing);
            for (const auto& track : stream->tracks()) {
                auto adding = peer->connection->addTrack(track, stream);
                (void)co_await std::move(adding);
            }
        }
        wire(a, b);
        wire(b, a);
        auto offering = a.connection->createOffer(Json::object());
        const auto offer = co_await std::move(offering);
        auto settingOffer = a.connection->setLocalDescription(offer);
        co_await std::move(settingOffer);
        auto deliveringOffer = describe(b, offer);
        co_await std::move(deliveringOffer);
        auto answering = b.connection->createAnswer(Json::object());
        const auto answer = co_await std::move(answering);
        auto settingAnswer = b.connection->setLocalDescription(answer);
        co_await std::move(settingAnswer);
        auto deliveringAnswer = describe(a, answer);
        co_await std::move(deliveringAnswer);
        BothConnected connected{this};
        co_await connected;
    }

    QCoro::Task<void> close()
    {
        MeetingPeer* peers[] = {&a, &b};
        for (MeetingPeer* peer : peers) {
            if (!peer->connection) continue;
            auto closing = peer->connection->close();
            co_await std::move(closing);
            auto disposing = peer->connection->dispose();
            co_await std::move(disposing);
        }
    }

    MeetingPeer a;
    MeetingPeer b;

private:
    // Resumed from the event loop, not inside the signal of a connection the caller may then close.
    struct BothConnected {
        PeerMeeting* meeting;
        bool await_ready() const noexcept { return meeting->a.connected && meeting->b.connected; }
        void await_suspend(std::coroutine_handle<> handle) { meeting->waiter_ = handle; }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<void> describe(MeetingPeer& peer, CallSessionDescription description)
    {
        auto setting = peer.connection->setRemoteDescription(std::move(description));
        co_await std::move(setting);
        peer.described = true;
        const auto early = std::exchange(peer.early, {});
        for (const auto& candidate : early) {
            auto adding = peer.connection->addCandidate(candidate);
            co_await std::move(adding);
        }
    }

    void wire(MeetingPeer& from, MeetingPeer& to)
    {
        QObject::connect(from.connection.get(), &CallPeerConnection::iceCandidate, [&to](const CallIceCandidate& candidate) {
            if (to.described)
                fireAndForget(to.connection->addCandidate(candidate), "a meeting candidate");
            else
                to.early.push_back(candidate);
        });
        QObject::connect(from.connection.get(), &CallPeerConnection::connectionStateChanged, [this, &from](const QString& state) {
            from.connected = state == QLatin1String("connected");
            if (!a.connected || !b.connected || !waiter_) return;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle = std::exchange(waiter_, {})] { handle.resume(); },
                                      Qt::QueuedConnection);
        });
    }

    std::coroutine_handle<> waiter_;
};

} // namespace kavo::test
