// Text lookup with its fallback chain, and the ordered rules that turn failures into user texts.
#include "texts/local_text.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "texts/neighbour_texts.h"
#include "texts/text_tables.h"

#include <cstring>

namespace kavo {
namespace {

bool isType(const KavoError* error, const char* name) { return error && std::strcmp(error->typeName(), name) == 0; }

// The failure's detail with the first "Exception: " taken out: the message of our own errors of every
// kind (never the "TypeName: " form of a log line), the what() text of any other exception.
QString textForm(const std::exception& failure)
{
    QString text;
    if (const auto* own = dynamic_cast<const KavoError*>(&failure))
        text = QString::fromStdString(own->message());
    else
        text = QString::fromUtf8(failure.what());
    const qsizetype at = text.indexOf(u"Exception: ");
    if (at >= 0) text.remove(at, 11);
    return text;
}

} // namespace

QString LocalText::call(const QString& key) const
{
    const auto& t = text_tables::tables();
    const int column = languageIndex(language_);
    if (const auto nine = t.nine.constFind(key); nine != t.nine.cend()) return nine->value(column, key);
    const auto& supplement = t.supplements[static_cast<std::size_t>(column)];
    if (const auto text = supplement.constFind(key); text != supplement.cend()) return *text;
    if (const auto three = t.three.constFind(key); three != t.three.cend()) {
        const int threeColumn = language_ == AppLanguage::ja ? 1 : (language_ == AppLanguage::zh ? 2 : 0);
        return three->value(threeColumn, key);
    }
    return key;
}

QString LocalText::error(const std::exception& failure) const
{
    const auto* own = dynamic_cast<const KavoError*>(&failure);
    if (dynamic_cast<const TimeoutError*>(&failure)) return call(QStringLiteral("networkError"));
    if (dynamic_cast<const SocketError*>(&failure) || dynamic_cast<const HttpClientError*>(&failure))
        return call(QStringLiteral("networkError"));
    // These three belong to higher features, so they are known by their stable type names.
    if (isType(own, "ProfileImageException")) return call(QStringLiteral("errorInvalidProfileImage"));
    if (isType(own, "CallMediaPermissionDenied")) return call(QStringLiteral("callPermissionDenied"));
    if (isType(own, "SafetyKeyChangedException")) return call(QStringLiteral("safetyKeyChangedBlocked"));
    const auto* api = dynamic_cast<const ApiException*>(&failure);
    if (api && api->alreadyLocalized()) return QString::fromStdString(api->message());
    // Only the detail decides; an ApiException's status code plays no part.
    return detailText(api ? QString::fromStdString(api->message()) : textForm(failure));
}

QString LocalText::error(const std::exception_ptr& failure) const
{
    if (!failure) return call(QStringLiteral("genericError"));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return error(e);
    } catch (...) {
        // Something that is not an exception object at all has no detail to show.
        return call(QStringLiteral("genericError"));
    }
}

QString LocalText::error(const std::exception_ptr& failure, const QString& whatFailed) const
{
    const QString text = error(failure);
    return text == call(QStringLiteral("genericError")) ? whatFailed : text;
}

QString LocalText::detailText(const QString& detail) const
{
    if (detail == u"Receiver must update to support documents")
        return composerText(language_, QStringLiteral("receiverUpdate"));
    if (detail == u"Encrypted document is too large") return composerText(language_, QStringLiteral("fileTooLarge"));
    if (detail == u"Voice messages require an updated recipient and server")
        return settingsText(language_, QStringLiteral("voiceUnavailable"));
    if (auto linked = linkedDeviceErrorText(language_, detail)) return *linked;
    const auto& details = text_tables::tables().errorDetails;
    const auto key = details.constFind(detail);
    return call(key != details.cend() ? *key : QStringLiteral("genericError"));
}

} // namespace kavo
