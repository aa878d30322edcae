/*
 * Draws the pieces of the guandan table and lays them out. The seats, level bar, card tracker and
 * played sets are widgets that measure themselves with the same fonts they later paint with, so
 * the two halves of each must change together. GdTableLayout takes the finished pieces, gets their
 * rectangles from GdTableGeometry for the current size, and asks callbacks for the trick views and
 * the hand on each layout. The table's own pieces share one layer that the shake moves, while
 * flights, effects and toast lie above it and stay still.
 */
#include "games/guandan/gd_table.h"

#include "games/cards/cards_fx.h"
#include "games/cards/cards_fx_layer.h"
#include "games/cards/cards_painters.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_cards.h"
#include "games/shell/game_round_face.h"
#include "verad/gem_icon.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo::guandan {

namespace {

// Multiplies the colour's own alpha by the opacity, so a colour that is already translucent
// becomes fainter still.
QColor faded(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Paints the glyph centred on a point. The shift is undone by restore(), so callers can go on in
// their own coordinates.
void tableGlyph(QPainter& painter, VeradGlyph glyph, QPointF centre, double size, QRgb color)
{
    painter.save();
    painter.translate(centre - QPointF(size / 2, size / 2));
    // The device's pixel ratio is passed on with the icon; a painter without a device counts as 1.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    paintGemIcon(painter, GemIconData::fromGlyph(glyph), size, color, {}, QSizeF(size, size), ratio);
    painter.restore();
}

// Font sizes are whole pixels: 11.5 becomes 12. The floor of 1 is there because Qt rejects a pixel
// size of zero or less.
QFont sized(QFont font, double px, QFont::Weight weight)
{
    font.setPixelSize(std::max(1, int(std::lround(px))));
    font.setWeight(weight);
    return font;
}

// The badge starts 9 above the square, so 10 leaves one pixel spare.
constexpr double kAvatarTop = 10; // room above the square for the place badge

} // namespace

// The widget is the avatar's square, 10 wider than the face, plus room() at the sides and below
// and kAvatarTop above. Its size is fixed here, so a different face size needs a new avatar.
GdAvatar::GdAvatar(GdAvatarInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const double side = inputs_.size + 10;
    setFixedSize(int(std::ceil(side + 2 * room())), int(std::ceil(side + kAvatarTop + room())));
    if (inputs_.avatar) {
        const double inner = inputs_.size + 5 - 5;
        // With fractional sizes the aligned rectangle can be a pixel larger than the box; face
        // size and position both come from it so that they agree.
        const QRectF box(square().center() - QPointF(inner / 2, inner / 2), QSizeF(inner, inner));
        face_ = new GameRoundFace(inputs_.avatar(this), box.toAlignedRect().width(), this);
        face_->move(box.toAlignedRect().topLeft());
        if (inputs_.dimmed) {
            // The effect sits on the face alone, so the coloured disc, the ring and the place
            // badge keep their full strength.
            auto* effect = new QGraphicsOpacityEffect(face_);
            effect->setOpacity(0.55);
            face_->setGraphicsEffect(effect);
        }
        face_->show();
    }
    // Without a countdown nothing here changes with time, and the clock's ticks are not listened
    // to.
    if (inputs_.clock && inputs_.countdown) connect(inputs_.clock, &cards::DdzClock::changed, this, [this] { update(); });
}

// The square around disc and ring, in the avatar's own coordinates. GdSeatView lines its names up
// with this and not with the widget's edge, which also includes the glow's room.
QRectF GdAvatar::square() const
{
    const double side = inputs_.size + 10;
    return {double(room()), kAvatarTop, side, side};
}

// Empty without a countdown or a clock. Both values use a single reading of the clock, so the
// ring's length and colour belong to the same instant.
std::optional<GdRingPainter> GdAvatar::ring() const
{
    if (!inputs_.countdown || !inputs_.clock) return std::nullopt;
    const GameInstant now = inputs_.clock->now();
    return GdRingPainter{inputs_.countdown->fraction(now), gdRingColor(inputs_.countdown->remaining(now))};
}

// Paints from back to front: glow, team disc, countdown ring, then the two badges. The face is a
// child widget and so is painted after all of this.
void GdAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sq = square();
    const QPointF c = sq.center();
    const double s = inputs_.size;
    if (inputs_.active) {
        // The turn glow: layered discs fading out over the blur.
        for (int i = 0; i < 5; ++i) {
            // The growth runs 16, 12.8, 9.6, 6.4, 3.2, half of it on each side, so the glow
            // reaches 8 pixels beyond the square. More discs overlap towards the middle, which
            // makes it fade outwards.
            const double grow = 16.0 * (5 - i) / 5;
            p.setPen(Qt::NoPen);
            p.setBrush(faded(kGdNeutralGold, 0.6 / 5));
            p.drawEllipse(c, (s + 10) / 2 + grow / 2, (s + 10) / 2 + grow / 2);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(inputs_.color));
    // The disc is 5 wider than the face and shows as a 2.5-pixel band of the team's colour around
    // it.
    p.drawEllipse(c, (s + 5) / 2, (s + 5) / 2);
    if (const auto painter = ring()) ring_.paint(p, *painter, sq);
    if (inputs_.trusted) {
        // The radius follows the face's size but not below 7: a face of 50 gives 9, one of 30
        // would give 5.4 and gets 7.
        const double r = std::max(0.18 * s, 7.0);
        // Places the badge in the square's lower right corner, 2 pixels past its right and bottom
        // edges.
        const QPointF at(sq.right() + 2 - r, sq.bottom() + 2 - r);
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(QColor::fromRgba(0xFF4F46E5));
        p.drawEllipse(at, r, r);
        tableGlyph(p, VeradGlyph::device, at, 0.26 * s, 0xFFFFFFFF);
    }
    if (inputs_.place && inputs_.placeLabel) {
        const bool compact = s < 44;
        // Faces under 44 get the smaller badge; its text, side room and height shrink together.
        QFont f = sized(font(), compact ? 9 : 11, QFont::Black);
        const double tw = QFontMetricsF(f).horizontalAdvance(*inputs_.placeLabel) + (compact ? 8 : 12);
        const double th = compact ? 14 : 18;
        const QRectF badge(c.x() - tw / 2, sq.top() - 9, tw, th);
        static constexpr QRgb kPlaceColors[] = {0xFFFFC23D, 0xFFCBD2E0, 0xFFE0A060, 0xFF8A93A6};
        p.setPen(Qt::NoPen);
        // The clamp keeps the index inside the four colours: place 1 takes the first, and anything
        // above 4 shares the last.
        p.setBrush(QColor::fromRgba(kPlaceColors[std::clamp(*inputs_.place, 1, 4) - 1]));
        p.drawRoundedRect(badge, th / 2, th / 2);
        p.setFont(f);
        p.setPen(QColor::fromRgba(0xFF1A1220));
        p.drawText(badge, Qt::AlignCenter, *inputs_.placeLabel);
    }
}

// Builds the avatar and the count pill, then measures and places everything once. A seat with a
// place has its face dimmed and gets no pill. The size is fixed at the end, so changed inputs call
// for a new view.
GdSeatView::GdSeatView(GdSeatInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    GdAvatarInputs avatar;
    avatar.avatar = inputs_.info.avatar;
    avatar.size = inputs_.avatarSize;
    avatar.clock = inputs_.clock;
    avatar.color = inputs_.teamColor;
    avatar.countdown = inputs_.countdown;
    avatar.active = inputs_.active;
    avatar.trusted = inputs_.trusted;
    avatar.dimmed = inputs_.place.has_value();
    avatar.place = inputs_.place;
    avatar.placeLabel = inputs_.placeLabel;
    avatar.glowRoom = !inputs_.horizontal;
    avatar_ = new GdAvatar(std::move(avatar), this);
    if (!inputs_.place) pill_ = new GdCountPill(inputs_.count, inputs_.reported, this);
    // The same 12 and 10 pixel bold fonts as in paintEvent(); other sizes there would no longer
    // fit the boxes worked out here.
    const QFontMetricsF nameMetrics(sized(font(), 12, QFont::Bold));
    const QFontMetricsF tagMetrics(sized(font(), 10, QFont::Bold));
    // The 2 extra pixels keep a name that fits from being elided through rounding. Names wider
    // than 120 are shortened when painted.
    const double nameW = std::min(nameMetrics.horizontalAdvance(inputs_.info.label) + 2, 120.0);
    const double tagW = inputs_.tag ? tagMetrics.horizontalAdvance(*inputs_.tag) + 12 : 0;
    const QSize a = avatar_->size();
    // The names keep their places beside the avatar's square, 8 right of it or 3 below.
    const QRectF square = avatar_->square();
    if (inputs_.horizontal) {
        // The avatar stays at the seat's origin in this form, so its square can be used directly
        // as seat coordinates.
        const double x = square.right() + 8;
        nameBox_ = QRectF(x, kAvatarTop + 2, nameW, 16);
        if (inputs_.tag) tagBox_ = QRectF(nameBox_.right() + 4, nameBox_.top() + 1, tagW, 14);
        // The pill's widget holds its glow around it: the pill itself lines up with the name.
        const int reach = int(cards::DdzPillBackPainter::kGlowReach);
        // The name ends at 10 + 2 + 16 = 28, so the visible pill starts at 32 and its widget
        // starts higher by the reach of the glow.
        const double pillTop = nameBox_.bottom() + 4 - reach;
        if (pill_) pill_->move(int(x) - reach, int(pillTop));
        // An unset tag box has its right edge at 0 and drops out of the maximum.
        const double right = std::max({nameBox_.right(), tagBox_.right(), pill_ ? x - reach + pill_->width() : 0.0});
        setFixedSize(int(std::ceil(right + 2)), std::max({a.height(), int(nameBox_.bottom() + 4), pill_ ? int(pillTop) + pill_->height() : 0}));
    } else {
        // The widest of avatar, name, tag and pill sets the width, and the others are centred in
        // it.
        const double w = std::max({double(a.width()), nameW, tagW, pill_ ? double(pill_->width()) : 0.0});
        // Moved sideways only: with its top still at 0, the square's bottom remains valid as a
        // height within the seat.
        avatar_->move(int((w - a.width()) / 2), 0);
        nameBox_ = QRectF((w - nameW) / 2, square.bottom() + 3, nameW, 16);
        double y = nameBox_.bottom() + 2;
        if (inputs_.tag) {
            tagBox_ = QRectF((w - tagW) / 2, y, tagW, 14);
            y = tagBox_.bottom() + 2;
        }
        if (pill_) {
            // The glow around the pill may reach over the name's gap; the seat holds the whole widget.
            const int reach = int(cards::DdzPillBackPainter::kGlowReach);
            pill_->move(int((w - pill_->width()) / 2), int(y) - reach);
            // The widget started one reach above y, so this brings y to the widget's lower edge,
            // glow included.
            y += pill_->height() - reach;
        }
        setFixedSize(int(std::ceil(w)), int(std::ceil(y + 1)));
    }
    setAccessibleName(spokenName());
}

// Joins name, team, then place or cards left, then the seconds of a running countdown. The
// constructor sets it as the accessible name.
QString GdSeatView::spokenName() const
{
    QStringList parts{inputs_.info.label};
    if (!inputs_.teamName.isEmpty()) parts << inputs_.teamName;
    if (inputs_.place && inputs_.placeLabel) {
        parts << *inputs_.placeLabel;
    } else {
        // The exact number is spoken if it is both known and reported: 6 reported gives "6", while
        // 6 not reported gives "10+".
        const QString n = inputs_.count && inputs_.reported ? QString::number(*inputs_.count) : QStringLiteral("10+");
        parts << QStringLiteral("cards left ") + n;
    }
    if (inputs_.countdown && inputs_.clock)
        parts << QStringLiteral("%1 s").arg(cards::cardsSecondsShown(inputs_.countdown->remaining(inputs_.clock->now())));
    return parts.join(QStringLiteral(", "));
}

// GdTableLayout::place() reads the hint first, so this is what makes it use the size fixed in the
// constructor.
QSize GdSeatView::sizeHint() const { return size(); }

void GdSeatView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = sized(font(), 12, QFont::Bold);
    p.setFont(nameFont);
    p.setPen(QColor::fromRgba(0xFFFFF6EE));
    const QString name = QFontMetricsF(nameFont).elidedText(inputs_.info.label, Qt::ElideRight, nameBox_.width());
    p.drawText(nameBox_, (inputs_.horizontal ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, name);
    if (inputs_.tag) {
        p.setBrush(faded(inputs_.teamColor, 0.22));
        p.setPen(QPen(faded(inputs_.teamColor, 0.7), 0.8));
        p.drawRoundedRect(tagBox_, 7, 7);
        const QColor team = QColor::fromRgba(inputs_.teamColor);
        // Moves each channel 45 % of the way to white so the tag's text stands out from its tint:
        // 93 becomes 93 + 72.9, cut to 165, and 255 stays.
        const QColor ink(int(team.red() + (255 - team.red()) * 0.45), int(team.green() + (255 - team.green()) * 0.45),
                         int(team.blue() + (255 - team.blue()) * 0.45));
        p.setFont(sized(font(), 10, QFont::Bold));
        p.setPen(ink);
        p.drawText(tagBox_, Qt::AlignCenter, *inputs_.tag);
    }
}

// The inputs are fixed for the bar's life; the one thing changed afterwards is the scale. The hand
// cursor appears only when there is a tap to answer.
GdLevelBar::GdLevelBar(GdLevelBarInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("%1 %2, %3 %4")
                          .arg(inputs_.ourLabel, QString::fromStdString(gdRankLabel(inputs_.ourLevel)), inputs_.theirLabel,
                               QString::fromStdString(gdRankLabel(inputs_.theirLevel))));
    if (inputs_.onTap) setCursor(Qt::PointingHandCursor);
}

