// The contact card page.
#include "contacts/contact_card_page.h"

#include "base/async.h"
#include "base/json.h"
#include "contacts/contact_card.h"
#include "contacts/contact_card_label.h"
#include "contacts/contact_label.h"
#include "contacts/contact_preview_parts.h"
#include "contacts/contact_screen_services.h"
#include "platform/share_sheet.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_page_header.h"
#include "verad/verad_style.h"
#include "verad/verad_text_area.h"
#include "verad/verad_switch.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace kavo {
namespace {

// Lets the user add a note to an account's card and send it to one contact or hand it to the share
// sheet, and lets the owner switch the card's public setting. User actions change a few fields,
// namely selected_, sending_, switching_, public_ and error_, and refresh then brings the controls
// in line with them. Network work runs in static coroutines that hold the page by a guarded
// pointer and test it after each wait. The page stays tied to the session token it was opened
// with, and actions stop once available() is false.
const QString kPublicCard = QStringLiteral("/showcase/public-card");
// Each row carries its contact's id, so a selection survives the list being filled again in
// another order.
constexpr int kIdRole = Qt::UserRole + 1;

// Only a JSON true counts: a missing member, the number 1 or the text "true" all read as off.
bool enabledIn(const Json& answer)
{
    const Json* enabled = jsonMember(answer, "enabled");
    return enabled && enabled->is_boolean() && enabled->get<bool>();
}

} // namespace

