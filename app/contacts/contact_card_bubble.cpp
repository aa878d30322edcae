// The contact card bubble.
#include "contacts/contact_card_bubble.h"

#include "base/async.h"
#include "contacts/add_contact_sheet.h"
#include "contacts/contact_card_label.h"
#include "contacts/contact_label.h"
#include "contacts/contact_layout.h"
#include "contacts/contact_preview_parts.h"
#include "contacts/contact_screen_services.h"
#include "net/api_path.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace kavo {
namespace {

// Draws a contact card as a tappable column whose content depends on the account preview, the
// session and the width it gets. The constructor shows the placeholder look at once and starts
// load, which fetches the preview and calls rebuild at its start and end; a new session token
// starts load again, and a new width only rebuilds. A generation counter lets the latest load
// alone write its result, and a tap or key press opens the add-contact sheet whether or not the
// preview came.
constexpr int kMaxWidth = 280;
constexpr int kThumb = 94;

} // namespace

ContactCardBubble::ContactCardBubble(AppState& state, ContactCardLink card, QWidget* parent)
    : QWidget(parent), state_(state), card_(std::move(card))
{
    setObjectName(QStringLiteral("contact-card-bubble"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(contactCardLabel(state, QStringLiteral("open")));
    state.whenChanged(StateSlice::session, this, [this] { sessionChanged(); });
    rebuild();
    fireAndForget(load(QPointer<ContactCardBubble>(this)), "the contact card's preview");
}

// Two thirds of the window at most, between 120 and 280: a window 360 wide gives 237, one of 150
// gives 120, one of 800 gives 280. A bubble that is its own window measures the screen instead,
// since its own width would feed back into the result.
int ContactCardBubble::columnWidth() const
{
    const QWidget* top = window();
    const int screenWidth = top && top != this ? top->width() : (screen() ? screen()->size().width() : 480);
    return std::max(120, std::min(kMaxWidth, int(screenWidth * 0.66)));
}

QSize ContactCardBubble::sizeHint() const
{
    const int w = columnWidth();
    return {w, column_->hasHeightForWidth() ? column_->heightForWidth(w) : column_->sizeHint().height()};
}

// The comparison with builtWidth_ keeps a resize that does not change the width, such as the
// height change a rebuild itself causes, from building the card again.
void ContactCardBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() != builtWidth_ && width() > 0) rebuild();
}

void ContactCardBubble::open()
{
    fireAndForget(showAddContactSheet(this, state_, card_.id), "the card's add-contact sheet");
}

void ContactCardBubble::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the bubble before release does not open the sheet.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ContactCardBubble::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Session changes that keep the token leave the preview as it is; without this test each of them
// would fetch it again.
void ContactCardBubble::sessionChanged()
{
    if (state_.session().token == token_) return;
    fireAndForget(load(QPointer<ContactCardBubble>(this)), "the contact card's preview");
}

// Static with a guarded pointer because the bubble can be destroyed while the request is out.
// After a wait, self is tested before use, and the state is reached through the local reference.
QCoro::Task<void> ContactCardBubble::load(QPointer<ContactCardBubble> self)
{
    AppState& state = self->state_;
    // A later load raises the number further, so this one can tell after its wait that it has been
    // replaced.
    const std::uint64_t generation = ++self->generation_;
    const std::optional<QString> token = state.session().token;
    // Recorded before the first wait, so that sessionChanged compares against the token this
    // request was made for.
    self->token_ = token;
    self->loading_ = true;
    self->preview_.reset();
    self->rebuild();
    const QString id = self->card_.id;
    std::optional<ContactPreview> preview;
    try {
        // The user's own card is read from the showcase path when the services exist; other
        // accounts, and the own one without services, go through the preview by id.
        const bool own = state.session().user && state.session().user->id == id;
        ContactScreenServices* services = ContactScreenServices::of(state);
        Json answer;
        if (own && services) {
            auto getting = services->get(apiPath({u"showcase", u"users", id}));
            answer = co_await std::move(getting);
        } else {
            auto asking = previewContactById(state, id);
            answer = co_await std::move(asking);
        }
        ContactPreview read = ContactPreview::fromJson(answer);
        // The answer counts only if the session is still the one that asked and the profile is the
        // card's account; otherwise the placeholder stays.
        if (state.session().token == token && read.profile.id == id) preview = std::move(read);
    } catch (const std::exception&) {
        // Any failure shows the placeholder look; tapping still opens the sheet, which reports it.
    }
    // A replaced load leaves without touching loading_ or emitting loaded, as both now belong to
    // the newer one.
    if (!self || self->generation_ != generation) co_return;
    self->preview_ = std::move(preview);
    self->loading_ = false;
    self->rebuild();
    emit self->loaded();
}

