// The interface engine: the Qt application, the loaded application program, its messenger and plug-ins.
#include "engine/engine.h"

#include "base/errors.h"
#include "engine/app_host.h"
#include "engine/linked_messengers.h"
#include "engine/plugin_registry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

namespace kavo::engine {
namespace {

// QApplication keeps a reference to argc and the argv array for its whole life.
int applicationArgc = 1;
// A writable array rather than a string literal, because argv holds plain char pointers.
char applicationName[] = "Kavos";
char* applicationArgv[] = {applicationName, nullptr};

// Throws, so run never goes on with a path, library or entry that failed its check.
[[noreturn]] void failStart(const QString& message) { throw StateError(message.toStdString()); }

} // namespace

// Relative paths do not depend on the working directory. With the program in /opt/kavo,
// "data/../app.so" becomes /opt/kavo/app.so. The program's folder is known only once a Qt
// application exists, which the Engine constructor sees to.
QString resolveProjectPath(const std::string& path)
{
    const QString text = QString::fromStdString(path);
    if (QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + text);
}

// Nested in Engine to reach its private members. It holds references only, and owns neither the
// engine nor the view.
class Engine::Host final : public AppHost {
public:
    Host(Engine& engine, QWidget& view) : engine_(engine), view_(view) {}

    QWidget& view() override { return view_; }
    // The opposite end from Engine::messenger(): what the host sends there arrives at handlers set
    // here.
    BinaryMessenger& messenger() override { return engine_.messengers_->appSide(); }
    PluginRegistrar& plugins() override { return *engine_.plugins_; }
    QStringList entryArguments() const override
    {
        QStringList arguments;
        for (const std::string& argument : engine_.project_.entryArguments)
            arguments.append(QString::fromStdString(argument));
        return arguments;
    }
    QString assetFolder() const override { return resolveProjectPath(engine_.project_.assetFolder); }

private:
    Engine& engine_;
    QWidget& view_;
};

Engine::Engine(EngineProject project)
    : project_(std::move(project)),
      messengers_(std::make_unique<LinkedMessengers>()),
      plugins_(std::make_unique<PluginRegistry>())
{
    // Qt allows one application object per process, so an existing one is used and ownApplication_
    // stays empty. That member is declared first and therefore destroyed last, after the host,
    // plug-ins and messengers.
    if (!QCoreApplication::instance())
        ownApplication_ = std::make_unique<QApplication>(applicationArgc, applicationArgv);
}

// The application program stays loaded: its code may still run from objects and handlers that
// outlive the engine's own members by a moment, and unloading buys nothing at exit.
Engine::~Engine() = default;

BinaryMessenger& Engine::messenger() { return messengers_->hostSide(); }

PluginRegistrar& Engine::pluginRegistrar() { return *plugins_; }

void Engine::run(QWidget& view)
{
    if (running_) failStart(QStringLiteral("The engine already runs its application program"));
    const QString path = resolveProjectPath(project_.appProgramPath);
    // A folder at this path is refused too, before the loader is tried.
    if (!QFileInfo(path).isFile()) failStart(QStringLiteral("The application program is missing: %1").arg(path));

    // Destroying a QLibrary does not unload it, so the program stays loaded after this local goes
    // out of scope.
    QLibrary library(path);
    if (!library.load())
        failStart(QStringLiteral("The application program %1 cannot be loaded: %2").arg(path, library.errorString()));
    const QString entryName = project_.entryPoint.empty() ? QString::fromLatin1(kDefaultAppEntry)
                                                          : QString::fromStdString(project_.entryPoint);
    // The cast takes the signature on trust: the exported function must match AppEntry, and needs
    // C linkage to be found under its plain name.
    const auto entry = reinterpret_cast<AppEntry>(library.resolve(entryName.toUtf8().constData()));
    if (!entry) failStart(QStringLiteral("The application program %1 has no entry %2").arg(path, entryName));

    // Kept in a member because the application may use the pointer after its entry has returned.
    host_ = std::make_unique<Host>(*this, view);
    // Set before the entry runs, so a nested call to run is refused. Failures above leave it false
    // and run can be tried again; after a failing entry it stays true.
    running_ = true;
    if (const int code = entry(host_.get()); code != 0)
        failStart(QStringLiteral("The entry %1 of %2 failed with code %3").arg(entryName, path).arg(code));
}

} // namespace kavo::engine
