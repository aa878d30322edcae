// The approval page of a computer's sign-in.
#include "settings/pairing_approval_page.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/json.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_device_strings.h"
#include "session/app_state.h"
#include "settings/linked_page_style.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_scaffold.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kavo {

namespace {

// Lets the user confirm or turn down a computer's sign-in by typing a six-digit code. Three values
// steer the page: busy_ while a call runs, closed_ once the request can no longer be approved, and
// error_ for the line under the field; refresh() carries them over to the widgets and has to
// follow a change to them. approve() and reject() are coroutines that may outlive the page, so
// they hold a guarded pointer to it across each wait. A completed call ends in finish(), which
// shows a notice and leaves the route.
const QString kApproveRoute = QStringLiteral("/devices/approve");

// The 2-pixel bar under the buttons while a call runs.
class BusyBar final : public QWidget {
public:
    BusyBar()
    {
        setFixedHeight(2);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.fillRect(rect(), QColor::fromRgba(tokens.line));
        // The accent part is a fixed third of the width, 100 of 300 pixels for example; the bar
        // does not move.
        painter.fillRect(QRect(0, 0, width() / 3, height()), QColor::fromRgba(tokens.accent));
    }
};

// Maps a server refusal to a text. code is compared with the exception's whole message, key names
// the text to show, and closes tells whether the request is over or the code may be typed again.
struct Refusal {
    const char* code;
    const char* key;
    bool closes;
};

// Several codes share a text on purpose of the table's shape: a mismatched key reads like a wrong
// code. The last entry is matched as a plain sentence, so its wording must stay exact. A refusal
// that is not listed here leaves the request open.
constexpr Refusal kRefusals[] = {
    {"device_pairing_code_invalid", "approvalCodeInvalid", false},
    {"device_key_mismatch", "approvalCodeInvalid", false},
    {"device_pairing_locked", "approvalLocked", true},
    {"device_pairing_expired", "approvalExpired", true},
    {"device_limit_reached", "deviceLimit", true},
    {"device_pairing_closed", "approvalClosed", true},
    {"Device request not found", "approvalClosed", true},
};

} // namespace

