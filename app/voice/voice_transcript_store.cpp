/*
 * Keeps transcripts in a vector ordered by last update and lets one recognition run at a time. A
 * new request stores a loading entry, holds the slot in runningKey_ and, after its waits, stores
 * an outcome only if it is still current. generation_ is what voids a job: clear and a forget of
 * the running message raise it, and the job sees the difference when it resumes. Listeners hear of
 * changed entries until the store is disposed.
 */
#include "voice/voice_transcript_store.h"

#include "base/errors.h"
#include "voice/offline_voice_recognition.h"

#include <algorithm>
#include <exception>

namespace kavo {

VoiceTranscriptStore::VoiceTranscriptStore(std::shared_ptr<OfflineVoiceRecognition> recognition, QObject* parent)
    : QObject(parent), recognition_(std::move(recognition))
{
}

VoiceTranscriptStore::~VoiceTranscriptStore()
{
    if (!disposed_) dispose();
}

// A transcript made for other content counts as none. The first match decides, as set keeps one
// entry per message.
std::optional<StoredVoiceTranscript> VoiceTranscriptStore::lookup(const QString& messageId, const QString& contentKey) const
{
    for (const Entry& entry : entries_)
        if (entry.messageId == messageId) {
            if (entry.transcript.contentKey != contentKey) return std::nullopt;
            return entry.transcript;
        }
    return std::nullopt;
}

bool VoiceTranscriptStore::loadingFor(const QString& messageId, const QString& contentKey) const
{
    const std::optional<StoredVoiceTranscript> entry = lookup(messageId, contentKey);
    return entry && entry->loading;
}

QStringList VoiceTranscriptStore::messageIds() const
{
    QStringList ids;
    for (const Entry& entry : entries_) ids.append(entry.messageId);
    return ids;
}

void VoiceTranscriptStore::notify()
{
    if (!disposed_) emit changed();
}

// An update moves the message to the newest end. With 129 entries and the running job's in front,
// the second one goes; with no job running, the front one does.
void VoiceTranscriptStore::set(const QString& messageId, StoredVoiceTranscript transcript)
{
    std::erase_if(entries_, [&](const Entry& entry) { return entry.messageId == messageId; });
    entries_.push_back({messageId, std::move(transcript)});
    while (entries_.size() > kLimit) {
        // The oldest that is not the running job goes; only when every entry is the running one, the oldest.
        auto victim = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.messageId != runningKey_; });
        entries_.erase(victim == entries_.end() ? entries_.begin() : victim);
    }
    notify();
}

bool VoiceTranscriptStore::remove(const QString& messageId)
{
    return std::erase_if(entries_, [&](const Entry& entry) { return entry.messageId == messageId; }) > 0;
}

QCoro::Task<void> VoiceTranscriptStore::request(OnDone onDone, bool conserveEnergy, QString contentKey, QString messageId,
                                                IsCurrent isCurrent, OnModelsNeeded onModelsNeeded, AudioPath audioPath)
{
    return runRequest(QPointer<VoiceTranscriptStore>(this), std::move(onDone), conserveEnergy, std::move(contentKey),
                      std::move(messageId), std::move(isCurrent), std::move(onModelsNeeded), std::move(audioPath));
}

