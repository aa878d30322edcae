// The sign-in screen's form, pairing view, sign-in and error texts.
#include "entry/desktop_login_screen.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "entry/brand_mark.h"
#include "entry/desktop_pairing_code.h"
#include "entry/desktop_pairing_port.h"
#include "entry/entry_field.h"
#include "entry/entry_layout.h"
#include "entry/entry_text.h"
#include "entry/entry_text_button.h"
#include "linked/linked_device_strings.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/delayed_spinner.h"
#include "verad/kavo_feedback.h"
#include "verad/primary_action.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>

namespace kavo {

namespace {

// Signs this computer in through two views in one stack: a form for account, password and computer
// name, and a view with the pairing code. refresh() alone chooses between them, by whether
// pairing_ holds a pairing, and it also writes the texts and moves the focus; applyTheme() does
// the colours. signIn() sends the form and lets refresh() show the result, while cancel, retry and
// Esc all return through backToForm(). Both views must be built before the first applyTheme() or
// refresh(), as these use the widgets of both. Changes of the linked devices, status and config
// slices run refresh() again.
constexpr int kComputerNameLimit = 64;
// Fewer attempts than this left on the phone show a warning.
constexpr int kTriesWarning = 5;

// Indexed by languageIndex(), so the order here must match it: index 2 gives languageChinese. A
// further language needs its key at the matching place.
const char* const kLanguageKeys[] = {"languageEnglish", "languageJapanese", "languageChinese",
                                     "languageKorean",  "languageSpanish",  "languageFrench",
                                     "languageGerman",  "languagePortuguese", "languageRussian"};

// With ring tokens, the glyph stands in a focus ring: the field's own button paints nothing else.
QIcon glyphIcon(VeradGlyph glyph, QRgb color, const VeradTokens* ring = nullptr)
{
    // Two pixels for each unit keep the glyph sharp on dense screens: a side of 20 gives a pixmap
    // of 40 by 40, and with the ring 24 gives 48 by 48.
    const double ratio = 2;
    const int side = ring ? 24 : 20;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // 2 with the ring and 0 without. Both sides are even, so the integer division loses nothing.
    const double inset = (side - 20) / 2;
    painter.translate(inset, inset);
    paintVeradGlyph(painter, glyph, QSizeF(20, 20), color, ratio);
    if (ring) {
        // Back to the pixmap's corner, because the ring is measured from there and not from the
        // glyph.
        painter.translate(-inset, -inset);
        QPainterPath circle;
        // On a side of 24 the circle runs from 1.5 to 22.5, which leaves room for the ring's
        // stroke at the edges.
        circle.addEllipse(QRectF(1.5, 1.5, side - 3, side - 3));
        veradPaintFocusRing(painter, circle, *ring);
    }
    return QIcon(pixmap);
}

bool serverUnreachable(const std::optional<DesktopPairing>& pairing)
{
    // An ended pairing never counts as unreachable, even if its last polls failed: its end message
    // is shown instead.
    return pairing && pairing->status == DesktopPairingStatus::waiting && pairing->unreachablePolls > 0;
}

// Used by refresh() and by applyTheme(), so the waiting line keeps the right tone whichever of
// them ran last.
void styleWaitingText(QLabel* label, const VeradAppTheme& theme, bool offline)
{
    styleEntryLabel(label, theme, VeradTextRole::bodyMedium, offline ? EntryTone::error : EntryTone::muted);
}

QString twoDigits(int value)
{
    // Pads with a zero: 9 becomes 09 and 12 stays 12.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

DesktopLoginScreen::DesktopLoginScreen(AppState& state, std::shared_ptr<DesktopPairingPort> pairing, QWidget* parent)
    : QWidget(parent), state_(state), pairing_(std::move(pairing))
{
    setObjectName(QStringLiteral("desktop-login-screen"));
    views_ = new QStackedLayout(this);
    buildForm();
    buildCode();
    // The first widget added becomes the current one, so the screen starts on the form until
    // refresh() finds a pairing.
    views_->addWidget(form_);
    views_->addWidget(code_);
    state_.whenChanged(StateSlice::linkedDevices | StateSlice::status | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

DesktopLoginScreen::~DesktopLoginScreen()
{
    // The screen is going: nothing listens to the field any more.
    const QSignalBlocker quiet(password_);
    wipeEntryField(password_);
}

QString DesktopLoginScreen::text(const QString& key) const
{
    // For the texts about linked devices; general words such as the password label come from
    // state_.t() instead.
    return linkedDeviceText(state_, key);
}

void DesktopLoginScreen::buildForm()
{
    form_ = new EntryLayout(false);
    form_->setObjectName(QStringLiteral("desktop-login-form"));
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(new BrandMark(96, false, top), 0, Qt::AlignLeft | Qt::AlignTop);
    topRow->addStretch(1);
    language_ = new VeradCircleButton(VeradGlyph::globe, QString(), VeradCircleButton::Kind::quiet, top);
    language_->setObjectName(QStringLiteral("desktop-login-language"));
    topRow->addWidget(language_, 0, Qt::AlignRight | Qt::AlignTop);
    form_->addWidget(top);
    title_ = entryLabel(QStringLiteral("desktop-login-title"));
    body_ = entryLabel(QStringLiteral("desktop-login-body"));
    form_->addWidget(title_);
    form_->addWidget(body_);
    form_->addSpacing(8);
    account_ = makeEntryField(QStringLiteral("desktop-login-username"), VeradGlyph::mail, false);
    password_ = makeEntryField(QStringLiteral("desktop-login-password"), VeradGlyph::lock, true);
    // Added without an icon: applyTheme() draws it, since its colour and ring depend on the theme,
    // the focus and whether the password is hidden.
    reveal_ = password_->addAction(QIcon(), QLineEdit::TrailingPosition);
    reveal_->setObjectName(QStringLiteral("desktop-login-password-reveal"));
    // The field's button of the action is a stop of the keyboard too, after the password.
    for (QObject* shown : reveal_->associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(shown)) revealButton_ = button;
    if (revealButton_) {
        revealButton_->setObjectName(QStringLiteral("desktop-login-password-eye"));
        // Reached with Tab but not focused by a click, so a click on the eye leaves the keyboard
        // in the password field.
        revealButton_->setFocusPolicy(Qt::TabFocus);
        // Sends the button's focus and key events through eventFilter(), which redraws the ring
        // and answers the keys.
        revealButton_->installEventFilter(this);
    }
    computer_ = makeEntryField(QStringLiteral("desktop-login-device-name"), VeradGlyph::device, false);
    // Also holds for the name set on the next line: a default longer than 64 characters is cut by
    // the field.
    computer_->setMaxLength(kComputerNameLimit);
    computer_->setText(defaultLinkedDeviceName(pairing_->hostName()));
    // Labels above the fields stay when they are filled: the computer name comes filled in.
    for (VeradTextField* field : {account_, password_, computer_}) form_->addWidget(labelledEntryField(field));
    error_ = entryLabel(QStringLiteral("desktop-login-error"));
    form_->addWidget(error_);
    reserveEntryLine(error_);
    submit_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::chevron), QString());
    submit_->setObjectName(QStringLiteral("desktop-login-submit"));
    form_->addWidget(submit_);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("desktop-login-progress"));
    // A range from 0 to 0 makes the bar show activity without a percentage, as the length of the
    // sign-in is not known.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(2);
    progress_->hide();
    form_->addWidget(progress_);
    noRegister_ = entryLabel(QStringLiteral("desktop-login-no-register"));
    status_ = entryLabel(QStringLiteral("desktop-login-status"));
    form_->addWidget(noRegister_);
    form_->addWidget(status_);

    // The order is language, account, password, eye, computer name, submit; without an eye button
    // the password leads straight to the computer name.
    setTabOrder(language_, account_);
    setTabOrder(account_, password_);
    if (revealButton_) {
        setTabOrder(password_, revealButton_);
        setTabOrder(revealButton_, computer_);
    } else {
        setTabOrder(password_, computer_);
    }
    setTabOrder(computer_, submit_);
    connect(language_, &QPushButton::clicked, this, [this] { fireAndForget(chooseLanguage(), "the language menu"); });
    // Enter in the account only moves on, because the password is normally still to be typed.
    connect(account_, &QLineEdit::returnPressed, this, [this] { password_->setFocus(Qt::TabFocusReason); });
    // Enter in the password signs in: moving on would select the filled computer name for the next keys.
    const auto submit = [this] { fireAndForget(signIn(), "the computer sign-in"); };
    connect(password_, &QLineEdit::returnPressed, this, submit);
    connect(computer_, &QLineEdit::returnPressed, this, submit);
    connect(submit_, &QPushButton::clicked, this, submit);
    // The request for both fields is answered once both hold text.
    for (VeradTextField* field : {account_, password_})
        connect(field, &QLineEdit::textChanged, this, [this] {
            // Clears the error only if it is the request for both fields. Another error, such as a
            // refused sign-in, stays while the user types and goes with the next attempt.
            if (!askedForCredentials_ || !credentialsFilled()) return;
            askedForCredentials_ = false;
            errorText_.reset();
            refresh();
        });
    connect(reveal_, &QAction::triggered, this, [this] {
        // Both updates are needed after the switch: applyTheme() recolours the eye and refresh()
        // changes its wording between show and hide.
        setEntryFieldHidden(password_, !entryFieldHidden(password_));
        applyTheme();
        refresh();
    });
}

void DesktopLoginScreen::buildCode()
{
    code_ = new EntryLayout(true);
    code_->setObjectName(QStringLiteral("desktop-pairing-view"));
    code_->addWidget(new BrandMark(64, true), Qt::AlignHCenter);
    code_->addSpacing(12);
    codeTitle_ = entryLabel(QStringLiteral("desktop-pairing-title"), Qt::AlignHCenter);
    codeBody_ = entryLabel(QStringLiteral("desktop-pairing-body"), Qt::AlignHCenter);
    code_->addWidget(codeTitle_);
    code_->addWidget(codeBody_);
    codeBoxes_ = new DesktopPairingCode;
    code_->addSpacing(8);
    code_->addWidget(codeBoxes_, Qt::AlignHCenter);
    code_->addSpacing(8);
    expires_ = entryLabel(QStringLiteral("desktop-pairing-expires"), Qt::AlignHCenter);
    hint_ = entryLabel(QStringLiteral("desktop-pairing-hint"), Qt::AlignHCenter);
    attempts_ = entryLabel(QStringLiteral("desktop-pairing-attempts"), Qt::AlignHCenter);
    code_->addWidget(expires_);
    code_->addWidget(hint_);
    code_->addWidget(attempts_);
    waiting_ = new QWidget;
    waiting_->setObjectName(QStringLiteral("desktop-pairing-waiting"));
    auto* waitingRow = new QHBoxLayout(waiting_);
    waitingRow->setContentsMargins(0, 0, 0, 0);
    waitingRow->addStretch(1);
    waitingRow->addWidget(new DelayedSpinner(state_.clock(), waiting_));
    waitingText_ = entryLabel(QStringLiteral("desktop-pairing-waiting-text"), Qt::AlignLeft | Qt::AlignVCenter, waiting_);
    // On one line the label takes the width of its text, so the stretches at both ends keep
    // spinner and text centred as a pair.
    waitingText_->setWordWrap(false);
    waitingRow->addWidget(waitingText_);
    waitingRow->addStretch(1);
    code_->addWidget(waiting_);
    cancel_ = new EntryTextButton(QStringLiteral("desktop-pairing-cancel"), true);
    code_->addWidget(cancel_);
    ended_ = entryLabel(QStringLiteral("desktop-pairing-error"), Qt::AlignHCenter);
    code_->addWidget(ended_);
    restart_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::chevron), QString());
    restart_->setObjectName(QStringLiteral("desktop-pairing-restart"));
    code_->addWidget(restart_);
    // Cancel is shown while the pairing waits and the restart button once it has ended. Both do
    // the same, as a new attempt starts from the form.
    connect(cancel_, &QPushButton::clicked, this, [this] { backToForm(); });
    connect(restart_, &QPushButton::clicked, this, [this] { backToForm(); });
}

