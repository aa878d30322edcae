/*
 * Measures and paints the small pieces of the card table from values handed to them at
 * construction or through setters. The sizes fixed up front and the offsets used when painting
 * come from the same fonts and paddings, so a number changed in one has to change in the other.
 * DdzTrickArea::fit gives the card width and cards per row that suit DdzPlayedCards, which
 * overlaps its cards by the same 0.36 step. DdzCountPill and DdzEnter each drive a VeradAnimation,
 * and both put the motion off until they are visible, picking it up again in showEvent.
 */
#include "games/cards/cards_table_widgets.h"

#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_painted_view.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace kavo::cards {
namespace {

// Sizes are whole pixels, rounded half up: 11.5 gives 12 and 13.5 gives 14. The floor of 1 is
// there because QFont takes no pixel size of zero or less. Without a widget the application's
// default font is used.
QFont tableFont(const QWidget* widget, double pixels, int weight, double spacing = 0)
{
    QFont font = widget ? widget->font() : QFont();
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Weight(weight));
    if (spacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return font;
}

// Icons are painted at the device's own pixel density; a painter without a device counts as
// density 1.
double ratioOf(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

// A glyph of the set centred on the point.
void drawGlyph(QPainter& painter, VeradGlyph glyph, QPointF centre, double size, QRgb color)
{
    painter.save();
    painter.translate(centre - QPointF(size / 2, size / 2));
    paintGemIcon(painter, GemIconData::fromGlyph(glyph), size, color, {}, QSizeF(size, size), ratioOf(painter));
    painter.restore();
}

double textWidth(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// QPainter::drawText places text by its baseline, so the ascent is added to let callers give the
// top-left corner of the line.
void drawTextAt(QPainter& painter, const QFont& font, QRgb color, QPointF topLeft, const QString& text)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace

// Each further card in a row adds 0.36 of a card's width, each further row 0.42 of its height, and
// 20 px are kept besides. With an area 200 wide and cards 50 wide, (200 - 50) / 18 = 8.3, so 9 go
// in a row; 20 cards then take 3 rows and need 1.84 card heights + 20. min must be above zero,
// since the width is a divisor.
DdzTrickArea::Fit DdzTrickArea::fit(int count, double startWidth, double min) const
{
    const double aw = size.width();
    const double ah = size.height();
    // An area narrower than one card makes the quotient negative; the outer max still gives one
    // card per row.
    const auto perRowOf = [aw](double w) { return std::max(1, int(std::floor((aw - w) / (0.36 * w))) + 1); };
    double w = startWidth;
    while (w >= min) {
        const int perRow = perRowOf(w);
        const int rows = (std::max(count, 0) + perRow - 1) / perRow;
        const double h = w / kDdzCardAspect;
        const double needed = h + (rows - 1) * 0.42 * h + 20;
        if (needed <= ah) return {w, perRow};
        // At exactly min the fit is returned even when the rows are too high, so the search ends
        // there.
        if (w > min) w -= 2;
        else return {w, perRow};
    }
    // Reached when the steps of 2 jump over min, as from 51 by way of 27 to 25 with a min of 26,
    // or when the start width is already below min.
    return {min, perRowOf(min)};
}

QWidget* ddzRobotAvatar(int seat, QWidget* parent)
{
    return new GamePaintedView([color = ddzRobotColor(seat)](QPainter& painter, const QWidget& view) { DdzRobotPainter{color}.paint(painter, view.size()); },
                               {}, parent);
}

QRgb ddzRobotColor(int seat)
{
    // The remainder of a negative number is negative in C++, so 3 is added before the second
    // modulo: seat -1 gives -1, then 2, the third colour.
    const int index = ((seat % 3) + 3) % 3;
    return index == 0 ? 0xFF4F46E5 : index == 1 ? 0xFF0EA5A4 : 0xFFF2994A;
}

DdzTag::DdzTag(QString text, QRgb background, QRgb foreground, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), background_(background), foreground_(foreground)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

// Measured with the default font rather than a widget's, so DdzAvatar can reserve room for a tag
// without making one. The 12 and 4 are twice the text's inset of (6, 2) in paintTag.
QSizeF DdzTag::sizeOf(const QString& text)
{
    const QFont font = tableFont(nullptr, 11.5, 800);
    return {textWidth(font, text) + 12, QFontMetricsF(font).height() + 4};
}

// toSize rounds to nearest, so a width of 40.4 would lose its fraction; the extra pixel keeps the
// text from being cut.
QSize DdzTag::sizeHint() const { return sizeOf(text_).toSize() + QSize(1, 1); }

void DdzTag::paintTag(QPainter& painter, QPointF at, const QString& text, QRgb background, QRgb foreground)
{
    const QSizeF size = sizeOf(text);
    painter.save();
    gameFillRounded(painter, QRectF(at, size), QColor::fromRgba(background), 8);
    drawTextAt(painter, tableFont(nullptr, 11.5, 800), foreground, at + QPointF(6, 2), text);
    painter.restore();
}

void DdzTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTag(painter, QPointF(0, 0), text_, background_, foreground_);
}

// The inputs are fixed for the widget's life, so its margins and size are worked out once here.
// The top margin takes the taller of the hat's rise, 0.36 of the size, and the tag, plus 2 px.
DdzAvatar::DdzAvatar(DdzAvatarInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const double s = inputs_.size;
    const QSizeF tag = DdzTag::sizeOf(QStringLiteral("×2"));
    // Room for the glow, the hat above, the tag past the right edge and the badge below.
    margins_ = QMarginsF(8, std::max(0.36 * s, tag.height() + 4) + 2, std::max(8.0, 8 + tag.width() - 8), 8);
    const double side = s + 10;
    setFixedSize(int(std::ceil(side + margins_.left() + margins_.right())),
                 int(std::ceil(side + margins_.top() + margins_.bottom())));
    if (inputs_.avatar) {
        if (QWidget* face = inputs_.avatar(this)) {
            // The square loses 5 px on each side, so at size 48 it goes from 58 back to 48.
            // toAlignedRect then widens it to whole pixels, as a child widget can't stand at a
            // fraction.
            const QRect disc = square().adjusted(3, 3, -3, -3).adjusted(2, 2, -2, -2).toAlignedRect();
            face_ = new GameRoundFace(face, disc.width(), this);
            face_->move(disc.topLeft());
            face_->show();
        }
    }
    // face_ is still null here when no avatar builder was given or the builder returned nothing.
    gameMarkSeatAvatar(this, face_);
    // Without a countdown nothing in the avatar depends on time, so it isn't repainted on ticks.
    // The clock is not owned and is read again in paintEvent, so it must outlive the avatar's
    // painting.
    if (inputs_.clock && inputs_.countdown) connect(inputs_.clock, &DdzClock::changed, this, qOverload<>(&QWidget::update));
}

QRectF DdzAvatar::square() const
{
    const double side = inputs_.size + 10;
    return {margins_.left(), margins_.top(), side, side};
}

// The tag's right edge stands 8 px past the square and its top 4 px above it, within the margins
// the constructor reserved.
std::optional<QRectF> DdzAvatar::doubledTag() const
{
    if (!inputs_.doubled) return std::nullopt;
    const QRectF sq = square();
    const QSizeF tag = DdzTag::sizeOf(QStringLiteral("×2"));
    return QRectF(QPointF(sq.right() + 8 - tag.width(), sq.top() - 4), tag);
}

// The glow goes first so that the disc covers its middle. At size 48 the glow is 58 across, the
// white disc 52 and the face 48, which leaves a 2 px white rim round the face.
void DdzAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sq = square();
    const QPointF c = sq.center();
    const double s = inputs_.size;
    if (inputs_.active) {
        QPainterPath glow;
        glow.addEllipse(c, (s + 10) / 2, (s + 10) / 2);
        QColor colour = QColor::fromRgba(0xFFFFE08A);
        colour.setAlphaF(0.55);
        ddzPaintSoftPath(painter, glow, colour, 7);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(c, (s + 4) / 2, (s + 4) / 2);
    if (inputs_.countdown && inputs_.clock) {
        // The time is read once so that the ring's length and its colour belong to the same
        // moment.
        const GameInstant now = inputs_.clock->now();
        painter.save();
        painter.translate(sq.topLeft());
        DdzRingPainter{inputs_.countdown->fraction(now), ddzTimeLeftColor(inputs_.countdown->remaining(now))}
            .paint(painter, sq.size());
        painter.restore();
    }
    if (inputs_.hat) {
        const double w = 0.66 * s;
        painter.save();
        painter.translate(c.x() - w / 2, sq.top() - 0.36 * s);
        DdzHatPainter{*inputs_.hat}.paint(painter, QSizeF(w, 0.9 * w));
        painter.restore();
    }
    if (const std::optional<QRectF> tag = doubledTag())
        DdzTag::paintTag(painter, tag->topLeft(), QStringLiteral("×2"), 0xFFE11D48, 0xFFFFFFFF);
    if (inputs_.trusted) {
        // The badge's disc is 3 px larger than its glyph all round, and its centre is set so that
        // its edges pass the square's right and bottom by 2 px. At size 48 the glyph is 12.48 and
        // the radius 9.24.
        const double glyph = 0.26 * s;
        const double r = glyph / 2 + 3;
        const QPointF at(sq.right() + 2 - r, sq.bottom() + 2 - r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF4F46E5));
        painter.drawEllipse(at, r, r);
        drawGlyph(painter, VeradGlyph::device, at, glyph, 0xFFFFFFFF);
    }
}

// The width is measured for two digits whatever the seconds are, so the pill keeps its width when
// the count goes from 10 to 9.
QSize DdzSecondsLook::size(const QWidget& pill)
{
    const QFont font = tableFont(&pill, 13, 800);
    const double w = 8 + 14 + 3 + textWidth(font, QStringLiteral("00")) + 8;
    const double h = 3 + std::max(14.0, QFontMetricsF(font).height()) + 3;
    return QSizeF(w, h).toSize() + QSize(1, 1);
}

void DdzSecondsLook::paint(QPainter& painter, const QWidget& pill, int seconds, QRgb color)
{
    gameFillRounded(painter, QRectF(pill.rect()), QColor::fromRgba(color), 10);
    const double mid = pill.height() / 2.0;
    // The glyph starts at 8 and is 14 wide, so its centre is at 15 and the digits start at 25, the
    // same sum as in size().
    drawGlyph(painter, VeradGlyph::clock, QPointF(8 + 7, mid), 14, 0xFF14151A);
    const QFont font = tableFont(&pill, 13, 800);
    drawTextAt(painter, font, 0xFF14151A, QPointF(8 + 14 + 3, mid - QFontMetricsF(font).height() / 2), QString::number(seconds));
}

// The child becomes this widget's own and is inset by the glow's reach on each side. The size is
// taken once, so a child that grows later isn't followed.
DdzPillBackground::DdzPillBackground(QWidget* child, bool active, QRgb color, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    painter_.active = active;
    painter_.color = color;
    if (child) {
        child->setParent(this);
        const int reach = int(DdzPillBackPainter::kGlowReach);
        child->move(reach, reach);
        setFixedSize(child->sizeHint().expandedTo(child->size()) + QSize(2 * reach, 2 * reach));
        // Changing a widget's parent hides it, so it has to be shown again.
        child->show();
    }
}

// The pulse value comes from outside and is stored even while inactive; an inactive pill skips the
// repaint.
void DdzPillBackground::setPulse(double pulse)
{
    if (painter_.pulse == pulse) return;
    painter_.pulse = pulse;
    if (painter_.active) update();
}

void DdzPillBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter_.paint(painter, size());
}

