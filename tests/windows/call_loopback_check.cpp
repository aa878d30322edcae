// The call media adapter over the cross-built WebRTC stack in a Windows program: two peer connections of one
// stack meet over loopback through the port alone (offer, answer and candidates handed over directly, UDP
// through Wine's sockets), with the stack's test audio device and the moving test pattern, until audio packets
// arrived at each end and each decoded pictures of the other's pattern; then both are closed. The first step
// of a call under Wine; the Linux program and the development server are not in it yet.
//
//   call_loopback_check
//
// Ends with 0 once audio and pictures reached both ends and they were closed, 1 when a step failed or a
// minute passed.
#include "base/async.h"
#include "base/json.h"
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "tests/calls/peer_meeting.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// A failure ends the program at once: the stack's threads still serve the open connections, and its end
// with them open stops the process in a check of its own, which under Wine ended with 0.
[[noreturn]] void fail()
{
    std::_Exit(1);
}

void say(const char* line)
{
    std::fprintf(stderr, "call_loopback: %s\n", line);
    std::fflush(stderr);
}

// What an end received, from its statistics: audio packets, and pictures its video decoder made (none
// when the decoder cannot be opened).
struct Arrived {
    std::int64_t audioPackets = 0;
    std::int64_t framesDecoded = 0;
    [[nodiscard]] bool both() const { return audioPackets > 0 && framesDecoded > 0; }
};
Arrived arrived(const kavo::Json& reports)
{
    Arrived sum;
    for (const auto& [id, report] : reports.items()) {
        if (report.value("type", "") != "inbound-rtp") continue;
        if (report.value("kind", "") == "audio") sum.audioPackets += report.value("packetsReceived", std::int64_t(0));
        if (report.value("kind", "") == "video") sum.framesDecoded += report.value("framesDecoded", std::int64_t(0));
    }
    return sum;
}

// Reads both ends' statistics until each has received audio and decoded pictures (the check's minute bounds
// the wait).
QCoro::Task<void> untilMediaArrives(kavo::test::PeerMeeting& meeting)
{
    Arrived atA;
    Arrived atB;
    while (!atA.both() || !atB.both()) {
        auto readingA = meeting.a.connection->statistics();
        atA = arrived(co_await std::move(readingA));
        auto readingB = meeting.b.connection->statistics();
        atB = arrived(co_await std::move(readingB));
    }
    say(QStringLiteral("audio packets received: %1 and %2; pictures decoded: %3 and %4")
            .arg(atA.audioPackets)
            .arg(atB.audioPackets)
            .arg(atA.framesDecoded)
            .arg(atB.framesDecoded)
            .toUtf8()
            .constData());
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
        auto arriving = untilMediaArrives(meeting);
        co_await std::move(arriving);
        auto closing = meeting.close();
        co_await std::move(closing);
        say("both ends closed");
        QCoreApplication::exit(0);
    } catch (const std::exception& error) {
        say(error.what());
        fail();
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
        say("audio and pictures did not reach both ends in a minute");
        fail();
    });
    kavo::fireAndForget(meetAndClose(stack), "the loopback meeting");
    return application.exec();
}