// The level belongs to our team, to theirs, or to neither yet; with no owner the level box is
// neutral gold.
QRgb GdLevelBar::levelColor() const
{
    if (!inputs_.levelOurs) return kGdNeutralGold;
    return *inputs_.levelOurs ? kGdOurGold : kGdTheirBlue;
}

// Without an owner of the level this is false for both teams, so neither box glows.
bool GdLevelBar::current(bool ours) const { return inputs_.levelOurs && *inputs_.levelOurs == ours; }

// No fails give no dots at all, otherwise there are three: 2 fails give two red and one faint.
// widths() and paintEvent() both go by this list, so the room kept matches what is drawn.
std::vector<QRgb> GdLevelBar::failDots(bool ours) const
{
    const int fails = std::clamp(ours ? inputs_.ourFails : inputs_.theirFails, 0, 3);
    if (fails == 0) return {};
    std::vector<QRgb> dots;
    for (int i = 0; i < 3; ++i) dots.push_back(i < fails ? 0xFFFF5A6E : faded(0xFFFFFFFF, 0.24).rgba());
    return dots;
}

// Card ids run four to a rank with the ace first, and 2 is the heart's offset. Level 14, the ace,
// gives 2, level 2 gives 6 and level 13 gives 50.
int GdLevelBar::wildCardOf(int level) { return level == 14 ? 2 : (level - 1) * 4 + 2; }

