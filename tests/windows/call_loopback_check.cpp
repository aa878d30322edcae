// The call media adapter over the cross-built WebRTC stack in a Windows program: two peer connections of one
// stack meet over loopback through the port alone (offer, answer and candidates handed over directly, UDP
// through Wine's sockets), with the stack's test audio device and the moving test pattern, until audio packets
// arrived at each end; then both are closed. The first step of a call under Wine; the Linux program and the
// development server are not in it yet.
//
//   call_loopback_check
//
// Ends with 0 once audio reached both ends and they were closed, 1 when a step failed or a minute passed.
#include "base/async.h"
#include "base/json.h"
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "tests/calls/peer_meeting.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

void say(const char* line)
{
    std::fprintf(stderr, "call_loopback: %s\n", line);
    std::fflush(stderr);
}

// The audio packets an end received, from its statistics.
std::int64_t audioPacketsReceived(const kavo::Json& reports)
{
    std::int64_t packets = 0;
    for (const auto& [id, report] : reports.items()) {
        if (report.value("type", "") == "inbound-rtp" && report.value("kind", "") == "audio")
            packets += report.value("packetsReceived", std::int64_t(0));
    }
    return packets;
}

// Reads both ends' statistics until each has received audio (the check's minute bounds the wait).
QCoro::Task<void> untilAudioArrives(kavo::test::PeerMeeting& meeting)
{
    std::int64_t atA = 0;
    std::int64_t atB = 0;
    while (atA == 0 || atB == 0) {
        auto readingA = meeting.a.connection->statistics();
        atA = audioPacketsReceived(co_await std::move(readingA));
        auto readingB = meeting.b.connection->statistics();
        atB = audioPacketsReceived(co_await std::move(readingB));
    }
    say(QStringLiteral("audio packets received: %1 and %2").arg(atA).arg(atB).toUtf8().constData());
}

QCoro::Task<void> meetAndClose(kavo::CallMediaStack& stack)
{
    const kavo::Json configuration{
        {"iceServers", kavo::Json::array()}, {"sdpSemantics", "unified-plan"}, {"bundlePolicy", "max-bundle"}};
    const kavo::Json capture{{"audio", true}, {"video", true}};
    kavo::test::PeerMeeting meeting;
    try {
        auto meet = meeting.meet(stack, configuration, capture);
        co_await std::move(meet);
        say("both ends connected");
        auto arriving = untilAudioArrives(meeting);
        co_await std::move(arriving);
        auto closing = meeting.close();
        co_await std::move(closing);
        say("both ends closed");
        QCoreApplication::exit(0);
    } catch (const std::exception& error) {
        say(error.what());
        QCoreApplication::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    kavo::WebRtcCallStackOptions options;
    options.testPattern = true;
    options.testAudio = true;
    options.loopbackCandidates = true;
    kavo::WebRtcCallMediaStack stack(options);
    QTimer::singleShot(60'000, &application, [] {
        say("the two ends did not connect in a minute");
        QCoreApplication::exit(1);
    });
    kavo::fireAndForget(meetAndClose(stack), "the loopback meeting");
    return application.exec();
}
