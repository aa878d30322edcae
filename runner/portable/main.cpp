// Entry of Kavos on Linux: one instance per user session, the main window and the engine with app.so.
#include "base/errors.h"
#include "engine/engine_project.h"
#include "runner/embedding/plugin_registrant.h"
#include "runner/portable/host_window.h"
#include "runner/portable/kavos_icon.h"
#include "runner/portable/qt_tray_icon.h"
#include "runner/portable/single_instance.h"
#include "runner/common/window_placement.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace {

kavo::runner::WindowPlacement placementOnPrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kavo::runner::mainWindowPlacement({0, 0, 1280, 800}, 1.0);
    // Qt reports device-independent pixels; the placement works from physical ones and the scale.
    const QRect available = screen->availableGeometry();
    const qreal scale = screen->devicePixelRatio();
    const kavo::runner::WorkArea area{int(available.left() * scale), int(available.top() * scale),
                                      int((available.right() + 1) * scale), int((available.bottom() + 1) * scale)};
    return kavo::runner::mainWindowPlacement(area, scale);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Kavos"));
    application.setWindowIcon(kavo::runner::kavosIcon());
    // Closing the main window ends the program; nothing else decides that.
    application.setQuitOnLastWindowClosed(false);

    kavo::runner::SingleInstance instance(kavo::runner::SingleInstance::defaultServerName());
    if (!instance.claim()) {
        // Our own arguments are not passed on.
        if (!instance.bringRunningForward()) qWarning("Kavos: the running instance did not answer");
        return 0;
    }

    auto project = kavo::engine::EngineProject::inFolder("data");
    for (const QString& argument : application.arguments().mid(1)) project.entryArguments.push_back(argument.toStdString());

    kavo::runner::QtTrayIcon tray;
    if (!tray.isAvailable()) qInfo("Kavos: no notification area; closing to the tray minimises instead");
    // The linked plug-ins (the calls' media stack, which cannot go into app.so) are offered through the
    // registrar; a build without the stack offers none, and the program's calls stay unavailable.
    kavo::runner::HostWindow window(project, tray, &kavo::runner::registerPlugins);
    QObject::connect(&instance, &kavo::runner::SingleInstance::bringForwardRequested, &window,
                     &kavo::runner::HostWindow::bringForward);
    QObject::connect(&window, &kavo::runner::HostWindow::closed, &application, &QCoreApplication::quit);
    try {
        window.start(placementOnPrimaryScreen());
    } catch (const kavo::KavoError& error) {
        std::fprintf(stderr, "Kavos: cannot start: %s\n", error.describe().c_str());
        return 1;
    }
    return application.exec();
}