QCoro::Task<void> VoiceTranscriptStore::runRequest(QPointer<VoiceTranscriptStore> self, OnDone onDone, bool conserveEnergy,
                                                   QString contentKey, QString messageId, IsCurrent isCurrent,
                                                   OnModelsNeeded onModelsNeeded, AudioPath audioPath)
{
    if (!self || self->disposed_ || !isCurrent()) co_return;
    const std::optional<StoredVoiceTranscript> existing = self->lookup(messageId, contentKey);
    if (existing && existing->loading) co_return;

    // Showing a kept text again needs no recogniser, so it works while another job runs. If onDone
    // throws, the text stays and the entry is marked failed.
    if (existing && existing->text) {
        const std::uint64_t generation = self->generation_;
        const QString text = *existing->text;
        const auto stillCurrent = [&] { return self && !self->disposed_ && self->generation_ == generation && isCurrent(); };
        bool failed = false;
        try {
            auto done = onDone();
            co_await std::move(done);
        } catch (const std::exception&) {
            failed = true;
        }
        if (!stillCurrent()) co_return;
        StoredVoiceTranscript shown{contentKey, text};
        shown.failed = failed;
        self->set(messageId, std::move(shown));
        co_return;
    }

    // Also met when the same message is requested with other content during its job: the failed
    // entry replaces the loading one, and that job then drops its result.
    if (self->runningKey_) {
        StoredVoiceTranscript refused{contentKey};
        refused.failed = true;
        self->set(messageId, std::move(refused));
        co_return;
    }

    const std::uint64_t generation = self->generation_;
    // Set before the entry is stored, so the trimming in set spares it.
    self->runningKey_ = messageId;
    StoredVoiceTranscript loading{contentKey};
    loading.loading = true;
    self->set(messageId, std::move(loading));
    // An own reference, so the recogniser stays alive if the store is destroyed during a wait.
    const std::shared_ptr<OfflineVoiceRecognition> recognition = self->recognition_;
    const auto current = [&] {
        return self && !self->disposed_ && self->generation_ == generation && self->loadingFor(messageId, contentKey) &&
               isCurrent();
    };
    try {
        auto pathing = audioPath();
        const QString path = co_await std::move(pathing);
        if (current()) {
            auto recognizing = recognition->recognize(path, conserveEnergy);
            const QString recognized = co_await std::move(recognizing);
            const QString text = recognized.trimmed();
            if (current()) {
                // 8,000 UTF-16 units pass; 8,001 or none throw and end as a failed entry. Since
                // onDone runs before the text is stored, its failure leaves no text to show again.
                if (text.isEmpty() || text.size() > kTextLimit) throw FormatError("No speech recognized");
                auto done = onDone();
                co_await std::move(done);
                if (current()) self->set(messageId, StoredVoiceTranscript{contentKey, text});
            }
        }
    } catch (const VoiceModelsNeedDownload& needed) {
        if (current()) {
            self->remove(messageId);
            self->notify();
            if (onModelsNeeded) onModelsNeeded(needed);
        }
    } catch (const std::exception&) {
        if (current()) {
            StoredVoiceTranscript failed{contentKey};
            failed.failed = true;
            self->set(messageId, std::move(failed));
        }
    }
    if (!self) co_return;
    // The slot is freed here and nowhere else, so after a clear or forget new recognitions are
    // refused until the cancelled job has returned. A loading entry left behind, as when isCurrent
    // turned false, is then removed so the message does not stay loading.
    if (self->runningKey_ == messageId) self->runningKey_.reset();
    if (!self->disposed_ && self->loadingFor(messageId, contentKey)) {
        self->remove(messageId);
        self->notify();
    }
}

void VoiceTranscriptStore::hide(const QString& messageId, const QString& contentKey)
{
    std::optional<StoredVoiceTranscript> entry = lookup(messageId, contentKey);
    if (!entry || !entry->text) return;
    entry->hidden = true;
    set(messageId, std::move(*entry));
}

void VoiceTranscriptStore::forget(const QStringList& messageIds)
{
    if (runningKey_ && messageIds.contains(*runningKey_)) {
        // Raised before the cancel, so a job that returns because of it already finds itself void.
        ++generation_;
        recognition_->cancel();
    }
    bool changedAny = false;
    // remove stands first: with the operands swapped, the first hit would skip the removal of
    // later ids.
    for (const QString& id : messageIds) changedAny = remove(id) || changedAny;
    if (changedAny) notify();
}

void VoiceTranscriptStore::cancelPending(const QString& messageId)
{
    if (runningKey_ == messageId) forget({messageId});
}

void VoiceTranscriptStore::clear()
{
    // Raised even with no job, which also voids a kept text still waiting on onDone.
    ++generation_;
    if (runningKey_) recognition_->cancel();
    const bool hadEntries = !entries_.empty();
    entries_.clear();
    if (hadEntries) notify();
}

void VoiceTranscriptStore::clearWhileLoading()
{
    if (std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.transcript.loading; })) clear();
}

void VoiceTranscriptStore::dispose()
{
    // Set first, so the clear below empties the store without emitting changed.
    disposed_ = true;
    clear();
    disconnect(this, &VoiceTranscriptStore::changed, nullptr, nullptr);
}

} // namespace kavo
