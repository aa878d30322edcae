// The fixture of the ICE recovery and TURN refresh tests: a connected call's connections, the signals a
// side sent as the receiver opens them, signals a side sends outside its engine, and the statistics of a
// selected candidate pair.
#pragma once

#include "base/json.h"
#include "calls/call_signal_forms.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "tests/calls/call_world.h"

#include <vector>

namespace kavo::test {

class CallPathWorld : public CallWorld {
protected:
    // The side's connection of the current call.
    static FakeCallPeerConnection& line(CallSide& side) { return *side.stack.connections.back(); }

    // The inner signals of the type the side sent, oldest first, opened by the other side.
    std::vector<Json> sent(CallSide& from, const QString& type) const
    {
        CallSide& to = world->other(from);
        std::vector<Json> opened;
        for (const server::CallRoutes::Signal& signal : world->routes.posted()) {
            if (signal.sender != from.user.id || signal.outer.value("signal_type", Json()) != type.toStdString()) continue;
            const QString sealed = jsonString(signal.outer.value("ciphertext", Json())).value_or(QString());
            opened.push_back(parseJson(runSync(to.user.crypto->decryptFrom(sealed, from.user.publicKey))));
        }
        return opened;
    }
    [[nodiscard]] int count(CallSide& from, const QString& type) const
    {
        return int(world->routes.typesFrom(from.user.id).count(type));
    }

    // A signal of the current call sealed and posted by the side itself, as another build of it would.
    void forge(CallSide& from, const QString& type, const Json& payload)
    {
        CallSide& to = world->other(from);
        const QString callId = from.calls->currentCallId().value_or(QString());
        const Json inner = callInnerSignal(callId, type, payload);
        const QString sealed = runSync(from.user.crypto->encryptFor(dumpJsonText(inner), to.user.publicKey));
        const Json outer{{"receiver_id", to.user.id.toStdString()},
                         {"call_id", callId.toStdString()},
                         {"client_signal_id", newCallId(QStringLiteral("signal")).toStdString()},
                         {"signal_type", type.toStdString()},
                         {"ciphertext", sealed.toStdString()}};
        (void)runSync(from.user.lifecycle->sessionApi(from.user.state->session().token).post(QStringLiteral("/calls/signal"), outer));
    }

    // Statistics whose transport selected one pair, with a local candidate of the type and url.
    static Json selectedPair(const QString& candidateType, const QString& url)
    {
        return Json{{"T01", {{"id", "T01"}, {"type", "transport"}, {"selectedCandidatePairId", "CP1"}}},
                    {"CP1", {{"id", "CP1"}, {"type", "candidate-pair"}, {"localCandidateId", "L1"}, {"state", "succeeded"}}},
                    {"L1", {{"id", "L1"}, {"type", "local-candidate"}, {"candidateType", candidateType.toStdString()},
                            {"url", url.toStdString()}}}};
    }
};

} // namespace kavo::test
