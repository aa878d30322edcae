// The Chinese checkers seat chips and bars, home dots, computer avatar, countdown ring and seconds pill.
#include "games/chinese_checkers/chinese_checkers_seats.h"

#include "games/chinese_checkers/chinese_checkers_board_painter.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_countdown_ring.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::chinese_checkers {
namespace {

// Length of the fade between two looks of a seat card when its turn or colour changes; setTurn
// uses it for both fill and border.
constexpr std::chrono::milliseconds kSeatChange{180};
// Dot diameter and sideways gap of the progress triangle. sizeHint and paintEvent of
// CcProgressDots both compute from them, so the two stay in step; the gap between rows is a
// separate 2 written out in each.
constexpr int kDot = 6;
constexpr int kDotGap = 3;

// Wraps a number as the argument named "n", the one name the status texts below fill in.
GameTextArg n(int value) { return GameTextArg(QStringLiteral("n"), value); }

// The glyph painter is given a size but no position, so the painter is moved to the box's corner
// first. The save and restore pair keeps that shift from leaking into whatever the caller draws
// next.
void paintGlyphIn(QPainter& painter, VeradGlyph glyph, const QRectF& box, QRgb color)
{
    painter.save();
    painter.translate(box.topLeft());
    paintVeradGlyph(painter, glyph, box.size(), color, veradPixelRatio(painter));
    painter.restore();
}

// Draws the robot on a disc shaded from the marble colour mixed 35% towards white at the top left
// to 20% towards black at the bottom right. CcBotAvatar and the bot case of CcAvatarView share it,
// so both look alike.
void paintBot(QPainter& painter, const QRectF& box, int color)
{
    const QRgb c = ccMarbleColor(color);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, QColor::fromRgba(veradLerp(c, 0xFFFFFFFF, 0.35)));
    gradient.setColorAt(1, QColor::fromRgba(veradLerp(c, 0xFF000000, 0.20)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(box);
    // The robot fills 62% of the disc, centred: in a 36 pixel box the side is 22.32, which leaves
    // 6.84 on each edge.
    const double side = box.width() * 0.62;
    const QRectF face(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The icon face's robot; the device glyph only where the face cannot be read.
    if (registerVeradIconFont()) paintVeradFacePoint(painter, kVeradRobotPoint, face, 0xFFFFFFFF);
    else paintGlyphIn(painter, VeradGlyph::device, face, 0xFFFFFFFF);
}

} // namespace

CcTintedGlyph::CcTintedGlyph(VeradGlyph glyph, QRgb color, QWidget* parent) : QWidget(parent), glyph_(glyph), color_(color)
{
    // The glyph is decoration: mouse events pass through it to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CcTintedGlyph::setColor(QRgb color)
{
    // Setting the same colour again returns early, so refreshing a seat with unchanged data causes
    // no repaint here.
    if (color == color_) return;
    color_ = color;
    update();
}

void CcTintedGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyphIn(painter, glyph_, QRectF(rect()), color_);
}

CcBotAvatar::CcBotAvatar(int color, QWidget* parent) : QWidget(parent), color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CcBotAvatar::setColor(int color)
{
    if (color == color_) return;
    color_ = color;
    update();
}

void CcBotAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBot(painter, QRectF(rect()), color_);
}

// One view for the three kinds of seat picture. The kind is looked at only while painting, so
// setAvatar can turn a person into a bot without replacing the widget.
CcAvatarView::CcAvatarView(CcAvatar avatar, QWidget* parent) : QWidget(parent), avatar_(std::move(avatar))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void CcAvatarView::setAvatar(const CcAvatar& avatar)
{
    if (avatar == avatar_) return;
    avatar_ = avatar;
    update();
}

// Only stored here; paintEvent hands it to the painter before drawing, so it dims the bot, picture
// and person kinds alike.
void CcAvatarView::setOpacity(double opacity)
{
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

void CcAvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    const QRectF box(rect());
    // The circular clip is set before the switch, so square fills and pictures come out round
    // without each case having to shape itself.
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    switch (avatar_.kind) {
    case CcAvatar::Kind::bot: paintBot(painter, box, avatar_.color); break;
    case CcAvatar::Kind::picture:
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is stretched to the whole box, so a picture that is not square loses its
        // proportions.
        painter.drawImage(box, avatar_.picture);
        break;
    case CcAvatar::Kind::person: {
        const VeradTokens& t = gameTokens(this);
        // A person with a name gets initials on the accent fill; an empty name falls through to
        // the generic person glyph below.
        if (!avatar_.name.isEmpty()) {
            // A person's initials, as every seat without a picture shows them.
            painter.fillRect(box, QColor::fromRgba(t.accentFill));
            const QString initials = gameInitials(avatar_.name);
            // Two or more letters get a smaller font so that they fit the circle: at a height of
            // 36 it is 12.96 for two letters and 15.84 for one. Tiny boxes stop at 6.
            painter.setFont(veradPlainFont(std::max(6.0, box.height() * (initials.size() > 1 ? 0.36 : 0.44)), 700));
            painter.setPen(QColor::fromRgba(t.onAccent));
            painter.drawText(box, Qt::AlignCenter, initials);
            break;
        }
        // The soft accent is blended over the surface colour first, so the disc is filled with the
        // combined colour rather than with the accent alone.
        painter.fillRect(box, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
        const double side = box.width() * 0.6;
        paintGlyphIn(painter, VeradGlyph::person, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), t.accent);
        break;
    }
    }
}

// The ring becomes the parent of the child it encloses, so deleting the ring deletes the child
// too; a caller that wants to keep it must move it to another parent first. Without a ticker the
// ring gets no repaints from time passing.
CcCountdownRing::CcCountdownRing(CcCountdown countdown, CcTicker* ticker, QWidget* child, int size, QRgb color, QWidget* parent)
    : QWidget(parent), countdown_(countdown), ticker_(ticker), child_(child), color_(color)
{
    setFixedSize(size, size);
    if (child_ != nullptr) child_->setParent(this);
    if (ticker_ != nullptr) connect(ticker_, &CcTicker::changed, this, qOverload<>(&QWidget::update));
    veradWatchScopes(this);
}

void CcCountdownRing::setCountdown(const CcCountdown& countdown, QRgb color)
{
    countdown_ = countdown;
    color_ = color;
    update();
}

// The fraction is computed from the ticker's current time at each call, so nothing here has to be
// advanced or reset between ticks. Without a ticker the ring reads as 0.
double CcCountdownRing::progress() const { return ticker_ != nullptr ? countdown_.fraction(ticker_->now()) : 0; }

QRgb CcCountdownRing::arcColor() const
{
    const std::int64_t total = countdown_.totalMs;
    // The upper bound is itself kept at 0 or more, because std::clamp needs its low bound not to
    // exceed the high one and a negative total would break that.
    const std::int64_t left = ticker_ == nullptr ? 0 : std::clamp<std::int64_t>(countdown_.remaining(ticker_->now()), 0, std::max<std::int64_t>(total, 0));
    // The danger colour needs both ten seconds or less left and a countdown longer than five
    // seconds in total. With a total of 30000 it starts at 10000; with 8000 it shows from the
    // start; with 5000 the seat colour stays to the end.
    const bool shortTime = left <= 10000 && total > 5000;
    return shortTime ? gameTokens(this).danger : color_;
}

void CcCountdownRing::resizeEvent(QResizeEvent*)
{
    if (child_ == nullptr) return;
    // The child is inset by a tenth of the width, rounded: a 44 pixel ring gives a margin of 4 and
    // a child of 36, leaving the rim free for the arc.
    const int margin = int(std::round(0.1 * width()));
    child_->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

void CcCountdownRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The radius stops 1.5 short of the edge, half of the 3 passed to the ring painter below, so
    // that the stroke is not cut off by the widget's border.
    const double r = std::min(width(), height()) / 2.0 - 1.5;
    const QRectF circle(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
    paintGameCountdownRing(painter, circle, progress(), 3, QColor::fromRgba(gameTokens(this).line), QColor::fromRgba(arcColor()));
}

CcSecondsPill::CcSecondsPill(CcCountdown countdown, CcTicker* ticker, QWidget* parent)
    : QWidget(parent), countdown_(countdown), ticker_(ticker), urgency_(new VeradAnimation(this))
{
    // Jumps rather than animates, so a pill created with ten seconds or less left appears in the
    // danger colour at once instead of fading into it.
    urgency_->jumpTo(urgent() ? 1 : 0);
    if (ticker_ != nullptr) {
        connect(ticker_, &CcTicker::changed, this, [this] {
            // Urgency is worked out anew on every tick, since it depends on the time and not on
            // any call to setCountdown. The repaint is also what moves the seconds text on.
            urgency_->animateTo(urgent() ? 1 : 0, std::chrono::milliseconds(100), QEasingCurve::OutCubic);
            update();
        });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

void CcSecondsPill::setCountdown(const CcCountdown& countdown)
{
    countdown_ = countdown;
    urgency_->animateTo(urgent() ? 1 : 0, std::chrono::milliseconds(100), QEasingCurve::OutCubic);
    update();
}

// An overrun countdown is held at 0, so the text does not go negative. Without a ticker this is
// also 0, which makes urgent() true.
std::int64_t CcSecondsPill::left() const { return ticker_ == nullptr ? 0 : std::max<std::int64_t>(countdown_.remaining(ticker_->now()), 0); }
// Unlike the ring's arc, the pill ignores the total length: a five second countdown is urgent from
// its first moment here, while the ring keeps the seat colour.
bool CcSecondsPill::urgent() const { return left() <= 10000; }
QString CcSecondsPill::text() const { return cards::cardsSecondsText(left()); }

QRgb CcSecondsPill::background() const
{
    const VeradTokens& t = gameTokens(this);
    // The urgency value runs from 0 (ink) to 1 (danger), so the colour passes through the blends
    // in between while the animation runs.
    return veradLerp(t.ink, t.danger, urgency_->value());
}

QSize CcSecondsPill::sizeHint() const { return {46, 24}; }

void CcSecondsPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(background()));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    // The text colour follows urgent() directly and switches at once, while the background takes
    // 100 ms to fade. Only a calm pill in a dark theme uses the canvas colour; the other cases are
    // white.
    painter.setPen(QColor::fromRgba(urgent() || !t.isDark() ? 0xFFFFFFFF : t.canvas));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

CcProgressDots::CcProgressDots(int count, QRgb color, QWidget* parent) : QWidget(parent), count_(count), color_(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The dots are only painted, so the accessible name carries the count, for example "4/10".
    // set() has to renew it along with the count.
    setAccessibleName(QString::number(count_) + QStringLiteral("/10"));
    veradWatchScopes(this);
}

void CcProgressDots::set(int count, QRgb color)
{
    if (count == count_ && color == color_) return;
    count_ = count;
    color_ = color;
    setAccessibleName(QString::number(count_) + QStringLiteral("/10"));
    update();
}

// Size of the triangle's widest row and its four rows: 4 * 6 + 3 * 3 = 33 wide and 4 * 6 + 3 * 2 =
// 30 high.
QSize CcProgressDots::sizeHint() const { return {4 * kDot + 3 * kDotGap, 4 * kDot + 3 * 2}; }

void CcProgressDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRgb empty = gameTokens(this).line;
    const QSize hint = sizeHint();
    const double left = (width() - hint.width()) / 2.0;
    const double top = (height() - hint.height()) / 2.0;
    // Runs on across the rows, 1 + 2 + 3 + 4 = 10 dots in all. A count of 4 fills the first two
    // rows and the first dot of the third; a count above 10 fills all of them and one of 0 or less
    // none.
    int index = 0;
    for (int row = 0; row < 4; ++row) {
        const int dots = row + 1;
        const double rowWidth = dots * kDot + (dots - 1) * kDotGap;
        for (int d = 0; d < dots; ++d, ++index) {
            painter.setBrush(QColor::fromRgba(index < count_ ? color_ : empty));
            // Each row is centred within the widest one: the second row is 2 * 6 + 3 = 15 wide, so
            // it starts (33 - 15) / 2 = 9 from the triangle's left edge.
            painter.drawEllipse(QRectF(left + (hint.width() - rowWidth) / 2 + d * (kDot + kDotGap), top + row * (kDot + 2), kDot, kDot));
        }
    }
}

// The order of the tests decides which single status a chip shows: retired wins over a rank, a
// rank over trusted, and the home count is left for a seat with none of these.
QString ccChipStatus(const QWidget* context, const CcSeatData& data)
{
    if (data.retired) return ccText(context, QStringLiteral("retired"));
    if (data.rank) return ccText(context, QStringLiteral("rank_n"), {n(*data.rank)});
    if (data.trusted) return ccText(context, QStringLiteral("trusted"));
    return ccText(context, QStringLiteral("in_camp"), {n(data.home)});
}

// The longer status for the wide bar. A seat still playing shows home count and distance joined by
// a dot, a colour name goes in front of any status when there is one, and the trusted state is not
// mentioned.
QString ccBarStatus(const QWidget* context, const CcSeatData& data)
{
    QString status;
    if (data.retired) status = ccText(context, QStringLiteral("retired"));
    else if (!data.rank)
        status = ccText(context, QStringLiteral("in_camp"), {n(data.home)}) + QStringLiteral(" · ") +
                 ccText(context, QStringLiteral("distance"), {n(ccToGo(data.distance, false))});
    else status = ccText(context, QStringLiteral("finished_rank"), {n(*data.rank)});
    if (data.colorName) status = *data.colorName + QStringLiteral(" · ") + status;
    return status;
}

// The animation starts at its end value 1, so a new card shows its target look without a fade.
CcSeatCard::CcSeatCard(QWidget* parent)
    : QWidget(parent), change_(new VeradAnimation(this, 1.0))
{
    veradWatchScopes(this, [this] {
        // The target's colours come from the theme. Making the start look equal to the target
        // gives the new colours at any progress, so a fade under way does not mix in colours of
        // the old theme.
        from_ = target();
        update();
    });
}

// The look the card is heading for, computed from the current turn, colour and theme rather than
// stored. On turn, the marble colour is laid thinly over the surface, a little stronger in dark
// themes, with a thicker tinted border.
CcSeatCard::Look CcSeatCard::target() const
{
    const VeradTokens& t = gameTokens(this);
    if (!turn_) return {t.surface, t.line, 1};
    const QRgb c = ccMarbleColor(color_);
    return {veradOver(veradWithAlpha(c, t.isDark() ? 0.22 : 0.12), t.surface), veradWithAlpha(c, 0.7), 1.5};
}

void CcSeatCard::setTurn(bool turn, int color)
{
    if (turn == turn_ && color == color_) return;
    // The colours on screen must be captured before turn_, color_ and the animation change,
    // because fillColor() and borderColor() read all three. A change in mid-fade then goes on from
    // the blend being shown instead of jumping.
    from_ = Look{fillColor(), borderColor(), turn_ ? 1.5 : 1};
    turn_ = turn;
    color_ = color;
    change_->jumpTo(0);
    change_->animateTo(1, kSeatChange, QEasingCurve::OutCubic);
}

QRgb CcSeatCard::fillColor() const { return veradLerp(from_.fill, target().fill, change_->value()); }
QRgb CcSeatCard::borderColor() const { return veradLerp(from_.border, target().border, change_->value()); }

void CcSeatCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border width is taken from the target and so switches at once; only the colours fade.
    // The outline is inset by half the width so that the centred stroke stays inside the widget.
    const double width = target().width;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 14, 14);
    painter.fillPath(shape, QColor::fromRgba(fillColor()));
    painter.strokePath(shape, QPen(QColor::fromRgba(borderColor()), width));
}

