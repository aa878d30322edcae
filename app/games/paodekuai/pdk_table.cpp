/*
 * Draws the pieces of the paodekuai table and computes where they stand. PdkTableGeometry::of()
 * turns size, hand count and tracker flag into boxes, and PdkTableLayout::arrange() stores the
 * result for the layout base. Texts with suit characters are split by pdkSuitSpans(), then broken
 * by PdkSuitText into atoms and lines for the current width, with the suits painted as shapes.
 * Seats are built inside out: PdkAvatar places its marks and reports box(), around which
 * PdkSeatView centres caption and count pill. PdkFelt keeps its costly picture in a raster cache.
 */
#include "games/paodekuai/pdk_table.h"

#include "games/cards/card_kit.h"
#include "games/shell/game_rounded_fill.h"
#include "verad/gem_icon.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::paodekuai {
namespace {

using cards::kDdzCardAspect;

// Opacity runs from 0 to 1 and is rounded to the nearest alpha step: 0.03 gives 7.65, so alpha 8.
QColor white(double opacity) { return QColor(255, 255, 255, int(std::lround(255 * opacity))); }

// Qt takes whole pixel sizes only, so 12.5 becomes 13 and 11.5 becomes 12. The floor of 1 matters
// because Qt rejects a pixel size of zero or less.
QFont pixelFont(const QFont& base, double pixels, int weight)
{
    QFont font = base;
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The relative luminance of a colour (sRGB channels made linear).
double luminance(QRgb colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1; alpha plays no part.
    // pdkSuitSpans() compares the result with 0.45.
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

// The index is shared by ddzSuitPath(), PdkPip and the spoken words, so the order spades, clubs,
// hearts, diamonds must hold everywhere. Other characters, the outlined suits included, give -1
// and stay plain text.
int suitOf(char32_t code)
{
    switch (code) {
    case U'\u2660': return 0;
    case U'\u2663': return 1;
    case U'\u2665': return 2;
    case U'\u2666': return 3;
    default: return -1;
    }
}

// A text drawn one line high with the seats' soft shadow 1 px below, elided to the box.
void shadowedLine(QPainter& painter, const QFont& font, QRgb colour, const QRectF& box, const QString& text)
{
    // Elided once, before both passes, so the shadow and the text above it end at the same letter.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 0x66));
    painter.drawText(box.translated(0, 1), Qt::AlignHCenter | Qt::AlignTop, shown);
    painter.setPen(QColor::fromRgba(colour));
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, shown);
}

// The rounded dark pill of the centre note around one child.
class NotePill final : public QWidget {
public:
    // The pill takes ownership of the child and measures it here once, so the child must already
    // have its final size. The offsets 10 and 4 come back doubled in the pill's size as 20 and 8.
    NotePill(QWidget* child, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        child->setParent(this);
        child->move(10, 4);
        setFixedSize(child->width() + 20, child->height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor(0, 0, 0, int(std::lround(255 * 0.3))), 12);
    }
};

// The fire and the bombs text in one row.
class BombsRow final : public QWidget {
public:
    explicit BombsRow(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        const QFontMetricsF metrics(textFont());
        // Flame 15, gap 3, then the text, which paintEvent() therefore starts at 18. The extra
        // pixel covers rounding: an advance of 60.4 gives 79.4, rounded to 79, which still leaves
        // 61 for the text.
        setFixedSize(QSizeF(15 + 3 + metrics.horizontalAdvance(text_) + 1, std::max(15.0, metrics.height())).toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift that centres the flame vertically must be undone before the text is drawn,
        // since the text's box is already given in widget coordinates.
        painter.save();
        painter.translate(0, (height() - 15) / 2.0);
        paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::flame), 15, 0xFFFF8A3D, {}, QSizeF(15, 15), devicePixelRatioF());
        painter.restore();
        painter.setFont(textFont());
        painter.setPen(QColor::fromRgba(0xFFFFD166));
        painter.drawText(QRectF(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

private:
    QFont textFont() const { return pixelFont(font(), 12.5, 900); }
    QString text_;
};

// A seat's name and running total under its avatar.
class SeatCaption final : public QWidget {
public:
    SeatCaption(QString name, std::optional<QString> subtitle, double width, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), subtitle_(std::move(subtitle))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Without a subtitle the caption is one line lower in height, and PdkSeatView, which
        // stacks by this height, moves the count pill up accordingly.
        const double h = QFontMetricsF(pixelFont(font(), 12.5, 700)).height() +
                         (subtitle_ ? QFontMetricsF(pixelFont(font(), 11.5, 400)).height() : 0);
        setFixedSize(int(std::ceil(width)), int(std::ceil(h)) + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont name = pixelFont(font(), 12.5, 700);
        const double lh = QFontMetricsF(name).height();
        shadowedLine(painter, name, 0xFFF2F6FD, QRectF(0, 0, width(), lh), name_);
        if (subtitle_) shadowedLine(painter, pixelFont(font(), 11.5, 400), 0xCCDCE6F7, QRectF(0, lh, width(), height() - lh), *subtitle_);
    }

private:
    QString name_;
    std::optional<QString> subtitle_;
};

} // namespace

QPointF PdkFeltPainter::emblemCentre(QSizeF size) { return {size.width() / 2, 0.44 * size.height()}; }

// The length that emblem parts are measured in, so they scale together. On a 400 by 800 felt it is
// 120: the outer frame is 324 by 204, centred at (200, 352).
double PdkFeltPainter::emblemUnit(QSizeF size) { return 0.3 * std::min(size.width(), size.height()); }

void PdkFeltPainter::paint(QPainter& p, QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    // Written as negated comparisons so that a NaN side is turned away along with zero and
    // negative ones, before any gradient gets a meaningless radius.
    if (!(W > 0) || !(H > 0)) return;
    const double s = emblemUnit(size);
    const QPointF c = emblemCentre(size);
    const QRectF whole(QPointF(0, 0), size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Gradient radii are fractions of the shorter side; the ground's centre sits at alignment (0, -0.2).
    const double shorter = std::min(W, H);
    QRadialGradient ground(QPointF(W / 2, H / 2 - 0.2 * H / 2), 1.1 * shorter);
    ground.setColorAt(0, QColor::fromRgba(dark ? 0xFF1E3260 : 0xFF3567B8));
    ground.setColorAt(1, QColor::fromRgba(dark ? 0xFF0B1530 : 0xFF173A78));
    p.fillRect(whole, ground);
    // Hatching.
    p.setPen(QPen(white(dark ? 0.022 : 0.03), 1));
    // Each line climbs at 45 degrees and ends H further right than it starts. Starting at -H makes
    // the first one end in the top left corner, so the hatching leaves no bare triangle there.
    for (double x = -H; x < W; x += 14) p.drawLine(QPointF(x, H), QPointF(x + H, 0));
    const QColor frame = white(dark ? 0.06 : 0.08);
    const QColor faint = white(dark ? 0.05 : 0.07);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(frame, 1.6));
    // The corner radius is half the height, which makes the ends half circles. The second frame
    // repeats this 0.1 s further in.
    p.drawRoundedRect(QRectF(c.x() - 1.35 * s, c.y() - 0.85 * s, 2.7 * s, 1.7 * s), 0.85 * s, 0.85 * s);
    p.setPen(QPen(frame, 0.8));
    p.drawRoundedRect(QRectF(c.x() - 1.25 * s, c.y() - 0.75 * s, 2.5 * s, 1.5 * s), 0.75 * s, 0.75 * s);
    // The dotted ellipse: 28 strokes along it.
    p.setPen(QPen(faint, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 28; ++i) {
        const double t = 2 * std::numbers::pi * i / 28;
        // The radii 1.27 s and 0.79 s keep the strokes between the two frames, whose half sizes
        // are 1.35 s by 0.85 s and 1.25 s by 0.75 s.
        const QPointF at(c.x() + 1.27 * s * std::cos(t), c.y() + 0.79 * s * std::sin(t));
        // Half a stroke along the ellipse's tangent; 4 to 2.48 follows the ratio of the radii.
        // Strokes are 8 px long at top and bottom and about 5 px at the sides, whatever the felt's
        // size.
        const QPointF d(4 * std::sin(t), -2.48 * std::cos(t));
        p.drawLine(at + d, at - d);
    }
    // Three speed chevrons.
    p.setPen(QPen(faint, 0.07 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 3; ++i) {
        // The chevron tips fall at -0.49 s, -0.29 s and -0.09 s from the centre, which ends them
        // just before the spade.
        const double x0 = c.x() - 0.62 * s + 0.2 * s * i;
        const QPointF chevron[3] = {{x0, c.y() - 0.22 * s}, {x0 + 0.13 * s, c.y()}, {x0, c.y() + 0.22 * s}};
        p.drawPolyline(chevron, 3);
    }
    // The spade spans -0.01 s to 0.41 s across, between the last chevron and the digit, which
    // starts at 0.5 s.
    p.fillPath(cards::ddzSuitPath(0, QRectF(c.x() + 0.2 * s - 0.21 * s, c.y() - 0.23 * s, 0.42 * s, 0.46 * s)), faint);
    QFont digit;
    // An empty family leaves the application's default font in place.
    if (!fontFamily.isEmpty()) digit.setFamily(fontFamily);
    digit.setPixelSize(std::max(1, int(std::lround(0.42 * s))));
    digit.setWeight(QFont::Black);
    p.setFont(digit);
    p.setPen(white(dark ? 0.06 : 0.085));
    const double lineH = 0.42 * s;
    p.drawText(QRectF(c.x() + 0.5 * s, c.y() - lineH / 2, 2 * lineH, lineH), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3"));
    QRadialGradient vignette(QPointF(W / 2, H / 2), 0.95 * shorter);
    vignette.setColorAt(0, Qt::transparent);
    // Clear up to 0.6 of the radius, that is 0.57 of the shorter side, then darkening outwards.
    // Beyond the radius the last colour simply continues. Painted last, it dims the emblem and
    // hatching along with the ground.
    vignette.setColorAt(0.6, Qt::transparent);
    vignette.setColorAt(1, QColor(0, 0, 0, int(std::lround(255 * (dark ? 0.38 : 0.24)))));
    p.fillRect(whole, vignette);
    p.restore();
}

// The family starts empty; paintEvent() fills it in from the widget's font when it paints the art.
PdkFelt::PdkFelt(bool dark, QWidget* parent) : QWidget(parent), painter_{dark, {}}
{
    // It paints every pixel: the table's fill under it is skipped.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PdkFelt::setDark(bool dark)
{
    if (painter_.dark == dark) return;
    painter_.dark = dark;
    // The cache must be emptied by hand: paintEvent() builds its look from painter_.dark itself,
    // so comparing the look with painter_ cannot reveal a change of theme.
    cache_.clear();
    update();
}

void PdkFelt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // painter_ remembers the look the art was last painted with, while this one carries the
    // widget's present font family. Comparing the two catches a font change, and the callback then
    // records the new look.
    const PdkFeltPainter look{painter_.dark, font().family()};
    const bool painted = cache_.draw(painter, size(), look.shouldRepaint(painter_), [this, &look](QPainter& art) {
        painter_ = look;
        painter_.paint(art, size());
    });
    if (painted) ++recordings_;
}

// Cuts the text at its suit characters and keeps the order: "♠3 ♥" becomes a spade pip, the run "3
// " and a heart pip. An empty text gives no spans.
std::vector<PdkSuitSpan> pdkSuitSpans(const QString& text, const PdkTextStyle& style)
{
    const double f = style.size.value_or(14);
    // Pips scale with the type: at size 14 a pip is 12.6 high and about 10.8 wide, with about 0.76
    // of padding on each side.
    const double g = 0.9 * f;
    const double lum = luminance(style.color.value_or(0xFF000000));
    std::vector<PdkSuitSpan> spans;
    QString run;
    for (qsizetype i = 0; i < text.size();) {
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        // A surrogate pair is read and copied as one character, so a run never ends in the middle
        // of one; a lone half passes through as ordinary text.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        const int suit = suitOf(code);
        if (suit < 0) {
            run += text.mid(i, length);
        } else {
            // The exchange hands the run over and leaves it empty for the text after the pip.
            // Nothing is pushed between two suits that touch.
            if (!run.isEmpty()) spans.push_back({std::exchange(run, QString()), std::nullopt});
            // Spades and clubs follow the text's colour. Hearts and diamonds stay red, and only
            // the shade depends on the text: the gold 0xFFFFC145 has a luminance of about 0.6,
            // above 0.45, so it gets the lighter red. With no colour set, black is assumed and the
            // darker red is used.
            const QRgb colour = suit == 0 || suit == 1 ? style.color.value_or(0xFF1E2233) : lum > 0.45 ? 0xFFFF8A9A : 0xFFD62839;
            spans.push_back({QString(), PdkPip{suit, colour, QSizeF(0.86 * g, g), 0.06 * g}});
        }
        i += length;
    }
    if (!run.isEmpty()) spans.push_back({run, std::nullopt});
    return spans;
}

QString pdkSpokenSuits(const QString& text)
{
    static constexpr const char* words[4] = {"spades", "clubs", "hearts", "diamonds"};
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int suit = suitOf(text[i].unicode());
        if (suit < 0) {
            spoken += text[i];
            continue;
        }
        spoken += QLatin1String(words[suit]);
        // A blank is added only where the text has none: "♠3" and "♠ 3" both read "spades 3", and
        // a suit at the end leaves no trailing blank.
        if (i + 1 < text.size() && !text[i + 1].isSpace()) spoken += u' ';
    }
    return spoken;
}

void PdkPipPainter::paint(QPainter& painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(cards::ddzSuitPath(suit, QRectF(QPointF(0, 0), size)), QColor::fromRgba(color));
    painter.restore();
}

PdkSuitText::PdkSuitText(QString text, PdkTextStyle style, Qt::Alignment alignment, std::optional<int> maxLines, bool elide,
                         QWidget* parent)
    : QWidget(parent), text_(std::move(text)), style_(style), alignment_(alignment), maxLines_(maxLines), elide_(elide)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Read from text_, because the text parameter has been moved from by now. Spans need no font,
    // so they are made once; atoms and lines are measured anew whenever they are needed.
    spans_ = pdkSuitSpans(text_, style_);
    setAccessibleName(pdkSpokenSuits(text_));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag Qt layouts would not ask heightForWidth(), and a wrapped text would get
    // the height of a single line.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont PdkSuitText::textFont() const { return pixelFont(font(), style_.size.value_or(14), style_.weight); }

double PdkSuitText::lineHeight() const
{
    const QFontMetricsF metrics(textFont());
    // A positive style value is a multiple of the type size, so 1.5 at size 14 gives 21 px; zero
    // or less means the font's own height.
    return style_.lineHeight > 0 ? style_.lineHeight * style_.size.value_or(14) : metrics.height();
}

std::vector<PdkSuitText::Atom> PdkSuitText::atoms() const
{
    const QFontMetricsF metrics(textFont());
    std::vector<Atom> atoms;
    for (const PdkSuitSpan& span : spans_) {
        if (span.pip) {
            atoms.push_back({QString(), span.pip, span.pip->box.width() + 2 * span.pip->padding, false});
            continue;
        }
        // Words and the blanks between them, so lines break at blanks only.
        QString word;
        const auto flush = [&] {
            if (!word.isEmpty()) atoms.push_back({word, std::nullopt, metrics.horizontalAdvance(word), word.at(0).isSpace()});
            word.clear();
        };
        for (const QChar ch : span.text) {
            // An atom ends where blanks turn into letters or back: "3  of" gives "3", the two
            // blanks and "of". With no word begun the right side is false, so a leading blank
            // calls flush() on nothing, which is harmless.
            if (ch.isSpace() != (!word.isEmpty() && word.at(0).isSpace())) flush();
            word += ch;
        }
        flush();
    }
    return atoms;
}

// Fills lines greedily. There is at least one line even for an empty text, so heightForWidth()
// never answers zero lines.
std::vector<PdkSuitText::Line> PdkSuitText::lines(double width) const
{
    std::vector<Line> lines(1);
    for (const Atom& atom : atoms()) {
        Line& line = lines.back();
        // The first atom of a line counts as fitting however wide it is, so an overlong word gets
        // a line to itself. The half pixel forgives rounding in the measured widths.
        const bool fits = line.atoms.empty() || line.width + atom.width <= width + 0.5;
        // A blank never starts a new line; it may hang past the edge. Once maxLines_ is reached,
        // everything left goes on the last line, and its excess width is what tells paintEvent()
        // to cut it.
        if (!fits && !atom.space && !(maxLines_ && int(lines.size()) >= *maxLines_)) {
            // Blanks before a break are taken off along with their width, or centred and
            // right-aligned lines would stand too far left.
            while (!line.atoms.empty() && line.atoms.back().space) {
                line.width -= line.atoms.back().width;
                line.atoms.pop_back();
            }
            lines.push_back({});
        }
        // Fetched again because push_back() may have moved the lines in memory, leaving the
        // reference above dangling. A blank that would open the line is dropped.
        Line& target = lines.back();
        if (target.atoms.empty() && atom.space) continue;
        target.atoms.push_back(atom);
        target.width += atom.width;
    }
    return lines;
}

// The width of the whole text unbroken, whatever maxLines_ says, with a spare pixel so that
// rounding does not force a break at this very width.
QSize PdkSuitText::sizeHint() const
{
    double w = 0;
    for (const Atom& atom : atoms()) w += atom.width;
    return QSizeF(std::ceil(w) + 1, std::ceil(lineHeight())).toSize();
}

int PdkSuitText::heightForWidth(int width) const
{
    return int(std::ceil(lines(width).size() * lineHeight()));
}

void PdkSuitText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QColor ink = style_.color ? QColor::fromRgba(*style_.color) : palette().color(QPalette::WindowText);
    const double lh = lineHeight();
    const std::vector<Line> shown = lines(width());
    for (std::size_t l = 0; l < shown.size(); ++l) {
        const Line& line = shown[l];
        const double top = l * lh;
        // Only an eliding text is cut. A cut line ignores the alignment and starts at the left
        // edge, so its beginning stays readable.
        const bool cut = elide_ && line.width > width();
        double x = 0;
        if (!cut && alignment_ & Qt::AlignHCenter) x = (width() - line.width) / 2;
        if (!cut && alignment_ & Qt::AlignRight) x = width() - line.width;
        const double ellipsis = metrics.horizontalAdvance(QStringLiteral("…"));
        for (const Atom& atom : line.atoms) {
            // Atoms of a cut line must end before the room kept for the ellipsis: at width 100
            // with an ellipsis of 12, the first one reaching past 88 is handled here and ends the
            // line.
            if (cut && x + atom.width > width() - ellipsis) {
                // The rest of the line gives way to an ellipsis (a word is cut where it no longer fits).
                if (!atom.pip) {
                    const QString part = metrics.elidedText(atom.text, Qt::ElideRight, width() - x);
                    painter.setPen(ink);
                    painter.drawText(QRectF(x, top, width() - x, lh), Qt::AlignLeft | Qt::AlignVCenter, part);
                } else {
                    painter.setPen(ink);
                    painter.drawText(QRectF(x, top, width() - x, lh), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("…"));
                }
                break;
            }
            if (atom.pip) {
                const PdkPip& pip = *atom.pip;
                painter.save();
                // The pip is centred in the line's height and set in by its padding, which atoms()
                // has counted on both sides.
                painter.translate(x + pip.padding, top + (lh - pip.box.height()) / 2);
                PdkPipPainter{pip.suit, pip.color}.paint(painter, pip.box);
                painter.restore();
            } else {
                painter.setPen(ink);
                painter.drawText(QRectF(x, top, atom.width + 1, lh), Qt::AlignLeft | Qt::AlignVCenter, atom.text);
            }
            x += atom.width;
        }
    }
}

// The opener's note takes precedence: bombs are shown only when there is no opener text. With
// neither, the widget shrinks to nothing.
PdkCenterInfo::PdkCenterInfo(std::optional<QString> openerText, int bombCount, QString bombsText, QWidget* parent)
    : QWidget(parent), opener_(std::move(openerText)), bombs_(bombCount)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-center"));
    if (opener_) {
        auto* card = new cards::DdzCard(kPdkSpade3, 34, true, true, this);
        auto* text = new PdkSuitText(*opener_, {12.5, 800, 0xFFFFC145}, Qt::AlignLeft, 1, true);
        // No layout manages this text, so its size must be fixed before NotePill reads it. Beyond
        // 260 px the line is elided.
        text->setFixedSize(std::min(text->sizeHint().width(), 260), text->sizeHint().height());
        auto* pill = new NotePill(text, this);
        // Card and pill are each centred on the wider of the two, so either may be the one that
        // sets the width.
        const int width = std::max(card->width(), pill->width());
        card->move((width - card->width()) / 2, 0);
        pill->move((width - pill->width()) / 2, card->height() + 4);
        setFixedSize(width, card->height() + 4 + pill->height());
        setAccessibleName(pdkSpokenSuits(*opener_));
    } else if (bombs_ >= 1) {
        // The row starts without a parent because NotePill adopts it.
        auto* pill = new NotePill(new BombsRow(bombsText, nullptr), this);
        setFixedSize(pill->size());
        setAccessibleName(bombsText);
    } else {
        setFixedSize(0, 0);
    }
}

PdkTracker::PdkTracker(std::map<int, int> unseen, QString label, QWidget* parent) : QWidget(parent), unseen_(std::move(unseen))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-tracker"));
    setAccessibleName(label);
    setFixedSize(sizeHint());
}

PdkTracker::Cell PdkTracker::cell(int rank, int count)
{
    // How many cards of the rank the deck holds: three of rank 14, one of rank 15 and four of each
    // other rank from 3 to 13, 48 in all.
    const int full = rank == 14 ? 3 : rank == 15 ? 1 : 4;
    Cell c;
    c.rank = QString::fromStdString(cards::ddzRankLabel(rank));
    c.rankColor = rank == 15 ? 0xFFFFD166 : 0xCCDCE6F7;
    c.count = QString::number(count);
    if (count == 0) c.countColor = 0x47FFFFFF;
    else if (count == full && full >= 4) c.countColor = 0xFFFFD166;
    else c.countColor = 0xFFFFFFFF;
    return c;
}

// A rank missing from the map counts as 0 and is therefore drawn dimmed, like one that has run
// out.
int PdkTracker::countOf(int rank) const
{
    const auto found = unseen_.find(rank);
    return found == unseen_.end() ? 0 : found->second;
}

// Ranks run from high to low: 15 starts at x = 6 and 3 at 270, ending at 292, which leaves the 6
// px margin within the 298 px of sizeHint().
QRectF PdkTracker::cellRect(int rank) const { return {6.0 + (15 - rank) * 22, 4, 22, height() - 8.0}; }

QSize PdkTracker::sizeHint() const
{
    const double countH = 13 * 1.1;
    // The heights add up to 36.3, which rounds down to 36; the extra pixel makes 37. Less the
    // margins that is 29: 14 for the rank and 15 for the count.
    return QSizeF(6 + 13 * 22 + 6, 4 + 14 + countH + 4).toSize() + QSize(0, 1);
}

void PdkTracker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor(0, 0, 0, int(std::lround(255 * 0.26))), 12);
    const QFont rankFont = pixelFont(font(), 11, 700);
    const QFont countFont = pixelFont(font(), 13, 900);
    for (int rank = 15; rank >= 3; --rank) {
        const QRectF box = cellRect(rank);
        const Cell c = cell(rank, countOf(rank));
        painter.setFont(rankFont);
        painter.setPen(QColor::fromRgba(c.rankColor));
        painter.drawText(QRectF(box.left(), box.top(), box.width(), 14), Qt::AlignCenter, c.rank);
        painter.setFont(countFont);
        painter.setPen(QColor::fromRgba(c.countColor));
        painter.drawText(QRectF(box.left(), box.top() + 14, box.width(), box.height() - 14), Qt::AlignCenter, c.count);
    }
}