// The animation must exist before sync() uses it. The widget isn't visible yet, so this call
// leaves the pulse at 0 and showEvent starts it if warn holds.
DdzCountPill::DdzCountPill(int count, bool warn, QWidget* parent) : QWidget(parent), count_(count), warn_(warn)
{
    setAttribute(Qt::WA_TranslucentBackground);
    pulse_ = new VeradAnimation(this, 0.0);
    setFixedSize(sizeHint());
    sync();
}

DdzCountPill::~DdzCountPill() = default;

double DdzCountPill::pulse() const { return pulse_->value(); }
bool DdzCountPill::pulsing() const { return pulse_->isRunning(); }

// A new count alone leaves a running pulse undisturbed; sync() is called just for a change of
// warn. The size is set again in either case, since the digits, the icon and the glow's room all
// count in it.
void DdzCountPill::setInputs(int count, bool warn)
{
    const bool changed = warn != warn_;
    count_ = count;
    warn_ = warn;
    setFixedSize(sizeHint());
    if (changed) sync();
    update();
}

void DdzCountPill::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync();
}

void DdzCountPill::sync()
{
    // The old handler is dropped first so that it can't start another leg once the pulse is to
    // stop.
    pulse_->setOnFinished({});
    if (!warn_ || !isVisible() || VeradMotion::reduceMotion(this)) {
        pulse_->jumpTo(0);
        return;
    }
    // 0 to 1 to 0, 700 ms each way, for as long as warn holds.
    pulse_->setOnFinished([this] {
        // Each leg starts the next from its end: finishing at 1 heads back to 0, finishing at 0
        // heads to 1, so a full beat takes 1400 ms.
        pulse_->animateTo(pulse_->value() >= 1 ? 0 : 1, std::chrono::milliseconds(kPulseMs), QEasingCurve(QEasingCurve::Linear));
    });
    // A leg under way goes on to its end, and the handler just set takes over from there, so
    // showing the pill again causes no jump.
    if (pulse_->isRunning()) return;
    pulse_->animateTo(1, std::chrono::milliseconds(kPulseMs), QEasingCurve(QEasingCurve::Linear));
}

