// The task card id test, written out so it costs no regular expression per message.
#include "model/task_card_id.h"

namespace kavo {

bool isTaskCardMessageId(QStringView id)
{
    constexpr QStringView prefix = u"task-card-";
    constexpr qsizetype hexDigits = 32;
    if (!id.startsWith(prefix) || id.size() < prefix.size() + hexDigits) return false;
    for (qsizetype i = prefix.size(); i < prefix.size() + hexDigits; ++i) {
        const char16_t c = id[i].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    }
    const QStringView rest = id.mid(prefix.size() + hexDigits);
    if (rest.isEmpty()) return true;
    if (rest[0] != u':' || rest.size() < 2 || rest.size() > 129) return false;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                             c == u'_' || c == u'-';
        if (!allowed) return false;
    }
    return true;
}

} // namespace kavo