// Builds the whole column anew from preview_, card_ and the current width, so callers change those
// first and then call it.
void ContactCardBubble::rebuild()
{
    clearContactLayout(column_);
    // The bubble frame may give less than the card asks for: the card then fits the room it got.
    const int width = builtWidth_ = std::min(columnWidth(), this->width() > 0 ? this->width() : columnWidth());
    setMaximumWidth(columnWidth());
    auto* cover = new ContactCoverBand(preview_ ? preview_->coverImage : nullptr, 6, this);
    // The cover keeps a ratio of 2.8 to 1: a card 280 wide gets a cover 100 high.
    cover->setFixedHeight(int(width / 2.8));
    column_->addWidget(cover);
    column_->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const QRgb ink = VeradThemeScope::of(this).tokens.ink;
    if (preview_) {
        const Contact& p = preview_->profile;
        row->addWidget(new UserAvatar(p.name(), 38, kContactAvatarFallback, p.avatarPreset, p.avatarImage, this));
    } else {
        row->addWidget(new VeradGlyphIcon(VeradGlyph::person, 38, ink, this));
    }
    auto* title = new ContactLabel(preview_ ? preview_->profile.name() : contactCardLabel(state_, QStringLiteral("card")),
                                   VeradTextRole::titleSmall, contactInk, this, 700);
    title->setObjectName(QStringLiteral("contact-card-title"));
    title->setMaxLines(2);
    row->addWidget(title, 1);
    column_->addLayout(row);

    if (preview_ && !preview_->profile.profileSignature.isEmpty()) {
        column_->addSpacing(8);
        auto* signature = new ContactLabel(preview_->profile.profileSignature, VeradTextRole::bodySmall, contactInk, this);
        signature->setObjectName(QStringLiteral("contact-card-signature"));
        signature->setMaxLines(3);
        column_->addWidget(signature);
    }
    if (preview_ && !preview_->items.empty()) {
        column_->addSpacing(10);
        auto* thumbs = new QHBoxLayout;
        thumbs->setSpacing(6);
        // The 12 is the two gaps of 6 between three thumbnails. At 280 wide the side is 268 / 3 =
        // 89, and three of them with the gaps take 279.
        const int side = std::min(kThumb, (width - 12) / 3);
        const std::size_t shown = std::min<std::size_t>(3, preview_->items.size());
        for (std::size_t i = 0; i < shown; ++i) thumbs->addWidget(new ShowcaseThumb(preview_->items[i], side, this));
        thumbs->addStretch(1);
        column_->addLayout(thumbs);
    }
    if (!card_.note.isEmpty()) {
        column_->addSpacing(10);
        auto* note = new ContactLabel(card_.note, VeradTextRole::bodyMedium, contactInk, this);
        note->setObjectName(QStringLiteral("contact-card-note"));
        column_->addWidget(note);
    }
    column_->addSpacing(8);
    auto* open = new ContactLabel(contactCardLabel(state_, QStringLiteral("open")), VeradTextRole::labelMedium, contactInk, this, 600);
    open->setObjectName(QStringLiteral("contact-card-open"));
    QFont small = open->font();
    small.setPixelSize(12);
    open->setFont(small);
    column_->addWidget(open);
    // Tells the parent layout that the size hint has changed, as the new content may be taller or
    // shorter.
    updateGeometry();
}

} // namespace kavo