QSize DdzCountPill::sizeHint() const
{
    const QFont font = tableFont(this, 13.5, 800);
    const double icon = warn_ ? 14 : 11;
    // Left padding, icon, gap, digits and right padding, in the order paintEvent walks x; the
    // glow's room is added outside them.
    const double w = 4 + icon + 4 + textWidth(font, QString::number(count_)) + 8;
    const double h = 3 + std::max(warn_ ? 14.0 : 11 / kDdzCardAspect, QFontMetricsF(font).height()) + 3;
    const int reach = glowRoom();
    return QSizeF(w, h).toSize() + QSize(1 + 2 * reach, 1 + 2 * reach);
}

int DdzCountPill::glowRoom() const { return warn_ ? int(DdzPillBackPainter::kGlowReach) : 0; }

void DdzCountPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the glowing pill holds room for its glow; a calm one keeps its place among the seat's lines and
    // fills the widget.
    const double room = DdzPillBackPainter::kGlowReach - glowRoom();
    painter.save();
    painter.translate(-room, -room);
    // The painter insets the pill by the glow's reach. While warn, that room is part of the widget
    // and nothing is shifted; while calm, the origin moves out by the reach and the size grows by
    // twice that, so the inset pill fills the widget exactly.
    DdzPillBackPainter{pulse_->value(), warn_, 0x59000000, nullptr, &glowImage_}.paint(painter, QSizeF(size()) + QSizeF(2 * room, 2 * room));
    painter.restore();
    const double mid = height() / 2.0;
    double x = glowRoom() + 4;
    if (warn_) {
        drawGlyph(painter, VeradGlyph::info, QPointF(x + 7, mid), 14, 0xFFFFFFFF);
        x += 14;
    } else {
        const double h = 11 / kDdzCardAspect;
        paintDdzCard(painter, QRectF(x, mid - h / 2, 11, h), 0, font().family(), {false, false}, &art_);
        x += 11;
    }
    x += 4;
    const QFont font = tableFont(this, 13.5, 800);
    drawTextAt(painter, font, 0xFFFFFFFF, QPointF(x, mid - QFontMetricsF(font).height() / 2), QString::number(count_));
}

