// Lookup of the nearest ancestor scope: a small QObject attached as a direct child of a widget, which
// everything below that widget reads (motion preference, and later tokens, layout class, text scale).
#pragma once

#include <QObject>

namespace kavo {

// The scope of type T attached to the context itself or to its nearest ancestor, or nullptr.
template <typename T>
[[nodiscard]] T* veradNearestScope(const QObject* context)
{
    for (const QObject* level = context; level != nullptr; level = level->parent()) {
        if (auto* scope = level->findChild<T*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

} // namespace kavo
