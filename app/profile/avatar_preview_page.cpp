// The avatar is decoded at its shown size, zoom included, so a zoomed picture stays sharp.
#include "profile/avatar_preview_page.h"

#include "base/async.h"
#include "profile/user_avatar.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigator.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantMap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kavo {

AvatarPreviewPage::AvatarPreviewPage(const ScreenContext& context, QString name, std::optional<QString> avatarImage,
                                     int avatarPreset, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("avatar-preview-page"));
    setFocusPolicy(Qt::StrongFocus);
    // The 120 is only a starting size; resizeEvent() replaces it with the one that fits the
    // window.
    avatar_ = new UserAvatar(std::move(name), 120, kAvatarIconColor, avatarPreset, std::move(avatarImage), this);
    avatar_->setObjectName(QStringLiteral("showcase-avatar-preview"));
    VeradRoundLook look;
    look.glyphColor = 0xFFFFFFFF;
    look.pressHighlight = 0x33FFFFFF;
    close_ = new VeradRoundButton(VeradGlyph::close, tr("Close"), look, this);
    close_->setObjectName(QStringLiteral("close-avatar-preview"));
    close_->setToolTip(tr("Close"));
    connect(close_, &QAbstractButton::clicked, this, [this] { close(); });
    context_.state.whenChanged(StateSlice::lock | StateSlice::session, this, [this] { refresh(); });
    // Applies the current state at once, so a page opened while the app is locked starts blank
    // instead of waiting for a change.
    refresh();
}

double AvatarPreviewPage::avatarSideFor(QSizeF window)
{
    // A window of 800 by 600 gives min(760, 440) = 440; 300 by 250 gives 90, raised to 120; 1920
    // by 1080 gives 920, lowered to 520.
    return std::clamp(std::min(window.width() - 40, window.height() - 160), 120.0, 520.0);
}

bool AvatarPreviewPage::contentShown() const
{
    const LockSlice& lock = context_.state.lock();
    return lock.foreground && !context_.state.locked();
}

void AvatarPreviewPage::setZoom(double zoom)
{
    // Wheel and keys both come through here, so neither can leave the range 1 to 4.
    zoom_ = std::clamp(zoom, 1.0, 4.0);
    // Runs the layout again without a change of window size. The null event is allowed because
    // resizeEvent() does not read its argument; it must stay that way.
    resizeEvent(nullptr);
}

void AvatarPreviewPage::refresh()
{
    // Only the children are hidden: the page stays open with its ground painted, and the avatar
    // returns with the unlock at the zoom it had.
    const bool shown = contentShown();
    avatar_->setVisible(shown);
    close_->setVisible(shown);
    update();
}

void AvatarPreviewPage::close()
{
    // Pops only while this page is on top; otherwise a late or repeated close would take away
    // another page.
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator && navigator->currentPage() == this)
        fireAndForget(navigator->maybePop(), "the avatar preview's close");
}

void AvatarPreviewPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(kAvatarPreviewGround));
}

void AvatarPreviewPage::resizeEvent(QResizeEvent*)
{
    // The side may exceed the window, which makes the offsets negative and keeps the picture
    // centred: at width 800 and zoom 2, a base of 440 gives 880 and x = -40.
    const double side = avatarSideFor(QSizeF(size())) * zoom_;
    avatar_->setAvatarSize(side);
    avatar_->move(int(std::round((width() - side) / 2)), int(std::round((height() - side) / 2)));
    const QSize button = close_->sizeHint();
    close_->setGeometry(width() - 12 - button.width(), 8, button.width(), button.height());
    // Keeps the button visible and clickable when the zoomed avatar reaches under it.
    close_->raise();
}

void AvatarPreviewPage::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units, and finer devices send fractions of it. The zoom changes by a
    // factor, so two notches up from 1 give 1.3225 and two down return to 1.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) setZoom(zoom_ * std::pow(1.15, steps));
    // Accepted even without a vertical step, so the wheel does not go on to a parent widget.
    event->accept();
}

void AvatarPreviewPage::keyPressEvent(QKeyEvent* event)
{
    // The equals key counts as plus, because on many keyboards plus is its shifted form.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) return setZoom(zoom_ + 0.5);
    if (event->key() == Qt::Key_Minus) return setZoom(zoom_ - 0.5);
    if (event->key() == Qt::Key_Escape) return close();
    QWidget::keyPressEvent(event);
}

QString avatarPreviewRoute()
{
    return QStringLiteral("kavos-avatar-preview");
}

QVariant avatarPreviewArguments(const QString& name, const std::optional<QString>& avatarImage, int avatarPreset)
{
    QVariantMap map{{QStringLiteral("name"), name}, {QStringLiteral("preset"), avatarPreset}};
    // The key is left out when there is no image, which lets avatarPreviewPageFor() tell "no
    // image" from an empty string.
    if (avatarImage) map.insert(QStringLiteral("image"), *avatarImage);
    return map;
}

AvatarPreviewPage* avatarPreviewPageFor(const ScreenContext& context, const QVariant& arguments)
{
    const QVariantMap map = arguments.toMap();
    std::optional<QString> image;
    if (map.contains(QStringLiteral("image"))) image = map.value(QStringLiteral("image")).toString();
    // Missing arguments fall back to an empty name and preset 0. The page has no parent yet, so
    // the caller must take ownership.
    return new AvatarPreviewPage(context, map.value(QStringLiteral("name")).toString(), image,
                                 map.value(QStringLiteral("preset")).toInt());
}

} // namespace kavo
