// The call screens' fixture: the two app states of the integration world, a window with a navigator and a
// host area for the overlays, in a theme scope.
#pragma once

#include "calls/screens/call_control.h"
#include "calls/screens/kavo_call_screen.h"
#include "calls/screens/minimized_call_window.h"
#include "tests/calls/call_integration_world.h"
#include "verad/verad_navigator.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kavo::test {

class CallScreensWorld : public CallIntegrationWorld {
protected:
    void SetUp() override
    {
        CallIntegrationWorld::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(420, 760);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        auto* home = new QWidget;
        fireAndForget(navigator->pushPage(home, QStringLiteral("home")), "the home page");
        navigator->finishTransition();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        CallIntegrationWorld::TearDown();
    }

    // amy's call screen, pushed on the navigator.
    kavo::KavoCallScreen* pushScreen(IntegratedSide& side)
    {
        auto* screen = new kavo::KavoCallScreen(*side.integration);
        fireAndForget(navigator->pushPage(screen, QStringLiteral("kavo-call-screen")), "the call screen");
        navigator->finishTransition();
        QCoreApplication::processEvents();
        return screen;
    }
    // Connected on both sides.
    void connectCall(bool video)
    {
        ring(video);
        runSync(bob->integration->acceptIncomingCall());
        exchange();
        ASSERT_EQ(amy->calls().phase(), KavoCallPhase::connected);
    }
    [[nodiscard]] static QStringList names(const std::vector<CallControl*>& controls)
    {
        QStringList out;
        for (const CallControl* control : controls) out << control->objectName();
        return out;
    }

    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
};

} // namespace kavo::test
