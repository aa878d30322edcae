// The entry gate's widget.
#include "entry/entry_gate.h"

#include "entry/desktop_login_screen.h"
#include "entry/desktop_pairing_port.h"
#include "entry/entry_screens.h"
#include "texts/app_language.h"
#include "session/app_state.h"

#include <QApplication>

namespace kavo {

AppEntryGate::AppEntryGate(AppState& state, Clock& clock, Actions actions, QWidget* parent)
    : QWidget(parent), state_(state), clock_(clock), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("entry-gate"));
    if (!actions_.pairing) actions_.pairing = linkedDesktopPairing(state_);
    connect(&state_, &AppState::changed, this, [this] { refresh(); });
    refresh();
}

void AppEntryGate::refresh()
{
    const EntryScreen screen = entryScreenFor(state_);
    // What the screen shows besides its kind: the language and the texts of the error screens.
    // The sign-in screen follows the language itself and keeps what was typed.
    const QString language = screen == EntryScreen::signIn ? QString() : appLanguageName(state_.config().language());
    const QString shownFor = entryScreenKey(screen) + QLatin1Char('|') + language + QLatin1Char('|')
                             + state_.startup().errorText + (state_.session().localDataTooNew ? QStringLiteral("|new") : QStringLiteral("|"));
    if (widget_ && shownFor == shownFor_) return;
    const bool hadFocus = widget_ && widget_->isAncestorOf(QApplication::focusWidget());
    delete widget_;
    screen_ = screen;
    shownFor_ = shownFor;
    widget_ = build(screen);
    widget_->setParent(this);
    widget_->setGeometry(rect());
    widget_->show();
    if (hadFocus) widget_->setFocus(Qt::OtherFocusReason);
}

QWidget* AppEntryGate::build(EntryScreen screen)
{
    switch (screen) {
    case EntryScreen::loading: return makeLoadingScreen(clock_);
    case EntryScreen::startupError:
        return makeStartupErrorScreen(state_, [this] { if (actions_.retryInit) actions_.retryInit(); });
    case EntryScreen::offline:
        return makeOfflineScreen(state_, [this] { if (actions_.retrySessionRestore) actions_.retrySessionRestore(); });
    case EntryScreen::signIn: return new DesktopLoginScreen(state_, actions_.pairing);
    case EntryScreen::lockCover:
    case EntryScreen::passwordIntroduction:
    case EntryScreen::home: return makePlaceholder(screen, state_);
    }
    return makePlaceholder(screen, state_);
}

void AppEntryGate::resizeEvent(QResizeEvent*)
{
    if (widget_) widget_->setGeometry(rect());
}

} // namespace kavo