CcSeatChip::CcSeatChip(CcSeatData data, CcTicker* ticker, bool compact, QWidget* parent)
    : CcSeatCard(parent), ticker_(ticker), compact_(compact)
{
    // Holds the avatar while no ring is shown. Whenever the chip has a ring, the avatar moves into
    // that ring and this frame is hidden.
    frame_ = new QWidget(this);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_ = new CcAvatarView(data.avatar, frame_);
    marble_ = new CcMarbleIcon(data.color, 17, false, this);
    trophy_ = new CcTintedGlyph(VeradGlyph::crown, 0, this);
    name_ = new GameLineText(QString(), 12, 600, gameInk, this);
    name_->setAlignment(Qt::AlignCenter);
    // Six chips share a phone's width: "Computer 5" is drawn a little smaller rather than cut.
    name_->setLeastSize(10);
    status_ = new GameLineText(QString(), 11, 500, gameInkSecondary, this);
    status_->setAlignment(Qt::AlignCenter);
    dots_ = new GameThinkingDots(0, 4.5, 1.5, this);
    // Must come last: setData and the place() it calls use each of the children made above. The
    // parameter is also moved from here, after its avatar and colour have been read.
    setData(std::move(data), compact);
}

QSize CcSeatChip::sizeHint() const { return {compact_ ? 64 : 84, avatarSize() + 8 + (compact_ ? 38 : 44)}; }

