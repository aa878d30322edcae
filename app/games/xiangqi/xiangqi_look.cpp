// The xiangqi wood, board base, pieces and piece icon.
#include "games/xiangqi/xiangqi_look.h"

#include "base/seeded_random.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

namespace kavo::xiangqi {
namespace {

// Draws the board and its pieces from code, with sizes mostly given as fractions of the cell or
// the piece radius. The base is laid down as wood, then lines, marks, river text and file labels.
// A piece goes through paint, which first tries paintResting, a copy of one ready image of piece
// and shadow, and otherwise paintLive, which turns a recorded picture into an image and copies
// that. paintLive also fills the resting images, so both ways look alike. The caches belong to the
// piece painter and fill up while painting.
constexpr double kPi = std::numbers::pi;

// A negative radius is taken as zero. The rim strokes of the wood rely on this: with a radius of
// 0.2 cells and an inset of 0.33 the difference is -0.13, which gives square corners.
QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, std::max(0.0, radius), std::max(0.0, radius));
    return path;
}

QRectF shrunk(const QRectF& rect, double by) { return rect.adjusted(by, by, -by, -by); }

} // namespace

// Colours are written as 0xAARRGGBB. The static object lives as long as the program, so a pointer
// to it may be kept, as the default theme of XiangqiBoardPaint does.
const XiangqiBoardTheme& XiangqiBoardTheme::maple()
{
    static constexpr XiangqiBoardTheme theme{0xFFF0D29C, 0xFFE5BD7D, 0xFFD3A462, 0xFF8E5A26, 0xFF5A3517, 0xFF6B3F1C,
                                             0xFF16804A, 0xFFE0362C, 0xFF2E6BDB, 0xFFFFC94A, 0xFFFF3B30, "maple"};
    return theme;
}

const XiangqiBoardTheme& XiangqiBoardTheme::walnut()
{
    static constexpr XiangqiBoardTheme theme{0xFFC79A62, 0xFFB4844C, 0xFF9C6D3A, 0xFF4A2A10, 0xFF3A210C, 0xFF45280F,
                                             0xFF0E6B3A, 0xFFE53935, 0xFF2A5FD0, 0xFFFFC94A, 0xFFFF3B30, "walnut"};
    return theme;
}

const XiangqiBoardTheme& XiangqiBoardTheme::of(const QWidget* context)
{
    return gameTokens(context).isDark() ? walnut() : maple();
}

QString XiangqiPieceFont::cjkFamily()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Microsoft YaHei");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("PingFang SC");
#else
    return QStringLiteral("Noto Sans CJK SC");
#endif
}

// Splits the widget's font into a first family and a list of fallbacks; without a widget the
// default font is used. Families A and B become family A with fallback B and then the CJK family.
XiangqiPieceFont XiangqiPieceFont::of(const QWidget* context)
{
    const QFont ambient = context != nullptr ? context->font() : QFont();
    QStringList families = ambient.families();
    XiangqiPieceFont font;
    font.family = ambient.family();
    families.removeAll(*font.family);
    // The interface font may lack the characters: the CJK family comes last.
    families.removeAll(cjkFamily());
    families.append(cjkFamily());
    font.fallback = families;
    return font;
}

// An unset part is written as a word of its own, so it differs from an empty one. The result goes
// into the piece cache keys, so whatever changes the glyphs through this font must show here.
QString XiangqiPieceFont::cacheKey() const
{
    return (family ? *family : QStringLiteral("null")) + QLatin1Char('|') +
           (fallback ? fallback->join(QLatin1Char(',')) : QStringLiteral("null"));
}

