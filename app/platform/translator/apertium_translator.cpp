#include "platform/translator/apertium_translator.h"

#include "base/clock.h"
#include "base/errors.h"
#include "platform/translator/cld2_identifier.h"

namespace kavo {

ApertiumTranslator::ApertiumTranslator(Clock& clock, ApertiumModes modes, ApertiumCommand command)
    : clock_(clock), modes_(std::move(modes)), command_(std::move(command))
{
}

QCoro::Task<QString> ApertiumTranslator::identifyLanguage(QString text, double confidence)
{
    co_return cld2LanguageTag(text, confidence);
}

QCoro::Task<bool> ApertiumTranslator::isModelDownloaded(QString languageCode)
{
    co_return modes_.covers(languageCode);
}

QCoro::Task<bool> ApertiumTranslator::downloadModel(QString languageCode)
{
    co_return modes_.covers(languageCode);
}

QCoro::Task<OnDeviceTranslatorId> ApertiumTranslator::openTranslator(QString sourceCode, QString targetCode)
{
    const std::optional<QString> mode = modes_.modeFor(sourceCode, targetCode);
    if (!mode)
        throw StateError("No translation from " + sourceCode.toStdString() + " to " + targetCode.toStdString() +
                         " is installed");
    const OnDeviceTranslatorId id = ++lastId_;
    translators_.insert(id, *mode);
    co_return id;
}

QCoro::Task<QString> ApertiumTranslator::translate(OnDeviceTranslatorId translator, QString text)
{
    const auto found = translators_.constFind(translator);
    if (found == translators_.cend()) throw StateError("The translator was closed");
    // Copies: the run outlives nothing of this object.
    auto running = runApertium(clock_, command_, *found, std::move(text));
    co_return co_await std::move(running);
}

QCoro::Task<void> ApertiumTranslator::closeTranslator(OnDeviceTranslatorId translator)
{
    translators_.remove(translator);
    co_return;
}

QCoro::Task<void> ApertiumTranslator::closeIdentifier()
{
    co_return;
}

std::shared_ptr<OnDeviceTranslator> systemOnDeviceTranslator()
{
    return std::make_shared<ApertiumTranslator>(systemClock());
}

} // namespace kavo
