// Id lists as the store's operations take them: each id once, in first-seen order.
#pragma once

#include <QSet>
#include <QStringList>

namespace kavo::store {

[[nodiscard]] inline QStringList distinctIds(const QStringList& ids, bool dropEmpty = true)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if ((dropEmpty && id.isEmpty()) || seen.contains(id)) continue;
        seen.insert(id);
        out << id;
    }
    return out;
}

} // namespace kavo::store
