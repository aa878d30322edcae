/*
 * Lists people to pick from and hands the pick back through a coroutine. searchSocialMember opens
 * a SearchOverlay and waits; the SocialMemberSearch inside emits chosen or closed, and the overlay
 * dismisses itself with the person as JSON text or with nothing. Typing, submitting, a change in
 * the controller and a finished request all lead to refresh, which rebuilds the rows from the
 * stored state. For a space, askMembers fills that state and showMembers draws it, and a
 * generation number lets only the newest request write its answer.
 */
#include "social/social_member_search.h"

#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "net/api_path.h"
#include "social/social_controller.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo {
namespace {

// One person: avatar and shown name; pressed by a click, Enter or Space.
class PersonRow final : public VeradPaintedButton {
public:
    PersonRow(const QString& id, const QString& name, UserAvatar* avatar, QWidget* parent) : VeradPaintedButton(parent, 0.98)
    {
        setObjectName(QStringLiteral("social-member-") + id);
        setAccessibleName(name);
        setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(12);
        // Both callers create the avatar without a parent; from here the row owns it and deletes
        // it with itself.
        avatar->setParent(this);
        row->addWidget(avatar);
        auto* label = new QLabel(name, this);
        label->setFont(veradPlainFont(15, 500));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(VeradThemeScope::tokensOf(parent).ink));
        label->setPalette(palette);
        row->addWidget(label, 1);
    }
    [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintButton(QPainter& painter) override
    {
        QPainterPath shape;
        // The shape stops 1 pixel short of the top and bottom edges. With the list's spacing of 2,
        // the shapes of two neighbouring rows stay 4 pixels apart (1 + 2 + 1).
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 14, 14);
        if (underMouse() || isDown())
            painter.fillPath(shape, QColor::fromRgba(VeradThemeScope::tokensOf(this).fillSubtle));
        paintFocusRing(painter, shape);
    }
};