// Repaints but does not resize: the caller sets the geometry, and the painting fits itself into
// it.
void GdLevelBar::setScale(double scale)
{
    scale_ = scale;
    update();
}

// A fixed size that ignores the texts; drawnWidth() tells what the content really takes.
QSize GdLevelBar::sizeHint() const { return {340, 38}; }

// Acts on release and only inside the bar, so a press can be called off by dragging away.
void GdLevelBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && inputs_.onTap) inputs_.onTap();
}

// Measures the unscaled widths of the three boxes. paintEvent() walks through the same margins and
// gaps, so a number changed here has to change there too.
GdLevelBar::Widths GdLevelBar::widths() const
{
    const QFont levelFont = sized(font(), 14, QFont::Black);
    const QFont subFont = sized(font(), 10, QFont::Normal);
    const double levelTextW = std::max(QFontMetricsF(levelFont).horizontalAdvance(inputs_.levelText),
                                       inputs_.subText ? QFontMetricsF(subFont).horizontalAdvance(*inputs_.subText) : 0.0);
    const QFont labelFont = sized(font(), 12, QFont::Normal);
    const QFont rankFont = sized(font(), 16, QFont::Black);
    const auto teamWidth = [&](bool ours) {
        const QString label = ours ? inputs_.ourLabel : inputs_.theirLabel;
        const QString rank = QString::fromStdString(gdRankLabel(ours ? inputs_.ourLevel : inputs_.theirLevel));
        // Side room, dot, gap, label, gap, rank, the fail dots if there are any, side room. A
        // label of 30 and a rank of 10 give 81, and 108 with dots.
        return 10 + 9 + 6 + QFontMetricsF(labelFont).horizontalAdvance(label) + 6 +
               QFontMetricsF(rankFont).horizontalAdvance(rank) + (failDots(ours).empty() ? 0 : 6 + 3 * 7) + 10;
    };
    // The level box is side room, a card 20 wide, a gap, the wider of its two text lines and side
    // room again: a text of 60 gives 110.
    return {teamWidth(true), 12 + 20 + 6 + levelTextW + 12, teamWidth(false), levelTextW};
}