ContactCardSharePage::ContactCardSharePage(AppState& state, ContactCardSubject subject, QWidget* parent)
    : QWidget(parent), state_(state), subject_(std::move(subject)), token_(state.session().token)
{
    setObjectName(QStringLiteral("contact-card-page"));
    const LocalText t = state.t();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new VeradPageHeader(contactCardLabel(state, QStringLiteral("share")), {}, t.call(QStringLiteral("back")), this));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    VeradStyle::applyToScrollBars(scroll);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);

    auto* card = new QWidget(body);
    card->setObjectName(QStringLiteral("contact-card-preview"));
    card->setMaximumWidth(540);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);
    auto* cover = new ContactCoverBand(subject_.cover, 8, card);
    cover->setFixedHeight(150);
    cardColumn->addWidget(cover);
    auto* who = new QHBoxLayout;
    who->setSpacing(12);
    who->addWidget(new UserAvatar(subject_.displayName, 58, kContactAvatarFallback, subject_.avatarPreset, subject_.avatarImage, card));
    auto* name = new ContactLabel(subject_.displayName, VeradTextRole::titleLarge, contactInk, card);
    name->setObjectName(QStringLiteral("contact-card-page-name"));
    who->addWidget(name, 1);
    cardColumn->addLayout(who);
    if (!subject_.photos.empty()) {
        auto* thumbs = new QHBoxLayout;
        thumbs->setSpacing(8);
        // At most three photos are shown; the rest of the subject's photos do not appear here.
        const std::size_t shown = std::min<std::size_t>(3, subject_.photos.size());
        for (std::size_t i = 0; i < shown; ++i) thumbs->addWidget(new ShowcaseThumb(subject_.photos[i], 96, card));
        thumbs->addStretch(1);
        cardColumn->addLayout(thumbs);
    }
    column->addWidget(card, 0, Qt::AlignHCenter);

    note_ = new QPlainTextEdit(body);
    veradStyleTextEditor(note_);
    note_->setObjectName(QStringLiteral("contact-card-note-input"));
    note_->setPlaceholderText(contactCardLabel(state, QStringLiteral("note")));
    note_->setAccessibleName(contactCardLabel(state, QStringLiteral("note")));
    note_->setTabChangesFocus(true);
    // Room for three lines plus 20 for the editor's surroundings: a line spacing of 17 gives 71.
    note_->setFixedHeight(QFontMetrics(note_->font()).lineSpacing() * 3 + 20);
    column->addWidget(note_);
    counter_ = new ContactLabel(QString(), VeradTextRole::bodySmall, contactMuted, body);
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);
    connect(note_, &QPlainTextEdit::textChanged, this, [this] {
        // Counted in user-perceived characters; a paste past the limit is cut back.
        QString text = note_->toPlainText();
        if (text.size() > kNoteLimit) {
            // Setting the text raises textChanged again, and that inner call updates the counter,
            // which is why this one returns without doing so. The cursor is moved because setting
            // the text puts it back at the start.
            note_->setPlainText(text.left(kNoteLimit));
            note_->moveCursor(QTextCursor::End);
            return;
        }
        counter_->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kNoteLimit));
    });
    // The text has not changed yet, so the handler above has not run and the counter needs its
    // first value here.
    counter_->setText(QStringLiteral("0/%1").arg(kNoteLimit));

    // Decided once, when the page is built. For any other account switch_ stays null, and refresh
    // tests for that.
    if (owner()) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->addWidget(new ContactLabel(contactCardLabel(state, QStringLiteral("public")), VeradTextRole::titleSmall, contactInk, body));
        texts->addWidget(new ContactLabel(contactCardLabel(state, QStringLiteral("publicHint")), VeradTextRole::bodySmall, contactMuted, body));
        row->addLayout(texts, 1);
        switch_ = new VeradSwitch(false, body);
        switch_->setObjectName(QStringLiteral("contact-card-public"));
        switch_->setAccessibleName(contactCardLabel(state, QStringLiteral("public")));
        row->addWidget(switch_);
        column->addLayout(row);
        // The handler only asks for the change; the value shown is set by refresh from public_,
        // which holds what the server answered.
        connect(switch_, &VeradSwitch::changeRequested, this, [this](bool value) { setPublic(value); });
    } else {
        auto* hint = new ContactLabel(contactCardLabel(state, QStringLiteral("privateHint")), VeradTextRole::bodySmall, contactMuted, body);
        hint->setObjectName(QStringLiteral("contact-card-private-hint"));
        column->addWidget(hint);
    }

    column->addWidget(new ContactLabel(contactCardLabel(state, QStringLiteral("select")), VeradTextRole::titleSmall, contactInk, body));
    contacts_ = new QListWidget(body);
    contacts_->setObjectName(QStringLiteral("contact-card-contacts"));
    contacts_->setAccessibleName(contactCardLabel(state, QStringLiteral("select")));
    contacts_->setFrameShape(QFrame::NoFrame);
    // The rows' checks take the design system's check box.
    VeradStyle::applyTo(contacts_);
    VeradStyle::applyToScrollBars(contacts_);
    contacts_->setMinimumHeight(160);
    column->addWidget(contacts_);
    // A click anywhere on the row selects it, not just one on its check box.
    connect(contacts_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { select(item->data(kIdRole).toString()); });
    connect(contacts_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Space toggles the current row's check: that row becomes the selection.
        if (item->checkState() == Qt::Checked && selected_ != item->data(kIdRole).toString()) select(item->data(kIdRole).toString());
        else if (item->checkState() != Qt::Checked && selected_ == item->data(kIdRole).toString()) refresh();
    });

    errorLine_ = new ContactLabel(QString(), VeradTextRole::bodySmall, contactDanger, body);
    errorLine_->setObjectName(QStringLiteral("contact-card-error"));
    column->addWidget(errorLine_);
    send_ = new QPushButton(t.call(QStringLiteral("send")), body);
    send_->setObjectName(QStringLiteral("contact-card-send"));
    share_ = new QPushButton(v72Text(state, QStringLiteral("shareOutside")), body);
    share_->setObjectName(QStringLiteral("contact-card-share"));
    for (QPushButton* b : {send_, share_}) {
        VeradStyle::applyTo(b);
        b->setAutoDefault(false);
    }
    // One of two buttons is the default; autoDefault is off on both so that focus does not move
    // that role to the share button.
    send_->setDefault(true);
    column->addWidget(send_);
    column->addWidget(share_);
    column->addStretch(1);
    connect(send_, &QPushButton::clicked, this, [this] { send(); });
    connect(share_, &QPushButton::clicked, this, [this] { shareOutside(); });
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The lock slice is watched as well because available() depends on it, and contacts are listed
    // again so that added, removed or renamed ones show.
    state.whenChanged(StateSlice::contacts | StateSlice::session | StateSlice::lock, this, [this] {
        fillContacts();
        refresh();
    });
    fillContacts();
    refresh();
    // Started last, because the coroutine ends in refresh, which needs the widgets made above.
    // Nobody but the owner has a switch to fill.
    if (owner()) fireAndForget(loadPublic(QPointer<ContactCardSharePage>(this)), "the public card setting");
}

