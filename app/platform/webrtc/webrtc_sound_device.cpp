// The audio device module: the stack asks it to open, start and stop the microphone and the loudspeaker
// from its worker thread; the Qt devices live on the sound thread, which every such call waits for.
#include "platform/webrtc/webrtc_sound_device.h"

#include "platform/audio/output_mix_layout.h"
#include "platform/audio/pcm_audio_format.h"
#include "platform/webrtc/webrtc_sound_frames.h"

#include <api/make_ref_counted.h>
#include <api/scoped_refptr.h>
#include <modules/audio_device/include/audio_device.h>
#include <modules/audio_device/include/audio_device_default.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include <memory>
#include <type_traits>

namespace kavo::webrtc_adapter {

namespace {

// Turns the stack's audio device calls into work on one owned thread, where the Qt source and sink
// are made and destroyed. Init checks that a default device exists, and start refuses without that
// check having succeeded. A started source writes into RecordedFrames and a started sink reads
// from PlayoutFrames; both reach the registered transport through the shared SoundTransport. Start
// and stop block the caller until the sound thread has finished, so their result is known on
// return.
class QtSoundDevice : public webrtc::webrtc_impl::AudioDeviceModuleDefault<webrtc::AudioDeviceModule> {
public:
    QtSoundDevice() : transport_(std::make_shared<SoundTransport>())
    {
        thread_.setObjectName(QStringLiteral("call sound"));
        thread_.start();
        // From here on, calls queued to context_ run in the thread's event loop, which is what
        // onSoundThread relies on.
        context_.moveToThread(&thread_);
    }

    ~QtSoundDevice() override
    {
        // Both stops need the sound thread's event loop, so they come before quit(); after it
        // their blocking calls would wait for a loop that no longer runs.
        StopRecording();
        StopPlayout();
        thread_.quit();
        thread_.wait();
    }

    int32_t RegisterAudioCallback(webrtc::AudioTransport* transport) override
    {
        // Sound callbacks hold the same lock while they use the transport, so once this returns
        // none of them is still inside the previous one. A null transport is accepted: recorded
        // frames are then dropped and playout is silent.
        const std::lock_guard hold(transport_->lock);
        transport_->transport = transport;
        return 0;
    }

    int32_t ActiveAudioLayer(AudioLayer* layer) const override
    {
        *layer = kPlatformDefaultAudio;
        return 0;
    }
    int16_t PlayoutDevices() override { return static_cast<int16_t>(onSoundThread([] { return QMediaDevices::audioOutputs().size(); })); }
    int16_t RecordingDevices() override { return static_cast<int16_t>(onSoundThread([] { return QMediaDevices::audioInputs().size(); })); }

    int32_t PlayoutIsAvailable(bool* available) override
    {
        *available = onSoundThread([] { return !QMediaDevices::defaultAudioOutput().isNull(); });
        return 0;
    }
    int32_t RecordingIsAvailable(bool* available) override
    {
        *available = onSoundThread([] { return !QMediaDevices::defaultAudioInput().isNull(); });
        return 0;
    }
    int32_t InitPlayout() override
    {
        // The answer is kept in playoutReady_, which StartPlayout tests; a missing device gives -1
        // here and on start.
        PlayoutIsAvailable(&playoutReady_);
        return playoutReady_ ? 0 : -1;
    }
    int32_t InitRecording() override
    {
        RecordingIsAvailable(&recordingReady_);
        return recordingReady_ ? 0 : -1;
    }
    bool PlayoutIsInitialized() const override { return playoutReady_; }
    bool RecordingIsInitialized() const override { return recordingReady_; }

    int32_t StartRecording() override
    {
        if (!recordingReady_) return -1;
        recording_ = onSoundThread([this] {
            // A second start keeps the running source and reports success.
            if (source_) return true;
            source_ = std::make_unique<QAudioSource>(QMediaDevices::defaultAudioInput(), audioFormatOf(soundLayout));
            recorded_ = std::make_unique<RecordedFrames>(transport_);
            // The source keeps only a raw pointer to recorded_, so that object must live until the
            // source is gone.
            source_->start(recorded_.get());
            // A source that failed to open is dropped with its frames, so a later start tries
            // afresh instead of finding source_ set.
            if (source_->error() == QAudio::NoError) return true;
            source_.reset();
            recorded_.reset();
            return false;
        });
        return recording_ ? 0 : -1;
    }
    int32_t StopRecording() override
    {
        onSoundThread([this] {
            // Order matters: stop the source, destroy it, then destroy the device it writes into.
            // With nothing started this does nothing and still succeeds.
            if (source_) source_->stop();
            source_.reset();
            recorded_.reset();
            return true;
        });
        recording_ = false;
        return 0;
    }
    bool Recording() const override { return recording_; }

