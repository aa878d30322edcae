// What the engine hands to the application program's entry, and the form of that entry.
#pragma once

#include <QtCore/qcontainerfwd.h>

class QString;
class QWidget;

namespace kavo::engine {

class BinaryMessenger;
class PluginRegistrar;

// Everything the application program gets from the engine. It lives as long as the engine.
class AppHost {
public:
    // The root widget of the engine's view: the application builds its root into it.
    [[nodiscard]] virtual QWidget& view() = 0;
    // The application's end of the messenger; open method channels on it.
    [[nodiscard]] virtual BinaryMessenger& messenger() = 0;
    [[nodiscard]] virtual PluginRegistrar& plugins() = 0;
    // The host's command-line arguments after the program path.
    [[nodiscard]] virtual QStringList entryArguments() const = 0;
    // The absolute path of the engine's asset folder.
    [[nodiscard]] virtual QString assetFolder() const = 0;

protected:
    ~AppHost() = default;
};

// The default entry that the engine looks up in the application program; it answers 0 when the
// application started. Declare it as:
//   extern "C" Q_DECL_EXPORT int kavos_app_main(kavo::engine::AppHost* host);
using AppEntry = int (*)(AppHost* host);
inline constexpr char kDefaultAppEntry[] = "kavos_app_main";

} // namespace kavo::engine