void CcSeatChip::setData(CcSeatData data, bool compact)
{
    data_ = std::move(data);
    compact_ = compact;
    setObjectName(QStringLiteral("cc-seat-%1").arg(data_.seat));
    const QRgb c = ccMarbleColor(data_.color);
    // A countdown alone is not enough; the ring appears only on the seat whose turn it is. The
    // other seats keep the plain frame.
    const bool ringShown = data_.countdown && data_.turn;
    const int a = avatarSize();
    if (ringShown) {
        if (ring_ == nullptr) {
            avatar_->setParent(nullptr);
            // The ring is a + 8 wide, the same box that place() gives the frame, so the chip's
            // layout does not shift when one replaces the other.
            ring_ = new CcCountdownRing(*data_.countdown, ticker_, avatar_, a + 8, c, this);
            ring_->show();
            // Changing a widget's parent hides it in Qt, so the avatar has to be shown again after
            // each move, here and on the way back to the frame.
            avatar_->show();
        } else {
            ring_->setCountdown(*data_.countdown, c);
        }
    } else if (ring_ != nullptr) {
        // The avatar goes back to the frame before the ring is deleted; as the ring's child it
        // would otherwise be destroyed with it, leaving avatar_ dangling.
        avatar_->setParent(frame_);
        avatar_->show();
        delete ring_;
        ring_ = nullptr;
    }
    avatar_->setAvatar(data_.avatar);
    // A seat that left the race is dimmed in the chip (the wide bar keeps it whole).
    avatar_->setOpacity(data_.retired ? 0.45 : 1.0);
    marble_->setLook(data_.color, gameTokens(this).isDark());
    const int marbleSize = compact_ ? 15 : 17;
    marble_->setFixedSize(marbleSize, marbleSize);
    trophy_->setVisible(data_.rank.has_value());
    // Comparing the optional with 1 is false when there is no rank, so no separate test is needed.
    // First place gets gold, the others the secondary ink.
    trophy_->setColor(data_.rank == 1 ? kCcGold : gameTokens(this).inkSecondary);
    name_->setText(data_.name);
    name_->setRole(data_.retired ? GameLineText::Role(gameInkMuted) : GameLineText::Role(gameInk));
    // The thinking dots take the place of the status line, so exactly one of the two is visible.
    // The status text is still set while hidden, because the accessible name below reads it.
    const bool thinking = data_.thinking && data_.turn;
    dots_->setColor(c);
    dots_->setVisible(thinking);
    status_->setVisible(!thinking);
    status_->setText(ccChipStatus(this, data_));
    if (data_.rank) status_->setRole(gamePositive);
    else if (data_.retired) status_->setRole(gameInkMuted);
    else if (data_.trusted) status_->setRole(gameAccent);
    else status_->setRole(gameInkSecondary);
    setAccessibleName(data_.name + QStringLiteral(", ") + status_->text());
    setTurn(data_.turn, data_.color);
    // Needed even without a resize: the ring may just have come or gone, and the compact form
    // changes sizes and line heights.
    place();
    update();
}