// The table asks for this before it sets the bar's geometry, so the widget's present width plays
// no part.
double GdLevelBar::drawnWidth(double scale) const
{
    const Widths w = widths();
    return (w.ours + 6 + w.level + 6 + w.theirs) * scale;
}

void GdLevelBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = 34;
    const QFont levelFont = sized(font(), 14, QFont::Black);
    const QFont subFont = sized(font(), 10, QFont::Normal);
    const QFont labelFont = sized(font(), 12, QFont::Normal);
    const QFont rankFont = sized(font(), 16, QFont::Black);
    const Widths widthsNow = widths();
    const double ourW = widthsNow.ours;
    const double levelW = widthsNow.level;
    const double theirW = widthsNow.theirs;
    const double levelTextW = widthsNow.levelText;
    const double total = ourW + 6 + levelW + 6 + theirW;
    p.translate(width() / 2.0, height() / 2.0);
    // Shrinks but never enlarges: a total of 400 in a width of 340 gives 0.85. The inner maximum
    // keeps the divisor from being zero.
    const double fit = std::min({1.0, width() / std::max(total * scale_, 1.0), height() / std::max(h * scale_, 1.0)});
    p.scale(scale_ * fit, scale_ * fit);
    // Together with the shift to the middle before the scaling, this centres the bar and lets all
    // further drawing use unscaled coordinates from 0 to total.
    p.translate(-total / 2, -h / 2);

    const auto team = [&](double x, double w, bool ours) {
        const QRgb color = ours ? kGdOurGold : kGdTheirBlue;
        const QRectF box(x, 0, w, h);
        const bool now = current(ours);
        if (now) {
            for (int i = 0; i < 4; ++i) {
                const double grow = 10.0 * (4 - i) / 4;
                p.setPen(Qt::NoPen);
                p.setBrush(faded(color, 0.35 / 4));
                p.drawRoundedRect(box.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), 14 + grow / 2, 14 + grow / 2);
            }
        }
        p.setBrush(faded(0xFF000000, 0.3));
        p.setPen(QPen(faded(color, now ? 0.95 : 0.4), now ? 1.6 : 1.0));
        p.drawRoundedRect(box, 14, 14);
        // cx moves along by the same steps that teamWidth in widths() adds up.
        double cx = x + 10;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(color));
        p.drawEllipse(QPointF(cx + 4.5, h / 2), 4.5, 4.5);
        cx += 9 + 6;
        const QString label = ours ? inputs_.ourLabel : inputs_.theirLabel;
        p.setFont(labelFont);
        p.setPen(faded(0xFFFFFFFF, 0.7));
        const double lw = QFontMetricsF(labelFont).horizontalAdvance(label);
        // The extra pixel guards the last letter against rounding; cx advances by the bare width,
        // so the sum still holds.
        p.drawText(QRectF(cx, 0, lw + 1, h), Qt::AlignVCenter | Qt::AlignLeft, label);
        cx += lw + 6;
        const QString rank = QString::fromStdString(gdRankLabel(ours ? inputs_.ourLevel : inputs_.theirLevel));
        p.setFont(rankFont);
        p.setPen(QColor::fromRgba(color));
        const double rw = QFontMetricsF(rankFont).horizontalAdvance(rank);
        p.drawText(QRectF(cx, 0, rw + 1, h), Qt::AlignVCenter | Qt::AlignLeft, rank);
        cx += rw + 6;
        p.setPen(Qt::NoPen);
        for (const QRgb dot : failDots(ours)) {
            p.setBrush(QColor::fromRgba(dot));
            p.drawEllipse(QPointF(cx + 2.5, h / 2), 2.5, 2.5);
            cx += 7;
        }
    };
    team(0, ourW, true);
    // The level box.
    const double lx = ourW + 6;
    const QRectF levelBox(lx, 0, levelW, h);
    QLinearGradient fill(levelBox.topLeft(), levelBox.bottomLeft());
    fill.setColorAt(0, faded(0xFF000000, 0.42));
    fill.setColorAt(1, faded(0xFF000000, 0.30));
    p.setBrush(fill);
    p.setPen(QPen(faded(levelColor(), 0.7), 1));
    p.drawRoundedRect(levelBox, 14, 14);
    // The card is 20 wide and 20 / 0.7 = 28.6 high, which leaves about 2.7 above and below it in
    // the bar's 34.
    const QRectF card(lx + 12, (h - 20 / 0.7) / 2, 20, 20 / 0.7);
    paintGdCard(p, card, wildCardOf(inputs_.level), true, font().family(), inputs_.level, false, &art_);
    const double tx = card.right() + 6;
    p.setFont(levelFont);
    p.setPen(QColor::fromRgba(levelColor()));
    // Two lines share the height: the level text sits on the line at 20 and the smaller text hangs
    // below it. Alone, the level text is centred.
    if (inputs_.subText) {
        p.drawText(QRectF(tx, 2, levelTextW + 2, 18), Qt::AlignLeft | Qt::AlignBottom, inputs_.levelText);
        p.setFont(subFont);
        p.setPen(faded(0xFFFFFFFF, 0.6));
        p.drawText(QRectF(tx, 20, levelTextW + 2, 13), Qt::AlignLeft | Qt::AlignTop, *inputs_.subText);
    } else {
        p.drawText(QRectF(tx, 0, levelTextW + 2, h), Qt::AlignLeft | Qt::AlignVCenter, inputs_.levelText);
    }
    team(lx + levelW + 6, theirW, false);
}

