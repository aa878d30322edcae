// The root over the production services as a window of its own, past init, talking to the fake server,
// with the desktop channel's native side recorded; shut down at the end with its work still in flight.
#pragma once

#include "entry/kavo_private_chat_app.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "tests/entry/root_fixture.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/support/fake_contact_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"

#include <QCoreApplication>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

namespace kavo::test {

class ProductionRootFixture : public RootTest {
protected:
    static inline const QString kSession = QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab");

    void TearDown() override
    {
        if (root_) runSync(root_->shutdown());
        root_.reset();
        RootTest::TearDown();
    }

    // The root over the stores of the test's standard folders; `adjust` sees the setup first.
    KavoPrivateChatApp& makeProductionRoot(const std::function<void(KavoPrivateChatApp::Setup&)>& adjust = {},
                                           QSize size = QSize(480, 640))
    {
        KavoPrivateChatApp::Setup setup = KavoPrivateChatApp::productionSetup(clock, folders());
        if (adjust) adjust(setup);
        setup.darkPreference = dark;
        setup.messenger = &messengers.appSide();
        setup.startInit = false;
        root_ = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        root_->resize(size);
        root_->show();
        QCoreApplication::processEvents();
        runSync(root_->state().init());
        root_->state().saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        return *root_;
    }

    // A primary session (its token carries no device claims) of "me", bound to the store and started.
    UserAccount startPrimarySession(KavoPrivateChatApp& root)
    {
        AppState& state = root.state();
        const UserAccount me = user(QStringLiteral("me"));
        state.session().token = QStringLiteral("primary-token");
        state.session().user = me;
        runSync(root.sessionLifecycle().bindLocalAccount(me));
        state.session().localSessionStarted = true;
        state.notifyFeatureChange(StateSlice::session);
        return me;
    }

    FakeServer server;
    FakeLinkedRoutes linked{server};
    FakeContactRoutes contactRoutes{server};
    RecordingNativeSide desktop{messengers.hostSide(), QStringLiteral("com.kavo.privatechat/desktop")};
    std::unique_ptr<KavoPrivateChatApp> root_;
};

} // namespace kavo::test
