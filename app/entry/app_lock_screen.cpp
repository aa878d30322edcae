// The lock screen's layout, unlock and keyboard focus.
#include "entry/app_lock_screen.h"

#include "base/async.h"
#include "entry/app_lock_port.h"
#include "entry/brand_mark.h"
#include "entry/entry_field.h"
#include "entry/entry_layout.h"
#include "entry/entry_text.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/primary_action.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kavo {

// Shows the password field over the lock, runs one unlock attempt at a time and decides when the
// field may take the keyboard. Return and the button both lead to unlock(), which asks the lock
// port and then shows the outcome through refresh(). Separately, showing the screen or resuming
// the app leads to scheduleKeyboard(), which waits for the entrance transition, a frame and a
// delay before it focuses the field. An answer or a timer may arrive when the screen is gone, so
// the code that runs then checks a LifeGuard watch before it touches a member.
AppLockScreen::AppLockScreen(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent)
    : QWidget(parent), state_(state), lock_(std::move(lock))
{
    setObjectName(QStringLiteral("app-lock-page"));
    // Centred like the other entry screens; a short window scrolls.
    auto* layout = new EntryLayout(true, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layout);

    auto* brand = new QWidget;
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(12);
    brandRow->addStretch(1);
    brandRow->addWidget(new BrandMark(40, false, brand));
    brandName_ = entryLabel(QStringLiteral("app-lock-brand"), Qt::AlignLeft | Qt::AlignVCenter, brand);
    brandName_->setWordWrap(false);
    setEntryText(brandName_, QStringLiteral("Kavos"));
    brandRow->addWidget(brandName_);
    brandRow->addStretch(1);
    layout->addWidget(brand);
    layout->addSpacing(20);
    title_ = entryLabel(QStringLiteral("app-lock-title"), Qt::AlignHCenter);
    layout->addWidget(title_);
    field_ = makeEntryField(QStringLiteral("local-password-input"), VeradGlyph::lock, true);
    layout->addWidget(field_);
    message_ = entryLabel(QStringLiteral("app-lock-message"), Qt::AlignHCenter);
    layout->addWidget(message_);
    reserveEntryLine(message_);
    attempts_ = entryLabel(QStringLiteral("app-lock-attempts"), Qt::AlignHCenter);
    layout->addWidget(attempts_);
    button_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::key), QString());
    button_->setObjectName(QStringLiteral("app-lock-unlock"));
    layout->addWidget(button_);
    setTabOrder(field_, button_);

    // From the event loop, not inside the key press: an answer that comes at once can take this screen
    // (and the field still handling its key) away.
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        QTimer::singleShot(0, this, [this] { fireAndForget(unlock(), "the unlock"); });
    });
    connect(button_, &QPushButton::clicked, this, [this] { fireAndForget(unlock(), "the unlock"); });
    state_.whenChanged(StateSlice::lock | StateSlice::status | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

// The timer is cancelled through state_, so the state must outlive the screen. The filter is taken
// off a transition layer that is still there, and the typed password is wiped however the screen
// ends.
AppLockScreen::~AppLockScreen()
{
    cancelKeyboardTimer();
    if (routeAnimation_) routeAnimation_->removeEventFilter(this);
    wipeEntryField(field_);
}

// Rebuilds the texts and the enabled state from the current values, so it can be called after any
// change. The screen's own message, when messageKey_ is set, goes before the state's status.
void AppLockScreen::refresh()
{
    const LocalText t = state_.t();
    setAccessibleName(t.call(QStringLiteral("localPassword")));
    setEntryText(title_, t.call(QStringLiteral("localPassword")));
    setEntryFieldLabel(field_, t.call(QStringLiteral("password")));
    button_->setText(t.call(QStringLiteral("unlockApp")));
    button_->setAccessibleName(button_->text());
    QString message;
    if (messageKey_) message = t.call(*messageKey_);
    else message = state_.status();
    setEntryText(message_, message);
    // With 0 attempts left the line is empty, with 1 it is the last-attempt text, and with 4 the
    // "{count}" in the general text becomes "4".
    const int left = lock_->attemptsLeft();
    setEntryText(attempts_, left <= 0 ? QString()
                            : left == 1 ? t.call(QStringLiteral("appPasswordLastAttempt"))
                                        : t.call(QStringLiteral("appPasswordAttemptsLeft")).replace(QStringLiteral("{count}"), QString::number(left)));
    styleAttempts();
    // Read-only rather than disabled: the text cannot change during an attempt, yet the field
    // keeps its focus, which a disabled widget would lose.
    field_->setReadOnly(busy_);
    if (busy_) field_->deselect();
    button_->setEnabled(!busy_);
}

void AppLockScreen::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    styleEntryLabel(brandName_, theme, VeradTextRole::titleMedium, EntryTone::ink);
    styleEntryLabel(title_, theme, VeradTextRole::headlineSmall, EntryTone::ink);
    styleEntryLabel(message_, theme, VeradTextRole::bodyMedium, EntryTone::error);
    styleAttempts();
    update();
}