QFont XiangqiPieceFont::font(double pixelSize, int weight) const
{
    QFont f;
    QStringList families;
    if (family) families.append(*family);
    if (fallback) families.append(*fallback);
    if (!families.isEmpty()) f.setFamilies(families);
    // QFont takes whole pixel sizes above zero, so 10.4 becomes 10 and a tiny board still asks for
    // 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Paints planks, grain, knots and rim inside the rounded shape, then the bevel. The look follows
// from the seed and the order of the random draws: one more draw, or two swapped, changes
// everything painted after it. The returned counts record what was done.
XiangqiWoodDrawn paintXiangqiWood(QPainter& painter, const QRectF& rect, double radius, const XiangqiBoardTheme& theme,
                                  double cell, bool planks, int seed)
{
    XiangqiWoodDrawn drawn;
    const double w = cell;
    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double width = rect.width();
    const double height = rect.height();
    SeededRandom random{static_cast<std::uint64_t>(seed)};
    // Counts the draws. A height of 440 with a cell of 40 and planks gives 7 for the planks, 6 for
    // each of 55 grain lines and 4 for the knots, 341 in all.
    const auto draw = [&] {
        ++drawn.draws;
        return random.nextDouble();
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has set. The clip cuts off the last plank's overlap and
    // the ends of the grain lines.
    painter.setClipPath(roundedRect(rect, radius), Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);

    // The planks, top to bottom, each a blend along light, middle and dark.
    const int count = planks ? int(std::lround(std::clamp(height / std::max(1.55 * w, 8.0), 3.0, 9.0))) : 1;
    drawn.planks = count;
    for (int i = 0; i < count; ++i) {
        // Lower planks tend to be darker, with chance mixed in: plank 3 of 7 with a draw of 0.5
        // gets 0.275 + 0.225 = 0.5, exactly the middle colour. With planks there are at least
        // three, so the division is sound; a single plank takes 0.4 and uses no draw.
        const double e = count == 1 ? 0.4 : double(i) / (count - 1) * 0.55 + draw() * 0.45;
        const QRgb colour = e < 0.5 ? veradLerp(theme.woodLight, theme.woodMid, 2 * e)
                                    : veradLerp(theme.woodMid, theme.woodDark, 2 * (e - 0.5));
        const double y0 = top + i * height / count;
        // One unit longer than its share, so no gap shows between planks; the next plank paints
        // over the excess.
        const double y1 = top + (i + 1) * height / count + 1;
        painter.fillRect(QRectF(left, y0, width, y1 - y0), QColor::fromRgba(colour));
        if (i > 0) {
            painter.setPen(QPen(boardInkAt(theme.grain, 0.12), std::max(0.02 * w, 0.7)));
            painter.drawLine(QPointF(left, y0), QPointF(right, y0));
        }
    }

    // The grain: wavy lines across the whole width.
    const int lines = int(std::lround(std::clamp(height / std::max(0.2 * w, 4.0), 12.0, 70.0)));
    drawn.grainLines = lines;
    for (int i = 0; i < lines; ++i) {
        // Declarators are evaluated from left to right, which keeps the draws in a fixed order; as
        // arguments of one call their order would be open.
        const double d1 = draw(), d2 = draw(), d3 = draw(), d4 = draw();
        const double base = top + (i + d1) * height / lines;
        const double amplitude = (0.003 + 0.008 * d2) * height;
        // For draws from 0 to 1 this gives between 0.6 and 1.7 full waves across the width. The
        // second, faster sine below keeps the line from looking regular.
        const double frequency = (1.2 + 2.2 * d3) * kPi / std::max(width, 1.0);
        const double phase = 2 * kPi * d4;
        QPainterPath path(QPointF(left, base));
        // Runs past the right edge because the steps of 12 seldom end on it: a width of 100 ends
        // at 108, and the clip trims the rest.
        for (double x = left; x <= right + 12; x += 12)
            path.lineTo(x, base + amplitude * std::sin(frequency * x + phase) +
                               amplitude / 2 * std::sin(2.7 * frequency * x + 1.3 * phase));
        const double strokeWidth = std::max((0.02 + 0.05 * draw()) * w, 0.8);
        painter.setPen(QPen(boardInkAt(theme.grain, 0.04 + 0.09 * draw()), strokeWidth));
        painter.drawPath(path);
    }

    // Two knots of concentric rings.
    for (int k = 0; k < 2; ++k) {
        const double cx = left + (0.2 + 0.6 * draw()) * width;
        const double cy = top + (0.15 + 0.7 * draw()) * height;
        for (int j = 1; j <= 5; ++j) {
            // The opacity falls from 0.061 to 0.025 over the five rings; with eight rings it would
            // drop below zero.
            painter.setPen(QPen(boardInkAt(theme.grain, 0.07 - 0.009 * j), std::max(0.02 * w, 0.6)));
            painter.drawEllipse(QPointF(cx, cy), 0.175 * j * w, 0.06 * j * w);
        }
    }

    // The edges darken towards the rim.
    for (int i = 0; i < 6; ++i) {
        // Insets grow by the pen width, so the six strokes lie side by side, from the edge to 0.36
        // cells inwards, each fainter than the one before.
        const double inset = (0.03 + 0.06 * i) * w;
        painter.setPen(QPen(boardInkAt(theme.grain, 0.07 * (1 - i / 6.0)), 0.06 * w));
        painter.drawPath(roundedRect(shrunk(rect, inset), radius - inset));
    }
    painter.restore();

    // The bevel: light on the upper left, shadow on the lower right.
    const double b = std::max(0.035 * w, 1.0);
    // Half the pen width inside, so the stroke's outer edge meets the rectangle; the corner radius
    // shrinks by the same amount to stay concentric.
    const QRectF r = shrunk(rect, b / 2);
    const double cr = std::max(0.0, radius - b / 2);
    QPainterPath light(QPointF(r.left(), r.bottom() - cr));
    light.lineTo(r.left(), r.top() + cr);
    // Qt counts angles counter-clockwise from three o'clock, so this runs clockwise from the left
    // side to the top. The upper right and lower left corners belong to neither path and stay
    // open.
    light.arcTo(QRectF(r.left(), r.top(), 2 * cr, 2 * cr), 180, -90);
    light.lineTo(r.right() - cr, r.top());
    QPainterPath shadow(QPointF(r.right(), r.top() + cr));
    shadow.lineTo(r.right(), r.bottom() - cr);
    shadow.arcTo(QRectF(r.right() - 2 * cr, r.bottom() - 2 * cr, 2 * cr, 2 * cr), 0, -90);
    shadow.lineTo(r.left() + cr, r.bottom());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0x5CFFFFFF), b));
    painter.drawPath(light);
    painter.setPen(QPen(boardInkAt(theme.grain, 0.4), b));
    painter.drawPath(shadow);
    painter.restore();
    return drawn;
}

