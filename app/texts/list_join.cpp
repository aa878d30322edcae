// The list separator of each interface language.
#include "texts/list_join.h"

namespace kavo {

QString joinedList(AppLanguage language, const QStringList& names)
{
    const bool ideographic = language == AppLanguage::zh || language == AppLanguage::ja;
    return names.join(ideographic ? QStringLiteral("、") : QStringLiteral(", "));
}

} // namespace kavo
