// Reads the scope of a shared task from its context id.
#include "messaging/task_scope.h"

#include <QStringList>

namespace kavo {
namespace {

bool validScopeId(QStringView id)
{
    if (id.isEmpty() || id.size() > 128) return false;
    for (const QChar c : id) {
        const char16_t unit = c.unicode();
        const bool allowed = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                             (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
        if (!allowed) return false;
    }
    return true;
}

} // namespace

std::optional<TaskScope> taskScopeFromContext(const QString& contextId, const QString& userId)
{
    static const QString groupPrefix = QStringLiteral("group:");
    static const QString directPrefix = QStringLiteral("direct:");
    if (contextId.startsWith(groupPrefix)) {
        const QString id = contextId.mid(groupPrefix.size());
        if (!validScopeId(id)) return std::nullopt;
        return TaskScope{TaskScope::Kind::group, id};
    }
    if (!contextId.startsWith(directPrefix)) return std::nullopt;
    const QStringList ids = contextId.mid(directPrefix.size()).split(u':');
    if (ids.size() != 2 || !validScopeId(ids[0]) || !validScopeId(ids[1]) || ids[0] == ids[1]) return std::nullopt;
    if (ids[0] == userId) return TaskScope{TaskScope::Kind::direct, ids[1]};
    if (ids[1] == userId) return TaskScope{TaskScope::Kind::direct, ids[0]};
    return std::nullopt;
}

} // namespace kavo
