// The settings pages' fixture: a signed-in state with recorded settings actions, and a window whose
// navigator shows the page under test over a first route.
#pragma once

#include "base/async.h"
#include "platform/clipboard.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_row.h"
#include "tests/session/app_state_fakes.h"
#include "tests/settings/settings_signed_in.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavo::test {

class SettingsPagesTest : public AppStateTest {
protected:
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::processEvents();
        setPlatformUrlLauncher(nullptr);
        setPlatformClipboard(nullptr);
        AppStateTest::TearDown();
    }

    AppState& signedIn()
    {
        AppState& state = signInMei(initialisedState());
        actions_ = new SettingsActions(state);
        actions_->logout = [this]() -> QCoro::Task<void> {
            calls << QStringLiteral("logout");
            co_return;
        };
        return state;
    }

    // A window whose navigator shows the page on top of a first route.
    template <typename Page>
    Page* show(AppState& state, auto&& make)
    {
        showFirstRoute(state);
        Page* page = make(*context_);
        fireAndForget(navigator_->pushPage(page, QStringLiteral("page")), "the page");
        settle();
        return page;
    }

    // A shown window whose navigator holds only its first route.
    void showFirstRoute(AppState& state)
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 900);
        navigator_ = new VeradNavigator(window_.get());
        navigator_->setGeometry(0, 0, 800, 900);
        context_.emplace(ScreenContext{state, clock, *navigator_, {}});
        fireAndForget(navigator_->pushPage(new QWidget, QStringLiteral("/")), "the first route");
        window_->show();
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (navigator_) navigator_->finishTransition();
            VeradFrames::pump();
        }
    }

    template <typename T = VeradSettingsRow>
    T* find(const QString& key) const
    {
        return window_->findChild<T*>(key);
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator_ = nullptr;
    std::optional<ScreenContext> context_;
    SettingsActions* actions_ = nullptr;
    QStringList calls;
};

} // namespace kavo::test
