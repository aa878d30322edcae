// The window system's states of the program and its window.
#include "entry/window_lifecycle_observer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace kavo {

WindowLifecycleObserver::WindowLifecycleObserver(QObject* parent) : QObject(parent)
{
    // With this as the context object, Qt drops the connection when the observer is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState application) {
        system_.application = application;
        changed();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        system_.closing = true;
        changed();
    });
}

WindowLifecycleObserver::~WindowLifecycleObserver()
{
    // window_ is a QPointer and turns null when the widget dies first, so a dead window is not
    // touched.
    if (window_) window_->removeEventFilter(this);
}

void WindowLifecycleObserver::observe(QWidget* window)
{
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    window->installEventFilter(this);
    // The window may have been shown or minimised before the filter was installed, and those
    // events will not come again, so the present state is read once by hand.
    system_.windowShown = window->isVisible();
    system_.windowMinimized = window->isMinimized();
    changed();
}

bool WindowLifecycleObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            system_.windowShown = true;
            changed();
            break;
        case QEvent::Hide:
            system_.windowShown = false;
            changed();
            break;
        case QEvent::WindowStateChange:
            // This event also comes for maximising and full screen, so the flag is read back from
            // the window and not inferred from the event.
            system_.windowMinimized = window_->isMinimized();
            changed();
            break;
        case QEvent::ThemeChange: emit themeChanged(); break;
        default: break;
        }
    }
    // The base returns false, so the window still gets the events watched here.
    return QObject::eventFilter(watched, event);
}

void WindowLifecycleObserver::changed()
{
    emit windowSystemChanged(lifecycleFor(system_));
}

} // namespace kavo
