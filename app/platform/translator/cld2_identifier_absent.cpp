// Language identification of a build without CLD2: no language is ever identified.
#include "platform/translator/cld2_identifier.h"

namespace kavo {

QString cld2LanguageTag(const QString&, double) { return QStringLiteral("und"); }

} // namespace kavo
