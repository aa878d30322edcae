// The settings pages' fixture: a signed-in state with recorded settings actions, and a window whose
// navigator shows the page under test over a first route. Its base gives the state (the plain state's
// fixture, or the session's over the fake server).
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

template <typename Base>
class SettingsPagesOn : public Base {
protected:
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::processEvents();
        Base::TearDown();
    }

    AppState& signedIn()
    {
        AppState& state = signInMei(this->initialisedState());
        return withActions(state);
    }

    // Recorded settings actions for the state.
    AppState& withActions(AppState& state)
    {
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
        context_.emplace(ScreenContext{state, this->clock, *navigator_, {}});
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

using SettingsPagesTest = SettingsPagesOn<AppStateTest>;

} // namespace kavo::test