// The cells are worked out once from the counts given, so new counts need a new tracker.
GdTracker::GdTracker(std::map<int, int> unseen, int level, QString label, QWidget* parent)
    : QWidget(parent), cells_(cellsOf(unseen, level))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label);
}

// Orders the cells from strongest to weakest: big joker, small joker, the level rank as power 15,
// then ace down to 2 without the level. A level from 2 to 14 leaves 3 + 12 = 15 cells.
std::vector<GdTrackerCell> GdTracker::cellsOf(const std::map<int, int>& unseen, int level)
{
    std::vector<int> powers = {17, 16, 15};
    for (int r = 14; r >= 2; --r)
        if (r != level) powers.push_back(r);
    std::vector<GdTrackerCell> cells;
    for (const int power : powers) {
        GdTrackerCell cell;
        cell.power = power;
        const auto it = unseen.find(power);
        // A power missing from the map counts as none left.
        cell.count = it == unseen.end() ? 0 : it->second;
        if (power < 16) {
            // Power 15 has no label of its own and shows the level's rank. Jokers keep an empty
            // header, which paintEvent() takes as the sign to draw a crown.
            cell.header = QString::fromStdString(gdRankLabel(power == 15 ? level : power));
            cell.headerColor = power == 15 ? kGdNeutralGold : faded(0xFFFFFFFF, 0.62).rgba();
        } else {
            cell.headerColor = power == 17 ? 0xFFFF6B7A : 0xFFCBD2E0;
        }
        // Two decks hold 8 cards of a rank and 2 of each joker. A full count is gold, none is dim,
        // anything between is white: 2 is gold for a joker and white for a nine.
        const int full = power < 16 ? 8 : 2;
        cell.countColor = cell.count == 0 ? faded(0xFFFFFFFF, 0.28).rgba() : cell.count == full ? 0xFFFFD166 : 0xFFFFFFFF;
        cells.push_back(cell);
    }
    return cells;
}

void GdTracker::setScale(double scale)
{
    scale_ = scale;
    update();
}

// Each cell is 22 wide with 8 at either end, so 15 cells need 346.
QSize GdTracker::sizeHint() const { return {int(cells_.size()) * 22 + 16, 36}; }

void GdTracker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF natural = QSizeF(sizeHint());
    // Scaled in the wide form, then down (never up) to fit.
    const double fit = std::min({scale_, width() / natural.width(), height() / natural.height()});
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(fit, fit);
    p.translate(-natural.width() / 2, -natural.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(faded(0xFF000000, 0.3));
    p.drawRoundedRect(QRectF(QPointF(0, 0), natural), 12, 12);
    const QFont head = sized(font(), 11, QFont::ExtraBold);
    const QFont count = sized(font(), 13, QFont::Black);
    double x = 8;
    for (const GdTrackerCell& cell : cells_) {
        if (cell.header.isEmpty()) {
            tableGlyph(p, VeradGlyph::crown, QPointF(x + 11, 4 + 7), 13, cell.headerColor);
        } else {
            p.setFont(head);
            p.setPen(QColor::fromRgba(cell.headerColor));
            p.drawText(QRectF(x, 3, 22, 14), Qt::AlignCenter, cell.header);
        }
        p.setFont(count);
        p.setPen(QColor::fromRgba(cell.countColor));
        p.drawText(QRectF(x, 17, 22, 16), Qt::AlignCenter, QString::number(cell.count));
        x += 22;
    }
}