// Called from refresh() because the count may have changed, and from applyTheme() because the
// colours may have.
void AppLockScreen::styleAttempts()
{
    // Muted until a wrong password has been counted, then in the colour of the warning it is.
    const bool warned = lock_->attemptsLeft() < lock_->attemptsAllowed();
    styleEntryLabel(attempts_, VeradThemeScope::of(this), VeradTextRole::bodySmall, warned ? EntryTone::error : EntryTone::muted);
}

// Runs one attempt from the field's text to its outcome. A wrong password wipes the field, while
// an exception leaves the text in it.
QCoro::Task<void> AppLockScreen::unlock()
{
    // The disabled button does not stop Return in the field, which also leads here, so a second
    // attempt is turned away by the flag.
    if (busy_) co_return;
    // An empty field returns before the lock is asked, so it uses up no attempt.
    if (field_->text().isEmpty()) {
        KavoFeedback::warning(state_.devices());
        messageKey_ = QStringLiteral("appPasswordRequired");
        refresh();
        co_return;
    }
    busy_ = true;
    messageKey_.reset();
    refresh();
    // Taken before the wait, during which the cover may delete this screen. After the wait,
    // members may be touched only while the watch is alive.
    const LifeGuard::Watch watch = life_.watch();
    bool unlocked = false;
    std::exception_ptr failure;
    try {
        auto attempt = lock_->unlockApp(field_->text());
        unlocked = co_await std::move(attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failing store or derivation counts nothing; the password stays for another try.
        if (!watch.alive()) co_return;
        busy_ = false;
        messageKey_ = QStringLiteral("retry");
        refresh();
        co_return;
    }
    // busy_ stays true after a success, so this screen starts no further attempt; the next lock
    // gets a new screen.
    if (unlocked) {
        if (watch.alive()) KavoFeedback::success(state_.devices());
        // The cover takes the screen away; nothing typed stays behind meanwhile.
        if (watch.alive()) wipeEntryField(field_);
        co_return;
    }
    // The watch is asked again after the feedback call, so a screen that has gone by then is not
    // touched.
    if (watch.alive()) KavoFeedback::error(state_.devices());
    if (!watch.alive()) co_return;
    wipeEntryField(field_);
    busy_ = false;
    refresh();
    // The app may have left the foreground, or the app lock may have been turned off, while the
    // attempt ran; the field then does not take the focus.
    if (state_.lock().foreground && state_.lock().appLockEnabled) field_->setFocus(Qt::OtherFocusReason);
}

// Does nothing while the field has the focus, a timer runs or the app is in the background.
// Otherwise it waits for a frame and then starts the delay.
void AppLockScreen::scheduleKeyboard()
{
    if (field_->hasFocus() || keyboardTimer_ || !state_.lock().foreground) return;
    // The entrance transition calls again when it ends.
    if (routeAnimation_ && routeAnimation_->isVisible()) return;
    // Remembered so that a timer started for one lock does not focus the field during a later one.
    const std::uint64_t lockGeneration = state_.lockGeneration().current();
    const LifeGuard::Watch watch = life_.watch();
    VeradFrames::afterNextFrame(this, [this, watch, lockGeneration] {
        // keyboardTimer_ is set only in this callback, so two calls before the same frame both get
        // here; the first starts the timer and the second stops at this check.
        if (!watch.alive() || keyboardTimer_) return;
        if (field_->hasFocus()) return;
        keyboardTimer_ = state_.clock().schedule(kKeyboardDelay, [this, watch, lockGeneration] {
            if (watch.alive()) keyboardTimerFired(lockGeneration);
        });
    });
}

void AppLockScreen::keyboardTimerFired(std::uint64_t lockGeneration)
{
    // Cleared before the checks, because a handle left from a fired timer would make
    // scheduleKeyboard() return early from then on.
    keyboardTimer_.reset();
    // Asked again because the app may have gone to the background, the lock changed or a modal
    // opened during the delay.
    if (!state_.lock().foreground || !state_.lockGeneration().is(lockGeneration) || !onTop()) return;
    field_->setFocus(Qt::OtherFocusReason);
}

void AppLockScreen::cancelKeyboardTimer()
{
    if (keyboardTimer_) state_.clock().cancel(*keyboardTimer_);
    keyboardTimer_.reset();
}

// True when the screen is visible, is the navigator's current page or lies inside it, and has no
// modal above it. Without a navigator or an overlay host, that part of the test is passed.
bool AppLockScreen::onTop() const
{
    if (!isVisible()) return false;
    if (const VeradNavigator* navigator = VeradNavigator::of(this)) {
        const QWidget* page = navigator->currentPage();
        if (page != this && !(page && page->isAncestorOf(this))) return false;
    }
    const VeradOverlayHost* host = VeradOverlayHost::find(this);
    return !host || !host->topModal();
}

// Follows the running entrance transition, if there is one, to learn when it ends. Without one,
// scheduleKeyboard() can go ahead at once.
void AppLockScreen::watchRoute()
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    QWidget* animation = navigator && navigator->isTransitioning() ? navigator->transitionLayer() : nullptr;
    if (animation == routeAnimation_ && keyboardTimer_) return;
    // The filter leaves the old layer before the new one is stored, so only one layer is watched
    // at a time.
    if (routeAnimation_) routeAnimation_->removeEventFilter(this);
    routeAnimation_ = animation;
    if (routeAnimation_) routeAnimation_->installEventFilter(this);
    scheduleKeyboard();
}