ContactCardSharePage::~ContactCardSharePage() = default;

// False when no user is signed in.
bool ContactCardSharePage::owner() const
{
    return state_.session().user && state_.session().user->id == subject_.accountId;
}

// True while the session is the one the page was opened in and the app is unlocked in the
// foreground. After signing in to another account the tokens differ, and the page no longer sends
// or changes anything.
bool ContactCardSharePage::available() const
{
    return state_.session().token == token_ && state_.lock().foreground && !state_.lock().locked();
}

// The subject's own account is left out, so a card is not offered to the person it introduces. A
// selected contact that has gone from the list stays in selected_, and send looks it up again.
void ContactCardSharePage::fillContacts()
{
    // Setting a row's data and check state raises itemChanged, whose handler would call select or
    // refresh in the middle of the filling.
    const QSignalBlocker quiet(contacts_);
    const int current = contacts_->currentRow();
    contacts_->clear();
    for (const Contact& contact : state_.contacts().contacts) {
        if (contact.id == subject_.accountId) continue;
        auto* item = new QListWidgetItem(displayContactName(state_, contact), contacts_);
        item->setData(kIdRole, contact.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(selected_ == contact.id ? Qt::Checked : Qt::Unchecked);
    }
    // The current row is restored by position, and only if the new list still reaches that far.
    if (current >= 0 && current < contacts_->count()) contacts_->setCurrentRow(current);
}

// Keeps exactly the chosen row checked, which makes the check boxes act like radio buttons.
// Choosing the same row again checks it again rather than clearing the choice.
void ContactCardSharePage::select(const QString& contactId)
{
    // The choice is frozen while a send is out, so the checked row stays the contact the card is
    // going to.
    if (sending_) return;
    selected_ = contactId;
    // Without the blocker each setCheckState would come back through itemChanged into this method.
    const QSignalBlocker quiet(contacts_);
    for (int i = 0; i < contacts_->count(); ++i) {
        QListWidgetItem* item = contacts_->item(i);
        item->setCheckState(item->data(kIdRole).toString() == contactId ? Qt::Checked : Qt::Unchecked);
    }
    refresh();
}

// Reads the public setting once for the owner. A failure is kept and turned into the error line
// after the wait, when the page is known to exist; public_ then stays unset and the switch
// disabled.
QCoro::Task<void> ContactCardSharePage::loadPublic(QPointer<ContactCardSharePage> self)
{
    ContactScreenServices* services = ContactScreenServices::of(self->state_);
    std::exception_ptr failure;
    Json answer;
    try {
        if (!services) throw StateError("Contacts are unavailable");
        auto getting = services->get(kPublicCard);
        answer = co_await std::move(getting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->available()) co_return;
    if (failure) self->error_ = self->state_.t().error(failure);
    else self->public_ = enabledIn(answer);
    self->refresh();
}

// Ignored until the present setting is known and while another change is running, so two requests
// cannot overtake each other.
void ContactCardSharePage::setPublic(bool value)
{
    if (!owner() || !available() || switching_ || !public_) return;
    fireAndForget(runSetPublic(QPointer<ContactCardSharePage>(this), value), "the public card switch");
}

QCoro::Task<void> ContactCardSharePage::runSetPublic(QPointer<ContactCardSharePage> self, bool value)
{
    AppState& state = self->state_;
    // Making the card public asks first; turning it off goes straight to the request.
    if (value) {
        const LocalText t = state.t();
        VeradConfirmOptions options;
        options.key = QStringLiteral("contact-card-public-confirm");
        auto asking = showVeradConfirmDialog(self, contactCardLabel(state, QStringLiteral("public")),
                                             contactCardLabel(state, QStringLiteral("publicHint")), t.call(QStringLiteral("cancel")),
                                             t.call(QStringLiteral("confirm")), options);
        const bool yes = co_await std::move(asking);
        if (!self) co_return;
        if (!yes || !self->available()) {
            // Nothing was sent, so refresh puts the switch back to the value in public_.
            self->refresh();
            co_return;
        }
    }
    self->switching_ = true;
    self->error_.reset();
    self->refresh();
    std::exception_ptr failure;
    Json answer;
    try {
        ContactScreenServices* services = ContactScreenServices::of(state);
        if (!services) throw StateError("Contacts are unavailable");
        Json body = Json::object();
        body["enabled"] = value;
        // Follows the switch: true when the user has just confirmed making the card public, false
        // when turning it off.
        body["confirm_public_media"] = value;
        auto posting = services->post(kPublicCard, body);
        answer = co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (self->available()) {
        // The new setting is taken from the answer, not from the value asked for. On failure
        // public_ keeps its old value, and the refresh below returns the switch to it.
        if (failure) self->error_ = state.t().error(failure);
        else self->public_ = enabledIn(answer);
    }
    // Cleared even when the result was dropped because the page is unavailable; otherwise the
    // switch would stay disabled after unlocking.
    self->switching_ = false;
    self->refresh();
}

// The selected contact is looked up again because it may have left the contacts since it was
// chosen. If it is not found, nothing happens.
void ContactCardSharePage::send()
{
    if (sending_ || !available() || !selected_) return;
    for (const Contact& contact : state_.contacts().contacts)
        if (contact.id == *selected_ && contact.id != subject_.accountId) {
            fireAndForget(runSend(QPointer<ContactCardSharePage>(this)), "the contact card's send");
            return;
        }
}

// Relies on send for its checks: selected_ must be set and name a listed contact. The contact is
// copied, since the list may change while the message is going out.
QCoro::Task<void> ContactCardSharePage::runSend(QPointer<ContactCardSharePage> self)
{
    AppState& state = self->state_;
    Contact target;
    for (const Contact& contact : state.contacts().contacts)
        if (contact.id == *self->selected_) target = contact;
    // Set before the first wait, so a second click on send or share finds it and returns.
    self->sending_ = true;
    self->error_.reset();
    self->refresh();
    std::exception_ptr failure;
    try {
        // Built inside the try so that an id the card link does not accept ends up in the error
        // line like a failed send.
        const QString text = contactCardText(self->subject_.accountId, self->note_->toPlainText());
        ContactScreenServices* services = ContactScreenServices::of(state);
        if (!services || !services->ports().sendText) throw StateError("Sending is unavailable");
        auto sending = services->ports().sendText(target, text, state.onboarding().readOnceEnabled);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Cleared before the availability test, so a page that was locked meanwhile can send again
    // once unlocked.
    self->sending_ = false;
    if (self->available()) {
        if (failure) {
            self->error_ = state.t().error(failure);
        } else if (self->onSent) {
            // The callback may destroy the page, so the coroutine ends here without touching self
            // again.
            self->onSent();
            co_return;
        }
    }
    self->refresh();
}

// Needs no chosen contact, as the share sheet picks the receiver; it only waits for a running send
// to finish.
void ContactCardSharePage::shareOutside()
{
    if (sending_ || !available()) return;
    QString text;
    try {
        text = contactCardText(subject_.accountId, note_->toPlainText());
    } catch (const ArgumentError&) {
        // An account outside the card pattern has no card to share.
        return;
    }
    // The anchor is the page's rectangle in screen coordinates, or a single pixel at the origin
    // while the page has no size.
    const QRect anchor = width() > 0 && height() > 0 ? QRect(mapToGlobal(QPoint(0, 0)), size()) : QRect(0, 0, 1, 1);
    std::shared_ptr<ShareSheet> sheet;
    // A share sheet from the screen services goes first; the device's own is used when there is
    // none.
    if (ContactScreenServices* services = ContactScreenServices::of(state_)) sheet = services->shareSheet();
    if (!sheet) sheet = state_.devices().shareSheet;
    fireAndForget(sheet->shareText(window(), anchor, text), "the card's share sheet");
}

// Called after each change of the fields it reads. The send and share buttons do not follow
// available(); their handlers test it when clicked.
void ContactCardSharePage::refresh()
{
    const bool ok = available();
    if (switch_) {
        // An unknown setting shows as off, and the next line keeps the switch disabled until the
        // setting is known.
        switch_->setValue(public_.value_or(false));
        switch_->setEnabled(public_.has_value() && !switching_ && ok);
    }
    contacts_->setEnabled(!sending_);
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
    send_->setEnabled(selected_.has_value() && !sending_);
    share_->setEnabled(!sending_);
}

} // namespace kavo
