// Standard ISO-8601 text of stored times.
#include "store/iso_text.h"

namespace kavo::store {

QString standardIsoText(Timestamp time)
{
    QString text = time.toIso(); // six fractional digits and "Z"
    if (text.endsWith(QStringLiteral("000Z"))) text.remove(text.size() - 4, 3);
    return text;
}

} // namespace kavo::store
