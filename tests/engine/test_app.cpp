// A small application program for the engine tests: a label, an echo channel and a start report.
#include "engine/app_host.h"
#include "engine/method_channel.h"
#include "engine/plugin_registrar.h"
#include "tests/engine/greeter_service.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Puts a label into the host's view, answers calls on the app's channel and reports once to the
// host's channel that it has started. The two entry functions have C linkage and default
// visibility, so they can be found by their plain names. kavos_app_main builds the app and returns
// 0, while kavos_test_failing_entry builds nothing and returns 3.
void buildTestApp(kavo::engine::AppHost& host)
{
    // The view is the parent of the layout and the label, so Qt deletes them with it.
    auto* layout = new QVBoxLayout(&host.view());
    auto* label = new QLabel(QStringLiteral("test app"), &host.view());
    label->setObjectName(QStringLiteral("test_app_label"));
    layout->addWidget(label);

    const QStringList arguments = host.entryArguments();
    const QString assetFolder = host.assetFolder();
    kavo::engine::MethodChannel channel(host.messenger(), QString::fromLatin1(kTestAppChannel));
    // The list is captured by value, so the handler does not depend on this function's locals.
    channel.setMethodCallHandler([arguments](const kavo::engine::MethodCall& call, auto reply) {
        if (call.method == QLatin1String("echo"))
            reply(kavo::engine::MethodResult::success(call.arguments));
        else if (call.method == QLatin1String("entryArguments"))
            reply(kavo::engine::MethodResult::success(arguments));
        else
            reply(kavo::engine::MethodResult::notImplemented());
    });

    // Tells the host what the registrar offered, through the channel the host listens on.
    const auto greeter = host.plugins().serviceAs<GreeterService>(QString::fromLatin1(kGreeterServiceName));
    kavo::engine::MethodChannel hostChannel(host.messenger(), QString::fromLatin1(kTestHostChannel));
    // Without a greeter service the greeting is an empty string, and the report is still sent.
    hostChannel.send(QStringLiteral("started"),
                     QVariantMap{{QStringLiteral("greeting"), greeter ? greeter->greet(QStringLiteral("app")) : QString()},
                                 {QStringLiteral("assetFolder"), assetFolder}});
}

} // namespace

extern "C" __attribute__((visibility("default"))) int kavos_app_main(kavo::engine::AppHost* host)
{
    buildTestApp(*host);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int kavos_test_failing_entry(kavo::engine::AppHost*) { return 3; }