// Plain leaves the switch and takes the last return, which also serves a value outside the enum.
std::pair<QRgb, QRgb> DdzBubble::colorsOf(DdzBubbleTone tone)
{
    switch (tone) {
    case DdzBubbleTone::warm: return {0xFFFFC145, 0xFF3A2500};
    case DdzBubbleTone::hot: return {0xFFF43F5E, 0xFFFFFFFF};
    case DdzBubbleTone::plain: break;
    }
    return {0xE6FFFFFF, 0xFF3A4052};
}

DdzBubble::DdzBubble(QString text, DdzBubbleTone tone, std::optional<GemIconData> icon, QPointF alignment, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), tone_(tone)
{
    // The icon and the painter's values are set before setFixedSize, because sizeHint counts 15 px
    // for the icon and 4 for its gap.
    if (icon) icon_ = std::make_unique<GemIconData>(*icon);
    painter_.color = colorsOf(tone).first;
    painter_.alignment = alignment;
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

DdzBubble::~DdzBubble() = default;

QSize DdzBubble::sizeHint() const
{
    const QFont font = tableFont(this, 14, 800, 0.5);
    const double content = (icon_ ? 15 + 4 : 0) + textWidth(font, text_);
    const double h = std::max(icon_ ? 15.0 : 0.0, QFontMetricsF(font).height());
    // The height takes 11 px on the tail's side and 6 on the other. The sum is 17 either way, so
    // the size doesn't depend on where the tail points.
    return QSizeF(12 + content + 12, 11 + h + 6).toSize() + QSize(1, 0);
}

void DdzBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter_.paint(painter, size());
    const QRgb ink = colorsOf(tone_).second;
    const QFont font = tableFont(this, 14, 800, 0.5);
    // The text moves down to clear a tail on top: 11 px then, 6 when the tail is below.
    const double top = painter_.tailOnTop() ? 11 : 6;
    const double lineH = std::max(icon_ ? 15.0 : 0.0, QFontMetricsF(font).height());
    double x = 12;
    if (icon_) {
        painter.save();
        painter.translate(x, top + (lineH - 15) / 2);
        paintGemIcon(painter, *icon_, 15, ink, {}, QSizeF(15, 15), ratioOf(painter));
        painter.restore();
        x += 19;
    }
    drawTextAt(painter, font, ink, QPointF(x, top + (lineH - QFontMetricsF(font).height()) / 2), text_);
}

