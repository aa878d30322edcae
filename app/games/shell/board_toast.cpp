// The stone games' toast.
#include "games/shell/board_toast.h"

#include "verad/verad_animation.h"
#include "verad/verad_glyph_icon.h"

#include <QEasingCurve>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Keeps the words of one toast in a controller and paints them as a card in a widget. show and
// hide change the controller's state and then emit changed; the widget's follow answers by setting
// its visibility, sliding in on a new serial, resizing and placing itself. A non-empty title is
// what counts as shown. sizeHint and paintEvent both build on these measures, so text wraps in
// painting as it was measured.
constexpr double kPad = 14;
constexpr double kGlyph = 20;
constexpr double kGap = 10;
constexpr double kMaxWidth = 320;
constexpr double kShadow = 6;

QFont toastFont(double size, int weight)
{
    QFont font;
    font.setPixelSize(int(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

BoardToastController::BoardToastController(Clock& clock, BoardToastTimes times, QRgb iconColor, QObject* parent)
    : QObject(parent), timer_(clock), plain_(times.plain), withBody_(times.withBody), ownIconColor_(iconColor), iconColor_(iconColor)
{
}

void BoardToastController::show(QString title, VeradGlyph icon, std::optional<QString> body, std::optional<QRgb> iconColor)
{
    title_ = std::move(title);
    body_ = std::move(body);
    icon_ = icon;
    // Falls back to the controller's own colour, not the last one used, so a colour given for one
    // toast does not stick to the next.
    iconColor_ = iconColor.value_or(ownIconColor_);
    ++serial_;
    timer_.start(body_ ? withBody_ : plain_, [this] { hide(); });
    // Comes last, because the widget reads title, body and serial while handling it.
    emit changed();
}

void BoardToastController::hide()
{
    timer_.stop();
    // Nothing is shown, so a repeated hide emits no signal.
    if (title_.isEmpty()) return;
    title_.clear();
    body_.reset();
    emit changed();
}

BoardToast::BoardToast(BoardToastController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller), in_(new VeradAnimation(this, 0))
{
    setObjectName(QStringLiteral("board-toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(controller_, &BoardToastController::changed, this, &BoardToast::follow);
    // Picks up a toast that the controller was already showing before this widget existed.
    follow();
}

double BoardToast::appearance() const { return in_->value(); }

void BoardToast::keepOff(QWidget* board, BoardPart part)
{
    // The former board must stop reporting here, or its moves would still reach this filter.
    if (board_) board_->removeEventFilter(this);
    board_ = board;
    part_ = std::move(part);
    if (board_) board_->installEventFilter(this);
    place();
}

QRect BoardToast::keptOff(const QWidget& ancestor) const
{
    if (!board_) return {};
    const QRect part = part_ ? part_() : board_->rect();
    return part.translated(board_->mapTo(&ancestor, QPoint(0, 0)));
}

QRect BoardToast::card(const QWidget& ancestor) const
{
    return QRect(mapTo(&ancestor, QPoint(0, 0)), size()).adjusted(int(kShadow), int(kShadow), -int(kShadow), -int(kShadow));
}

bool BoardToast::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == board_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place();
    // The event is only observed, and goes on to the board.
    return QWidget::eventFilter(watched, event);
}

void BoardToast::place()
{
    QWidget* host = parentWidget();
    // mapTo in keptOff needs the host to be an ancestor of the board.
    if (!board_ || host == nullptr || !host->isAncestorOf(board_)) return;
    const QRect board = keptOff(*host);
    const QSize card = size();
    // The inner max keeps the upper bound from falling below 0 when the card is wider than the
    // host: a card of 332 in a host of 300 lands at 0.
    const auto across = [&](int centre) { return std::clamp(centre - card.width() / 2, 0, std::max(0, host->width() - card.width())); };
    const int x = across(board.center().x());
    // The card's shadow is its own margin, so a widget touching the board leaves the card clear of it.
    const int above = board.top() - card.height();
    // QRect's bottom is its last row, top + height - 1: a board at 100 and 300 high has bottom
    // 399, and the free space starts at 400.
    const int below = board.bottom() + 1;
    const int right = host->width() - board.right() - 1;
    const int beside = std::clamp(board.top() + 10, 0, std::max(0, host->height() - card.height()));
    // The first place with room wins. A board top at 60 and a card 70 high give above = -10, so
    // the space below is tried next.
    if (above >= 0) move(x, above);
    else if (below + card.height() <= host->height()) move(x, below);
    else if (right >= card.width()) move(board.right() + 1 + (right - card.width()) / 2, beside);
    else if (board.left() >= card.width()) move((board.left() - card.width()) / 2, beside);
    else move(x, board.top() + 10);
    // Lifts the card over its siblings, which could otherwise cover it.
    raise();
}

void BoardToast::follow()
{
    setVisible(controller_->shown());
    // Compares serials because changed is emitted by hide too; the slide runs once for each new
    // show the widget sees.
    if (controller_->shown() && controller_->serial() != serial_) {
        serial_ = controller_->serial();
        in_->jumpTo(0);
        in_->animateTo(1, kSwitch, QEasingCurve::OutCubic);
    }
    setAccessibleName(controller_->title() + (controller_->body() ? QStringLiteral(". ") + *controller_->body() : QString()));
    updateGeometry();
    // Must come before place, which works from the current size.
    adjustSize();
    place();
    update();
}

QSize BoardToast::sizeHint() const
{
    const QFontMetricsF title(toastFont(14, 600));
    const QFontMetricsF body(toastFont(13, 400));
    double text = title.horizontalAdvance(controller_->title());
    // The body counts for at most 320 - 28 - 20 - 10 = 262, beyond which it wraps.
    if (controller_->body()) text = std::max(text, std::min(kMaxWidth - 2 * kPad - kGlyph - kGap, body.horizontalAdvance(*controller_->body())));
    // A few points of slack: the painted run may round wider than the measured one.
    const double width = std::min(kMaxWidth, std::ceil(2 * kPad + kGlyph + kGap + text) + 6);
    // Taken back from the final width, slack included: a text of 100 gives a width of 164 and 106
    // to wrap in.
    const double textWidth = width - 2 * kPad - kGlyph - kGap;
    // A title longer than the widest card wraps whole words onto more lines rather than being cut.
    double height = 2 * kPad + title.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, controller_->title()).height();
    if (controller_->body()) {
        const QRectF box = body.boundingRect(QRectF(0, 0, textWidth, 1000), Qt::TextWordWrap, *controller_->body());
        height += 4 + box.height();
    }
    return QSizeF(width + 2 * kShadow, height + 2 * kShadow).toSize();
}

void BoardToast::paintEvent(QPaintEvent*)
{
    if (!controller_->shown()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double shown = in_->value();
    painter.setOpacity(shown);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    // Slides down from a quarter of its height above.
    painter.translate(0, -(1 - shown) * card.height() / 4);
    // The translucent rings overlap, so the shadow is darkest next to the card and fades outwards;
    // each is shifted down by 2.
    for (int ring = 3; ring >= 1; --ring) {
        QPainterPath soft;
        soft.addRoundedRect(card.adjusted(-ring * 1.5, -ring * 1.5 + 2, ring * 1.5, ring * 1.5 + 2), 16 + ring, 16 + ring);
        painter.fillPath(soft, QColor(0, 0, 0, 14));
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    painter.fillPath(shape, QColor::fromRgba(kCard));
    painter.save();
    painter.translate(card.left() + kPad, card.top() + kPad);
    paintVeradGlyph(painter, controller_->icon(), QSizeF(kGlyph, kGlyph), controller_->iconColor(), devicePixelRatioF());
    painter.restore();
    const double left = card.left() + kPad + kGlyph + kGap;
    // Matches textWidth in sizeHint up to rounding: a card 164 wide leaves 164 - 44 - 14 = 106.
    const double width = card.right() - kPad - left;
    painter.setFont(toastFont(14, 600));
    painter.setPen(QColor(Qt::white));
    const QFontMetricsF title(painter.font());
    // Measured again because a wrapped title moves the body down.
    const double titleHeight = title.boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap, controller_->title()).height();
    painter.drawText(QRectF(left, card.top() + kPad, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     controller_->title());
    if (controller_->body()) {
        painter.setFont(toastFont(13, 400));
        painter.setPen(QColor(0xC8, 0xCA, 0xD0));
        // The box reaches past the card, but the text is aligned to its top, so the height is only
        // an ample limit.
        painter.drawText(QRectF(left, card.top() + kPad + titleHeight + 4, width, card.height()), Qt::TextWordWrap | Qt::AlignLeft,
                         *controller_->body());
    }
}

} // namespace kavo
