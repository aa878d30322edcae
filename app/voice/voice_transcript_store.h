// The transcripts of voice messages, in memory only: at most 128, the newest kept, one recognition at a
// time. Every clear, and every forget that hits the running job, voids that job's result.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class OfflineVoiceRecognition;
class VoiceModelsNeedDownload;

// One message's transcript: loading (a job runs), failed without text (a retry is offered), failed with text
// (the text was kept but showing it again failed), text (shown), text and hidden (kept, not shown).
struct StoredVoiceTranscript {
    QString contentKey;
    std::optional<QString> text;
    bool loading = false;
    bool failed = false;
    bool hidden = false;
};

class VoiceTranscriptStore final : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kLimit = 128;
    static constexpr qsizetype kTextLimit = 8000;

    using OnDone = std::function<QCoro::Task<void>()>;
    using IsCurrent = std::function<bool()>;
    using OnModelsNeeded = std::function<void(const VoiceModelsNeedDownload&)>;
    using AudioPath = std::function<QCoro::Task<QString>()>;

    explicit VoiceTranscriptStore(std::shared_ptr<OfflineVoiceRecognition> recognition, QObject* parent = nullptr);
    ~VoiceTranscriptStore() override;

    // The transcript of the message when it was made for that content.
    [[nodiscard]] std::optional<StoredVoiceTranscript> lookup(const QString& messageId, const QString& contentKey) const;
    // Starts a transcription, or shows a kept text again after onDone; a second request for a running job is
    // ignored, and one while another job runs is stored as failed at once.
    QCoro::Task<void> request(OnDone onDone, bool conserveEnergy, QString contentKey, QString messageId,
                              IsCurrent isCurrent, OnModelsNeeded onModelsNeeded, AudioPath audioPath);
    // A transcript with text for that content is hidden, its text kept.
    void hide(const QString& messageId, const QString& contentKey);
    // Drops the transcripts of the messages, cancelling the running job when it is one of theirs.
    void forget(const QStringList& messageIds);
    // forget of the message when its job is the running one.
    void cancelPending(const QString& messageId);
    void clear();
    // A one-to-one call became active: everything goes when a transcript is loading.
    void clearWhileLoading();
    void dispose();

    [[nodiscard]] bool disposed() const { return disposed_; }
    [[nodiscard]] const std::optional<QString>& runningKey() const { return runningKey_; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    // Message ids, oldest update first.
    [[nodiscard]] QStringList messageIds() const;

signals:
    void changed();

private:
    struct Entry {
        QString messageId;
        StoredVoiceTranscript transcript;
    };
    static QCoro::Task<void> runRequest(QPointer<VoiceTranscriptStore> self, OnDone onDone, bool conserveEnergy,
                                        QString contentKey, QString messageId, IsCurrent isCurrent,
                                        OnModelsNeeded onModelsNeeded, AudioPath audioPath);
    void set(const QString& messageId, StoredVoiceTranscript transcript);
    bool remove(const QString& messageId);
    [[nodiscard]] bool loadingFor(const QString& messageId, const QString& contentKey) const;
    void notify();

    std::shared_ptr<OfflineVoiceRecognition> recognition_;
    std::vector<Entry> entries_;
    std::uint64_t generation_ = 0;
    std::optional<QString> runningKey_;
    bool disposed_ = false;
};

} // namespace kavo