PdkReportTag::PdkReportTag(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-report-tag"));
    QFont f = pixelFont(font(), 11.5, 900);
    // paintEvent() must use this same font and spacing, since the pill is sized here from the
    // measured text plus 7 px on either side.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    const QFontMetricsF metrics(f);
    const QSizeF pill(metrics.horizontalAdvance(text_) + 14, metrics.height() + 4);
    setFixedSize(QSizeF(pill.width() + 2 * kGlow, pill.height() + 2 * kGlow).toSize() + QSize(1, 1));
    setAccessibleName(text_);
}

// The visible pill without its glow margin and the spare rounding pixel. PdkAvatar aligns by this
// box, not by the widget's edges.
QRectF PdkReportTag::pill() const { return QRectF(rect()).adjusted(kGlow, kGlow, -kGlow - 1, -kGlow - 1); }

void PdkReportTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF p = pill();
    // The glow: rings fading outwards.
    for (int i = int(kGlow); i >= 1; i -= 2) {
        QColor glow = QColor::fromRgba(0x66FF4D6D);
        // Each ring is fainter the further out it reaches. The rings overlap, so their tints add
        // up towards the pill.
        glow.setAlphaF(glow.alphaF() * (1 - double(i) / (kGlow + 1)) * 0.5);
        painter.setBrush(glow);
        painter.drawRoundedRect(p.adjusted(-i, -i, i, i), 8 + i, 8 + i);
    }
    painter.setBrush(QColor::fromRgba(0xFFE11D48));
    painter.drawRoundedRect(p, 8, 8);
    QFont f = pixelFont(font(), 11.5, 900);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(p, Qt::AlignCenter, text_);
}

