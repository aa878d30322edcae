// The entry gate's widget.
#include "entry/entry_gate.h"

#include "base/async.h"
#include "entry/desktop_login_screen.h"
#include "entry/desktop_pairing_port.h"
#include "entry/entry_screens.h"
#include "entry/local_password_introduction.h"
#include "home/home_screen.h"
#include "home/loading_screen.h"
#include "texts/app_language.h"
#include "session/app_state.h"

#include <QApplication>

#include <cstdio>

namespace kavo {

AppEntryGate::AppEntryGate(const ScreenContext& context, std::shared_ptr<DesktopPairingPort> pairing,
                           std::shared_ptr<AppLockPort> lock, QWidget* parent)
    : QWidget(parent), context_(context), state_(context.state), pairing_(std::move(pairing)), lock_(std::move(lock))
{
    setObjectName(QStringLiteral("entry-gate"));
    state_.whenChanged(StateSlice::startup | StateSlice::session | StateSlice::lock | StateSlice::onboarding
                           | StateSlice::config,
                       this, [this] { refresh(); });
    refresh();
}

void AppEntryGate::refresh()
{
    const EntryScreen screen = entryScreenFor(state_);
    // What the screen shows besides its kind: the language and the texts of the error screens.
    // The sign-in screen follows the language itself and keeps what was typed.
    Shown shown;
    shown.screen = screen;
    if (screen == EntryScreen::home) {
        shown.homeAccount = state_.session().user->id;
        shown.homeSession = state_.sessionGeneration().current();
    } else if (screen != EntryScreen::signIn) {
        shown.language = state_.config().language();
    }
    shown.errorText = state_.startup().errorText;
    shown.localDataTooNew = state_.session().localDataTooNew;
    if (widget_ && shown == shown_) return;
    const bool hadFocus = widget_ && widget_->isAncestorOf(QApplication::focusWidget());
    // Told once per change of screen, so a program that drives Kavos from outside can wait for one; written
    // to the error stream itself, since Qt's message output does not reach it in every host (Wine).
    if (!widget_ || screen != screen_) {
        std::fprintf(stderr, "Kavos: entry screen %s\n", qPrintable(entryScreenKey(screen)));
        std::fflush(stderr);
    }
    delete widget_;
    screen_ = screen;
    shown_ = shown;
    widget_ = build(screen);
    widget_->setParent(this);
    widget_->setGeometry(rect());
    widget_->show();
    if (hadFocus) widget_->setFocus(Qt::OtherFocusReason);
}

QWidget* AppEntryGate::build(EntryScreen screen)
{
    switch (screen) {
    case EntryScreen::loading: return new LoadingScreen(context_.clock);
    case EntryScreen::startupError:
        return makeStartupErrorScreen(state_, [this] { fireAndForget(state_.init(), "AppState.init"); });
    case EntryScreen::offline:
        return makeOfflineScreen(state_, [this] { if (context_.retrySessionRestore) context_.retrySessionRestore(); });
    case EntryScreen::signIn: return new DesktopLoginScreen(state_, pairing_);
    case EntryScreen::passwordIntroduction:
        if (lock_) return new LocalPasswordIntroduction(state_, lock_);
        return makePlaceholder(screen, state_);
    case EntryScreen::home: return new HomeScreen(context_);
    case EntryScreen::lockCover: return makePlaceholder(screen, state_);
    }
    return makePlaceholder(screen, state_);
}

void AppEntryGate::resizeEvent(QResizeEvent*)
{
    if (widget_) widget_->setGeometry(rect());
}

} // namespace kavo
