// A stand-in for app.so in the media stack's host test: it takes the stack's maker from the host's
// registrar as the program's entry does, and connects two connections of one stack over loopback through
// the port alone (its own copy of the port's code, as in app.so), reporting each step to the host.
#include "base/async.h"
#include "base/json.h"
#include "engine/app_host.h"
#include "engine/method_channel.h"
#include "platform/call_media_stack_service.h"
#include "tests/calls/call_stack_program.h"
#include "tests/calls/peer_meeting.h"

#include <QObject>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

using kavo::CallMediaStack;
using kavo::Json;

class StackProbe final : public QObject {
public:
    StackProbe(kavo::engine::AppHost& host, std::unique_ptr<CallMediaStack> stack)
        : QObject(&host.view()), channel_(host.messenger(), QString::fromLatin1(kCallStackProgramChannel)),
          stack_(std::move(stack))
    {
    }

    void start() { kavo::fireAndForget(run(), "the stack probe"); }

private:
    QCoro::Task<void> run()
    {
        try {
            auto meeting = meet();
            co_await std::move(meeting);
        } catch (const std::exception& error) {
            channel_.send(QStringLiteral("failed"), QString::fromUtf8(error.what()));
        }
    }

    QCoro::Task<void> meet()
    {
        const Json configuration{{"iceServers", Json::array()}, {"sdpSemantics", "unified-plan"}, {"bundlePolicy", "max-bundle"}};
        const Json capture{{"audio", true}, {"video", true}};
        auto meeting = meeting_.meet(*stack_, configuration, capture);
        co_await std::move(meeting);
        auto reading = meeting_.a.connection->statistics();
        const Json reports = co_await std::move(reading);
        QString candidateType;
        for (const auto& [id, report] : reports.items()) {
            if (report.value("type", "") != "transport" || !report.contains("selectedCandidatePairId")) continue;
            const Json& pair = reports[report["selectedCandidatePairId"].get<std::string>()];
            candidateType = QString::fromStdString(reports[pair["localCandidateId"].get<std::string>()].value("candidateType", ""));
        }
        channel_.send(QStringLiteral("connected"), candidateType);
        auto closing = meeting_.close();
        co_await std::move(closing);
        channel_.send(QStringLiteral("closed"));
    }

    kavo::engine::MethodChannel channel_;
    // The connections go before the stack that made them.
    std::unique_ptr<CallMediaStack> stack_;
    kavo::test::PeerMeeting meeting_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int kavos_app_main(kavo::engine::AppHost* host)
{
    const kavo::CallMediaStackFactory makeStack = kavo::offeredCallMediaStack(host->plugins());
    if (!makeStack) {
        kavo::engine::MethodChannel(host->messenger(), QString::fromLatin1(kCallStackProgramChannel)).send(QStringLiteral("noStack"));
        return 0;
    }
    auto* probe = new StackProbe(*host, makeStack());
    probe->start();
    return 0;
}