PdkSpade3Badge::PdkSpade3Badge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-spade3-badge"));
    // A card 16 wide inside a 2 px gold rim. box() repeats these numbers, so the two must change
    // together.
    const QSizeF box(16 + 4, 16 / kDdzCardAspect + 4);
    setFixedSize(QSizeF(box.width() + 2 * kShadow, box.height() + 2 * kShadow).toSize() + QSize(1, 1));
}

QRectF PdkSpade3Badge::box() const { return QRectF(kShadow, kShadow, 20, 16 / kDdzCardAspect + 4); }

void PdkSpade3Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF b = box();
    for (int i = int(kShadow); i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, int(0x66 * (1 - double(i) / (kShadow + 1)) * 0.4)));
        // The rings are shifted down by 1 px, which makes the shadow fall below the badge.
        painter.drawRoundedRect(b.adjusted(-i, -i + 1, i, i + 1), 5 + i, 5 + i);
    }
    painter.setBrush(QColor::fromRgba(0xFFFFC145));
    painter.drawRoundedRect(b, 5, 5);
    cards::paintDdzCard(painter, b.adjusted(2, 2, -2, -2), kPdkSpade3, font().family(), {true, false}, &art_);
}

PdkAvatar::PdkAvatar(PdkAvatarInputs inputs, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-avatar"));
    cards::DdzAvatarInputs kit;
    kit.avatar = inputs.face;
    kit.size = inputs.size;
    kit.clock = inputs.clock;
    kit.countdown = inputs.countdown;
    kit.active = inputs.active;
    kit.trusted = inputs.robot;
    avatar_ = new cards::DdzAvatar(kit, this);
    if (inputs.reportText) tag_ = new PdkReportTag(*inputs.reportText, this);
    if (inputs.opener) badge_ = new PdkSpade3Badge(this);
    // Lay everything out around the avatar's box, then shift so the union starts at the origin.
    const QRectF square = avatar_->square();
    QRectF avatarRect(QPointF(0, 0), QSizeF(avatar_->size()));
    QRectF all = avatarRect;
    QRectF tagRect;
    QRectF badgeRect;
    if (tag_) {
        const QRectF pill = tag_->pill();
        const QPointF pillAt = square.topLeft() + QPointF(-12, -6);
        // Subtracting the pill's own offset places the visible pill, not the widget, 12 px left of
        // and 6 px above the square; the glow margin sticks out further.
        tagRect = QRectF(pillAt - pill.topLeft(), QSizeF(tag_->size()));
        all = all.united(tagRect);
    }
    if (badge_) {
        const QRectF b = badge_->box();
        // The badge's right edge stands 6 px past the square's right side, so its 20 px box begins
        // 14 px before that side.
        const QPointF boxAt(square.right() + 6 - b.width(), square.top() - 6);
        badgeRect = QRectF(boxAt - b.topLeft(), QSizeF(badge_->size()));
        all = all.united(badgeRect);
    }
    // Marks may reach to negative coordinates, where Qt would clip them. Moving all pieces by the
    // same amount brings them inside and keeps their distances.
    const QPointF shift = -all.topLeft();
    const auto put = [&shift](QWidget* w, const QRectF& r) { w->move((r.topLeft() + shift).toPoint()); };
    put(avatar_, avatarRect);
    if (tag_) put(tag_, tagRect);
    if (badge_) put(badge_, badgeRect);
    // Must follow put(): it uses the avatar's rounded final position, so box() matches what is on
    // screen when PdkSeatView aligns to it.
    box_ = square.translated(avatar_->pos());
    setFixedSize(all.size().toSize() + QSize(1, 1));
}