void CcSeatChip::resizeEvent(QResizeEvent*) { place(); }

void CcSeatChip::place()
{
    const int a = avatarSize();
    const int box = a + 8;
    const int left = (width() - box) / 2;
    const int top = 6;
    frame_->setGeometry(left, top, box, box);
    // The ring has a fixed size and lays out the avatar itself in its resizeEvent, so it is only
    // moved. Without a ring the avatar sits 4 pixels inside the frame on each side.
    if (ring_ != nullptr) ring_->move(left, top);
    else avatar_->setGeometry(4, 4, a, a);
    frame_->setVisible(ring_ == nullptr);
    const int marbleSize = compact_ ? 15 : 17;
    marble_->move(left + box - marbleSize, top + box - marbleSize);
    // A ring created in setData is a newer sibling and would be stacked above the marble; raising
    // puts the marble, and the trophy below, back on top.
    marble_->raise();
    trophy_->setGeometry(left - 2, top - 2, marbleSize, marbleSize);
    trophy_->raise();
    const int nameTop = top + box + 2;
    const int lineHeight = compact_ ? 16 : 18;
    name_->setGeometry(4, nameTop, width() - 8, lineHeight);
    status_->setGeometry(4, nameTop + lineHeight, width() - 8, 15);
    const QSize dots = dots_->sizeHint();
    dots_->setGeometry((width() - dots.width()) / 2, nameTop + lineHeight, dots.width(), 15);
}