PairingApprovalPage::PairingApprovalPage(const ScreenContext& context, DevicePairingRequest request, QWidget* parent)
    : QWidget(parent), context_(context), request_(std::move(request))
{
    setObjectName(QStringLiteral("pairing-approval-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(14);
    headRow->addWidget(new VeradSettingsIcon(VeradGlyph::device, VeradSettingsTone::accent, 36), 0, Qt::AlignTop);
    // A computer that sent no name is still called something in the question.
    const QString name = request_.deviceName.isEmpty() ? QStringLiteral("Windows") : request_.deviceName;
    auto* asking = new VeradSettingsParagraph(text(QStringLiteral("approvalRequest")).replace(QStringLiteral("{name}"), name), 0,
                                              [](const QObject* c) { return linkedPageStyle(c, 17, &VeradTokens::ink, 600); });
    asking->setObjectName(QStringLiteral("device-approval-request"));
    headRow->addWidget(asking, 1);
    column->addWidget(head);
    column->addWidget(new VeradSettingsParagraph(text(QStringLiteral("approvalCodeHint")), 0,
                                                 [](const QObject* c) { return linkedPageStyle(c, 14, &VeradTokens::inkSecondary); }));

    auto* label = new VeradSettingsParagraph(text(QStringLiteral("approvalCodeLabel")), 0,
                                             [](const QObject* c) { return linkedPageStyle(c, 13, &VeradTokens::inkSecondary, 600); });
    column->addWidget(label);
    code_ = new QLineEdit;
    VeradStyle::applyTo(code_);
    code_->setObjectName(QStringLiteral("device-approval-code"));
    code_->setAccessibleName(text(QStringLiteral("approvalCodeLabel")));
    code_->setMaxLength(6);
    // The pattern accepts fewer than six digits on purpose: QLineEdit does not emit returnPressed
    // while its validator finds the input incomplete. With "123" Enter therefore still reaches
    // approve(), which answers with the hint.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), code_));
    code_->setAlignment(Qt::AlignCenter);
    code_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    QFont digits = code_->font();
    digits.setPixelSize(22);
    digits.setBold(true);
    digits.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    code_->setFont(digits);
    code_->setMinimumHeight(52);
    connect(code_, &QLineEdit::returnPressed, this, [this] { fireAndForget(approve(), "the approval"); });
    column->addWidget(code_);

    errorLine_ = new VeradSettingsParagraph(QString(), 0, linkedPageErrorStyle);
    errorLine_->setObjectName(QStringLiteral("device-approval-error"));
    errorLine_->hide();
    column->addWidget(errorLine_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    reject_ = new QPushButton(text(QStringLiteral("reject")));
    VeradStyle::applyTo(reject_);
    reject_->setObjectName(QStringLiteral("device-approval-reject"));
    approve_ = new QPushButton(text(QStringLiteral("approve")));
    VeradStyle::applyTo(approve_);
    approve_->setObjectName(QStringLiteral("device-approval-approve"));
    // The filled button of the style.
    approve_->setDefault(true);
    buttons->addWidget(reject_, 1);
    buttons->addWidget(approve_, 1);
    column->addLayout(buttons);
    connect(reject_, &QPushButton::clicked, this, [this] { fireAndForget(reject(), "the rejection"); });
    connect(approve_, &QPushButton::clicked, this, [this] { fireAndForget(approve(), "the approval"); });
    progress_ = new BusyBar;
    progress_->hide();
    column->addWidget(progress_);

    auto* list = new VeradSettingsList(context_.clock, {veradSettingsPanel(content)}, nullptr, 16, 20);
    auto* scaffold = new VeradSettingsScaffold(text(QStringLiteral("approvalTitle")), list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The focus goes from the code to the rejection and then to the approval, in the order they
    // stand on the page.
    setTabOrder(code_, reject_);
    setTabOrder(reject_, approve_);
    // Last, because it touches the field, both buttons, the bar and the error line, which all have
    // to exist.
    refresh();
}

QString PairingApprovalPage::text(const QString& key) const
{
    return linkedDeviceText(context_.state, key);
}

bool PairingApprovalPage::progressShown() const
{
    // Asks for the bar's own hidden flag. isVisible() would also be false whenever the page itself
    // is not on screen.
    return !progress_->isHidden();
}

// Gives the code field the focus once in the page's life. The flag is set in the callback and not
// here, so a page hidden again before the frame gets another chance at its next show.
void PairingApprovalPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (focusedOnce_) return;
    // After the frame, once the route's transition has handed the page its place.
    const QPointer<PairingApprovalPage> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        // Several callbacks can be waiting if the page was shown more than once before the frame;
        // the first to succeed makes the others do nothing.
        if (!self || self->focusedOnce_ || !self->isVisible()) return;
        self->focusedOnce_ = true;
        if (self->code_->isEnabled()) self->code_->setFocus(Qt::OtherFocusReason);
    });
}

// Derives the state of the widgets from busy_, closed_ and error_. The reject button stays usable
// on a closed request, because it is then the way out.
void PairingApprovalPage::refresh()
{
    code_->setEnabled(!busy_ && !closed_);
    approve_->setEnabled(!busy_ && !closed_);
    reject_->setEnabled(!busy_);
    progress_->setVisible(busy_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
}

// Checks the code, sends it and turns the outcome into a notice or an error line. Both Enter and
// the button start it.
QCoro::Task<void> PairingApprovalPage::approve()
{
    // The field gave up the focus while it was disabled: a refused code is typed again there, and a closed
    // request can only be left.
    const auto refocus = [this] {
        if (!isVisible()) return;
        if (code_->isEnabled()) code_->setFocus(Qt::OtherFocusReason);
        else if (closed_) reject_->setFocus(Qt::OtherFocusReason);
    };
    // Enter and a click can both arrive during a call; the second one ends here, so one request is
    // not sent twice.
    if (busy_ || closed_) co_return;
    const QString code = code_->text().trimmed();
    // Checked again, since the field also lets through an empty or shorter entry. This fails
    // before any call and leaves the typed digits in place.
    if (!QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch()) {
        error_ = text(QStringLiteral("approvalCodeHint"));
        refresh();
        co_return;
    }
    LinkedDeviceController* controller = context_.state.features().linkedDevices;
    if (!controller) co_return;
    // Set only after the early returns above, which would otherwise leave the page disabled. From
    // here on, each path that keeps the page has to clear it again.
    busy_ = true;
    error_.reset();
    refresh();
    const QPointer<PairingApprovalPage> self(this);
    // A copy taken before the wait: a different token afterwards shows that the session changed
    // while the call ran.
    const std::optional<QString> token = context_.state.session().token;
    try {
        auto approving = controller->approve(request_, code);
        const std::optional<LinkedDeviceRecord> approved = co_await std::move(approving);
        // The page may have been closed during the call, and then neither its members nor its
        // context may be used.
        if (!self) co_return;
        // Signed out or another account meanwhile: nothing was confirmed for the account on screen.
        if (!approved && (context_.state.disposed() || context_.state.session().token != token)) {
            busy_ = false;
            leave();
            co_return;
        }
        KavoFeedback::success(context_.state.devices());
        finish(text(QStringLiteral("approved")));
    } catch (const ApiException& refusal) {
        KavoFeedback::error(context_.state.devices());
        if (!self) co_return;
        // Stays unset unless the details hold a whole number, so that a reported 0 differs from no
        // report at all.
        std::optional<std::int64_t> attemptsLeft;
        if (const Json* details = refusal.details())
            if (const Json* left = jsonMember(*details, "attempts_left"); left && left->is_number_integer())
                attemptsLeft = left->get<std::int64_t>();
        const QString message = QString::fromStdString(refusal.message());
        const Refusal* known = nullptr;
        // The codes in the table are distinct, so at most one entry matches and the loop needs no
        // early end.
        for (const Refusal& candidate : kRefusals)
            if (message == QLatin1String(candidate.code)) known = &candidate;
        if (!known) {
            error_ = context_.state.t().error(refusal);
            code_->clear();
        } else {
            // The text holds several plural forms. With two attempts left, the form for 2 is
            // picked and "{count}" becomes "2"; without a number, the form for an unknown count is
            // taken and the mark becomes "?".
            const QString forms = text(QString::fromLatin1(known->key));
            QString line = attemptsLeft ? pluralForm(context_.state.config().language(), forms, *attemptsLeft)
                                        : pluralFormOfUnknownCount(forms);
            line.replace(QStringLiteral("{count}"), attemptsLeft ? QString::number(*attemptsLeft) : QStringLiteral("?"));
            error_ = line;
            // A locked or expired request sets this and disables the field and the approval for
            // good, while a wrong code leaves both usable and only clears the field for the next
            // try.
            closed_ = known->closes;
            if (!closed_) code_->clear();
        }
    } catch (const std::exception& failure) {
        KavoFeedback::error(context_.state.devices());
        if (self) error_ = context_.state.t().error(failure);
    }
    if (!self) co_return;
    busy_ = false;
    // Has to come before refocus(), because a disabled field cannot take the focus.
    refresh();
    refocus();
}

// Shares busy_ with approve(), so the two calls cannot overlap. If the call fails, the error is
// shown and the buttons work again for another try.
QCoro::Task<void> PairingApprovalPage::reject()
{
    if (busy_) co_return;
    busy_ = true;
    refresh();
    const QPointer<PairingApprovalPage> self(this);
    try {
        LinkedDeviceController* controller = context_.state.features().linkedDevices;
        // A request that is already closed is not sent to the controller again; the button then
        // just leads out of the page.
        if (!closed_ && controller) {
            auto rejecting = controller->reject(request_);
            co_await std::move(rejecting);
        }
        if (!self) co_return;
        finish(text(QStringLiteral("rejected")));
    } catch (const std::exception& failure) {
        if (self) error_ = context_.state.t().error(failure);
    }
    if (!self) co_return;
    busy_ = false;
    refresh();
}

// Does nothing if the page is no longer visible, so that a late answer neither shows a notice nor
// takes away a page the user has since moved to.
void PairingApprovalPage::finish(const QString& text)
{
    if (!isVisible()) return;
    // The notice hangs on the navigator, not on this page, since the page leaves right after.
    if (QWidget* host = VeradNavigator::of(this)) fireAndForget(showVeradSnackBar(host, text, QString(), context_.clock), "the snack bar");
    leave();
}

// Takes the page off by popping it if it is on top. If another page lies above, popping would
// remove the wrong one, so the route is removed by its name.
void PairingApprovalPage::leave()
{
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator && navigator->currentPage() == this) navigator->pop();
    else if (navigator) navigator->remove(kApproveRoute);
}

// Takes both arguments by value, because a coroutine keeps its own copies while references could
// dangle after the first wait. It ends when the route's task does.
QCoro::Task<void> openPairingApproval(ScreenContext context, DevicePairingRequest request)
{
    auto* page = new PairingApprovalPage(context, std::move(request));
    auto route = context.navigator.pushPage(page, kApproveRoute);
    (void)co_await std::move(route);
}

} // namespace kavo