bool DesktopLoginScreen::showsPairing() const
{
    // Answers from the view on display and not from pairing_, so refresh() can still see the old
    // view after the pairing has changed.
    return views_->currentWidget() == code_;
}

void DesktopLoginScreen::backToForm()
{
    // The cancel comes first, because refresh() chooses the view by what pairing_ holds at that
    // moment.
    pairing_->cancelDesktopLogin();
    refresh();
}

bool DesktopLoginScreen::credentialsFilled() const
{
    // Spaces alone do not count as an account, but they do count as a password, where each
    // character matters.
    return !account_->text().trimmed().isEmpty() && !password_->text().isEmpty();
}

QWidget* DesktopLoginScreen::firstEmptyField() const
{
    // Gives the password field when both are filled as well, so callers always get a widget to
    // focus.
    return account_->text().trimmed().isEmpty() ? static_cast<QWidget*>(account_) : password_;
}

void DesktopLoginScreen::refresh()
{
    const LocalText t = state_.t();
    // One copy for the whole run, so the texts, the view and the focus below rest on the same
    // pairing.
    const std::optional<DesktopPairing> pairing = pairing_->pairing();
    // The view before this run. Compared with the new pairing at the end, it tells whether the
    // view switches and the focus has to follow.
    const bool wasPairing = showsPairing();
    // Read before the buttons change: hiding the focused one moves the focus on at once.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
    const bool cancelHadFocus = cancel_->hasFocus();

    setAccessibleName(text(QStringLiteral("desktopLoginTitle")));
    language_->setToolTip(t.call(QStringLiteral("language")));
    language_->setAccessibleName(language_->toolTip());
    setEntryText(title_, text(QStringLiteral("desktopLoginTitle")));
    setEntryText(body_, text(QStringLiteral("desktopLoginBody")));
    setEntryFieldLabel(account_, t.call(QStringLiteral("loginAccount")));
    setEntryFieldLabel(password_, t.call(QStringLiteral("password")));
    const QString reveal = t.call(entryFieldHidden(password_) ? QStringLiteral("showPassword") : QStringLiteral("hidePassword"));
    reveal_->setToolTip(reveal);
    reveal_->setText(reveal);
    if (revealButton_) revealButton_->setAccessibleName(reveal);
    setEntryFieldLabel(computer_, text(QStringLiteral("desktopDeviceName")));
    // errorText_ holds the form's own error, which stays until code here replaces or clears it; an
    // empty value clears the line.
    setEntryText(error_, errorText_.value_or(QString()));
    submit_->setText(t.call(QStringLiteral("login")));
    submit_->setAccessibleName(submit_->text());
    submit_->setEnabled(!busy_);
    progress_->setVisible(busy_);
    setEntryText(noRegister_, text(QStringLiteral("desktopNoRegister")));
    setEntryText(status_, state_.status());

    // Without a pairing the code view is left as it was: it is not shown then, and the next
    // pairing writes it anew.
    if (pairing) {
        const bool waiting = pairing->status == DesktopPairingStatus::waiting;
        // An ended pairing asks nothing more of the phone: its end message says why.
        setEntryText(codeTitle_, text(waiting ? QStringLiteral("desktopCodeTitle") : QStringLiteral("desktopCodeEnded")));
        setEntryText(codeBody_, waiting ? text(QStringLiteral("desktopCodeBody")) : QString());
        codeBoxes_->setCode(pairing->pairingCode, waiting);
        // The expiry is shown as local wall-clock time in hours and minutes, without a date: five
        // past nine in the morning reads 09:05.
        const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(pairing->expiry.millis()).toLocalTime();
        const QString time = twoDigits(expiry.time().hour()) + QLatin1Char(':') + twoDigits(expiry.time().minute());
        // The time goes in at the {time} mark of the text, so each language can place it where its
        // sentence needs it.
        setEntryText(expires_, waiting ? text(QStringLiteral("desktopCodeExpires")).replace(QStringLiteral("{time}"), time) : QString());
        setEntryText(hint_, waiting ? text(QStringLiteral("desktopCodeHint")) : QString());
        // No count from the pairing means no warning. With a limit of 5, four tries left show it
        // and five do not.
        const bool warn = waiting && pairing->triesLeft && *pairing->triesLeft < kTriesWarning;
        setEntryText(attempts_, warn ? countedText(state_.config().language(), text(QStringLiteral("desktopTriesLeft")),
                                                   *pairing->triesLeft)
                                     : QString());
        // Polls that reach no server say so in place of the waiting line; the polls go on.
        const bool offline = serverUnreachable(pairing);
        setEntryText(waitingText_, text(offline ? QStringLiteral("desktopOffline") : QStringLiteral("desktopWaiting")));
        // Styled here as well as in applyTheme(), because the connection can drop or return
        // without a change of theme.
        styleWaitingText(waitingText_, VeradThemeScope::of(this), offline);
        waiting_->setAccessibleName(waitingText_->text());
        waiting_->setVisible(waiting);
        cancel_->setLabel(t.call(QStringLiteral("cancel")));
        cancel_->setVisible(waiting);
        // The pairing's own message has precedence; without one the end is worded as an expiry.
        setEntryText(ended_, waiting ? QString() : pairing->message.value_or(text(QStringLiteral("desktopExpired"))));
        restart_->setText(t.call(QStringLiteral("tryAgain")));
        restart_->setAccessibleName(restart_->text());
        restart_->setVisible(!waiting);
    }
    QWidget* view = pairing ? static_cast<QWidget*>(code_) : form_;
    // Changes the stack only when the view differs, since refresh() also runs for changes that
    // leave it alone.
    if (views_->currentWidget() != view) views_->setCurrentWidget(view);
    // The keyboard follows the view that is shown, and the button that takes the place of the focused one.
    if (pairing && !wasPairing && hadFocus) (pairing->status == DesktopPairingStatus::waiting ? static_cast<QWidget*>(cancel_) : restart_)->setFocus(Qt::OtherFocusReason);
    // After a sign-in that wiped the password, this lands in the password field, as the account is
    // still filled. hadFocus keeps the screen from taking the keyboard from elsewhere.
    if (!pairing && wasPairing && hadFocus) firstEmptyField()->setFocus(Qt::OtherFocusReason);
    // Covers a pairing that ends while its view is shown: cancel has just been hidden, so the
    // button in its place takes the focus. This is why the focus was read at the top.
    if (pairing && pairing->status != DesktopPairingStatus::waiting && cancelHadFocus) restart_->setFocus(Qt::OtherFocusReason);
}

