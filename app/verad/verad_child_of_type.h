// A child found by its C++ class. findChild matches by meta-object, and a painted widget without a
// Q_OBJECT of its own shares its base's, so findChild would hand back any such child under the wrong type.
#pragma once

#include <QObject>

namespace kavo {

// The first descendant of this class or one derived from it, none if there is none.
template <typename T> T* childOfType(const QObject* parent)
{
    for (QObject* child : parent->findChildren<QObject*>())
        if (auto* typed = dynamic_cast<T*>(child)) return typed;
    return nullptr;
}

} // namespace kavo
