/*
 * Draws one player's seat as a rounded chip, with the avatar and its badges beside a name and a
 * score row. The constructor creates the child widgets the config asks for, then arranges them,
 * which fits the name, fixes the chip's size and stores the column width that painting relies on.
 * The avatar is a hidden child painted through a grabbed image, while the thinking dots and the
 * riichi stick are children lying over the painted chip. Layout and painting measure the same
 * texts separately, so their fonts and gaps must agree.
 */
#include "games/riichi/riichi_seat_chip.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_animations.h"
#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo::riichi {
namespace {

constexpr QRgb kChipInk = 0xFFF3F7F5;
// The top byte is alpha, here 217 of 255, so the colour has to be turned into a QColor with
// fromRgba, which keeps it.
constexpr QRgb kChipSoft = 0xD9E1EEEA;
constexpr QRgb kChipGold = 0xFFFFC94D;
constexpr double kMarginLeft = 6;
constexpr double kMarginRight = 10;
constexpr double kMarginY = 4;
constexpr double kSpace = 6;

// Pixel sizes are whole numbers, so 12.5 becomes 13 and 11.5 becomes 12. Measuring and drawing
// both come through here and therefore round alike.
QFont sized(QFont font, double pixels, QFont::Weight weight)
{
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

void shadowedText(QPainter& painter, const QPointF& baseline, const QString& text, QRgb color)
{
    painter.setPen(QColor(0, 0, 0, 128));
    painter.drawText(baseline + QPointF(0, 1), text);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(baseline, text);
}

} // namespace

// Tries the full name, then shrinking, then an ellipsis. With 80 available, a name 100 wide is
// shrunk to 0.8, while one 150 wide would need less than 0.62 (0.62 * 150 = 93) and is cut at full
// size instead. Without a limit the name stays whole.
RiichiChipNameFit riichiFitChipName(const QString& name, const QFont& font, std::optional<double> available)
{
    const QFontMetricsF metrics(font);
    const double natural = metrics.horizontalAdvance(name);
    if (!available) return {RiichiChipNameFit::Mode::whole, 1, name};
    if (natural <= *available) return {RiichiChipNameFit::Mode::whole, 1, name};
    if (0.62 * natural > *available)
        return {RiichiChipNameFit::Mode::ellipsized, 1, metrics.elidedText(name, Qt::ElideRight, std::max(0.0, *available))};
    // The natural width cannot be zero here: a zero width has already returned above, whether the
    // room is negative or not.
    return {RiichiChipNameFit::Mode::shrunk, *available / natural, name};
}

RiichiSeatChip::RiichiSeatChip(RiichiChipConfig config, RiichiTicker& ticker, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), ticker_(ticker)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Only a chip with a countdown repaints on the ticker.
    if (config_.countdown) ticker_.listen(this, [this] { update(); });
    if (config_.seatInfo.avatar) {
        // Drawn by the chip itself, clipped to a circle and faded for a player who left.
        avatar_ = config_.seatInfo.avatar(this);
        // Hidden so that it does not also draw itself as a child. The factory may return null,
        // which painting checks for.
        if (avatar_ != nullptr) avatar_->hide();
    }
    gameMarkSeatAvatar(this, avatar_);
    if (config_.thinking) {
        dotsBox_ = new QWidget(this);
        dotsBox_->setAttribute(Qt::WA_TranslucentBackground);
        dots_ = new GameThinkingDots(kChipGold, 4, 1, dotsBox_);
        dots_->move(3, 3);
        // The 6 extra leave a border of 3 on each side of the dots, matching their offset.
        dotsBox_->resize(dots_->width() + 6, dots_->height() + 6);
    }
    if (config_.riichi) stick_ = riichiStickIcon(0.9 * config_.size, false, this);
    // Has to follow the creation of the dots and the stick, since it places them by their sizes.
    arrange();
    // Uses the full label, not the fitted one, so a shortened name is still read out whole.
    QStringList spoken{config_.seatInfo.label, riichiText(this, QStringLiteral("wind_name_%1").arg(config_.wind))};
    if (config_.dealer) spoken << riichiText(this, QStringLiteral("dealer"));
    spoken << QString::number(config_.score);
    if (config_.riichi) spoken << riichiText(this, QStringLiteral("riichi"));
    if (config_.handCount) spoken << riichiText(this, QStringLiteral("hand_count"), {{QStringLiteral("n"), *config_.handCount}});
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

RiichiSeatChip::~RiichiSeatChip() = default;

QFont RiichiSeatChip::nameFont() const { return sized(font(), 12.5, QFont::Bold); }

void RiichiSeatChip::arrange()
{
    const double s = config_.size;
    const double square = s + 8;
    const QFontMetricsF score(sized(font(), 12.5, QFont::ExtraBold));
    const QFontMetricsF count(sized(font(), 11.5, QFont::Bold));
    double scoreRow = score.horizontalAdvance(QString::number(config_.score));
    // A gap of 6, a tile back 8 wide and a gap of 2 before the count. paintTexts lays out the same
    // numbers, so change both.
    if (config_.handCount) scoreRow += 6 + 8 + 2 + count.horizontalAdvance(QString::number(*config_.handCount));
    // The width taken by everything but the text. At size 36 the square is 44 and this is 6 + 44 +
    // 6 + 10 = 66, so a maximum width of 150 leaves 84 for the text.
    const double fixed = kMarginLeft + square + kSpace + kMarginRight;
    std::optional<double> room;
    if (config_.maxWidth) room = std::max(0.0, *config_.maxWidth - fixed);
    fit_ = riichiFitChipName(config_.seatInfo.label, nameFont(), room);
    const double nameWidth = QFontMetricsF(nameFont()).horizontalAdvance(fit_.text) * fit_.scale;
    // The score row is capped at the room here and scaled down to the column when painted.
    columnWidth_ = std::max(nameWidth, room ? std::min(scoreRow, *room) : scoreRow);
    const double height = kMarginY * 2 + square;
    setFixedSize(int(std::ceil(fixed + columnWidth_)), int(std::ceil(height)));
    // Read after the size is fixed, because a mirrored chip measures its avatar from the right
    // edge.
    const QRectF box = avatarBox();
    if (dotsBox_ != nullptr) dotsBox_->move(int(box.right() + 6 - dotsBox_->width()), int(box.top() - 4));
    if (stick_ != nullptr) stick_->move(int(box.center().x() - stick_->width() / 2.0), int(box.bottom() + 3 - stick_->height()));
}

// For a chip 136 wide with a square of 44, the square starts at 6, or mirrored at 136 - 10 - 44 =
// 82.
QRectF RiichiSeatChip::avatarBox() const
{
    const double square = config_.size + 8;
    // The margins stay 6 on the left and 10 on the right either way.
    const double left = config_.mirrored ? width() - kMarginRight - square : kMarginLeft;
    return {left, kMarginY, square, square};
}

QRectF RiichiSeatChip::nameBox() const
{
    const QRectF avatar = avatarBox();
    const double left = config_.mirrored ? kMarginLeft : avatar.right() + kSpace;
    return {left, kMarginY, columnWidth_, avatar.height()};
}

void RiichiSeatChip::paintAvatar(QPainter& painter, const QRectF& square)
{
    const double s = config_.size;
    const QPointF centre = square.center();
    if (config_.onTurn) {
        // All four circles share one radius while the pen widens from 2 to 8 and its alpha falls
        // from 40 to 16, so the overlapping strokes fade away from the line.
        for (int ring = 0; ring < 4; ++ring) {
            painter.setPen(QPen(QColor(255, 201, 77, 40 - ring * 8), 2 + ring * 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, square.width() / 2, square.width() / 2);
        }
    }
    // Clears the glow's pen, which would otherwise outline the white disc.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawEllipse(centre, (s + 2) / 2, (s + 2) / 2);
    if (avatar_ != nullptr) {
        // The face is 3 smaller than the disc, leaving a white rim of 1.5 all round.
        const double inner = s + 2 - 3;
        // Resized before the grab so that the image is taken at the size it is painted.
        avatar_->resize(int(std::ceil(inner)), int(std::ceil(inner)));
        const QPixmap face = avatar_->grab();
        // The clip and the opacity must end with the face, or they would cut and fade the ring and
        // badges drawn next.
        painter.save();
        QPainterPath clip;
        clip.addEllipse(centre, inner / 2, inner / 2);
        painter.setClipPath(clip);
        painter.setOpacity(config_.hasLeft ? 0.55 : 1);
        painter.drawPixmap(QRectF(centre.x() - inner / 2, centre.y() - inner / 2, inner, inner), face, QRectF(face.rect()));
        painter.restore();
    }
    if (config_.countdown) {
        const std::int64_t left = config_.countdown->remaining(ticker_.now());
        riichiPaintRing(painter, square, config_.countdown->fraction(ticker_.now()),
                        QColor::fromRgba(riichiCountdownColor(left)));
    }
    // The wind badge, reaching 3 past the square's top-left corner.
    const double badge = 0.5 * s;
    const QRectF disc(square.left() - 3, square.top() - 3, badge, badge);
    painter.setBrush(QColor::fromRgba(config_.dealer ? 0xFFD7263D : 0xFF243B36));
    painter.setPen(QPen(config_.dealer ? QColor::fromRgba(kChipGold) : QColor(255, 255, 255, 178), 1.2));
    painter.drawEllipse(disc);
    painter.setFont(sized(font(), 0.26 * s, QFont::Black));
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, riichiText(this, QStringLiteral("wind_%1").arg(config_.wind)));
    // Having left wins over auto play: when both are set, the grey mark with the leave glyph is
    // shown.
    if (config_.hasLeft || config_.autoPlay) {
        const double icon = 0.3 * s;
        // The disc is 5 wider than the icon, which the offset of 2.5 below centres in it.
        const double d = icon + 5;
        const QRectF mark(square.right() + 3 - d, square.bottom() + 3 - d, d, d);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(config_.hasLeft ? 0xFF6B7280 : 0xFF4F46E5));
        painter.drawEllipse(mark);
        painter.save();
        painter.translate(mark.left() + 2.5, mark.top() + 2.5);
        paintGemIcon(painter, GemIconData::fromGlyph(config_.hasLeft ? VeradGlyph::leave : VeradGlyph::games), icon,
                     0xFFFFFFFF, {}, QSizeF(icon, icon), devicePixelRatioF());
        painter.restore();
    }
}

