// The stack: its network, worker and signaling threads, the connection factory over them, and capture.
#include "platform/webrtc/webrtc_call_media_stack.h"

#include "base/errors.h"
#include "base/json.h"
#include "platform/webrtc/webrtc_camera.h"
#include "platform/webrtc/webrtc_media_objects.h"
#include "platform/webrtc/webrtc_peer_connection.h"
#include "platform/webrtc/webrtc_sound_device.h"
#include "platform/webrtc/webrtc_video_encoders.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <rtc_base/logging.h>
#include <rtc_base/thread.h>

#include <QObject>
#include <QUuid>

namespace kavo {

namespace {

// The test device's capturer and renderer both run at this one rate, in hertz.
constexpr int testAudioRate = 48000;
// The picture size asked for when the video constraint is plain true or names no usable whole
// number.
constexpr int defaultVideoWidth = 640;
constexpr int defaultVideoHeight = 360;

// Gives for example "audio-" followed by a UUID without braces, so tracks and streams of separate
// captures never share an id.
std::string freshId(const char* kind)
{
    return std::string(kind) + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Reads a size given bare or as an object: {"width": 1280} and {"width": {"ideal": 1280}} both
// give 1280. A missing key, {"width": {"min": 320}} or a fractional ideal such as 1280.5 gives the
// fallback, and so does a constraint that is true instead of an object.
int ideal(const Json& video, const char* key, int fallback)
{
    const auto found = video.find(key);
    if (found == video.end()) return fallback;
    if (found->is_number_integer()) return found->get<int>();
    if (found->is_object() && found->contains("ideal") && (*found)["ideal"].is_number_integer())
        return (*found)["ideal"].get<int>();
    return fallback;
}

// An object asks for the medium even when it is empty, a boolean only when it is true; a missing
// key or a value of another type does not.
bool wanted(const Json& constraints, const char* kind)
{
    const auto found = constraints.find(kind);
    if (found == constraints.end()) return false;
    return found->is_object() || (found->is_boolean() && found->get<bool>());
}

// Sets only the switches the caller named. The others stay unset, which leaves them to the
// engine's defaults; audio given as true leaves all three unset.
cricket::AudioOptions audioOptions(const Json& audio)
{
    cricket::AudioOptions options;
    if (!audio.is_object()) return options;
    if (audio.contains("echoCancellation")) options.echo_cancellation = audio.value("echoCancellation", true);
    if (audio.contains("noiseSuppression")) options.noise_suppression = audio.value("noiseSuppression", true);
    if (audio.contains("autoGainControl")) options.auto_gain_control = audio.value("autoGainControl", true);
    return options;
}

} // namespace

// Holds what the header hides. Members are destroyed in reverse order, so the threads go before
// the task queues and the context they may still use.
struct WebRtcCallMediaStack::Core {
    WebRtcCallStackOptions options;
    // Every answer and event of the stack's threads is posted to it; it goes after the threads.
    QObject context;
    // The test audio device gets this as a bare pointer, so it has to outlive the factory that
    // holds the device.
    std::unique_ptr<webrtc::TaskQueueFactory> taskQueues = webrtc::CreateDefaultTaskQueueFactory();
    // The network thread waits on sockets and needs a socket server; the other two only run tasks.
    std::unique_ptr<rtc::Thread> network = rtc::Thread::CreateWithSocketServer();
    std::unique_ptr<rtc::Thread> worker = rtc::Thread::Create();
    std::unique_ptr<rtc::Thread> signaling = rtc::Thread::Create();
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;

