// The safety code dialog and the key change confirmation.
#include "contacts/safety_code_dialogs.h"

#include "contacts/safety_code_devices_note.h"
#include "contacts/safety_code_text.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/contact_names.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_frames.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace kavo {
namespace {

// The contact as the list holds it now, else as given.
Contact listedContact(const AppState& state, const Contact& given)
{
    // Matched by id alone, so a contact that was renamed or got another key meanwhile is still
    // found. One that has left the list is shown from the copy the dialog was given.
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == given.id) return contact;
    return given;
}

// Both keys must match, not just the contact: if the dialog shows a change from key A to B and the
// pins now hold one from A to C, this is false. The dialog's rebuild, its accept button and
// confirmSafetyKeyChange() all rely on this one test.
bool stillPending(const ContactKeyPins& pins, const SafetyKeyChangedException& change)
{
    const std::optional<SafetyKeyChangedException> pending = pins.pendingKeyChange(change.contact());
    return pending && pending->previousKey() == change.previousKey() && pending->newKey() == change.newKey();
}

QString withName(const AppState& state, const QString& key, const Contact& contact)
{
    QString text = state.t().call(key);
    text.replace(QStringLiteral("{name}"), displayContactName(state, contact));
    return text;
}

QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(VeradThemeScope::of(parent).textTheme[VeradTextRole::bodyMedium].font());
    return label;
}

// In place of a code: the own-key mismatch when that is why, else a dash.
QLabel* unavailable(const AppState& state, QWidget* parent)
{
    const QString text = state.keyNotices().ownKeyMismatch ? state.t().call(QStringLiteral("safetyOwnKeyMismatch"))
                                                           : QStringLiteral("\u2014");
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("safety-code-unavailable"));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    veradSetTextColor(label, VeradThemeScope::tokensOf(parent).danger);
    return label;
}