void RiichiSeatChip::paintTexts(QPainter& painter)
{
    const QRectF column = nameBox();
    const QFont name = nameFont();
    const QFontMetricsF nameMetrics(name);
    const double nameWidth = nameMetrics.horizontalAdvance(fit_.text) * fit_.scale;
    // Centres the two rows as one block: the scaled name, a gap of 1 and a height of 16 reckoned
    // for the score row.
    const double top = column.center().y() - (nameMetrics.height() * fit_.scale + 1 + 16) / 2;
    painter.save();
    const double nameLeft = config_.mirrored ? column.right() - nameWidth : column.left();
    // Moving before scaling keeps the position in chip units; in the other order the offset would
    // shrink with the text.
    painter.translate(nameLeft, top);
    painter.scale(fit_.scale, fit_.scale);
    painter.setFont(name);
    shadowedText(painter, QPointF(0, nameMetrics.ascent()), fit_.text, kChipInk);
    painter.restore();

    const QFont score = sized(font(), 12.5, QFont::ExtraBold);
    const QFont count = sized(font(), 11.5, QFont::Bold);
    const QString scoreText = QString::number(config_.score);
    const QString countText = config_.handCount ? QString::number(*config_.handCount) : QString();
    double row = QFontMetricsF(score).horizontalAdvance(scoreText);
    if (config_.handCount) row += 6 + 8 + 2 + QFontMetricsF(count).horizontalAdvance(countText);
    // Only ever shrinks: a row 90 wide in a column of 60 is drawn at two thirds, tile and count
    // included.
    const double scale = row > column.width() && row > 0 ? column.width() / row : 1;
    const double rowTop = top + nameMetrics.height() * fit_.scale + 1;
    painter.save();
    painter.translate(config_.mirrored ? column.right() - row * scale : column.left(), rowTop);
    painter.scale(scale, scale);
    painter.setFont(score);
    shadowedText(painter, QPointF(0, QFontMetricsF(score).ascent()), scoreText, kChipSoft);
    if (config_.handCount) {
        double x = QFontMetricsF(score).horizontalAdvance(scoreText) + 6;
        RiichiTileLook back;
        back.width = 8;
        back.faceUp = false;
        back.shadow = false;
        painter.save();
        painter.translate(x, 1);
        tiles_.paintLook(painter, back, true, RiichiTileFont{});
        painter.restore();
        x += 8 + 2;
        painter.setFont(count);
        // Takes the ascent of the larger score font, so that both numbers stand on one baseline.
        shadowedText(painter, QPointF(x, QFontMetricsF(score).ascent()), countText, kChipSoft);
    }
    painter.restore();
}

void RiichiSeatChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the outline, 1 wide, stays inside the widget.
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, which gives round ends: at size 36 the body is 51 high and the
    // radius 25.5, not 44.
    const double radius = std::min(config_.size + 8, body.height() / 2);
    painter.setBrush(QColor(0, 0, 0, config_.onTurn ? 87 : 61));
    painter.setPen(QPen(config_.onTurn ? QColor(255, 201, 77, 178) : QColor(255, 255, 255, 20), 1));
    painter.drawRoundedRect(body, radius, radius);
    paintAvatar(painter, avatarBox());
    // Painted after the avatar, which the box partly covers.
    if (dotsBox_ != nullptr) {
        // The thinking dots' box; the dots themselves are a child drawn over it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xE6152A26));
        painter.drawRoundedRect(QRectF(dotsBox_->geometry()), 8, 8);
    }
    paintTexts(painter);
}

} // namespace kavo::riichi