void CcSeatChip::paintEvent(QPaintEvent* event)
{
    CcSeatCard::paintEvent(event);
    // The ring already marks the seat to move, so the thin circle is left out while it is there.
    if (ring_ != nullptr) return;
    // The thin frame around the avatar: the seat colour for the seat to move, else none; dimmed when retired.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = frame_->geometry();
    if (data_.turn) {
        painter.setPen(QPen(QColor::fromRgba(ccMarbleColor(data_.color)), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by 2 with a pen of 2, the stroke covers pixels 1 to 3 of the box; the avatar
        // begins at 4, which leaves a narrow gap between them.
        painter.drawEllipse(QRectF(box).adjusted(2, 2, -2, -2));
    }
}

CcMyBar::CcMyBar(CcSeatData data, CcTicker* ticker, QWidget* trailing, QWidget* parent)
    : CcSeatCard(parent), ticker_(ticker)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    auto* avatarBox = new QWidget(this);
    avatarBox->setFixedSize(40, 40);
    avatar_ = new CcAvatarView(data.avatar, avatarBox);
    avatar_->setGeometry(0, 0, 36, 36);
    marble_ = new CcMarbleIcon(data.color, 19, false, avatarBox);
    // The 19 pixel marble sits flush in the corner of the 40 pixel box, at 21, 21, and so overlaps
    // the lower right of the 36 pixel avatar.
    marble_->move(40 - 19, 40 - 19);
    row->addWidget(avatarBox);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    name_ = new GameLineText(QString(), 14, 700, gameInk, this);
    nameRow->addWidget(name_, 1);
    thinking_ = new GameThinkingDots(0, 4.5, 1.5, this);
    nameRow->addWidget(thinking_);
    column->addLayout(nameRow);
    status_ = new GameLineText(QString(), 12, 500, gameInkSecondary, this);
    // Colour, home count and distance beside the progress dots of a narrow side list: smaller, not cut.
    status_->setLeastSize(10.5);
    column->addWidget(status_);
    row->addLayout(column, 1);
    dots_ = new CcProgressDots(0, 0, this);
    row->addWidget(dots_);
    if (trailing != nullptr) {
        // The bar becomes the parent of the trailing widget, which is then destroyed along with
        // the bar.
        trailing->setParent(this);
        row->addWidget(trailing);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(56);
    setData(std::move(data));
}

void CcMyBar::setData(CcSeatData data)
{
    data_ = std::move(data);
    const QRgb c = ccMarbleColor(data_.color);
    avatar_->setAvatar(data_.avatar);
    marble_->setLook(data_.color, gameTokens(this).isDark());
    name_->setText(data_.name);
    thinking_->setColor(c);
    thinking_->setVisible(data_.thinking && data_.turn);
    status_->setText(ccBarStatus(this, data_));
    status_->setRole(data_.rank ? GameLineText::Role(gamePositive) : GameLineText::Role(gameInkSecondary));
    dots_->set(data_.home, c);
    // The bar shows its countdown as a pill instead of a ring, under the same condition as the
    // chip: a countdown, and the seat's turn.
    const bool pillShown = data_.countdown && data_.turn;
    if (pillShown && pill_ == nullptr) {
        pill_ = new CcSecondsPill(*data_.countdown, ticker_, this);
        auto* row = static_cast<QHBoxLayout*>(layout());
        // The place is looked up from the progress dots so that the pill lands before any trailing
        // widget: avatar 0, text column 1, dots 2, pill 3, trailing pushed to 4.
        row->insertWidget(row->indexOf(dots_) + 1, pill_);
    } else if (pillShown) {
        pill_->setCountdown(*data_.countdown);
    } else if (pill_ != nullptr) {
        // Deleting the widget also takes it out of the row. The pointer is cleared so that the
        // seat's next turn builds a new pill.
        delete pill_;
        pill_ = nullptr;
    }
    setAccessibleName(data_.name + QStringLiteral(", ") + status_->text());
    setTurn(data_.turn, data_.color);
    update();
}

CcSeatStrip::CcSeatStrip(std::vector<CcSeatData> seats, CcTicker* ticker, QWidget* parent) : QWidget(parent), ticker_(ticker)
{
    // The row has to be installed before setSeats, which fetches it back through layout() and
    // casts it without a check.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    setSeats(std::move(seats));
}

void CcSeatStrip::setSeats(std::vector<CcSeatData> seats)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    const bool single = seats.size() == 1;
    const bool compact = seats.size() > 3;
    // One seat is shown as a wide bar, any other number as chips. Widgets are kept while that form
    // and the number of chips stay the same, so running fades and rings survive an update. Since
    // compact depends only on the number of seats, it cannot change for chips that are kept.
    const bool sameShape = single ? bar_ != nullptr : (bar_ == nullptr && chips_.size() == seats.size());
    if (!sameShape) {
        for (CcSeatChip* chip : chips_) delete chip;
        chips_.clear();
        delete bar_;
        bar_ = nullptr;
        if (single) {
            bar_ = new CcMyBar(seats.front(), ticker_, nullptr, this);
            bar_->setObjectName(QStringLiteral("cc-seat-%1").arg(seats.front().seat));
            row->addWidget(bar_);
        } else {
            for (const CcSeatData& seat : seats) {
                auto* chip = new CcSeatChip(seat, ticker_, compact, this);
                // The chip's preferred width is ignored and each gets the same stretch, so the
                // chips share the row equally however long their names are.
                chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
                chip->setFixedHeight(chip->sizeHint().height());
                row->addWidget(chip, 1);
                chips_.push_back(chip);
            }
        }
        row->setSpacing(compact ? 4 : 8);
        // The new widgets received their data through their constructors, so the update below is
        // not needed for them.
        return;
    }
    if (single) {
        bar_->setData(seats.front());
        // A kept bar may now stand for a different seat, and CcMyBar does not name itself, so the
        // name is renewed here. Chips do this in their own setData.
        bar_->setObjectName(QStringLiteral("cc-seat-%1").arg(seats.front().seat));
        return;
    }
    for (std::size_t i = 0; i < seats.size(); ++i) chips_[i]->setData(seats[i], compact);
}

CcSeatList::CcSeatList(std::vector<CcSeatData> seats, CcTicker* ticker, QWidget* parent) : QWidget(parent), ticker_(ticker)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    setSeats(std::move(seats));
}

void CcSeatList::setSeats(std::vector<CcSeatData> seats)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Bars are rebuilt only when the number of seats changes; otherwise they are reused by
    // position, and a bar takes on whichever seat now stands at its index.
    if (bars_.size() != seats.size()) {
        for (CcMyBar* bar : bars_) delete bar;
        bars_.clear();
        for (const CcSeatData& seat : seats) {
            auto* bar = new CcMyBar(seat, ticker_, nullptr, this);
            column->addWidget(bar);
            bars_.push_back(bar);
        }
    }
    // Runs for newly built bars as well, since this loop is where they get their object names.
    for (std::size_t i = 0; i < seats.size(); ++i) {
        bars_[i]->setData(seats[i]);
        bars_[i]->setObjectName(QStringLiteral("cc-row-%1").arg(seats[i].seat));
    }
}

} // namespace kavo::chinese_checkers