    int32_t StartPlayout() override
    {
        if (!playoutReady_) return -1;
        playing_ = onSoundThread([this] {
            if (sink_) return true;
            // Asked anew at each real start, so a changed mix layout takes effect after a stop and
            // start. The sink and PlayoutFrames must get the same layout, or the bytes would be
            // read in the wrong format.
            const PcmLayout layout = playoutLayoutFor(defaultOutputMixLayout());
            sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), audioFormatOf(layout));
            played_ = std::make_unique<PlayoutFrames>(transport_, layout);
            sink_->start(played_.get());
            // Bytes become milliseconds by dividing by bytes per second: a 19200-byte buffer at 48
            // kHz mono 16-bit is 19200 * 1000 / 96000 = 200 ms.
            if (sink_->error() == QAudio::NoError) {
                // What the sink buffers is the delay between the transport's frame and the loudspeaker.
                transport_->playoutDelayMs =
                    static_cast<int>(sink_->bufferSize() * 1000LL / (layout.rate * layout.bytesPerFrame()));
                return true;
            }
            sink_.reset();
            played_.reset();
            return false;
        });
        return playing_ ? 0 : -1;
    }
    int32_t StopPlayout() override
    {
        onSoundThread([this] {
            // The sink goes before the frames it reads from, as in StopRecording.
            if (sink_) sink_->stop();
            sink_.reset();
            played_.reset();
            return true;
        });
        playing_ = false;
        // Cleared after the sink is gone, so that frames recorded later report no loudspeaker
        // delay.
        transport_->playoutDelayMs = 0;
        return 0;
    }
    bool Playing() const override { return playing_; }

    int32_t PlayoutDelay(uint16_t* delayMs) const override
    {
        *delayMs = static_cast<uint16_t>(transport_->playoutDelayMs.load());
        return 0;
    }

    // Volumes and mutes stay the system's.
    int32_t SpeakerVolumeIsAvailable(bool* available) override { return unavailable(available); }
    int32_t MicrophoneVolumeIsAvailable(bool* available) override { return unavailable(available); }
    int32_t SpeakerMuteIsAvailable(bool* available) override { return unavailable(available); }
    int32_t MicrophoneMuteIsAvailable(bool* available) override { return unavailable(available); }

private:
    static int32_t unavailable(bool* available)
    {
        *available = false;
        return 0;
    }

    // Runs work on the sound thread and returns its result. The caller sleeps until it is done,
    // which makes capturing locals by reference valid. It must not be called from the sound thread
    // itself, which would then wait for itself.
    template <typename Work> std::invoke_result_t<Work> onSoundThread(Work work)
    {
        std::invoke_result_t<Work> result{};
        QMetaObject::invokeMethod(&context_, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    // Shared with the frame devices, which hold their own references to it.
    std::shared_ptr<SoundTransport> transport_;
    QThread thread_;
    // Declared after thread_, so it is destroyed first, when the destructor has already waited for
    // the thread to end.
    QObject context_;
    // Made, used and destroyed on the sound thread.
    std::unique_ptr<QAudioSource> source_;
    // Member order alone would destroy this before source_, which points to it; the stop in the
    // destructor has emptied both in the right order by then.
    std::unique_ptr<RecordedFrames> recorded_;
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<PlayoutFrames> played_;
    bool recordingReady_ = false;
    bool playoutReady_ = false;
    std::atomic<bool> recording_{false};
    std::atomic<bool> playing_{false};
};

} // namespace

rtc::scoped_refptr<webrtc::AudioDeviceModule> makeQtSoundDevice()
{
    // The class does no reference counting of its own; make_ref_counted adds it, and the last
    // release runs the destructor, which waits for the sound thread.
    return rtc::make_ref_counted<QtSoundDevice>();
}

} // namespace kavo::webrtc_adapter