void paintXiangqiPointMark(QPainter& painter, QPointF centre, const QPen& pen, bool left, bool right, double cell)
{
    painter.setPen(pen);
    for (const int s : {-1, 1}) {
        if ((s < 0 && !left) || (s > 0 && !right)) continue;
        for (const int t : {-1, 1}) {
            const QPointF corner = centre + QPointF(0.08 * s * cell, 0.08 * t * cell);
            painter.drawLine(corner, corner + QPointF(0.17 * s * cell, 0));
            painter.drawLine(corner, corner + QPointF(0, 0.17 * t * cell));
        }
    }
}

void paintXiangqiCenteredText(QPainter& painter, const QString& text, const QFont& font, QRgb color, QPointF centre)
{
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    // drawText takes the baseline, not the middle. With ascent 20 and descent 6 the baseline goes
    // 7 below the centre, leaving 13 above and 13 below it. The painter keeps the font and the
    // pen.
    painter.drawText(QPointF(centre.x() - w / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2), text);
}

// Each side counts files from its own right hand: file 0 is 9 for Red and 1 for Black. Chinese
// numerals apply to Red alone.
QString xiangqiFileLabel(int file, bool red, bool chineseNumerals)
{
    static constexpr std::array<const char16_t*, 9> kNumerals{u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
    if (!red) return QString::number(file + 1);
    const int number = 9 - file;
    if (chineseNumerals && number >= 1 && number <= 9) return QString::fromUtf16(kNumerals[std::size_t(number - 1)]);
    return QString::number(number);
}

// Lists the labels by display column, with the side at the bottom taken from the orientation.
// Either way the bottom reads 9 to 1 and the top 1 to 9; what changes is which side's numerals
// stand where.
XiangqiFileLabels xiangqiFileLabels(int orientation, bool chineseNumerals)
{
    XiangqiFileLabels labels;
    for (int j = 0; j <= 8; ++j) {
        const int file = orientation == 0 ? j : 8 - j;
        const QString red = xiangqiFileLabel(file, true, chineseNumerals);
        const QString black = xiangqiFileLabel(file, false, chineseNumerals);
        labels.top.append(orientation == 0 ? black : red);
        labels.bottom.append(orientation == 0 ? red : black);
    }
    return labels;
}

// The orientation affects the file labels alone: the lines and marks look the same after a half
// turn, and the river text is not turned. The fixed seed gives the same wood at each repaint of
// the same size.
void paintXiangqiBoardBase(QPainter& painter, const XiangqiGeometry& geometry, const XiangqiBoardTheme& theme,
                           const XiangqiPieceFont& font, bool chineseNumerals, int orientation)
{
    const double c = geometry.cell;
    const auto p = [&](int column, int row) { return geometry.point(column, row); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintXiangqiWood(painter, QRectF(QPointF(0, 0), geometry.size()), 0.2 * c, theme, c, true, 11);
    painter.setBrush(Qt::NoBrush);

    painter.setPen(QPen(boardInkAt(theme.line, 0.9), std::max(0.06 * c, 1.6)));
    painter.drawRect(QRectF(p(0, 0), p(8, 9)).adjusted(-0.13 * c, -0.13 * c, 0.13 * c, 0.13 * c));

    // The square cap carries the lines half a pen width past their ends, which closes the corners
    // of the grid.
    const QPen line(boardInkAt(theme.line, 0.86), std::max(0.03 * c, 1.0), Qt::SolidLine, Qt::SquareCap);
    painter.setPen(line);
    for (int row = 0; row <= 9; ++row) painter.drawLine(p(0, row), p(8, row));
    for (int column = 0; column <= 8; ++column) {
        if (column == 0 || column == 8) {
            painter.drawLine(p(column, 0), p(column, 9));
        } else {
            // The river stays open between rows 4 and 5.
            painter.drawLine(p(column, 0), p(column, 4));
            painter.drawLine(p(column, 5), p(column, 9));
        }
    }
    // The two palaces, rows 0 to 2 and 7 to 9, each with both diagonals between columns 3 and 5.
    for (const int first : {0, 7}) {
        painter.drawLine(p(3, first), p(5, first + 2));
        painter.drawLine(p(5, first), p(3, first + 2));
    }
    static constexpr std::array<std::pair<int, int>, 14> kMarks{{{1, 2}, {7, 2}, {1, 7}, {7, 7}, {0, 3}, {2, 3}, {4, 3},
                                                                 {6, 3}, {8, 3}, {0, 6}, {2, 6}, {4, 6}, {6, 6}, {8, 6}}};
    // On the outer columns the half of the mark that would fall outside the grid is left out.
    for (const auto& [column, row] : kMarks) paintXiangqiPointMark(painter, p(column, row), line, column > 0, column < 8, c);

    QFont river = font.font(0.54 * c, 700);
    // The spacing also follows the last character and counts in the measured width, so the visible
    // pair sits 0.275 cells left of the given centre: 2.92 becomes 2.645, next to the label of
    // column 2 at 2.65.
    river.setLetterSpacing(QFont::AbsoluteSpacing, 0.55 * c);
    const QRgb riverInk = boardInkAt(theme.ink, 0.78).rgba();
    paintXiangqiCenteredText(painter, QStringLiteral("楚河"), river, riverInk, QPointF(2.92 * c, 5.45 * c));
    paintXiangqiCenteredText(painter, QStringLiteral("汉界"), river, riverInk, QPointF(6.92 * c, 5.45 * c));

    const QFont numbers = font.font(0.26 * c, 700);
    const QRgb numberInk = boardInkAt(theme.ink, 0.72).rgba();
    const XiangqiFileLabels labels = xiangqiFileLabels(orientation, chineseNumerals);
    for (int j = 0; j <= 8; ++j) {
        paintXiangqiCenteredText(painter, labels.top[j], numbers, numberInk, QPointF((j + 0.65) * c, 0.205 * c));
        paintXiangqiCenteredText(painter, labels.bottom[j], numbers, numberInk, QPointF((j + 0.65) * c, 10.695 * c));
    }
    painter.restore();
}

QString XiangqiPiecePainter::key(Piece piece, int quarterRadius, const XiangqiPieceFont& font)
{
    return QStringLiteral("%1|%2|").arg(piece).arg(quarterRadius) + font.cacheKey();
}

// Draws the piece around the origin without its shadow, from the rim up to the character. Sizes
// follow r, so paintLive can scale the result; the glyph size alone is rounded to whole pixels.
void XiangqiPiecePainter::record(QPainter& painter, Piece piece, const XiangqiPieceFont& font, double r)
{
    const QRgb side = pieceSide(piece) == kRed ? kXiangqiRedInk : kXiangqiBlackInk;
    painter.setPen(Qt::NoPen);
    // The edge, a little below the face.
    QLinearGradient edge(0, 0.07 * r - r, 0, 0.07 * r + r);
    edge.setColorAt(0, QColor::fromRgba(0xFFB98446));
    edge.setColorAt(1, QColor::fromRgba(0xFF8E5A26));
    painter.setBrush(edge);
    painter.drawEllipse(QPointF(0, 0.07 * r), r, r);
    // The face, lit from the upper left.
    const double f = 0.955 * r;
    // The gradient reaches 2.1 f, while the farthest point of the face is about 1.57 f from its
    // centre, so the last colour is approached but never reached.
    QRadialGradient face(QPointF(-0.35 * f, -0.45 * f), 1.05 * 2 * f);
    face.setColorAt(0, QColor::fromRgba(0xFFFCEFD2));
    face.setColorAt(0.55, QColor::fromRgba(0xFFF2D7A4));
    face.setColorAt(1, QColor::fromRgba(0xFFDDB273));
    painter.setBrush(face);
    painter.drawEllipse(QPointF(0, 0), f, f);
    // Its grain.
    painter.save();
    QPainterPath faceShape;
    faceShape.addEllipse(QPointF(0, 0), f, f);
    // The grain curves run from -r to r and the face ends at 0.955 r; without the clip they would
    // cross the rim.
    painter.setClipPath(faceShape);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0x16804A14), 0.018 * r));
    for (int i = -3; i <= 3; ++i) {
        // Even and odd lines shift in opposite directions, so the gaps alternate between 0.17 r
        // and 0.37 r.
        const double y = 0.27 * i * r + (i % 2 == 0 ? 0.05 * r : -0.05 * r);
        QPainterPath curve(QPointF(-r, y));
        curve.cubicTo(QPointF(-0.4 * r, y - 0.08 * r), QPointF(0.3 * r, y + 0.09 * r), QPointF(r, y - 0.02 * r));
        painter.drawPath(curve);
    }
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    // The bevel ring.
    QLinearGradient bevel(QPointF(-f, -f), QPointF(f, f));
    bevel.setColorAt(0, QColor::fromRgba(0x99FFFFFF));
    bevel.setColorAt(0.5, QColor::fromRgba(0x00FFFFFF));
    bevel.setColorAt(1, QColor::fromRgba(0x337A4A1A));
    painter.setPen(QPen(QBrush(bevel), 0.045 * r));
    painter.drawEllipse(QPointF(0, 0), f - 0.02 * r, f - 0.02 * r);
    // The engraved ring: its light edge, then the ring in the side's colour.
    painter.setPen(QPen(QColor::fromRgba(0x80FFFFFF), 0.05 * r));
    painter.drawEllipse(QPointF(0, 0.018 * r), 0.79 * r, 0.79 * r);
    painter.setPen(QPen(boardInkAt(side, 0.88), 0.052 * r));
    painter.drawEllipse(QPointF(0, 0), 0.79 * r, 0.79 * r);
    // The character, over its light copy a little lower.
    const QString character = QString::fromStdString(pieceChar(piece));
    const QFont glyphs = font.font(1.04 * r, 800);
    const QPointF centre(0, -0.02 * r);
    paintXiangqiCenteredText(painter, character, glyphs, 0x9EFFFFFF, centre + QPointF(0, 0.035 * r));
    paintXiangqiCenteredText(painter, character, glyphs, side, centre);
}

