/*
 * Ties the transcript store's lifetime to its state: leaving the foreground, a new lock generation
 * or a starting call clears transcripts, and the state's disposer disposes of the store. The
 * feature enters itself in the state's tables, where of() finds it.
 */
#include "voice/voice_feature.h"

#include "media/player/call_activity.h"
#include "session/app_state.h"
#include "voice/offline_voice_recognition.h"
#include "voice/voice_transcript_store.h"

namespace kavo {

namespace {
const QString kName = QStringLiteral("voice-feature");
}

// The store is built from recognition_, so that member must stay declared before store_.
VoiceFeature::VoiceFeature(AppState& state, VoiceServices services, std::shared_ptr<OfflineVoiceRecognition> recognition)
    : QObject(&state), services_(std::move(services)), recognition_(std::move(recognition)),
      store_(new VoiceTranscriptStore(recognition_, this))
{
    setObjectName(kName);
    state.tables().voice = this;
    lockGeneration_ = state.lockGeneration().current();
    // Transcripts never outlive the lock, the front or the state.
    const QPointer<VoiceTranscriptStore> store(store_);
    state.addLifecycleListener([store](AppLifecycleState lifecycle) {
        if (store && lifecycle != AppLifecycleState::resumed) store->clear();
    });
    // Every clear of the unlocked caches (a lock, a session clear or wipe, the end) raises the lock generation.
    state.whenChanged(allStateSlices, this, [this, live = QPointer<AppState>(&state)] {
        // The listener hears every slice, so ordinary changes stop here: with generation 4
        // remembered, only a different value such as 5 clears the store.
        if (!live || live->lockGeneration().is(lockGeneration_)) return;
        lockGeneration_ = live->lockGeneration().current();
        store_->clear();
    });
    state.addDisposer([store] {
        if (store) store->dispose();
    });
    if (services_.calls) {
        connect(services_.calls, &CallActivity::changed, this, [this] {
            // Runs before the signal, so listeners to callChanged find the store already cleared.
            if (callActive()) store_->clearWhileLoading();
            emit callChanged();
        });
    }
}

VoiceFeature::~VoiceFeature() = default;

VoiceFeature* VoiceFeature::of(const AppState& state)
{
    return state.tables().voice.data();
}

bool VoiceFeature::callActive() const
{
    return services_.calls && services_.calls->isActive();
}

} // namespace kavo