// The search over the whole window, on the canvas (painted as its veil).
class SearchOverlay final : public VeradOverlay {
public:
    SearchOverlay(SocialController& social, std::optional<QString> spaceId)
        : VeradOverlay(Options{true, true, false})
    {
        setObjectName(QStringLiteral("social-member-search"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        search = new SocialMemberSearch(social, std::move(spaceId), this);
        layout->addWidget(search);
        // The result of an overlay travels as a QVariant, so the person is written out as JSON
        // text; searchSocialMember parses it back.
        connect(search, &SocialMemberSearch::chosen, this,
                [this](const Json& person) { dismiss(QVariant(dumpJsonText(person))); });
        connect(search, &SocialMemberSearch::closed, this, [this] { dismiss(); });
    }
    SocialMemberSearch* search = nullptr;

protected:
    void paintVeil(QPainter& painter) override
    {
        painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

} // namespace

SocialMemberSearch::SocialMemberSearch(SocialController& social, std::optional<QString> spaceId, QWidget* parent)
    : QWidget(parent), social_(social), spaceId_(std::move(spaceId))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(8);
    auto* back = new VeradCircleButton(VeradGlyph::back, social.text(QStringLiteral("close")),
                                       VeradCircleButton::Kind::quiet, this);
    back->setObjectName(QStringLiteral("social-member-search-back"));
    back->setToolTip(back->accessibleName());
    connect(back, &QAbstractButton::clicked, this, [this] { emit closed(); });
    query_ = new VeradTextField(social.text(QStringLiteral("search")), this);
    query_->setObjectName(QStringLiteral("social-member-search-query"));
    query_->setAccessibleName(social.text(QStringLiteral("search")));
    auto* go = new VeradCircleButton(VeradGlyph::search, social.text(QStringLiteral("search")),
                                     VeradCircleButton::Kind::quiet, this);
    go->setObjectName(QStringLiteral("social-member-search-go"));
    go->setToolTip(go->accessibleName());
    connect(go, &QAbstractButton::clicked, this, [this] { submit(); });
    bar->addWidget(back);
    bar->addWidget(query_, 1);
    bar->addWidget(go);
    column->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    rows_ = new QWidget(scroll);
    list_ = new QVBoxLayout(rows_);
    list_->setContentsMargins(0, 0, 0, 16);
    list_->setSpacing(2);
    veradSetSeeThroughWidget(scroll, rows_);
    column->addWidget(scroll, 1);
    connect(query_, &QLineEdit::textChanged, this, [this] {
        // Editing shows the suggestions again (none for a space).
        results_ = false;
        refresh();
    });
    connect(query_, &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(&social_, &SocialController::changed, this, [this] { refresh(); });
    setTabOrder(back, query_);
    setTabOrder(query_, go);
    // The first drawing. An empty query matches every contact, so that list is filled at once; a
    // space shows nothing until a submit.
    refresh();
    query_->setFocus(Qt::OtherFocusReason);
}

// Takes the same path as typing, through textChanged, so results_ is cleared and the list redrawn.
// QLineEdit sends no signal when the text is unchanged. For a space, submit must follow before
// members appear.
void SocialMemberSearch::setQuery(const QString& query) { query_->setText(query); }

QStringList SocialMemberSearch::shownIds() const { return shown_; }

void SocialMemberSearch::submit()
{
    results_ = true;
    refresh();
}

// takeAt passes the item to the caller, and an item does not own its widget, so both are deleted
// here; the stretch has no widget, and deleting null does nothing. The widgets go at once, not on
// a later turn, so refresh must not run inside a signal sent by one of them.
void SocialMemberSearch::clearRows()
{
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    shown_.clear();
}

void SocialMemberSearch::refresh()
{
    clearRows();
    // While the content may not be shown the list and shown_ stay empty, but members_ is kept: a
    // later refresh draws it again without a new request.
    if (social_.contentVisible()) {
        if (spaceId_)
            showMembers();
        else
            showContacts();
    }
    // Takes up the spare height so that a few rows stay at the top. It is an item of the layout
    // like the rows, so clearRows removes it and it has to be added each time.
    list_->addStretch(1);
}

void SocialMemberSearch::showContacts()
{
    const AppState& state = social_.appState();
    // Both sides are lowercased and the query is trimmed: "  AN " becomes "an" and finds "Hannah".
    // A query of spaces only becomes empty, which every name contains.
    const QString wanted = query_->text().trimmed().toLower();
    // Each row is placed in the focus chain right after the one before it, beginning at the query
    // field, so Tab walks the rows from top to bottom.
    QWidget* previous = query_;
    for (const Contact& contact : state.contacts().contacts) {
        const QString name = displayContactName(state, contact);
        if (!name.toLower().contains(wanted))
            continue;
        auto* avatar = new UserAvatar(contact.username, 40, kAvatarIconColor, contact.avatarPreset, contact.avatarImage);
        auto* row = new PersonRow(contact.id, name, avatar, rows_);
        // The id is copied into the handler because the contact is only a reference into the
        // state's list, which may have changed by the time of the click.
        connect(row, &QAbstractButton::clicked, this, [this, id = contact.id] { emit chosen(Json{{"id", id}}); });
        list_->addWidget(row);
        setTabOrder(previous, row);
        previous = row;
        shown_ << contact.id;
    }
}

void SocialMemberSearch::showMembers()
{
    if (!results_)
        return;
    const QString query = query_->text().trimmed();
    // Refresh comes here for many reasons, so only a changed text may start a request. Submitting
    // "an", typing "ann", going back to "an" and submitting again draws the stored answer without
    // asking. lastQuery_ starts without a value, which differs from an empty string too, so a
    // first empty query is also asked.
    if (lastQuery_ != query) {
        lastQuery_ = query;
        // A QCoro task runs at once up to its first suspension, so pending_ and failed_ already
        // describe this request when they are tested below. The dropped task does not stop the
        // coroutine, which finishes by itself.
        askMembers(query);
    }
    if (pending_) {
        auto* spinner = new DelayedSpinner(social_.appState().clock(), rows_);
        spinner->setObjectName(QStringLiteral("social-member-search-spinner"));
        list_->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    // A failure stays on screen when the same text is submitted again, since lastQuery_ still
    // matches; only the retry or another query asks anew.
    if (failed_) {
        auto* empty = new SocialEmpty(social_, social_.text(QStringLiteral("retry")), [this] {
            // On the next turn: the redraw deletes the placeholder whose button is pressed now. Forgetting
            // the last query makes the same text ask again.
            QMetaObject::invokeMethod(this, [this] {
                lastQuery_.reset();
                submit();
            }, Qt::QueuedConnection);
        }, rows_);
        // The search's retry keeps the key it had before it showed the shared placeholder.
        if (auto* retry = empty->findChild<QWidget*>(QStringLiteral("social-empty-retry")))
            retry->setObjectName(QStringLiteral("social-member-search-retry"));
        list_->addWidget(empty);
        return;
    }
    QWidget* previous = query_;
    for (const Json& member : members_) {
        const QString id = socialIdText(member.value("id", Json()));
        const QString shownName = jsonString(member.value("display_name", Json())).value_or(QString());
        // A display name that is missing or empty gives way to the username.
        const QString title = !shownName.isEmpty() ? shownName : jsonString(member.value("username", Json())).value_or(QString());
        const int preset = int(jsonInt64(member.value("avatar_preset", Json())).value_or(0));
        auto* row = new PersonRow(id, title, new UserAvatar(shownName, 40, kAvatarIconColor, preset), rows_);
        // The whole member is copied, because askMembers clears members_ while the handler may
        // still be connected.
        connect(row, &QAbstractButton::clicked, this, [this, member] { emit chosen(member); });
        list_->addWidget(row);
        setTabOrder(previous, row);
        previous = row;
        shown_ << id;
    }
}

// Asks the server for the members matching the query and stores the outcome. If "a" was sent as
// generation 1 and "ab" as generation 2, an answer to "a" arriving late finds 2 in generation_ and
// is dropped, leaving pending_ set for the request still under way. The query is taken by value
// because the caller's string is gone after the first suspension.
QCoro::Task<void> SocialMemberSearch::askMembers(QString query)
{
    const std::uint64_t generation = ++generation_;
    pending_ = true;
    failed_ = false;
    members_.clear();
    // The page can be closed and deleted during the wait, so after the co_await no member may be
    // touched before this pointer is tested.
    QPointer<SocialMemberSearch> self(this);
    SocialController& social = social_;
    std::vector<Json> people;
    // People and failure are gathered in locals, so an outdated request cannot overwrite the state
    // of a newer one.
    bool failed = false;
    try {
        const QString path = apiPath({u"social", u"spaces", *spaceId_, u"people"});
        auto asking = social.get(path, QueryParameters{{QStringLiteral("q"), query}});
        const Json answer = co_await std::move(asking);
        people = socialItems(answer.value("people", Json()));
    } catch (...) {
        failed = true;
    }
    // The pointer must be tested first: generation_ is itself a member of the widget that may be
    // gone.
    if (!self || generation_ != generation)
        co_return;
    pending_ = false;
    failed_ = failed;
    members_ = std::move(people);
    // Drawn on the next turn: a request refused at once must not redraw inside the drawing that asked.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

QCoro::Task<std::optional<Json>> searchSocialMember(QWidget* context, SocialController& social,
                                                    std::optional<QString> spaceId)
{
    auto* overlay = new SearchOverlay(social, std::move(spaceId));
    auto shown = VeradOverlayHost::of(context)->open(overlay);
    const VeradOverlay::Result answer = co_await std::move(shown);
    // A page closed without a choice carries no value, which becomes none here; otherwise the
    // value is the text written by the overlay's chosen handler.
    if (!answer)
        co_return std::nullopt;
    co_return std::optional<Json>(parseJson(answer->toString()));
}

} // namespace kavo
