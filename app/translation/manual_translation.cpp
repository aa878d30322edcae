/*
 * Records which message the user wants translated, without translating anything itself. The state
 * check and the text check come before any change, so an ignored request neither uses a sequence
 * number nor notifies.
 */
#include "translation/manual_translation.h"

#include "session/app_state.h"
#include "translation/offline_translation.h"

#include <algorithm>

namespace kavo {

void requestMessageTranslation(AppState& state, const QString& messageId, const QString& text)
{
    if (state.disposed() || !state.lock().foreground || state.locked()) return;
    if (text.trimmed().isEmpty() || text.size() > OfflineTranslations::kTextLimit) return;
    TranslationSlice& slice = state.translations();
    auto& requests = slice.manualTranslations;
    requests.remove(messageId);
    requests.insert(messageId, {text, ++slice.requestSequence, state.config().language()});
    // The new request has the highest sequence number, so the ones dropped here are older.
    while (requests.size() > TranslationSlice::kRequestLimit) {
        const auto oldest = std::min_element(requests.cbegin(), requests.cend(), [](const auto& a, const auto& b) {
            return a.sequence < b.sequence;
        });
        requests.erase(oldest);
    }
    state.notifyFeatureChange(StateSlice::translations);
}

} // namespace kavo
