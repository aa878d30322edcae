// The haptic operations and their recorder.
#include "verad/kavo_feedback.h"

#include <utility>

namespace kavo {
namespace {

KavoFeedback::Recorder& recorder()
{
    static KavoFeedback::Recorder current;
    return current;
}

} // namespace

void KavoFeedback::light() { play(KavoHaptic::lightImpact); }
void KavoFeedback::tap() { play(KavoHaptic::selectionClick); }
void KavoFeedback::invite() { play(KavoHaptic::mediumImpact); }
void KavoFeedback::success() { play(KavoHaptic::success); }
void KavoFeedback::warning() { play(KavoHaptic::warning); }
void KavoFeedback::error() { play(KavoHaptic::error); }

KavoFeedback::Recorder KavoFeedback::setRecorder(Recorder next) { return std::exchange(recorder(), std::move(next)); }

void KavoFeedback::play(KavoHaptic haptic)
{
    if (!recorder())
        return;
    try {
        recorder()(haptic);
    } catch (...) {
        // Feedback is a nicety; an action never fails for it.
    }
}

} // namespace kavo