QVBoxLayout* column(QWidget* content)
{
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The close label of the toolkit, in the toolkit's language.
QString closeLabel()
{
    // The box is never shown. It only lends the text of its standard button, and the returned
    // string outlives it.
    QDialogButtonBox box(QDialogButtonBox::Close);
    return box.button(QDialogButtonBox::Close)->text();
}

// What a dialog's content is built from; an unchanged one keeps the content (and a selection in it).
struct Shown {
    std::vector<std::optional<QString>> codes;
    QString name;
    int computers = 0;
    bool peerOutdated = false;
    bool ownKeyMismatch = false;
    AppLanguage language = AppLanguage::en;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// The slices the content is built from: the contact and its name, the key notices, the computers, the language.
constexpr StateSlices kShownSlices = StateSlice::contacts | StateSlice::keyNotices | StateSlice::appearance
                                     | StateSlice::linkedDevices | StateSlice::config;

// Gathers the inputs of the content in one comparable value. Whatever else the content comes to
// depend on needs a field in Shown and its slice in kShownSlices, or a change of it leaves the old
// content standing.
Shown shownOf(const AppState& state, const ContactKeyPins& pins, const Contact& contact,
              std::initializer_list<std::optional<QString>> codes)
{
    Shown shown;
    // One code for the plain dialog, the previous and the new one for a key change. A missing code
    // is kept as an empty entry, so a code that appears or disappears counts as a change.
    shown.codes.assign(codes.begin(), codes.end());
    shown.name = displayContactName(state, contact);
    shown.computers = pins.safetyCodeComputers(contact.id);
    shown.peerOutdated = pins.safetyCodePeerOutdated(contact.id);
    shown.ownKeyMismatch = state.keyNotices().ownKeyMismatch;
    shown.language = state.config().language();
    return shown;
}

// Shows the current code with one contact. The constructor adds the button and subscribes to the
// state but builds no content; that is left to rebuild(), which showSafetyCode() calls once the
// dialog is open and which then runs again on state and theme changes.
class SafetyCodeDialog final : public VeradContentDialog {
public:
    SafetyCodeDialog(QWidget* context, AppState& state, ContactKeyPins& pins, Contact contact)
        : VeradContentDialog(context, state.t().call(QStringLiteral("safetyCode")), QStringLiteral("safety-code-dialog")),
          state_(state), pins_(pins), contact_(std::move(contact))
    {
        close_ = addAction(closeLabel(), QStringLiteral("safety-code-close"), false);
        connect(close_, &QPushButton::clicked, this, [this] { dismiss(); });
        state_.whenChanged(kShownSlices, this, [this] { rebuild(); });
    }

    void rebuild()
    {
        const Contact contact = listedContact(state_, contact_);
        // Derived from the key of the contact as listed now, so the code follows a key that
        // changes while the dialog is open.
        const std::optional<QString> code = pins_.safetyCodeWith(contact.publicKey, contact.id);
        Shown shown = shownOf(state_, pins_, contact, {code});
        // An empty shown_ equals no value, so the first rebuild and the one after a theme change
        // get past this line.
        if (shown_ == shown) return;
        shown_ = std::move(shown);
        auto* content = new QWidget(this);
        QVBoxLayout* layout = column(content);
        if (code) {
            layout->addWidget(paragraph(withName(state_, QStringLiteral("safetyCodeExplain"), contact), content));
            layout->addSpacing(16);
            auto* text = new SafetyCodeText(*code, {}, content);
            text->setObjectName(QStringLiteral("safety-code-current"));
            layout->addWidget(text);
            layout->addWidget(new SafetyCodeDevicesNote(state_, pins_, contact, content));
        } else {
            layout->addWidget(unavailable(state_, content));
        }
        layout->addStretch();
        setContent(content);
    }

    [[nodiscard]] QPushButton* closeButton() const { return close_; }

protected:
    void themeChanged() override
    {
        // The colours are read while the content is built and are no part of Shown. Without the
        // reset the comparison in rebuild() would find nothing changed and keep the old colours.
        shown_.reset();
        rebuild();
    }

private:
    AppState& state_;
    ContactKeyPins& pins_;
    const Contact contact_;
    QPushButton* close_ = nullptr;
    std::optional<Shown> shown_;
};

// Puts one particular key change to the user and ends with true or false. The dialog stays bound
// to that change: once it is no longer pending, rebuild() settles the answer as false. From then
// on closed_ keeps a late click from turning it into true.
class SafetyKeyChangedDialog final : public VeradContentDialog {
public:
    SafetyKeyChangedDialog(QWidget* context, AppState& state, ContactKeyPins& pins, SafetyKeyChangedException change)
        : VeradContentDialog(context, state.t().call(QStringLiteral("safetyKeyChangedTitle")),
                             QStringLiteral("safety-key-changed-dialog")),
          state_(state), pins_(pins), change_(std::move(change))
    {
        cancel_ = addAction(state.t().call(QStringLiteral("cancel")), QStringLiteral("safety-key-cancel"), false);
        accept_ = addAction(state.t().call(QStringLiteral("safetyKeyAccept")), QStringLiteral("safety-key-accept"), true);
        // Stays disabled until rebuild() has found both codes, so a change cannot be accepted
        // before there is something to compare.
        accept_->setEnabled(false);
        connect(cancel_, &QPushButton::clicked, this, [this] { close(false); });
        connect(accept_, &QPushButton::clicked, this, [this] {
            // The tap answers the change this dialog showed, never one that replaced it meanwhile.
            close(!closed_ && stillPending(pins_, change_));
        });
        state_.whenChanged(kShownSlices, this, [this] { rebuild(); });
    }

    // Going back counts as cancelling, so the only way to a true answer is the accept button.
    void back() override { close(false); }

    void rebuild()
    {
        // State changes can still arrive after the answer is settled; they must neither rebuild
        // the content nor enable the accept button again.
        if (closed_) return;
        if (!stillPending(pins_, change_)) {
            // Marked closed at once, while the dismissal waits until after the next frame. That
            // keeps the dialog from being dismissed in the middle of a state notification or of
            // the first rebuild() in confirmSafetyKeyChange(). The guarded pointer covers a dialog
            // that is destroyed before the frame comes.
            closed_ = true;
            accept_->setEnabled(false);
            QPointer<SafetyKeyChangedDialog> self(this);
            VeradFrames::afterNextFrame(this, [self] {
                if (self) self->dismiss(false);
            });
            return;
        }
        const Contact contact = listedContact(state_, change_.contact());
        // Both codes use the same contact id and differ only in the contact's key, so what the
        // user sees change is due to that key.
        const std::optional<QString> previous = pins_.safetyCodeWith(change_.previousKey(), contact.id);
        const std::optional<QString> next = pins_.safetyCodeWith(change_.newKey(), contact.id);
        // Set before the comparison below, which may return early, so the button is brought up to
        // date even when the content is kept.
        accept_->setEnabled(previous && next);
        Shown shown = shownOf(state_, pins_, contact, {previous, next});
        if (shown_ == shown) return;
        shown_ = std::move(shown);
        auto* content = new QWidget(this);
        QVBoxLayout* layout = column(content);
        layout->addWidget(paragraph(withName(state_, QStringLiteral("safetyKeyChangedExplain"), contact), content));
        layout->addSpacing(16);
        if (previous && next) {
            layout->addWidget(new SafetyCodeText(*previous, state_.t().call(QStringLiteral("safetyCodePrevious")), content));
            layout->addSpacing(12);
            auto* fresh = new SafetyCodeText(*next, state_.t().call(QStringLiteral("safetyCodeNew")), content);
            fresh->setObjectName(QStringLiteral("safety-code-new"));
            layout->addWidget(fresh);
            layout->addWidget(new SafetyCodeDevicesNote(state_, pins_, contact, content));
        } else {
            // With either code missing there is no comparison to offer, so neither is shown and
            // the accept button stays disabled.
            layout->addWidget(unavailable(state_, content));
        }
        layout->addStretch();
        setContent(content);
    }

    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

protected:
    void themeChanged() override
    {
        shown_.reset();
        rebuild();
    }

private:
    // The dialog closes at most once.
    void close(bool accepted)
    {
        // Only a late acceptance is dropped. A refusal still passes, so cancel works in the short
        // time between a change lapsing and the delayed dismissal.
        if (closed_ && accepted) return;
        closed_ = true;
        accept_->setEnabled(false);
        dismiss(accepted);
    }

    AppState& state_;
    ContactKeyPins& pins_;
    const SafetyKeyChangedException change_;
    QPushButton* cancel_ = nullptr;
    QPushButton* accept_ = nullptr;
    bool closed_ = false;
    std::optional<Shown> shown_;
};

} // namespace

QCoro::Task<void> showSafetyCode(QWidget* context, AppState& state, ContactKeyPins& pins, Contact contact)
{
    // Requested before the dialog reads any code. Nothing is awaited here; what changes later
    // reaches the open dialog through the slices it watches.
    pins.refreshSafetyCode(contact.id);
    auto* dialog = new SafetyCodeDialog(context, state, pins, std::move(contact));
    // The task is stored instead of awaited at once, because awaiting it suspends until the dialog
    // is closed, and the content and the focus have to be set before that.
    QCoro::Task<VeradOverlay::Result> shown = VeradOverlayHost::of(context)->open(dialog);
    // Built once it sits in the host, so that it reads the theme of the place it is shown in.
    dialog->rebuild();
    dialog->closeButton()->setFocus(Qt::OtherFocusReason);
    co_await std::move(shown);
}

QCoro::Task<bool> confirmSafetyKeyChange(QWidget* context, AppState& state, ContactKeyPins& pins,
                                         SafetyKeyChangedException change)
{
    // A change that was trusted or replaced before the call opens no dialog at all.
    if (!stillPending(pins, change)) co_return false;
    pins.refreshSafetyCode(change.contact().id);
    QPointer<AppState> alive(&state);
    auto* dialog = new SafetyKeyChangedDialog(context, state, pins, change);
    QCoro::Task<VeradOverlay::Result> shown = VeradOverlayHost::of(context)->open(dialog);
    dialog->rebuild();
    // Cancel takes the focus, so that Enter alone never accepts a new key.
    dialog->cancelButton()->setFocus(Qt::OtherFocusReason);
    const VeradOverlay::Result result = co_await std::move(shown);
    // The state is checked first, so the pins are not consulted once it is gone. A dialog that
    // ended without a value counts as a refusal, and the change is tested once more because it may
    // have been replaced between the click and this point.
    if (!alive || !result || !result->toBool() || !stillPending(pins, change)) co_return false;
    try {
        // Passes on the very change the dialog showed. The result can be false without an
        // exception, so a click on accept alone does not make this task return true.
        const bool trusted = co_await pins.trustContactPublicKey(change);
        co_return trusted;
    } catch (const std::exception&) {
        // Not trusted: the change stays pending and the banner stays.
        co_return false;
    }
}

} // namespace kavo
