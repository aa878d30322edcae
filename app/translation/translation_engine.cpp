/*
 * Translates a text on the device: identifies its language, checks that both language models are
 * present and runs it through a cached translator for the pair. Free coroutines do the work and
 * share one State by shared pointer, so a running one does not depend on the engine object. A
 * translation fails with TranslationModelsMissing when a model is absent; runDownload fetches
 * models and marks them verified for later attempts. Closing empties the State, and a later
 * translation fills it again.
 */
#include "translation/translation_engine.h"

#include "platform/on_device_translator.h"
#include "translation/translation_languages.h"

#include <QSet>

#include <exception>
#include <vector>

namespace kavo {

namespace {

// The pair is directional: Spanish to English and English to Spanish are two entries and take two
// places within the limit.
struct OpenTranslator {
    QString source;
    QString target;
    OnDeviceTranslatorId id = 0;
};

} // namespace

struct MlKitTranslationEngine::State {
    std::shared_ptr<OnDeviceTranslator> platform;
    // Made by the first translation after a start or a close.
    bool identifierOpen = false;
    // Languages whose model was seen on the device.
    QSet<QString> verified;
    // The least recently used first.
    std::vector<OpenTranslator> translators;
};

namespace {

using State = MlKitTranslationEngine::State;

QString joinedCodes(const QStringList& codes)
{
    return codes.join(QStringLiteral(", "));
}

// The pair's translator, made when none is open, as the most recently used; the oldest beyond the limit
// is closed first.
QCoro::Task<OnDeviceTranslatorId> translatorFor(std::shared_ptr<State> state, QString source, QString target)
{
    for (auto it = state->translators.begin(); it != state->translators.end(); ++it) {
        if (it->source != source || it->target != target) continue;
        // Copied before the erase, which invalidates the iterator; the push then makes it the last
        // in line to be closed.
        const OpenTranslator found = *it;
        state->translators.erase(it);
        state->translators.push_back(found);
        co_return found.id;
    }
    auto opening = state->platform->openTranslator(source, target);
    const OnDeviceTranslatorId id = co_await std::move(opening);
    // Listed only once it is open, so a failed opening leaves the list as it was. With [A, B] open
    // and a limit of 2, opening C gives [A, B, C], then A leaves and [B, C] remain.
    state->translators.push_back({source, target, id});
    while (static_cast<int>(state->translators.size()) > MlKitTranslationEngine::kOpenTranslatorLimit) {
        const OpenTranslator oldest = state->translators.front();
        // Removed before the awaited close, so a close that fails does not leave its id here to be
        // reused.
        state->translators.erase(state->translators.begin());
        auto closing = state->platform->closeTranslator(oldest.id);
        co_await std::move(closing);
    }
    co_return id;
}

QCoro::Task<std::optional<QString>> runTranslate(std::shared_ptr<State> state, QString text, QString targetLanguage)
{
    if (!hasTranslatableLetter(text)) co_return std::nullopt;
    // Set before the call, so that close also releases the identifier after a failed
    // identification.
    state->identifierOpen = true;
    auto identifying = state->platform->identifyLanguage(text, MlKitTranslationEngine::kIdentificationConfidence);
    const QString tag = co_await std::move(identifying);
    const QString source = translationLanguageCode(tag);
    const QString target = translationLanguageCode(targetLanguage);
    // Compared after shortening, so a text tagged "pt-BR" needs no translation into "pt"; "und" is
    // the tag of an undetermined language.
    if (source == target || source == u"und") co_return std::nullopt;
    if (!supportedTranslationLanguage(source) || !supportedTranslationLanguage(target)) co_return std::nullopt;

    const QStringList pair{source, target};
    QStringList missing;
    for (const QString& code : pair) {
        if (state->verified.contains(code)) continue;
        auto asking = state->platform->isModelDownloaded(code);
        const bool present = co_await std::move(asking);
        if (present) state->verified.insert(code);
        else missing << code;
    }
    // Thrown after both codes were looked at, so one failure can name both; an absent model is not
    // remembered and is asked about again next time.
    if (!missing.isEmpty()) throw TranslationModelsMissing(missing);

    std::exception_ptr failure;
    try {
        auto opening = translatorFor(state, source, target);
        const OnDeviceTranslatorId translator = co_await std::move(opening);
        auto translating = state->platform->translate(translator, text);
        QString translated = co_await std::move(translating);
        co_return std::optional<QString>(std::move(translated));
    } catch (...) {
        failure = std::current_exception();
    }
    // The next attempt of this pair checks both models again.
    state->verified.remove(source);
    state->verified.remove(target);
    std::rethrow_exception(failure);
}

QCoro::Task<void> runDownload(std::shared_ptr<State> state, QStringList codes)
{
    for (const QString& code : codes) {
        auto fetching = state->platform->downloadModel(code);
        const bool present = co_await std::move(fetching);
        if (!present) throw StateError("Model download unavailable");
        // Marked one by one: if the second of two downloads fails, the first stays verified.
        state->verified.insert(code);
    }
}

QCoro::Task<void> runClose(std::shared_ptr<State> state)
{
    // Taken out of the state before the first await: a close that fails has still given up its
    // ids, and a second close finds nothing to release.
    const bool identifierOpen = std::exchange(state->identifierOpen, false);
    const std::vector<OpenTranslator> translators = std::exchange(state->translators, {});
    state->verified.clear();
    std::exception_ptr first;
    if (identifierOpen) {
        try {
            auto closing = state->platform->closeIdentifier();
            co_await std::move(closing);
        } catch (...) {
            first = std::current_exception();
        }
    }
    for (const OpenTranslator& translator : translators) {
        try {
            auto closing = state->platform->closeTranslator(translator.id);
            co_await std::move(closing);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace

// The base is initialised before the member, so the message is built from the codes before they
// are moved away.
TranslationModelsMissing::TranslationModelsMissing(QStringList codes)
    : StateError("Translation models missing: " + joinedCodes(codes).toStdString()), codes_(std::move(codes))
{
}

MlKitTranslationEngine::MlKitTranslationEngine(std::shared_ptr<OnDeviceTranslator> platform)
    : state_(std::make_shared<State>())
{
    state_->platform = std::move(platform);
}

MlKitTranslationEngine::~MlKitTranslationEngine() = default;

QCoro::Task<std::optional<QString>> MlKitTranslationEngine::translate(QString text, QString targetLanguage)
{
    return runTranslate(state_, std::move(text), std::move(targetLanguage));
}

QCoro::Task<void> MlKitTranslationEngine::download(QStringList codes)
{
    return runDownload(state_, std::move(codes));
}

QCoro::Task<void> MlKitTranslationEngine::close()
{
    return runClose(state_);
}

} // namespace kavo