PdkSeatView::PdkSeatView(PdkSeatInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("pdk-seat"));
    PdkAvatarInputs a;
    a.face = inputs_.seat.avatar;
    a.size = inputs_.avatarSize;
    a.clock = inputs_.clock;
    a.countdown = inputs_.countdown;
    a.active = inputs_.active;
    a.robot = inputs_.robot;
    a.opener = inputs_.opener;
    // The report text is passed on only for a seat that has reported, and its presence alone makes
    // PdkAvatar create the tag.
    if (inputs_.report) a.reportText = inputs_.reportText;
    avatar_ = new PdkAvatar(a, this);
    pill_ = new cards::DdzCountPill(inputs_.count, inputs_.count == 1, this);
    // The caption is 40 px wider than the avatar but at least 80: an avatar of 56 gives 96, one of
    // 30 gives 80.
    const double captionWidth = std::max(inputs_.avatarSize + 40, 80.0);
    auto* caption = new SeatCaption(inputs_.seat.label, inputs_.subtitle, captionWidth, this);
    const QRectF box = avatar_->box();
    // The column is centred on the avatar's box, not on the room its marks take.
    const double boxCentre = box.center().x();
    // The furthest reach to either side of the box's centre. With an avatar widget 80 wide whose
    // box is centred at 34, the reaches are 34 and 46; a caption of 96 needs 48, so the seat is 96
    // wide and the avatar starts at 14.
    const double half = std::max({boxCentre, avatar_->width() - boxCentre, captionWidth / 2, pill_->width() / 2.0});
    const double centre = half;
    avatar_->move(int(std::lround(centre - boxCentre)), 0);
    const double below = box.bottom() + 3;
    caption->move(int(std::lround(centre - caption->width() / 2.0)), int(std::lround(below)));
    const double pillTop = below + caption->height() + 2;
    pill_->move(int(std::lround(centre - pill_->width() / 2.0)), int(std::lround(pillTop)));
    setFixedSize(int(std::ceil(2 * half)), int(std::ceil(pillTop + pill_->height())));
    setAccessibleName(spokenName(inputs_.seat.label, inputs_.count, inputs_.report, inputs_.opener));
}