bool DesktopLoginScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The ring is part of the icon, so the icon is drawn anew when the focus comes or goes. The
    // event itself goes on to the button.
    if (watched == revealButton_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) applyTheme();
    if (watched == revealButton_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            reveal_->trigger();
            // The key ends here, so the button does not act on it too and switch the password
            // back.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopLoginScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The form starts in the first field still to fill; the pairing view keeps what refresh gave it.
    if (showsPairing() || isAncestorOf(QApplication::focusWidget())) return;
    // With both fields filled the keyboard starts in the password.
    firstEmptyField()->setFocus(Qt::OtherFocusReason);
}

void DesktopLoginScreen::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    styleEntryLabel(title_, theme, VeradTextRole::headlineSmall, EntryTone::ink);
    styleEntryLabel(body_, theme, VeradTextRole::bodyMedium, EntryTone::muted);
    styleEntryLabel(error_, theme, VeradTextRole::bodyMedium, EntryTone::error);
    styleEntryLabel(noRegister_, theme, VeradTextRole::bodySmall, EntryTone::muted);
    styleEntryLabel(status_, theme, VeradTextRole::bodySmall, EntryTone::muted);
    styleEntryLabel(codeTitle_, theme, VeradTextRole::headlineSmall, EntryTone::ink);
    styleEntryLabel(codeBody_, theme, VeradTextRole::bodyMedium, EntryTone::muted);
    styleEntryLabel(expires_, theme, VeradTextRole::bodyMedium, EntryTone::ink);
    styleEntryLabel(hint_, theme, VeradTextRole::bodySmall, EntryTone::muted);
    styleEntryLabel(attempts_, theme, VeradTextRole::bodyMedium, EntryTone::error);
    styleEntryLabel(ended_, theme, VeradTextRole::bodyMedium, EntryTone::error);
    // Works out the tone from the current pairing, so a change of theme does not turn the
    // unreachable message back to muted.
    styleWaitingText(waitingText_, theme, serverUnreachable(pairing_->pairing()));
    const bool ringed = revealButton_ && revealButton_->hasFocus();
    // The eye takes the accent colour while the password is readable and the secondary ink while
    // it is hidden.
    reveal_->setIcon(glyphIcon(VeradGlyph::eye, entryFieldHidden(password_) ? theme.tokens.inkSecondary : theme.tokens.accent,
                               ringed ? &theme.tokens : nullptr));
    QPalette palette = progress_->palette();
    palette.setColor(QPalette::Highlight, QColor::fromRgba(theme.tokens.accent));
    palette.setColor(QPalette::Base, QColor::fromRgba(theme.tokens.fillSubtle));
    palette.setColor(QPalette::Window, QColor::fromRgba(theme.tokens.fillSubtle));
    progress_->setPalette(palette);
    update();
}

