// A contact's unconfirmed key change: the key it showed and the key pinned for it now.
#pragma once

#include <QString>

namespace kavo::store {

struct KeyWarning {
    QString next;
    QString previous;
    friend bool operator==(const KeyWarning&, const KeyWarning&) = default;
};

} // namespace kavo::store
