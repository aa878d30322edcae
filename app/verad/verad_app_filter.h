// One application-wide event filter of a kind, made on the first call and kept with the application.
#pragma once

#include <QCoreApplication>
#include <QPointer>

namespace kavo {

// Installs a Filter (a QObject made with the application as its parent) once; later calls, and calls
// before the application exists, do nothing.
template <typename Filter>
void veradInstallAppFilter()
{
    // Process-wide: the filter watches the one application object, whichever program runs in it.
    static QPointer<Filter> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (installed || app == nullptr)
        return;
    installed = new Filter(app);
    app->installEventFilter(installed);
}

} // namespace kavo