// An empty square, a radius of zero or full transparency draws nothing. The comparisons are exact
// on purpose of the cache: even a slight lift, fade or scale goes the live way, so the frames of
// an animation do not fill the resting cache.
void XiangqiPiecePainter::paint(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius,
                                double lift, double opacity, double scale)
{
    if (piece == 0 || radius <= 0 || opacity <= 0) return;
    if (lift == 0 && opacity == 1 && scale == 1 && paintResting(painter, centre, piece, font, radius)) return;
    paintLive(painter, centre, piece, font, radius, lift, opacity, scale);
}

// Names the image by piece, font, size, scale and the position within a device pixel. The whole
// pixels are left out: points at 120.25 and 184.25 both give 0.250 and share one image. Using
// floor keeps the fraction positive left of zero as well.
QString XiangqiPiecePainter::restingKey(Piece piece, double radius, const XiangqiPieceFont& font, const QTransform& device,
                                        QPointF centre)
{
    const QPointF at = device.map(centre);
    return key(piece, std::max(1, int(std::lround(4 * radius))), font) +
           QStringLiteral("|%1|%2|%3|%4|%5")
               .arg(radius, 0, 'f', 4)
               .arg(device.m11(), 0, 'f', 4)
               .arg(device.m22(), 0, 'f', 4)
               .arg(at.x() - std::floor(at.x()), 0, 'f', 3)
               .arg(at.y() - std::floor(at.y()), 0, 'f', 3);
}