DdzEnter::DdzEnter(QString id, QPointF from, QWidget* child, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), from_(from), child_(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The animation rests at 1, the finished state. While it runs, the child is hidden because
    // paintEvent draws its picture instead; a value of 1 counts as finished even if the animation
    // still reports running.
    enter_ = new VeradAnimation(this, 1.0, [this] {
        const bool running = enter_->isRunning() && enter_->value() < 1;
        if (child_) child_->setVisible(!running);
        update();
    });
    if (child_) {
        child_->setParent(this);
        child_->move(0, 0);
        resize(child_->sizeHint().expandedTo(child_->size()));
    }
    start();
}

QSize DdzEnter::sizeHint() const { return child_ ? child_->sizeHint().expandedTo(child_->size()) : QSize(); }

void DdzEnter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The child follows the widget's size. The picture taken in start() does not: it keeps the
    // size the child had then.
    if (child_) child_->resize(event->size());
}

void DdzEnter::setId(const QString& id)
{
    if (id == id_) return;
    id_ = id;
    start();
}

double DdzEnter::progress() const { return enter_->value(); }

// With an offset of (0, 40) and t = 0.5 the shift is (0, 20), the scale 1.07 and the opacity 0.5.
// Opacity alone is clamped, to the range QPainter accepts.
DdzEnter::Frame DdzEnter::frameAt(QPointF from, double t)
{
    return {from * (1 - t), 1.14 - 0.14 * t, std::clamp(t, 0.0, 1.0)};
}

void DdzEnter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An entrance asked for while hidden is played at the next show; showing the widget again
    // later does not replay it.
    if (pending_) start();
}

void DdzEnter::start()
{
    pending_ = !isVisible();
    // Checked before the pending return, so with reduced motion the entrance is dropped at once
    // instead of being held for the next show.
    if (VeradMotion::reduceMotion(this)) {
        pending_ = false;
        enter_->jumpTo(1);
        if (child_) child_->show();
        return;
    }
    if (pending_) return;
    // An entrance cut short by a new id may have left the child hidden, so it is shown for the
    // picture and then hidden again. Without a child the picture stays null and paintEvent draws
    // nothing.
    if (child_) {
        child_->show();
        snapshot_ = child_->grab();
        child_->hide();
    }
    // The jump back to 0 makes a replay start from the beginning even when the previous entrance
    // was still running.
    enter_->jumpTo(0);
    enter_->animateTo(1, std::chrono::milliseconds(kEnterMs), gameEaseOutCubic());
}

void DdzEnter::paintEvent(QPaintEvent*)
{
    if (!enter_->isRunning() || snapshot_.isNull()) return;
    const Frame frame = frameAt(from_, enter_->value());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(frame.opacity);
    const QPointF centre = QRectF(rect()).center();
    // The picture is scaled about the widget's centre, not its corner. For a widget of 100 x 60, a
    // shift of (0, 20) and a scale of 1.07, the picture's corner lands at (-3.5, 17.9).
    painter.translate(centre + frame.shift);
    painter.scale(frame.scale, frame.scale);
    painter.translate(-centre);
    painter.drawPixmap(QPointF(0, 0), snapshot_);
}

