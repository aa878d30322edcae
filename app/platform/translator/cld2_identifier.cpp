#include "platform/translator/cld2_identifier.h"

// CLD2's header needs FILE declared before it.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <QByteArray>

namespace kavo {

QString cld2LanguageTag(const QString& text, double confidence)
{
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language top[3];
    int percents[3] = {0, 0, 0};
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    const CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    // The plain detection reads short Spanish and Russian as English; the best-effort summary does not.
    CLD2::ExtDetectLanguageSummary(utf8.constData(), static_cast<int>(utf8.size()), true, &hints,
                                   CLD2::kCLDFlagBestEffort, top, percents, scores, nullptr, &textBytes, &reliable);
    if (!reliable || top[0] == CLD2::UNKNOWN_LANGUAGE || percents[0] < confidence * 100.0) return QStringLiteral("und");
    return QString::fromLatin1(CLD2::LanguageCode(top[0]));
}

} // namespace kavo
