// The sender avatar of group messages.
#include "groups/screens/group_message_avatar.h"

#include "conversation/conversation_neighbours.h"
#include "model/profile_fields.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Picks the preset and picture for a message's sender, then builds a fixed-size button from two
// stacked children, the picture below and a focus ring above it. Both children let mouse events
// through, so a click lands on the button and opens the sender's showcase. The button paints
// nothing itself; its focus handlers make the children repaint, because the ring reads the
// button's focus only while painting.
struct AvatarLook {
    // None for a sender the group does not list (a former member, an archived group): the avatar's own choice
    // from the name, so such senders still look apart.
    std::optional<int> preset;
    std::optional<QString> image;
};

AvatarLook lookOf(const AppState& state, const QString& senderId, const Json* member)
{
    const std::optional<UserAccount>& own = state.session().user;
    // The own account is matched before the member object is looked at, so its picture wins even
    // when the group also lists the user. An empty sender id never matches.
    if (own && !senderId.isEmpty() && own->id == senderId) return {own->avatarPreset, own->avatarImage};
    AvatarLook look;
    if (!member) return look;
    // A listed member without avatar_preset gets preset 0; only an unlisted sender leaves the
    // preset empty.
    look.preset = 0;
    if (const Json* preset = jsonMember(*member, "avatar_preset")) look.preset = normalizeAvatarPreset(*preset);
    // Text made of blanks counts as no picture, and outer blanks are cut from the rest.
    if (const Json* image = jsonMember(*member, "avatar_image"))
        if (std::optional<QString> text = jsonString(*image); text && !text->trimmed().isEmpty()) look.image = text->trimmed();
    return look;
}

// The focus ring over the picture (the picture would cover a ring the button painted itself).
class AvatarRing final : public QWidget {
public:
    explicit AvatarRing(QWidget* button) : QWidget(button)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!veradShowsFocusRing(parentWidget())) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the ring's width, so that a stroke centred on the path stays inside the widget
        // instead of being clipped at its edge.
        const double inset = kVeradFocusRingWidth / 2;
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
        veradPaintFocusRing(painter, ring, VeradThemeScope::tokensOf(this));
    }
};

} // namespace

GroupMessageAvatar::GroupMessageAvatar(AppState& state, QString senderId, QString name, const Json* member, QWidget* parent)
    : QAbstractButton(parent), state_(state), senderId_(std::move(senderId))
{
    const AvatarLook look = lookOf(state, senderId_, member);
    avatar_ = new UserAvatar(name, size, kAvatarIconColor, look.preset, look.image, this);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_->setGeometry(0, 0, int(size), int(size));
    // Created after the avatar, because later siblings are stacked on top.
    auto* ring = new AvatarRing(this);
    ring->setGeometry(0, 0, int(size), int(size));
    setFixedSize(int(size), int(size));
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { openShowcase(); });
}

QSize GroupMessageAvatar::sizeHint() const
{
    return {int(size), int(size)};
}

void GroupMessageAvatar::paintEvent(QPaintEvent*)
{
    // The picture and the ring are children of their own.
}

void GroupMessageAvatar::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->update();
}

void GroupMessageAvatar::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->update();
}

void GroupMessageAvatar::openShowcase()
{
    const auto& open = conversationNeighbours(state_).openShowcase;
    // Without a registered showcase, with an empty sender id or while the state is locked, a click
    // does nothing.
    if (!open || senderId_.isEmpty() || state_.locked()) return;
    open(state_, this, senderId_);
}

} // namespace kavo