QString DesktopLoginScreen::loginError(const AppState& state, const std::exception_ptr& failure)
{
    // An exception_ptr can be examined only by throwing it again. The failure must not be null,
    // which signIn() ensures by calling only after it caught one.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refusal) {
        // The refusals are told apart by the exact text of the message, so a server that words one
        // differently gets the general text at the end.
        const std::string& message = refusal.message();
        if (message == "primary_update_required") return linkedDeviceText(state, QStringLiteral("desktopPhoneUpdate"));
        if (message == "device_limit_reached") return linkedDeviceText(state, QStringLiteral("desktopDeviceLimit"));
        if (message == "device_pairing_busy" || message == "device_pairing_rate_limited"
            || message == "Too many authentication attempts")
            return linkedDeviceText(state, QStringLiteral("desktopBusy"));
    } catch (...) {
        // Everything else reads as LocalText words it.
    }
    // Reached by refusals not listed above too, since their handler ends without returning.
    return state.t().error(failure);
}

QCoro::Task<void> DesktopLoginScreen::signIn()
{
    if (busy_) co_return;
    // Nothing is sent while one of the two is missing. The computer name is not checked here and
    // goes out as it stands, empty or not.
    if (!credentialsFilled()) {
        errorText_ = state_.t().call(QStringLiteral("credentialsRequired"));
        // Marks this error as the one that the textChanged handler may take away once both fields
        // are filled.
        askedForCredentials_ = true;
        refresh();
        firstEmptyField()->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    busy_ = true;
    // The old error goes before the wait, so it does not stand beside the progress bar of the new
    // attempt.
    errorText_.reset();
    askedForCredentials_ = false;
    refresh();
    // Taken before the wait, during which the screen can be destroyed; busy_, the error text and
    // the fields are touched afterwards only if it still lives.
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    try {
        auto start = pairing_->startDesktopLogin(account_->text(), password_->text(), computer_->text());
        co_await std::move(start);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) KavoFeedback::error(state_.devices());
    if (!watch.alive()) co_return;
    if (failure) errorText_ = loginError(state_, failure);
    // The request is made; the password is not needed any more.
    else wipeEntryField(password_);
    // Cleared after success too, so the form can be used again when the user comes back from the
    // pairing view.
    busy_ = false;
    refresh();
    // A refused password is typed again: the keyboard goes there with it selected.
    if (failure && !showsPairing()) {
        // Follows refresh(), which has enabled the form again and settled which view is shown.
        password_->setFocus(Qt::OtherFocusReason);
        password_->selectAll();
    }
}

QCoro::Task<void> DesktopLoginScreen::chooseLanguage()
{
    const LocalText t = state_.t();
    std::vector<VeradSheetChoice> choices;
    // Each choice carries the language's name as its id and the translated name as its label. The
    // id comes back from the sheet and is turned into the language again below.
    for (const AppLanguage language : allAppLanguages)
        choices.push_back({appLanguageName(language), t.call(QString::fromLatin1(kLanguageKeys[languageIndex(language)]))});
    const LifeGuard::Watch watch = life_.watch();
    auto sheet = showVeradSheet(this, t.call(QStringLiteral("language")), std::move(choices), QStringLiteral("desktop-login-language-menu"));
    const std::optional<QString> chosen = co_await std::move(sheet);
    // No choice means the sheet was closed without one, and the language stays as it is.
    if (!watch.alive() || !chosen) co_return;
    // The copy changes the language alone and keeps the other settings. No refresh() is needed
    // here, as the screen watches the config slice.
    state_.saveConfig(state_.config().copyWith(appLanguageFromName(*chosen)));
}

void DesktopLoginScreen::keyPressEvent(QKeyEvent* event)
{
    // Esc leaves the pairing view for the form, as its cancel and sign-in buttons do.
    if (event->key() == Qt::Key_Escape && showsPairing()) {
        backToForm();
        // Accepted, so Esc does not travel on to a parent widget that might act on it as well.
        event->accept();
        return;
    }
    // On the form Esc is not handled here; the base class leaves the key to the parents.
    QWidget::keyPressEvent(event);
}

void DesktopLoginScreen::paintEvent(QPaintEvent*)
{
    // Fills the whole screen with the theme's canvas colour behind both views; applyTheme() asks
    // for this repaint through update().
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