// Built from fixed English phrases, for example "Bot 2, cards left 1, reported".
QString PdkSeatView::spokenName(const QString& name, int count, bool reported, bool opener)
{
    QString spoken = QStringLiteral("%1, cards left %2").arg(name).arg(count);
    if (reported) spoken += QStringLiteral(", reported");
    if (opener) spoken += QStringLiteral(", opens with the three of spades");
    return spoken;
}

QRectF PdkTableGeometry::box(double x0, double y0, double x1, double y1)
{
    // A box whose corners cross is empty rather than negative, so no piece lays out with a negative size.
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// Works upwards from the bottom edge and downwards from the seats; the middle trick gets what
// remains between. Crossing edges are left to box(), which turns them into empty boxes on a very
// small table.
PdkTableGeometry PdkTableGeometry::of(QSizeF size, int handCount, bool withTracker)
{
    PdkTableGeometry g;
    const double W = size.width();
    const double H = size.height();
    // A nearly square table counts as narrow: 1000 by 960 fails, because 1.05 times 960 is 1008.
    g.wide = W > 1.05 * H;
    // An empty hand is laid out as one card, so the band keeps its height and the pieces above it
    // do not drop.
    const int n = std::max(handCount, 1);
    g.hand = g.wide ? cards::DdzHandLayout::of(n, std::max(0.0, W - 32), std::min(0.17 * H, 104.0), 40)
                    : cards::DdzHandLayout::of(n, std::max(0.0, W - 12), 88, 46, 5);
    const double h = g.hand.size.height();
    // On a narrow table 800 high with a hand 100 high, the hand starts at 694 and the actions, 70
    // px above it, at 624.
    g.handTop = H - h - (g.wide ? 10 : 6);
    g.actionTop = g.handTop - 70;
    const double A = g.actionTop;
    const double seatW = g.wide ? 112 : 84;
    const double seatH = g.wide ? 150 : 136;
    const double seatTop = g.wide ? std::max(0.1 * H, 22.0) : 22;
    g.leftSeat = box(8, seatTop, 8 + seatW, seatTop + seatH);
    g.rightSeat = box(W - 8 - seatW, seatTop, W - 8, seatTop + seatH);
    if (g.wide) {
        g.centre = box(0.3 * W, 8, 0.7 * W, 104);
        // Side tricks reach up to 50 px below the seats but stop 4 px short of the actions.
        const double sideBottom = std::min(seatTop + seatH + 50, A - 4);
        g.leftTrick = box(g.leftSeat.right() + 8, seatTop + 4, W / 2 - 8, sideBottom);
        g.rightTrick = box(W / 2 + 8, seatTop + 4, g.rightSeat.left() - 8, sideBottom);
        // The middle column must clear both the side tricks and the centre note, whose box ends at
        // 104. If the side tricks end at 270, the tracker takes 274 to 314 and the middle trick
        // starts at 318; without a tracker it starts at 274.
        double y = std::max(sideBottom, 104.0) + 4;
        if (withTracker) {
            g.tracker = box(0.2 * W, y, 0.8 * W, y + 40);
            y += 44;
        }
        g.middleTrick = box(0.22 * W, y, 0.78 * W, A - 2);
        g.seatChip = box(12, A - 62, 162, A + 10);
        g.actions = box(0.2 * W, A, 0.8 * W, A + 70);
    } else {
        g.centre = box(8 + seatW, 8, W - 8 - seatW, 104);
        double y = seatTop + seatH + 2;
        // Side tricks take 42% of the room between seats and actions. With y = 160 and A = 624
        // that is about 195, capped at 122. On a low table the lower bound wins and the middle
        // trick gives up the room.
        const double sideH = std::clamp(0.42 * (A - y), cards::kCardsLeastSideTrick, 122.0);
        g.leftTrick = box(8, y, W / 2 - 2, y + sideH);
        g.rightTrick = box(W / 2 + 2, y, W - 8, y + sideH);
        y += sideH + 2;
        if (withTracker) {
            g.tracker = box(8, y, W - 8, y + 40);
            y += 44;
        }
        // The inset is 63.2 px on each side, so the middle trick overlaps part of the seat chip's
        // columns, which run from 8 to 100.
        g.middleTrick = box(8 + 0.6 * 92, y, W - 8 - 0.6 * 92, A - 2);
        g.seatChip = box(8, A - 74, 100, A - 2);
        g.actions = box(8, A, W - 8, A + 70);
    }
    g.handBand = box(0, g.handTop, W, g.handTop + h);
    g.banner = box(8, A - 52, W - 8, A);
    // Set after both branches because it hangs 6 px below the top of the middle trick, which
    // differs between them.
    g.toast = box(16, g.middleTrick.top() + 6, W - 16, H);
    return g;
}

PdkTableLayout::PdkTableLayout(PdkTableInputs inputs, QWidget* parent)
    : CardsTableLayout(std::move(inputs), QStringLiteral("pdk-table"), cards::CardsNotesFit::box,
                       [](bool dark, QWidget* stage) { return new PdkFelt(dark, stage); }, parent)
{
}

const cards::CardsTableGeometry& PdkTableLayout::arrange(QSizeF size)
{
    // Kept in a member because a reference is returned; the next call overwrites it. A null
    // tracker reserves no row, which leaves its 44 px to the middle trick.
    geometry_ = PdkTableGeometry::of(size, inputs().handCount, inputs().tracker != nullptr);
    return geometry_;
}

} // namespace kavo::paodekuai