    // The threads must run before the audio device is made: the blocking call to a worker that is
    // not started would never return.
    explicit Core(WebRtcCallStackOptions given) : options(given)
    {
        // This setting belongs to the library's process-wide logging, not to this one stack.
        rtc::LogMessage::LogToDebug(rtc::LS_ERROR);
        network->SetName("call network", nullptr);
        worker->SetName("call worker", nullptr);
        signaling->SetName("call signaling", nullptr);
        network->Start();
        worker->Start();
        signaling->Start();
        // The packaged build has only a silent device of its own: the system's sound goes through ours.
        auto audioDevice = worker->BlockingCall([this]() -> rtc::scoped_refptr<webrtc::AudioDeviceModule> {
            // This runs on the worker thread, the one on which the engine uses its audio device.
            if (!options.testAudio) return webrtc_adapter::makeQtSoundDevice();
            // A mono capturer whose noise pulses peak at a sample value of 8000, paired with a
            // renderer that drops what it is given.
            return webrtc::TestAudioDeviceModule::Create(
                taskQueues.get(), webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(8000, testAudioRate, 1),
                webrtc::TestAudioDeviceModule::CreateDiscardRenderer(testAudioRate, 1));
        });
        // The last two arguments are the audio mixer and the audio processing; null leaves both to
        // the library.
        factory = webrtc::CreatePeerConnectionFactory(
            network.get(), worker.get(), signaling.get(), audioDevice, webrtc::CreateBuiltinAudioEncoderFactory(),
            webrtc::CreateBuiltinAudioDecoderFactory(),
            webrtc_adapter::boundToCores(webrtc::CreateBuiltinVideoEncoderFactory(), webrtc_adapter::usableCores()),
            webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
        // The methods below dereference the factory unchecked and rely on this throw.
        if (!factory) throw StateError("The media stack could not start");
        if (options.loopbackCandidates) {
            webrtc::PeerConnectionFactoryInterface::Options factoryOptions;
            // The mask lists the adapter types to skip, loopback by default; zero skips none. It
            // has to be set before the first connection is made, since existing ones do not pick
            // it up.
            factoryOptions.network_ignore_mask = 0;
            factory->SetOptions(factoryOptions);
        }
    }

    // The factory is released while all threads still run, because its teardown does work on them.
    // Signaling stops first since it calls into the other two.
    ~Core()
    {
        factory = nullptr;
        signaling->Stop();
        worker->Stop();
        network->Stop();
    }
};

WebRtcCallMediaStack::WebRtcCallMediaStack(WebRtcCallStackOptions options) : core_(std::make_unique<Core>(options)) {}

// Defaulted here because the unique_ptr needs the complete Core to delete it.
WebRtcCallMediaStack::~WebRtcCallMediaStack() = default;

// The second argument is ignored. Being a coroutine, it hands a failure to the caller at the
// co_await.
QCoro::Task<std::shared_ptr<CallPeerConnection>> WebRtcCallMediaStack::createPeerConnection(Json configuration, Json)
{
    // Overrides the policy the caller gave; the configuration is a copy, so the caller's own stays
    // as it was.
    if (core_->options.relayOnly && configuration.is_object()) configuration["iceTransportPolicy"] = "relay";
    co_return webrtc_adapter::createPeerConnection(*core_->factory, &core_->context, configuration);
}

QCoro::Task<std::shared_ptr<CallMediaStream>> WebRtcCallMediaStack::getUserMedia(Json constraints)
{
    auto& factory = *core_->factory;
    const bool audio = wanted(constraints, "audio");
    const bool video = wanted(constraints, "video");
    if (!audio && !video) throw ArgumentError("Capture needs audio or video");
    auto stream = factory.CreateLocalMediaStream(freshId("stream"));
    if (audio) {
        // The key is known to exist here, since wanted() found it, so the lookup inserts nothing.
        auto source = factory.CreateAudioSource(audioOptions(constraints["audio"]));
        // The track keeps its source alive, so the local reference may go at the end of the block.
        stream->AddTrack(factory.CreateAudioTrack(freshId("audio"), source.get()));
    }
    if (video) {
        const Json& wish = constraints["video"];
        const int width = ideal(wish, "width", defaultVideoWidth);
        const int height = ideal(wish, "height", defaultVideoHeight);
        // A camera that is missing or does not start throws here, and the stream with its audio
        // track is dropped with the coroutine.
        auto source = core_->options.testPattern ? webrtc_adapter::makeTestPatternSource(width, height)
                                                 : webrtc_adapter::makeCameraSource(width, height);
        stream->AddTrack(factory.CreateVideoTrack(freshId("video"), source.get()));
    }
    // The wrapper takes its own reference before the local one goes.
    co_return webrtc_adapter::wrapStream(stream.get());
}

std::unique_ptr<CallVideoRenderer> WebRtcCallMediaStack::createRenderer()
{
    return webrtc_adapter::makeVideoRenderer();
}

QCoro::Task<void> WebRtcCallMediaStack::setSpeakerphoneOn(bool)
{
    co_return;
}

QCoro::Task<void> WebRtcCallMediaStack::setSpeakerphoneOnButPreferBluetooth()
{
    co_return;
}

} // namespace kavo
