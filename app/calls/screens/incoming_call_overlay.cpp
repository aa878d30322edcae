// The incoming-call banner.
#include "calls/screens/incoming_call_overlay.h"

#include "base/async.h"
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/screens/call_control.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo {

namespace {

// Shows an incoming call as a rounded banner along the parent's top edge, with buttons to decline
// and accept. A changed call or a new size runs rebuild, which asks the integration for the
// controller, fills in the caller and places the children. paintEvent then draws the surface and
// fits the texts between those children, so it relies on the positions rebuild has set. Declining
// goes straight to the controller, while accepting is left to the function passed in.
constexpr int bannerHeight = 72;
constexpr int sideGap = 12;
constexpr int kBannerTopGap = 8;
constexpr QRgb acceptGreen = 0xFF2FB36B;

} // namespace

IncomingCallOverlay::IncomingCallOverlay(CallIntegration& calls, std::function<void()> accept, QWidget* parent)
    : QWidget(parent), calls_(&calls), accept_(std::move(accept))
{
    setObjectName(QStringLiteral("incoming-call-overlay"));
    const LocalText texts = calls.state().t();
    avatar_ = new UserAvatar(QString(), 46, kAvatarIconColor, {}, {}, this);
    reject_ = new CallControl(calls.state().devices(), VeradGlyph::phone, texts.call(QStringLiteral("rejectCall")), [this] {
        KavoFeedback::warning(calls_->state().devices());
        if (KavoCallController* c = controller()) fireAndForget(c->rejectIncoming(), "the declined call");
    }, false, true, 44, this);
    reject_->setObjectName(QStringLiteral("incoming-call-reject"));
    acceptButton_ = new CallControl(calls.state().devices(), VeradGlyph::phone, texts.call(QStringLiteral("acceptCall")), [this] {
        KavoFeedback::success(calls_->state().devices());
        if (accept_) accept_();
    }, false, false, 44, this);
    acceptButton_->setObjectName(QStringLiteral("incoming-call-accept"));
    setTabOrder(reject_, acceptButton_);
    connect(&calls, &CallIntegration::callChanged, this, &IncomingCallOverlay::rebuild);
    // 72 + 8 + 8 = 88 px high: a gap above the banner and room below it for the shadow. The
    // parent's width is taken once, at construction.
    if (parent) setGeometry(0, 0, parent->width(), bannerHeight + kBannerTopGap + 8);
    rebuild();
}

// Asked anew at each use, so no stored pointer can go stale. Null means that the integration is
// gone or gives no controller, and the callers check for it.
KavoCallController* IncomingCallOverlay::controller() const
{
    return calls_ ? calls_->existingCalls() : nullptr;
}

QString IncomingCallOverlay::captionText() const
{
    const KavoCallController* c = controller();
    if (!calls_) return {};
    return calls_->state().t().call(c && c->video() ? QStringLiteral("incomingVideoCall") : QStringLiteral("incomingVoiceCall"));
}

// A missing peer and a peer without a name both give the same neutral text, so the name line is
// not left blank.
QString IncomingCallOverlay::callerName() const
{
    const KavoCallController* c = controller();
    if (c && c->peer() && !c->peer()->displayName.isEmpty()) return c->peer()->displayName;
    return calls_ ? calls_->state().t().call(QStringLiteral("protected")) : QString();
}

// Shared by rebuild and paintEvent, so that the children and the painted surface agree. A 360 px
// wide overlay gives a banner 336 px wide, starting at 12.
QRect IncomingCallOverlay::banner() const
{
    return QRect(sideGap, kBannerTopGap, width() - 2 * sideGap, bannerHeight);
}

void IncomingCallOverlay::rebuild()
{
    const KavoCallController* c = controller();
    const bool shown = c && c->peer().has_value();
    // Hides the children but not the overlay itself; without a peer, paintEvent draws nothing
    // either.
    for (QWidget* child : std::initializer_list<QWidget*>{avatar_, reject_, acceptButton_}) child->setVisible(shown);
    if (c && c->peer()) avatar_->setAvatar(callerName(), c->peer()->avatarPreset, c->peer()->avatarImage);
    acceptButton_->setState(c && c->video() ? VeradGlyph::video : VeradGlyph::phone,
                          calls_ ? calls_->state().t().call(QStringLiteral("acceptCall")) : QString(), false, 44);
    // Starts from the button's present look and changes just the two colours, so its sizes stay as
    // setState left them.
    VeradRoundLook look = acceptButton_->look();
    look.fill = acceptGreen;
    look.glyphColor = 0xFFFFFFFF;
    acceptButton_->setLook(look);
    setAccessibleName(captionText() + QStringLiteral(": ") + callerName());
    const QRect area = banner();
    avatar_->move(area.left() + 14, area.top() + (area.height() - avatar_->height()) / 2);
    // Placed before the reject button, whose position is measured from this one's left edge.
    acceptButton_->move(area.right() - 10 - acceptButton_->width(), area.top() + (area.height() - acceptButton_->height()) / 2);
    reject_->move(acceptButton_->x() - 4 - reject_->width(), acceptButton_->y());
    update();
}

void IncomingCallOverlay::resizeEvent(QResizeEvent*)
{
    // No layout manages the children, so a new width means placing them again by hand.
    rebuild();
}

void IncomingCallOverlay::paintEvent(QPaintEvent*)
{
    const KavoCallController* c = controller();
    if (!c || !c->peer()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The banner's surface and its texts from the theme it is shown in.
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRect area = banner();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(area), 18, 18);
    // The shadow is the same shape 3 px lower. It is painted first, so the surface covers all but
    // its lower edge.
    painter.fillPath(shape.translated(0, 3), QColor(0, 0, 0, 40));
    painter.fillPath(shape, QColor::fromRgba(tokens.surfaceRaised));
    // The text column lies between the avatar and the reject button, and both lines are elided to
    // its width.
    const int textLeft = avatar_->x() + avatar_->width() + 12;
    const int textRight = reject_->x() - 8;
    QFont caption = font();
    caption.setPixelSize(12);
    painter.setFont(caption);
    painter.setPen(QColor::fromRgba(tokens.inkSecondary));
    const QFontMetrics captionMetrics(caption);
    painter.drawText(QRect(textLeft, area.top() + 16, textRight - textLeft, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     captionMetrics.elidedText(captionText(), Qt::ElideRight, textRight - textLeft));
    QFont name = font();
    name.setPixelSize(16);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(QColor::fromRgba(tokens.ink));
    const QFontMetrics nameMetrics(name);
    // The name starts 2 px under the caption, whose height comes from its font metrics, so a
    // taller font moves the name down instead of overlapping it.
    painter.drawText(QRect(textLeft, area.top() + 18 + captionMetrics.height(), textRight - textLeft, nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, nameMetrics.elidedText(callerName(), Qt::ElideRight, textRight - textLeft));
}

} // namespace kavo
