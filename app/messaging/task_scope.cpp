// Reads the scope of a shared task from its context id and names its context, path and conversation.
#include "messaging/task_scope.h"

#include "net/api_path.h"

#include <QStringList>

namespace kavo {

// The test goes by UTF-16 units, so accented letters and surrogate pairs fail. Because ":" is not
// allowed either, ids joined by it can be split again without doubt.
bool isValidTaskScopeId(QStringView id)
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

QString TaskScope::contextId(const QString& ownerId) const
{
    if (kind == Kind::group) return QStringLiteral("group:") + id;
    // Code-unit order, so both users of the conversation compute the same id.
    const bool ownFirst = ownerId < id;
    // For the users "u2" and "u10" both sides get "direct:u10:u2", because "1" sorts before "2";
    // the comparison is by text, not by number.
    return QStringLiteral("direct:") + (ownFirst ? ownerId : id) + u':' + (ownFirst ? id : ownerId);
}

QString TaskScope::kindText() const
{
    return kind == Kind::group ? QStringLiteral("group") : QStringLiteral("direct");
}

QString TaskScope::path() const
{
    const QString kindName = kindText();
    return apiPath({u"collaboration", kindName, id, u"tasks"});
}

QString TaskScope::taskPath(const QString& taskId) const
{
    const QString kindName = kindText();
    return apiPath({u"collaboration", kindName, id, u"tasks", taskId});
}

QString TaskScope::conversationId() const
{
    return kind == Kind::group ? QStringLiteral("group:") + id : id;
}

std::optional<TaskScope> taskScopeFromContext(const QString& contextId, const QString& userId, const QString& name)
{
    static const QString groupPrefix = QStringLiteral("group:");
    static const QString directPrefix = QStringLiteral("direct:");
    if (contextId.startsWith(groupPrefix)) {
        const QString id = contextId.mid(groupPrefix.size());
        // A bad group id falls through to the next test, which it fails for lack of the direct
        // prefix, and so gives none.
        if (isValidTaskScopeId(id)) return TaskScope{TaskScope::Kind::group, id, name};
    }
    if (!contextId.startsWith(directPrefix)) return std::nullopt;
    // Empty parts are kept, so "direct:a:" gives "a" and "" and fails the id test, while
    // "direct:a:b:c" fails on its three parts.
    const QStringList ids = contextId.mid(directPrefix.size()).split(u':');
    if (ids.size() != 2 || !isValidTaskScopeId(ids[0]) || !isValidTaskScopeId(ids[1]) || ids[0] == ids[1])
        return std::nullopt;
    // The order of the two ids is not tested. As equal ids are refused above, the id returned is
    // never the user's own.
    if (ids[0] == userId) return TaskScope{TaskScope::Kind::direct, ids[1], name};
    if (ids[1] == userId) return TaskScope{TaskScope::Kind::direct, ids[0], name};
    return std::nullopt;
}

} // namespace kavo
