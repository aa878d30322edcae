// Watches the program's window and the application for what the window system says of them (shown,
// minimised, active, quitting, a theme change) and tells the lifecycle state that maps to.
#pragma once

#include "entry/app_lifecycle_mapping.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kavo {

class WindowLifecycleObserver final : public QObject {
    Q_OBJECT
public:
    explicit WindowLifecycleObserver(QObject* parent = nullptr);
    ~WindowLifecycleObserver() override;

    // Follows `window` from now on (the root's top-level once it is shown); a second call with the same
    // window does nothing.
    void observe(QWidget* window);

    [[nodiscard]] AppLifecycleState mapped() const { return lifecycleFor(system_); }

signals:
    // After every change of what the window system tells, with the state it maps to now (the same
    // state can come twice; the listener decides what is a change).
    void windowSystemChanged(kavo::AppLifecycleState mapped);
    // The system's light or dark preference may have changed.
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();

    QPointer<QWidget> window_;
    WindowSystemState system_;
};

} // namespace kavo
