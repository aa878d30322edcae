// The engine: loading the application program, its entry, the registrar, the view and its frames.
#include "base/errors.h"
#include "engine/app_host.h"
#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/plugin_registry.h"
#include "engine/view_controller.h"
#include "tests/support/event_waiter.h"
#include "tests/engine/greeter_service.h"
#include "tests/engine/variant_compare.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kavo::engine;
using ::testing::HasSubstr;

namespace {

class FriendlyGreeter final : public GreeterService {
public:
    QString greet(const QString& name) const override { return QStringLiteral("hello, ") + name; }
};

EngineProject testAppProject(const QString& programPath = QStringLiteral(KAVO_TEST_APP))
{
    EngineProject project = EngineProject::inFolder(QFileInfo(programPath).absolutePath().toStdString());
    project.appProgramPath = programPath.toStdString();
    return project;
}

std::string startFailure(EngineProject project)
{
    try {
        ViewController controller(std::make_unique<Engine>(std::move(project)), QSize(400, 300));
    } catch (const kavo::StateError& error) {
        return error.message();
    }
    return "started";
}

// Counts the paint events of a widget, and stops a waiter at each.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) waiter.done();
        return false;
    }
    EventWaiter waiter;
};

} // namespace

TEST(Engine, MissingApplicationProgramIsAClearError)
{
    QTemporaryDir folder;
    const std::string message = startFailure(EngineProject::inFolder(folder.path().toStdString()));
    EXPECT_THAT(message, HasSubstr("application program is missing"));
    EXPECT_THAT(message, HasSubstr(QDir(folder.path()).filePath(QStringLiteral("app.so")).toStdString()));
}

TEST(Engine, ProgramWithoutTheEntryIsAClearError)
{
    const std::string message = startFailure(testAppProject(QStringLiteral(KAVO_TEST_APP_WITHOUT_ENTRY)));
    EXPECT_THAT(message, HasSubstr("has no entry kavos_app_main"));
    EXPECT_THAT(message, HasSubstr(KAVO_TEST_APP_WITHOUT_ENTRY));
}

