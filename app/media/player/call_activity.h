// Whether a call is going on, as the video player needs it to keep its sound off; it says when that
// changes. The calls feature fills it; until then no call is ever active.
#pragma once

#include <QObject>

namespace kavo {

class CallActivity : public QObject {
    Q_OBJECT
public:
    ~CallActivity() override = default;
    // A call rings, connects or is connected.
    [[nodiscard]] virtual bool isActive() const = 0;

signals:
    void changed();
};

} // namespace kavo
