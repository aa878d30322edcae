// The one exported C entry of app.so: the engine calls it to build the application into its view.
#include "engine/app_host.h"
#include "entry/app_main.h"

#include <QtGlobal>

#include <exception>

extern "C" Q_DECL_EXPORT int kavos_app_main(kavo::engine::AppHost* host)
{
    if (!host) return 2;
    try {
        kavo::startApp(*host);
        return 0;
    } catch (const std::exception& error) {
        // Nothing may unwind into the engine through a C entry.
        qCritical("Kavos: the application could not start: %s", error.what());
        return 1;
    }
}