TEST(Engine, FileThatIsNotALibraryIsAClearError)
{
    QTemporaryDir folder;
    QFile notALibrary(QDir(folder.path()).filePath(QStringLiteral("app.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library");
    notALibrary.close();
    EXPECT_THAT(startFailure(EngineProject::inFolder(folder.path().toStdString())), HasSubstr("cannot be loaded"));
}

TEST(Engine, FailingEntryIsAClearError)
{
    EngineProject project = testAppProject();
    project.entryPoint = "kavos_test_failing_entry";
    EXPECT_THAT(startFailure(project), HasSubstr("failed with code 3"));
}

TEST(Engine, RelativeProjectPathsAreTakenFromTheProgramFolder)
{
    const EngineProject project = EngineProject::inFolder("data");
    EXPECT_EQ(project.appProgramPath, "data/app.so");
    EXPECT_EQ(project.icuDataPath, "data/icudtl.dat");
    EXPECT_EQ(EngineProject::inFolder("data", '\\').assetFolder, "data\\kavo_assets");
    EXPECT_EQ(resolveProjectPath(project.appProgramPath),
              QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so"));
    EXPECT_EQ(resolveProjectPath("/opt/kavos/data/app.so"), QStringLiteral("/opt/kavos/data/app.so"));
}

TEST(Engine, RunsTheApplicationWithItsArgumentsRegistrarAndChannels)
{
    EngineProject project = testAppProject();
    project.entryArguments = {"plain", "\xc3\xbc"};
    auto engine = std::make_unique<Engine>(project);
    engine->pluginRegistrar().registerService(QString::fromLatin1(kGreeterServiceName), std::make_shared<FriendlyGreeter>());

    // The application reports its start on the host's channel.
    EventWaiter started;
    QVariantMap startReport;
    MethodChannel hostChannel(engine->messenger(), QString::fromLatin1(kTestHostChannel));
    hostChannel.setMethodCallHandler([&](const MethodCall& call, const MethodChannel::Reply& reply) {
        if (call.method == QLatin1String("started")) startReport = call.arguments.toMap();
        reply(MethodResult::success());
        started.done();
    });

    ViewController controller(std::move(engine), QSize(640, 480));
    EXPECT_TRUE(controller.engine().isRunning());
    EXPECT_EQ(controller.view()->size(), QSize(640, 480));
    EXPECT_NE(controller.view()->findChild<QLabel*>(QStringLiteral("test_app_label")), nullptr);

    ASSERT_TRUE(started.wait());
    EXPECT_EQ(startReport.value(QStringLiteral("greeting")).toString(), QStringLiteral("hello, app"));
    EXPECT_EQ(startReport.value(QStringLiteral("assetFolder")).toString(),
              QFileInfo(QStringLiteral(KAVO_TEST_APP)).absolutePath() + QStringLiteral("/kavo_assets"));

    MethodChannel appChannel(controller.engine().messenger(), QString::fromLatin1(kTestAppChannel));
    const MethodResult arguments = QCoro::waitFor(appChannel.invoke(QStringLiteral("entryArguments")));
    ASSERT_TRUE(arguments.isSuccess());
    EXPECT_EQ(arguments.value().toStringList(), QStringList({QStringLiteral("plain"), QString::fromUtf8("\xc3\xbc")}));
    EXPECT_EQ(arguments.value().toList().value(1).toString().toUtf8(), QByteArray("\xc3\xbc"));

    const QVariant message = QVariantMap{{QStringLiteral("n"), QVariant::fromValue<qlonglong>(1LL << 50)}};
    const MethodResult echoed = QCoro::waitFor(appChannel.invoke(QStringLiteral("echo"), message));
    EXPECT_TRUE(sameCodecValue(echoed.value(), message));
    EXPECT_TRUE(QCoro::waitFor(appChannel.invoke(QStringLiteral("nothing"))).isNotImplemented());
}

TEST(Engine, RunsOnlyOnce)
{
    ViewController controller(std::make_unique<Engine>(testAppProject()), QSize(100, 100));
    QWidget another;
    EXPECT_THROW(controller.engine().run(another), kavo::StateError);
}

TEST(Engine, NextFrameCallbackRunsOnceAfterAPaintedFrame)
{
    ViewController controller(std::make_unique<Engine>(testAppProject()), QSize(320, 240));
    PaintCounter paints(*controller.view());
    EventWaiter firstFrame;
    controller.setNextFrameCallback([&] { firstFrame.done(); });
    controller.forceRedraw(); // the view is hidden: the frame is painted off screen
    ASSERT_TRUE(firstFrame.wait());
    EXPECT_GE(paints.waiter.count(), 1);
    EXPECT_EQ(firstFrame.count(), 1);

    // Later frames, off screen and on screen, do not run it again.
    const int paintsBefore = paints.waiter.count();
    controller.forceRedraw();
    controller.view()->show();
    EventWaiter secondFrame;
    controller.setNextFrameCallback([&] { secondFrame.done(); });
    controller.forceRedraw();
    ASSERT_TRUE(secondFrame.wait());
    EXPECT_GT(paints.waiter.count(), paintsBefore);
    EXPECT_EQ(firstFrame.count(), 1);
    EXPECT_EQ(secondFrame.count(), 1);
}

// Covers the view with a new child each time it hides, as an application covers its content once its
// window leaves the screen; it lives as long as the view's children.
class CoverOnHide final : public QObject {
public:
    CoverOnHide(QWidget& view, int& covers) : QObject(&view), view_(view), covers_(covers)
    {
        view.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            auto* cover = new QWidget(&view_);
            cover->setFocusPolicy(Qt::StrongFocus);
            cover->show();
            ++covers_;
        }
        return false;
    }

private:
    QWidget& view_;
    int& covers_;
};

TEST(Engine, AViewEndedWhileShownHidesBeforeItGoes)
{
    int covers = 0;
    {
        ViewController controller(std::make_unique<Engine>(testAppProject()), QSize(320, 240));
        controller.view()->show();
        new CoverOnHide(*controller.view(), covers);
    }
    // What the application built into the hidden view went with it.
    EXPECT_EQ(covers, 1);
}

TEST(PluginRegistry, ServicesByName)
{
    PluginRegistry registry;
    registry.registerService(QString::fromLatin1(kGreeterServiceName), std::make_shared<FriendlyGreeter>());
    ASSERT_NE(registry.serviceAs<GreeterService>(QString::fromLatin1(kGreeterServiceName)), nullptr);
    EXPECT_EQ(registry.serviceNames(), QStringList{QString::fromLatin1(kGreeterServiceName)});
    EXPECT_EQ(registry.service(QStringLiteral("kavo.test/absent")), nullptr);

    class Unrelated final : public PluginService {};
    registry.registerService(QStringLiteral("kavo.test/unrelated"), std::make_shared<Unrelated>());
    EXPECT_EQ(registry.serviceAs<GreeterService>(QStringLiteral("kavo.test/unrelated")), nullptr);

    EXPECT_THROW(registry.registerService(QString::fromLatin1(kGreeterServiceName), std::make_shared<FriendlyGreeter>()),
                 kavo::ArgumentError);
    EXPECT_THROW(registry.registerService(QString(), std::make_shared<FriendlyGreeter>()), kavo::ArgumentError);
    EXPECT_THROW(registry.registerService(QStringLiteral("kavo.test/null"), nullptr), kavo::ArgumentError);
}