// The card row is a child widget; the label is painted by this widget underneath it. Both are
// placed by the same alignment, so a short row and a long label share an edge or a centre.
GdPlayedCards::GdPlayedCards(std::vector<int> cards, double cardWidth, int level, std::optional<QString> label, bool bomb,
                             cards::DdzRowAlign alignment, int perRow, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), bomb_(bomb), alignment_(alignment),
      row_(new GdCardRow(std::move(cards), cardWidth, level, 0.36, perRow, alignment, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize r = row_->sizeHint();
    // 7 pixels either side of the text; paintEvent() measures the label the same way.
    const double labelW = label_ ? QFontMetricsF(sized(font(), 11.5, QFont::ExtraBold)).horizontalAdvance(*label_) + 14 : 0;
    const int w = std::max(r.width(), int(std::ceil(labelW)));
    // With a row of 100 and a label of 140 the row starts at 0, 40 or 20 for start, end and
    // centre.
    const int x = alignment_ == cards::DdzRowAlign::start ? 0 : alignment_ == cards::DdzRowAlign::end ? w - r.width() : (w - r.width()) / 2;
    row_->move(x, 0);
    // A label adds a gap of 3 and its tag of 18; without one the widget is just the row.
    setFixedSize(w, r.height() + (label_ ? 3 + 18 : 0));
    if (label_) setAccessibleName(*label_);
}

QSize GdPlayedCards::sizeHint() const { return size(); }

void GdPlayedCards::paintEvent(QPaintEvent*)
{
    if (!label_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = sized(font(), 11.5, QFont::ExtraBold);
    const double lw = QFontMetricsF(f).horizontalAdvance(*label_) + 14;
    const double x = alignment_ == cards::DdzRowAlign::start ? 0 : alignment_ == cards::DdzRowAlign::end ? width() - lw : (width() - lw) / 2;
    const QRectF tag(x, row_->height() + 3, lw, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(bomb_ ? QColor::fromRgba(0xE6E11D48) : faded(0xFF000000, 0.34));
    p.drawRoundedRect(tag, 8, 8);
    p.setFont(f);
    p.setPen(QColor::fromRgba(0xFFFFF6EE));
    p.drawText(tag, Qt::AlignCenter, *label_);
}

// Takes the pieces over by making them children, any of which may be null. Those under table_ move
// with the shake; flights, effects and toast become children of the layout itself and do not.
GdTableLayout::GdTableLayout(GdTableInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), table_(new QWidget(this)), felt_(new GdFelt(inputs_.dark, table_))
{
    setObjectName(QStringLiteral("gd-table"));
    table_->setObjectName(QStringLiteral("gd-layer-table"));
    felt_->setObjectName(QStringLiteral("gd-slot-felt"));
    // Changing a widget's parent hides it in Qt, so each piece has to be shown again by layOut().
    for (QWidget* piece : {inputs_.levelBar, inputs_.tracker, inputs_.center, inputs_.middle, inputs_.partner, inputs_.left,
                           inputs_.right, inputs_.mySeat, inputs_.tools, inputs_.actions, inputs_.banner})
        if (piece) piece->setParent(table_);
    if (inputs_.flights) {
        // The anchors, centre and card width are placeholders until layOut() passes the real ones.
        flightLayer_ = new GdFlightLayer(inputs_.flights, {}, {}, 40, inputs_.level, this);
        flightLayer_->setObjectName(QStringLiteral("gd-layer-flights"));
    }
    if (inputs_.fx) {
        inputs_.fx->setParent(this);
        inputs_.fx->setObjectName(QStringLiteral("gd-layer-fx"));
        // The effects lie over the whole table, so clicks have to pass through them to the cards
        // and buttons.
        inputs_.fx->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (inputs_.toast) {
        inputs_.toast->setParent(this);
        inputs_.toast->setObjectName(QStringLiteral("gd-layer-toast"));
    }
    if (inputs_.shake) connect(inputs_.shake, &cards::DdzShake::changed, this, [this] { shaken(); });
    rebuild();
}

// Null for a key that the last layout did not fill. A piece hidden for lack of room is still
// found.
QWidget* GdTableLayout::slotWidget(const QString& key) const
{
    const auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : it->second;
}

void GdTableLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A piece shown while the table is laid out may deliver the table's own pending resize (a snapshot
    // of a hidden widget lays the window out): the pieces being placed must not be taken down under it.
    if (rebuilding_) {
        // Only noted here; rebuild() looks at the flag once the running layout is done.
        resizedWhileBuilding_ = true;
        return;
    }
    rebuild();
}

// Moves the whole table layer by the shake's current offset from the origin, so the pieces keep
// their places relative to each other.
void GdTableLayout::shaken()
{
    const QPointF d = gdShakeOffset(inputs_.shake ? inputs_.shake->value() : 0);
    table_->move(int(std::lround(d.x())), int(std::lround(d.y())));
}

// Gives a piece its key, size and position. With shrink it is cut to the rectangle; without it, a
// larger piece overhangs: 120 wide centred in 100 sticks out 10 on each side. An axis with no edge
// named in the alignment is centred.
void GdTableLayout::place(QWidget* piece, const QString& key, const QRectF& rect, Qt::Alignment alignment, bool shrink)
{
    if (!piece) return;
    piece->setObjectName(key);
    // Entered before the size check, so that a piece left out can still be looked up.
    slots_[key] = piece;
    // A rectangle clamped to nothing leaves its piece out.
    if (rect.width() <= 0 || rect.height() <= 0) {
        piece->hide();
        return;
    }
    // Pieces without a valid hint are placed at the size they already have.
    QSizeF size = QSizeF(piece->sizeHint().isValid() ? piece->sizeHint() : piece->size());
    if (shrink) size = size.boundedTo(rect.size());
    double x = rect.left() + (rect.width() - size.width()) / 2;
    double y = rect.top() + (rect.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft) x = rect.left();
    if (alignment & Qt::AlignRight) x = rect.right() - size.width();
    if (alignment & Qt::AlignTop) y = rect.top();
    if (alignment & Qt::AlignBottom) y = rect.bottom() - size.height();
    // Rounds outwards to whole pixels, so a fractional size does not cut the piece.
    piece->setGeometry(QRectF(QPointF(x, y), size).toAlignedRect());
    piece->show();
}

// Runs a layout with resizeEvent() held off, and repeats it if a resize arrived meanwhile and the
// size really differs. Comparing with the size at the start stops it from repeating for a resize
// that changed nothing.
void GdTableLayout::rebuild()
{
    rebuilding_ = true;
    resizedWhileBuilding_ = false;
    const QSize built = size();
    layOut();
    rebuilding_ = false;
    if (resizedWhileBuilding_ && size() != built) rebuild();
}

// Throws away the views built last time, computes the geometry and places everything again. The
// pieces from the inputs are kept and merely moved, while the trick views and the hand are made
// anew for their new room.
void GdTableLayout::layOut()
{
    for (QWidget* widget : built_) delete widget;
    built_.clear();
    // The map still points at the views just deleted, so it is emptied before anything can look
    // them up.
    slots_.clear();
    const double W = width();
    const double H = height();
    const auto* levelBar = dynamic_cast<GdLevelBar*>(inputs_.levelBar);
    // The geometry needs the bar's width, but the bar's scale comes out of the geometry. Asking
    // wideAt() first breaks the circle.
    const double barWidth = levelBar ? levelBar->drawnWidth(GdTableGeometry::wideAt(W, H) ? kGdWideBarScale : 1)
                            : inputs_.levelBar ? inputs_.levelBar->sizeHint().width()
                                               : 0;
    geometry_ = GdTableGeometry::of(W, H, inputs_.hand, inputs_.mode, inputs_.tracker != nullptr, barWidth);
    const GdTableGeometry& g = geometry_;
    table_->setGeometry(0, 0, width(), height());
    felt_->setDark(inputs_.dark);
    felt_->setGeometry(0, 0, width(), height());
    slots_[QStringLiteral("gd-slot-felt")] = felt_;

    if (auto* bar = dynamic_cast<GdLevelBar*>(inputs_.levelBar)) bar->setScale(g.barScale);
    if (inputs_.levelBar) {
        inputs_.levelBar->setGeometry(g.bar.toAlignedRect());
        inputs_.levelBar->setObjectName(QStringLiteral("gd-slot-bar"));
        slots_[QStringLiteral("gd-slot-bar")] = inputs_.levelBar;
        inputs_.levelBar->show();
    }
    if (auto* tracker = dynamic_cast<GdTracker*>(inputs_.tracker)) tracker->setScale(g.trackerScale);
    if (inputs_.tracker) {
        inputs_.tracker->setGeometry(g.tracker.toAlignedRect());
        inputs_.tracker->setObjectName(QStringLiteral("gd-slot-tracker"));
        slots_[QStringLiteral("gd-slot-tracker")] = inputs_.tracker;
        // A geometry without room for the tracker returns an empty rectangle, and the tracker is
        // hidden.
        inputs_.tracker->setVisible(!g.tracker.isEmpty());
    }
    place(inputs_.center, QStringLiteral("gd-slot-center"), g.center, Qt::AlignCenter, false);
    place(inputs_.middle, QStringLiteral("gd-slot-middle"), g.middle, Qt::AlignCenter, true);

    // The side tricks grow from their own player towards the middle, left from the left edge and
    // right from the right one; partner's and own are centred across.
    const struct {
        GdSpot spot;
        QRectF rect;
        cards::DdzRowAlign alignment;
        Qt::Alignment placeAt;
        const char* key;
    } tricks[] = {
        {GdSpot::partner, g.trickPartner, cards::DdzRowAlign::center, Qt::AlignTop | Qt::AlignHCenter, "gd-slot-trick-partner"},
        {GdSpot::left, g.trickLeft, cards::DdzRowAlign::start, Qt::AlignLeft | Qt::AlignVCenter, "gd-slot-trick-left"},
        {GdSpot::right, g.trickRight, cards::DdzRowAlign::end, Qt::AlignRight | Qt::AlignVCenter, "gd-slot-trick-right"},
        {GdSpot::me, g.trickMe, cards::DdzRowAlign::center, Qt::AlignCenter, "gd-slot-trick-me"},
    };
    for (const auto& trick : tricks) {
        if (!inputs_.slot) break;
        ++slotCalls_;
        // The callback learns the room and alignment before it builds, so it can fit its cards to
        // them. Null means there is nothing to show at this spot.
        QWidget* view = inputs_.slot(trick.spot, cards::DdzTrickArea{trick.rect.size(), trick.alignment}, table_);
        if (!view) continue;
        // Recorded so that the next layout deletes it; a view left out of this list would stay on
        // the table under its successor.
        built_.push_back(view);
        place(view, QString::fromLatin1(trick.key), trick.rect, trick.placeAt, true);
    }
    place(inputs_.partner, QStringLiteral("gd-slot-seat-partner"), g.seatPartner, Qt::AlignCenter, false);
    place(inputs_.left, QStringLiteral("gd-slot-seat-left"), g.seatLeft, Qt::AlignTop | Qt::AlignHCenter, true);
    place(inputs_.right, QStringLiteral("gd-slot-seat-right"), g.seatRight, Qt::AlignTop | Qt::AlignHCenter, true);
    // The own chip stands out to the left by its avatar's glow room, so its square and names stay in line
    // with the side seats.
    place(inputs_.mySeat, QStringLiteral("gd-slot-seat-me"), g.seatMe.adjusted(-GdAvatar::kGlowBeyond, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
          false);
    place(inputs_.tools, QStringLiteral("gd-slot-tools"), g.tools, Qt::AlignRight | Qt::AlignBottom, true);
    if (inputs_.actions) {
        const QSize hint = inputs_.actions->sizeHint();
        // The row stands on actionsBottom and grows upwards by its own height, keeping 8 pixels
        // from the sides.
        place(inputs_.actions, QStringLiteral("gd-slot-actions"),
              GdTableGeometry::clamped({8, g.actionsBottom - hint.height()}, {W - 8, g.actionsBottom}), Qt::AlignCenter, true);
    }
    if (inputs_.handBuilder) {
        ++handCalls_;
        // Like a trick view, the hand belongs to this layout and is deleted by the next one.
        if (QWidget* hand = inputs_.handBuilder(g.hand, table_)) {
            built_.push_back(hand);
            place(hand, QStringLiteral("gd-slot-hand"),
                  GdTableGeometry::clamped({0, g.handTop}, {W, g.handTop + g.hand.size.height()}), Qt::AlignCenter, false);
        }
    }
    if (inputs_.banner) {
        const QSize hint = inputs_.banner->sizeHint();
        // Just above the action row; while auto-play takes the turns there is no row, and the banner stands
        // in its band above the hand, clear of the own chip and the tools.
        const double top = inputs_.actions ? g.bannerTop : g.actionsBottom - 4 - hint.height();
        place(inputs_.banner, QStringLiteral("gd-slot-banner"), GdTableGeometry::clamped({8, top}, {W - 8, top + hint.height()}),
              Qt::AlignCenter, true);
    }
    // Paint order: felt first, then the pieces in the table's order, the hand and banner last.
    felt_->lower();
    // Each raise() puts a piece above all those before it, so the order of these calls is the
    // stacking order: tricks over the centre, seats and actions over the tricks.
    for (QWidget* piece : {inputs_.levelBar, inputs_.tracker, inputs_.center, inputs_.middle})
        if (piece) piece->raise();
    for (const char* key : {"gd-slot-trick-partner", "gd-slot-trick-left", "gd-slot-trick-right", "gd-slot-trick-me"})
        if (QWidget* view = slotWidget(QString::fromLatin1(key))) view->raise();
    for (QWidget* piece : {inputs_.partner, inputs_.left, inputs_.right, inputs_.mySeat, inputs_.tools, inputs_.actions})
        if (piece) piece->raise();
    if (QWidget* hand = slotWidget(QStringLiteral("gd-slot-hand"))) hand->raise();
    if (inputs_.banner) inputs_.banner->raise();

    if (flightLayer_) {
        // Flying cards start and end at points of this geometry, so the layer has to get them
        // again after each layout.
        flightLayer_->setGeometryInputs(g.anchors, g.flightCentre, g.flightCardWidth, inputs_.level);
        flightLayer_->setGeometry(0, 0, width(), height());
        flightLayer_->raise();
        flightLayer_->show();
    }
    if (inputs_.fx) {
        // The hand's top is handed over as the limit while there is a hand; without one it is the
        // table's full height.
        cards::placeFxAbove(*inputs_.fx, rect(), slotWidget(QStringLiteral("gd-slot-hand")) ? g.handTop : height());
        inputs_.fx->show();
    }
    if (inputs_.toast) {
        // One line while it fits the band; a longer toast wraps inside it, as high as its lines need.
        const QSize hint = inputs_.toast->sizeHint();
        // The band keeps 16 free on each side: a toast wanting 500 on a table of 360 gets 328, and
        // its height is then asked for that width. On a table narrower than 32 the width stops at
        // 0.
        const int width = std::min(hint.width(), int(std::max(0.0, W - 32)));
        const int height = inputs_.toast->hasHeightForWidth() ? inputs_.toast->heightForWidth(width) : hint.height();
        const QRectF rect = GdTableGeometry::clamped({16, g.toastTop}, {W - 16, g.toastTop + height});
        const double w = std::min(double(width), rect.width());
        inputs_.toast->setGeometry(QRectF(rect.left() + (rect.width() - w) / 2, rect.top(), w, rect.height()).toAlignedRect());
        inputs_.toast->raise();
        inputs_.toast->show();
    }
    // The table layer was set back to the origin above; this restores the offset of a shake still
    // running.
    shaken();
}

} // namespace kavo::guandan