bool AppLockScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == routeAnimation_ && event->type() == QEvent::Hide) {
        // The entrance transition has completed.
        routeAnimation_->removeEventFilter(this);
        // Cleared first, so that scheduleKeyboard() no longer considers the finished layer. The
        // event itself still goes on to the layer.
        routeAnimation_ = nullptr;
        scheduleKeyboard();
    }
    return QWidget::eventFilter(watched, event);
}

void AppLockScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The screen holds the keyboard itself until the field takes it, so no key reaches what lies under
    // the lock and the window's activation does not hand the field the focus before its time.
    if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    // Comes after the screen has taken the focus, since it may start the wait that hands the focus
    // to the field.
    watchRoute();
}

// Resuming starts the wait for the keyboard anew; any other state stops a running timer and takes
// the focus from the field. What was typed stays.
void AppLockScreen::lifecycleChanged(AppLifecycleState lifecycle)
{
    if (lifecycle == AppLifecycleState::resumed) {
        scheduleKeyboard();
        return;
    }
    cancelKeyboardTimer();
    // If the field kept the focus, scheduleKeyboard() would return at its first check on resuming.
    if (field_->hasFocus()) field_->clearFocus();
}

void AppLockScreen::paintEvent(QPaintEvent*)
{
    // fromRgba() keeps the token's alpha, which QColor's plain QRgb constructor would drop.
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
