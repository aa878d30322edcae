// The translation service of the program: views ask it for one text of one message (or circle post) in
// the interface language and get the translation or none. Everything happens on the device. It keeps a
// bounded result cache, bounds the waiting translations, runs one translation at a time, lets identical
// requests share one job, drops jobs nobody waits for, fetches missing language models once per language
// and gives its memory back on demand.
#pragma once

#include "base/async.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <compare>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class OnDeviceTranslator;

// One translation: the source (a message id, or "social:" and a post id), the text and the target code.
struct TranslationKey {
    QString sourceId;
    QString text;
    QString languageCode;

    [[nodiscard]] std::strong_ordering operator<=>(const TranslationKey& other) const;
    [[nodiscard]] bool operator==(const TranslationKey& other) const = default;
};

// Whether a translation only repeats its source: equal once both are trimmed, lower-cased and rid of white
// space, sentence punctuation and quotation marks.
[[nodiscard]] bool isDuplicateTranslation(const QString& text, const QString& translation);

// What a requester holds: the result, whether it was turned away because the queue is full, and the
// withdrawal of its interest.
class TranslationRequest final {
public:
    using Result = std::optional<QString>;

    TranslationRequest(SharedTask<Result> result, bool busy, std::function<void()> release);
    TranslationRequest(TranslationRequest&&) noexcept = default;
    TranslationRequest& operator=(TranslationRequest&&) noexcept = default;
    TranslationRequest(const TranslationRequest&) = delete;
    TranslationRequest& operator=(const TranslationRequest&) = delete;

    [[nodiscard]] const SharedTask<Result>& result() const { return result_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool cancelled() const { return cancelled_; }
    // Withdraws this requester's interest, once; a job nobody waits for any more is dropped.
    void cancel();

private:
    SharedTask<Result> result_;
    bool busy_ = false;
    std::function<void()> release_;
    bool cancelled_ = false;
};

class OfflineTranslations final {
public:
    static constexpr int kCacheEntryLimit = 256;
    static constexpr qsizetype kCacheByteLimit = 1'048'576;
    static constexpr int kPendingLimit = 64;
    static constexpr qsizetype kTextLimit = 8'000;

    explicit OfflineTranslations(std::shared_ptr<OnDeviceTranslator> platform);
    // Ends every pending translation with none.
    ~OfflineTranslations();
    OfflineTranslations(const OfflineTranslations&) = delete;
    OfflineTranslations& operator=(const OfflineTranslations&) = delete;

    // Returns at once; the result follows. The language is the interface language's name.
    [[nodiscard]] TranslationRequest acquire(const QString& sourceId, const QString& text, const QString& languageName);
    // Forgets every result and ends every pending translation with none.
    void clear();
    // The same for these sources only.
    void forget(const QStringList& sourceIds);
    // Completes once the engine's translators and identifier are released (after a clear).
    QCoro::Task<void> releaseIdleResources();
    // Accepts nothing afterwards; completes once the work in flight and the engine's release have ended.
    QCoro::Task<void> close();
    // Fetches the models of these languages one after another; concurrent callers share one download per
    // language.
    QCoro::Task<void> download(QStringList codes);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
