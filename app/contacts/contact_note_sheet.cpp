// The contact note form and its bottom sheet.
#include "contacts/contact_note_sheet.h"

#include "base/async.h"
#include "base/clock.h"
#include "contacts/contact_bottom_sheet.h"
#include "contacts/contact_label.h"
#include "contacts/contact_progress.h"
#include "contacts/contact_screen_services.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace kavo {
namespace {

// A line glyph of the design as a field's action icon, in the theme's muted ink.
QIcon glyphIcon(const QWidget* context, VeradGlyph glyph)
{
    // 40 pixels at a ratio of 2 make an icon of 20 by 20 logical units, the size the glyph is
    // painted at below.
    QPixmap pixmap(QSize(40, 40));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVeradGlyph(painter, glyph, QSizeF(20, 20), VeradThemeScope::of(context).tokens.inkMuted, 2);
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Builds the form once, with texts in the language the state has at that moment. The embedded form
// leaves out the margins, the title and the hint, and its button says "confirm" instead of "save".
ContactNoteSheet::ContactNoteSheet(AppState& state, Contact contact, bool embedded, QWidget* parent)
    : QWidget(parent), state_(state), contact_(std::move(contact)), embedded_(embedded)
{
    setObjectName(QStringLiteral("contact-note-sheet"));
    const LocalText t = state.t();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(embedded ? 0 : 20, embedded ? 0 : 8, embedded ? 0 : 20, embedded ? 0 : 20);
    column->setSpacing(0);
    if (!embedded) {
        column->addWidget(new ContactLabel(t.call(QStringLiteral("contactNote")), VeradTextRole::titleLarge, contactInk, this));
        column->addSpacing(8);
        auto* hint = new ContactLabel(t.call(QStringLiteral("contactNoteHint")), VeradTextRole::bodyMedium, contactMuted, this);
        hint->setObjectName(QStringLiteral("contact-note-hint"));
        column->addWidget(hint);
    }
    column->addSpacing(12);
    note_ = new VeradTextField(t.call(QStringLiteral("contactNoteLabel")), this);
    note_->setObjectName(QStringLiteral("contact-note-input"));
    note_->setAccessibleName(t.call(QStringLiteral("contactNoteLabel")));
    // QLineEdit applies the limit to texts set by code too: a stored note of 45 characters shows
    // its first 40, and submitting then saves those 40.
    note_->setMaxLength(kNoteLimit);
    note_->setText(contact_.note);
    note_->addAction(new QAction(glyphIcon(this, VeradGlyph::edit), QString(), note_), QLineEdit::LeadingPosition);
    auto* clear = new QAction(glyphIcon(this, VeradGlyph::close), t.call(QStringLiteral("cancel")), note_);
    clear->setObjectName(QStringLiteral("contact-note-clear"));
    clear->setToolTip(t.call(QStringLiteral("cancel")));
    note_->addAction(clear, QLineEdit::TrailingPosition);
    // Empties the field and nothing more; the stored note changes when the form is submitted.
    connect(clear, &QAction::triggered, note_, [this] { note_->clear(); });
    connect(note_, &QLineEdit::returnPressed, this, [this] { submit(); });
    column->addWidget(note_);
    column->addSpacing(10);
    save_ = new QPushButton(t.call(embedded ? QStringLiteral("confirm") : QStringLiteral("save")), this);
    VeradStyle::applyTo(save_);
    save_->setObjectName(QStringLiteral("contact-note-save"));
    save_->setDefault(true);
    save_->setAutoDefault(false);
    // The ring is a child of the button but sits in no layout, so refresh has to centre it by
    // hand.
    progress_ = new ContactProgress(18, 2, save_, 0xFFFFFFFF);
    progress_->hide();
    column->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    refresh();
}

// Both the button and the return key end here. The check of saving_ keeps a second trigger from
// starting another save while one is running. An empty note is submitted like any other.
void ContactNoteSheet::submit()
{
    if (saving_) return;
    // Whatever widget has the focus loses it, not just the note field, before refresh disables the
    // inputs.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    saving_ = true;
    refresh();
    fireAndForget(runSubmit(QPointer<ContactNoteSheet>(this)), "the contact note");
}

// Static and working on a guarded pointer, because the form can be deleted while the save is
// awaited: after the co_await, self must be tested before each use. On entry it is used untested,
// which holds because submit passes the form itself and a QCoro task starts running at once.
QCoro::Task<void> ContactNoteSheet::runSubmit(QPointer<ContactNoteSheet> self)
{
    // Taken out of the form up front, so that the feedback after the await does not need the form
    // to be alive.
    AppState& state = self->state_;
    std::exception_ptr failure;
    try {
        auto saving = setContactNote(state, self->contact_, self->note_->text());
        co_await std::move(saving);
    } catch (...) {
        // Kept beyond the handler, since the snack bar below turns it into its text.
        failure = std::current_exception();
    }
    if (!failure) {
        KavoFeedback::success(state.devices());
        // The form goes away: saving stays set.
        if (self && self->onSaved) self->onSaved();
        co_return;
    }
    KavoFeedback::error(state.devices());
    if (!self) co_return;
    // Unlocks the form with the typed note still in it, so the user can submit again.
    self->saving_ = false;
    self->refresh();
    fireAndForget(showVeradSnackBar(self, state.t().error(failure), QString(), state.clock()), "the note's failure");
}

void ContactNoteSheet::refresh()
{
    note_->setEnabled(!saving_);
    save_->setEnabled(!saving_);
    const LocalText t = state_.t();
    const QString label = t.call(embedded_ ? QStringLiteral("confirm") : QStringLiteral("save"));
    // The button's text gives way to the ring, while the accessible name keeps the label for
    // screen readers.
    save_->setText(saving_ ? QString() : label);
    save_->setAccessibleName(label);
    // A button 200 wide with the ring of 18 puts it at x = 91. This is worked out on every
    // refresh, because the button has not been laid out yet when the constructor calls it.
    progress_->move((save_->width() - progress_->width()) / 2, (save_->height() - progress_->height()) / 2);
    progress_->setVisible(saving_);
}

void showContactNoteSheet(QWidget* context, AppState& state, const Contact& contact)
{
    auto* form = new ContactNoteSheet(state, contact, false);
    auto* sheet = new ContactBottomSheet(form, QStringLiteral("contact-note-bottom-sheet"));
    const QPointer<ContactBottomSheet> frame(sheet);
    // The sheet is built around the form, so the callback can be set only now. It holds the sheet
    // through a guarded pointer because the save may finish after the sheet has gone.
    form->onSaved = [frame] {
        if (frame) frame->dismiss();
    };
    fireAndForget(VeradOverlayHost::of(context)->open(sheet), "the contact note sheet");
}

} // namespace kavo