// Looks the string key up under a few plain numbers, so it is not formatted at each paint. The
// font is not among the numbers, so a change of font must clear the list. The reference lasts
// until the next clearing, which happens only here; paintResting may hold it across paintLive,
// which does not call this.
const QString& XiangqiPiecePainter::restingName(Piece piece, double radius, const XiangqiPieceFont& font, const QTransform& device,
                                               QPointF centre)
{
    // The names of the points of a few sizes of board; a longer list is of sizes no longer shown.
    constexpr std::size_t kMostNames = 1024;
    if (font.family != restingFont_.family || font.fallback != restingFont_.fallback || restingNames_.size() >= kMostNames) {
        restingNames_.clear();
        restingFont_ = font;
    }
    const QPointF at = device.map(centre);
    const RestingName name{piece, radius, device.m11(), device.m22(), int(std::lround(1000 * (at.x() - std::floor(at.x())))),
                           int(std::lround(1000 * (at.y() - std::floor(at.y()))))};
    // An existing entry comes back as it is; a new one starts empty and is filled just below.
    const auto [found, added] = restingNames_.try_emplace(name);
    if (added) found->second = restingKey(piece, radius, font, device, centre);
    return found->second;
}

// A resting piece and its shadow cost two copies of a frame's 32: the two drawn once, at the same place
// within a device pixel, into one image kept per piece, size and font, then copied in one.
bool XiangqiPiecePainter::paintResting(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius)
{
    const QTransform device = painter.deviceTransform();
    // The kept image is upright, at full opacity and blended normally, so other painter states
    // must go the live way. A painter that records a picture is refused too, which keeps pixels
    // out of the recording.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.device() == nullptr ||
        painter.device()->devType() == QInternal::Picture)
        return false;
    // The piece, its relief and its shadow lie within 1.4 radii of the centre.
    const QPointF at = device.map(centre);
    const double reach = 1.4 * radius;
    // Rounded outwards with at least two pixels to spare on each side. Radius 20 at scale 2 around
    // x = 100.5 spans 44.5 to 156.5; the image starts at 42 and is 117 wide, ending at 159.
    const QPoint corner(int(std::floor(at.x() - reach * device.m11())) - 2, int(std::floor(at.y() - reach * device.m22())) - 2);
    const QSize side(int(std::ceil(2 * reach * device.m11())) + 5, int(std::ceil(2 * reach * device.m22())) + 5);
    if (side.width() > 1024 || side.height() > 1024) return false;
    const QString& restKey = restingName(piece, radius, font, device, centre);
    QImage* image = resting_.object(restKey);
    if (image == nullptr) {
        auto made = std::make_unique<QImage>(side, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        {
            QPainter canvas(made.get());
            canvas.setRenderHints(painter.renderHints());
            // The live drawing moved by whole device pixels: it rounds as it would on the board.
            canvas.setWorldTransform(device * QTransform::fromTranslate(-corner.x(), -corner.y()));
            paintLive(canvas, centre, piece, font, radius, 0, 1, 1);
        }
        image = made.get();
        // The cost is the size in bytes. QCache takes ownership and deletes at once an object that
        // costs more than its limit, so the limit must hold the largest image let through, 1024 *
        // 1024 * 4 = 4194304 bytes, for the pointer to stay usable.
        resting_.insert(restKey, made.release(), side.width() * side.height() * 4);
    }
    painter.save();
    // Qt applies the factors from left to right: shift to the corner, undo the device mapping,
    // then the world transform. What the painter adds on top cancels out, so one image pixel lands
    // on one device pixel without smoothing. The inverse exists because both scales were found
    // positive.
    painter.setWorldTransform(QTransform::fromTranslate(corner.x(), corner.y()) * device.inverted() * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), *image);
    painter.restore();
    return true;
}