DdzPlayedCards::DdzPlayedCards(std::vector<int> cards, double cardWidth, std::optional<QString> label,
                               DdzRowAlign alignment, int perRow, QWidget* parent, DdzCardArt* art)
    : QWidget(parent), cards_(std::move(cards)), cardWidth_(cardWidth), label_(std::move(label)), alignment_(alignment),
      perRow_(std::max(perRow, 1)), art_(art)
{
    // Card art passed in is borrowed and must outlive this widget; without it the widget makes and
    // owns its own.
    if (!art_) {
        ownArt_ = std::make_unique<DdzCardArt>();
        art_ = ownArt_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

// The 16 and 4 are twice the label's inset of (8, 2) in paintRow. Without a label the chip is
// empty and sizeHint leaves out the 3 px gap too.
QSizeF DdzPlayedCards::chipSize() const
{
    if (!label_) return {0, 0};
    const QFont font = tableFont(this, 11.5, 700);
    return {textWidth(font, *label_) + 16, QFontMetricsF(font).height() + 4};
}

QSize DdzPlayedCards::sizeHint() const
{
    const QSizeF row = DdzCardRow::sizeOf(cards_.size(), cardWidth_, 0.36, perRow_);
    const QSizeF chip = chipSize();
    const double w = std::max(row.width(), chip.width());
    const double h = row.height() + (label_ ? 3 + chip.height() : 0);
    return QSizeF(w, h).toSize() + QSize(1, 1);
}

// Copies the kept image where that gives the same pixels and otherwise paints the row directly. At
// density 2 a corner at (10.5, 20) falls on device pixel (21, 40) and the image is used; a density
// of 1.25 is always painted directly.
void DdzPlayedCards::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QTransform device = painter.deviceTransform();
    const double k = device.m11();
    const QPointF at = device.map(QPointF(0, 0));
    // Kept only at a whole density with the corner on a whole device pixel: the image is the widget's pixels,
    // and the copy lands pixel for pixel where the painted row would.
    const bool whole = std::abs(k - std::round(k)) < 1e-9 && std::abs(at.x() - std::round(at.x())) < 1e-6 &&
                       std::abs(at.y() - std::round(at.y())) < 1e-6;
    // Rotation, shear, mirroring and unequal scales also go to direct painting. Writing !(k > 0)
    // rather than k <= 0 catches a NaN as well.
    if (device.type() > QTransform::TxScale || !(k > 0) || std::abs(k - device.m22()) > 1e-9 || !whole) {
        paintRow(painter);
        return;
    }
    // The key holds what can change the pixels during the widget's life. One image is kept, so
    // painting at another density replaces it.
    const QString key = QStringLiteral("%1x%2@%3|%4").arg(width()).arg(height()).arg(k).arg(font().key());
    if (key != keptKey_) {
        kept_ = QImage((QSizeF(size()) * k).toSize(), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, paintRow can draw in the widget's own coordinates: 60 x 90 at
        // density 2 fills an image of 120 x 180. A new QImage holds undefined pixels, so it is
        // cleared before painting.
        kept_.setDevicePixelRatio(k);
        kept_.fill(Qt::transparent);
        QPainter art(&kept_);
        paintRow(art);
        keptKey_ = key;
        ++paintings_;
    }
    // Multiplying by the inverse of the device transform cancels the painter's scale and leaves a
    // plain shift to the corner's device pixel. One image pixel then covers one device pixel,
    // which is why the target below is measured in the image's pixels.
    painter.setWorldTransform(QTransform::fromTranslate(std::round(at.x()), std::round(at.y())) * device.inverted() *
                              painter.worldTransform());
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(kept_.size())), kept_);
}

void DdzPlayedCards::paintRow(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF row = DdzCardRow::sizeOf(cards_.size(), cardWidth_, 0.36, perRow_);
    // The row and the chip are placed separately in the widget, whose width is that of the wider
    // one. With 60 px free, start gives 0, end 60 and centre 30.
    const auto xOf = [this](double itemWidth) {
        const double free = width() - itemWidth;
        return alignment_ == DdzRowAlign::start ? 0.0 : alignment_ == DdzRowAlign::end ? free : free / 2;
    };
    const std::vector<QPointF> places = DdzCardRow::placesOf(cards_.size(), cardWidth_, 0.36, perRow_, alignment_);
    const double rowX = xOf(row.width());
    for (std::size_t i = 0; i < cards_.size(); ++i)
        paintDdzCard(painter, QRectF(places[i] + QPointF(rowX, 0), QSizeF(cardWidth_, cardWidth_ / kDdzCardAspect)),
                     cards_[i], font().family(), {}, art_);
    if (label_) {
        const QSizeF chip = chipSize();
        const QRectF box(QPointF(xOf(chip.width()), row.height() + 3), chip);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 82));
        painter.drawRoundedRect(box, 8, 8);
        drawTextAt(painter, tableFont(this, 11.5, 700), 0xFFF3F7F5, box.topLeft() + QPointF(8, 2), *label_);
    }
    painter.restore();
}

} // namespace kavo::cards
