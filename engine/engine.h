// The interface engine: the Qt application, the loaded application program, its messenger and plug-ins.
#pragma once

#include "engine/engine_project.h"

#include <memory>
#include <string>

class QApplication;
class QString;
class QWidget;

namespace kavo::engine {

class BinaryMessenger;
class LinkedMessengers;
class PluginRegistrar;
class PluginRegistry;

// `path` (UTF-8) as an absolute path; a relative one is taken from the program's own folder.
[[nodiscard]] QString resolveProjectPath(const std::string& path);

class Engine final {
public:
    // Creates the Qt application when the process has none yet; the engine then owns it, so it
    // must outlive every widget of the process.
    explicit Engine(EngineProject project);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] const EngineProject& project() const { return project_; }
    // The host's end of the messenger: method channels to the application program.
    [[nodiscard]] BinaryMessenger& messenger();
    [[nodiscard]] PluginRegistrar& pluginRegistrar();
    [[nodiscard]] bool isRunning() const { return running_; }

    // Loads the application program and runs its entry, which builds into `view`; `view` must
    // be destroyed before the engine. Throws StateError, with the path and the reason, when the
    // program is missing, cannot be loaded, has no such entry or its entry fails; and when the
    // engine already runs.
    void run(QWidget& view);

private:
    class Host;

    std::unique_ptr<QApplication> ownApplication_;
    EngineProject project_;
    std::unique_ptr<LinkedMessengers> messengers_;
    std::unique_ptr<PluginRegistry> plugins_;
    std::unique_ptr<Host> host_;
    bool running_ = false;
};

} // namespace kavo::engine