// Draws the shadow first and then the piece. With full lift the piece grows by 6 percent and
// rises, while its shadow falls further, from 0.12 r to 0.34 r, and becomes softer and paler.
void XiangqiPiecePainter::paintLive(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius,
                                    double lift, double opacity, double scale)
{
    const double r = radius * scale * (1 + 0.06 * lift);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double shadowRadius = 0.98 * r;
    const QPointF shadowCentre = centre + QPointF(0.03 * r, (0.12 + 0.22 * lift) * r);
    QColor shadow(30, 14, 0);
    // The fade goes into the shadow's own alpha, because the painter's opacity is lowered only
    // later, for the piece.
    shadow.setAlphaF(float(std::clamp((0.34 - 0.1 * lift) * opacity, 0.0, 1.0)));
    shadows_.paint(painter, QRectF(shadowCentre - QPointF(shadowRadius, shadowRadius), QSizeF(2 * shadowRadius, 2 * shadowRadius)),
                     (0.1 + 0.16 * lift) * r, shadow.rgba());
    // Pictures are kept per quarter unit of radius, so a lift or scale animation reuses them.
    const int quarter = std::max(1, int(std::lround(4 * r)));
    // The radius the picture was really drawn at. For r = 20.1 it is 20, and drawScale 1.005 makes
    // up the difference.
    const double recorded = quarter / 4.0;
    const QString pictureKey = key(piece, quarter, font);
    const QPicture& picture = pictures_.picture(pictureKey, [&](QPainter& canvas) { record(canvas, piece, font, recorded); });
    const QPointF origin(centre.x(), centre.y() - 0.05 * r * lift);
    // Multiplied with the opacity already set, so a caller's own fade stays in force.
    if (opacity < 1) painter.setOpacity(painter.opacity() * opacity);
    painter.translate(origin);
    const double drawScale = r / recorded;
    painter.scale(drawScale, drawScale);
    // Replaying the picture (gradients and the character through its font) costs more than a frame can
    // spend on 32 pieces: each picture is drawn once per device scale into an image, and that is drawn.
    const QTransform device = painter.deviceTransform();
    // Taken after the scaling above, so it includes drawScale. The length of the first matrix row
    // gives the scale even when the painter is rotated; rounding to quarters, never below 0.25,
    // keeps small changes on the same image: 2.08 uses the one for 2.
    const double deviceScale = std::max(0.25, std::round(std::hypot(device.m11(), device.m12()) * 4) / 4);
    // The picture reaches 1.07 radii below its centre, so 1.2 leaves a margin around it.
    const double half = 1.2 * recorded;
    const int side = int(std::ceil(2 * half * deviceScale));
    if (side > 1024 || painter.device() == nullptr || painter.device()->devType() == QInternal::Picture) {
        painter.drawPicture(QPointF(0, 0), picture);
        painter.restore();
        return;
    }
    const QString imageKey = pictureKey + QStringLiteral("@") + QString::number(deviceScale);
    QImage* image = images_.object(imageKey);
    if (image == nullptr) {
        auto made = std::make_unique<QImage>(side, side, QImage::Format_ARGB32_Premultiplied);
        made->fill(Qt::transparent);
        {
            QPainter canvas(made.get());
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.scale(deviceScale, deviceScale);
            // Moves the picture's origin, the centre of the piece, to the middle of the image; the
            // shift is in unscaled units because the scale is already set.
            canvas.translate(half, half);
            canvas.drawPicture(QPointF(0, 0), picture);
        }
        image = made.get();
        images_.insert(imageKey, made.release(), side * side * 4);
    }
    if (!paintBoardImageCopy(painter, QPointF(-half, -half), *image, deviceScale)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The width comes from side, which was rounded up, and not from half: 48.6 at scale 1
        // makes an image of 49, and drawing it 48.6 wide would squeeze it.
        painter.drawImage(QRectF(-half, -half, side / deviceScale, side / deviceScale), *image);
    }
    painter.restore();
}

void XiangqiPieceIcon::paintPiece(QPainter& painter, Piece piece)
{
    pieces_.paint(painter, QPointF(width() / 2.0, height() / 2.0 - 0.03 * height()), piece, XiangqiPieceFont::of(this),
                  0.45 * width());
}

} // namespace kavo::xiangqi
