// The quiz view kit.
#include "games/tacit_quiz/tacit_quiz_kit.h"

#include "games/shell/game_countdown_ring.h"
#include "games/shell/game_painted_view.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_view_scope.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kavo::tacit {
namespace {

// Draws the shared pieces of the quiz screens: icons, theme colours, text that shrinks to fit, a
// countdown ring, avatars, pills, buttons, progress dots and decorated backgrounds. Colours are
// worked out from the design tokens and the theme's hue at paint time, so a repaint is enough to
// pick up a changed look. Wrapped text is broken into lines by one layout helper, which serves
// both measuring and painting. Widgets with a state transition show their final state until
// animateFrom hands them the old one; from then on the paint code blends the two by the progress
// of the run.
constexpr QRgb kTacitWhite = 0xFFFFFFFF;

// The QColor constructor that takes a QRgb drops the alpha, which the translucent fills and the
// transparent borders here depend on.
QColor kitColor(QRgb rgb) { return QColor::fromRgba(rgb); }

// The glyph of the design system that stands for a quiz icon; none for the quiz's own drawings.
std::optional<VeradGlyph> kitGlyphOf(TacitIcon icon)
{
    switch (icon) {
    case TacitIcon::party: return VeradGlyph::flame;
    case TacitIcon::chat: return VeradGlyph::chat;
    case TacitIcon::bulb: return VeradGlyph::sun;
    case TacitIcon::shuffle: return VeradGlyph::refresh;
    case TacitIcon::check: return VeradGlyph::check;
    case TacitIcon::cross: return VeradGlyph::close;
    case TacitIcon::trophy: return VeradGlyph::crown;
    case TacitIcon::clock: return VeradGlyph::clock;
    case TacitIcon::lock: return VeradGlyph::lock;
    case TacitIcon::eye: return VeradGlyph::eye;
    // The same glyph as the open eye; paintTacitIcon adds the slash that tells them apart.
    case TacitIcon::eyeOff: return VeradGlyph::eye;
    case TacitIcon::info: return VeradGlyph::info;
    case TacitIcon::smile: return VeradGlyph::emoji;
    case TacitIcon::flag: return VeradGlyph::flag;
    case TacitIcon::person: return VeradGlyph::person;
    case TacitIcon::replay: return VeradGlyph::refresh;
    case TacitIcon::edit: return VeradGlyph::edit;
    case TacitIcon::walk: return VeradGlyph::leave;
    case TacitIcon::hourglass: return VeradGlyph::hourglass;
    case TacitIcon::question: return VeradGlyph::help;
    case TacitIcon::thinking: return VeradGlyph::help;
    case TacitIcon::mail: return VeradGlyph::mail;
    case TacitIcon::menu: return VeradGlyph::more;
    case TacitIcon::back: return VeradGlyph::back;
    case TacitIcon::help: return VeradGlyph::help;
    case TacitIcon::briefcase: return VeradGlyph::card;
    default: return std::nullopt;
    }
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The first is at
// -90 degrees, straight above the centre because y grows downwards; the second is at -54 degrees
// on the inner radius.
QPainterPath kitStarPath(QPointF c, double r)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 == 0 ? r : r * 0.45;
        const QPointF p(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
        if (i == 0) path.moveTo(p); else path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// One outline, walked clockwise from the roof tip in fractions of the box. The door is a notch in
// the lower edge, from 0.42 to 0.58 of the width and up to 0.64 of the height, so it stays
// unfilled without a second path.
QPainterPath kitCottagePath(const QRectF& b)
{
    QPainterPath path;
    const double w = b.width(), h = b.height();
    path.moveTo(b.left() + 0.5 * w, b.top() + 0.12 * h);
    path.lineTo(b.left() + 0.9 * w, b.top() + 0.48 * h);
    path.lineTo(b.left() + 0.8 * w, b.top() + 0.48 * h);
    path.lineTo(b.left() + 0.8 * w, b.top() + 0.88 * h);
    path.lineTo(b.left() + 0.58 * w, b.top() + 0.88 * h);
    path.lineTo(b.left() + 0.58 * w, b.top() + 0.64 * h);
    path.lineTo(b.left() + 0.42 * w, b.top() + 0.64 * h);
    path.lineTo(b.left() + 0.42 * w, b.top() + 0.88 * h);
    path.lineTo(b.left() + 0.2 * w, b.top() + 0.88 * h);
    path.lineTo(b.left() + 0.2 * w, b.top() + 0.48 * h);
    path.lineTo(b.left() + 0.1 * w, b.top() + 0.48 * h);
    path.closeSubpath();
    return path;
}

// Radius 0.42 plus half of the 0.09 pen reaches 0.465 of the side, so the ring stays inside the
// box. The pen and brush are left changed; paintTacitIcon restores them.
void kitStrokeCircle(QPainter& painter, const QRectF& box, QRgb color)
{
    const double s = std::min(box.width(), box.height());
    QPen pen(kitColor(color), s * 0.09);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.center(), s * 0.42, s * 0.42);
}

// Breaks the text into lines of the width; the count, and whether more text followed the last kept line.
struct KitLines {
    int count = 0;
    bool cut = false;
};
// A maxLines of 0 means no limit. When the limit is reached, one more line has already been
// created to learn that text is left over. That line stays in the layout but is not counted, so
// callers must loop up to the returned count and not over the layout's own number of lines. Lines
// are not positioned here; the painting code places them.
KitLines kitLayout(QTextLayout& layout, double width, int maxLines)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    KitLines lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The line takes its text when it gets its width, and the next line starts where this one
        // ended, so this must come before another createLine. A negative width from a very narrow
        // widget is raised to 0.
        line.setLineWidth(std::max(0.0, width));
        if (maxLines > 0 && lines.count == maxLines) {
            lines.cut = true;
            break;
        }
        ++lines.count;
    }
    layout.endLayout();
    return lines;
}

// A height in the style is a multiple of the font size: 1.25 at size 16 and scale 1 gives 20.
// Without one the font's own spacing is used, which already contains the scale through the pixel
// size.
double kitLineHeight(const TacitTextStyle& style, double size, double scale)
{
    if (style.height) return *style.height * size * scale;
    return QFontMetricsF(tacitFont(style, size, scale)).lineSpacing();
}

} // namespace

// Lets a fixed colour be passed where a role is expected; the tokens are ignored, so it is the
// same in light and dark.
TacitRole tacitFixed(QRgb color)
{
    return [color](const VeradTokens&) { return color; };
}

// Draws into the largest square centred in the box, so an oblong box does not distort the icon.
// The shapes drawn here come first and the rest go to the design system's glyphs. The save and
// restore around it keep the moved origin and the changed pen from reaching the caller.
void paintTacitIcon(QPainter& painter, TacitIcon icon, QRectF box, QRgb color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    switch (icon) {
    case TacitIcon::heart:
        // The heart sits slightly below the centre, by 0.04 of the side.
        painter.fillPath(tacitHeartPath(c + QPointF(0, s * 0.04), s * 0.9), kitColor(color));
        break;
    case TacitIcon::heartOutline: {
        QPen pen(kitColor(color), s * 0.09);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tacitHeartPath(c + QPointF(0, s * 0.04), s * 0.8));
        break;
    }
    case TacitIcon::sparkles:
        painter.fillPath(tacitSparklePath(c + QPointF(-s * 0.1, s * 0.08), s * 0.36), kitColor(color));
        painter.fillPath(tacitSparklePath(c + QPointF(s * 0.3, -s * 0.26), s * 0.18), kitColor(color));
        painter.fillPath(tacitSparklePath(c + QPointF(s * 0.3, s * 0.34), s * 0.1), kitColor(color));
        break;
    case TacitIcon::star:
        painter.fillPath(kitStarPath(c, s * 0.46), kitColor(color));
        break;
    case TacitIcon::cottage:
        painter.fillPath(kitCottagePath(QRectF(c.x() - s / 2, c.y() - s / 2, s, s)), kitColor(color));
        break;
    case TacitIcon::checkCircle:
    case TacitIcon::crossCircle: {
        kitStrokeCircle(painter, box, color);
        // The mark takes the middle 60 percent of the square, clear of the ring around it. The
        // glyph painter is given a size and no position, so the origin is moved to the corner of
        // the mark first.
        const QRectF inner(c.x() - s * 0.3, c.y() - s * 0.3, s * 0.6, s * 0.6);
        painter.translate(inner.topLeft());
        paintVeradGlyph(painter, icon == TacitIcon::checkCircle ? VeradGlyph::check : VeradGlyph::close, inner.size(), color,
                        veradPixelRatio(painter));
        break;
    }
    default:
        // An icon with neither a drawing above nor a glyph leaves the box empty.
        if (const std::optional<VeradGlyph> glyph = kitGlyphOf(icon)) {
            painter.translate(QPointF(c.x() - s / 2, c.y() - s / 2));
            paintVeradGlyph(painter, *glyph, QSizeF(s, s), color, veradPixelRatio(painter));
            if (icon == TacitIcon::eyeOff) {
                QPen pen(kitColor(color), s * 0.09);
                pen.setCapStyle(Qt::RoundCap);
                painter.setPen(pen);
                // The origin is already at the corner of the square, so the slash is given in
                // plain fractions of the side.
                painter.drawLine(QPointF(s * 0.15, s * 0.15), QPointF(s * 0.85, s * 0.85));
            }
        }
        break;
    }
    painter.restore();
}

QWidget* tacitIconView(TacitIcon icon, double size, TacitRole color, QWidget* parent)
{
    // Widgets have whole sizes, so the box is rounded up while the icon keeps its exact size: 15.5
    // is drawn in a box of 16. The painting function holds its own copies of icon, size and role,
    // since it runs long after this call has returned.
    const QSize box(int(std::ceil(size)), int(std::ceil(size)));
    auto* view = new GamePaintedView(
        [icon, size, color = std::move(color)](QPainter& painter, const QWidget& self) {
            paintTacitIcon(painter, icon, QRectF(0, 0, size, size), color ? color(gameTokens(&self)) : gameTokens(&self).ink);
        },
        box, parent);
    view->setFixedSize(box);
    return view;
}

// In the dark look both ends are mixed towards black, the second a little more than the first
// (0.22 against 0.18).
std::pair<QRgb, QRgb> TacitHue::gradientStops(bool dark) const
{
    if (!dark) return {primary, secondary};
    return {veradLerp(primary, 0xFF000000, 0.18), veradLerp(secondary, 0xFF000000, 0.22)};
}

// The angle is in radians and turns clockwise, since y grows downwards. The ends lie on the
// ellipse inscribed in the box: for a box of 100 by 40, angle 0 runs from (0, 20) to (100, 20),
// and a quarter turn runs from (50, 0) to (50, 40).
QLinearGradient TacitHue::gradient(bool dark, const QRectF& box, double angle) const
{
    const QPointF c = box.center();
    const double hx = box.width() / 2, hy = box.height() / 2;
    QLinearGradient g(QPointF(c.x() - std::cos(angle) * hx, c.y() - std::sin(angle) * hy),
                      QPointF(c.x() + std::cos(angle) * hx, c.y() + std::sin(angle) * hy));
    const auto [from, to] = gradientStops(dark);
    g.setColorAt(0, kitColor(from));
    g.setColorAt(1, kitColor(to));
    return g;
}

QRgb TacitHue::ink(bool dark) const { return dark ? veradLerp(primary, kTacitWhite, 0.35) : deep; }

// The tint is laid over the given base, so the base must be the colour the result will be shown
// on.
QRgb TacitHue::soft(QRgb base, double alpha) const { return veradOver(veradWithAlpha(primary, alpha), base); }

// A name that matches nothing gets the general hue, which is also how "general" itself is
// answered. The hues are static, so the returned reference stays valid for the life of the
// program.
const TacitHue& tacitHue(std::string_view theme)
{
    static const TacitHue couple{0xFFFF4F81, 0xFFFF9A7B, 0xFFD12A5C, TacitIcon::heart};
    static const TacitHue bestie{0xFFB45CF6, 0xFFFF72C0, 0xFF8A2DC9, TacitIcon::sparkles};
    static const TacitHue friends{0xFFFF7A1A, 0xFFFFAE3B, 0xFFB04F00, TacitIcon::party};
    static const TacitHue family{0xFF1FA383, 0xFF7FD48C, 0xFF0F7A60, TacitIcon::cottage};
    static const TacitHue colleagues{0xFF2F7CF0, 0xFF4FC6F2, 0xFF1B5CC2, TacitIcon::briefcase};
    static const TacitHue general{0xFF5B57E0, 0xFF9A8CF6, 0xFF4038C0, TacitIcon::chat};
    static const TacitHue whatif{0xFF7A3CF0, 0xFF1FB8E0, 0xFF5A25C4, TacitIcon::bulb};
    static const TacitHue mixed{0xFFFF5F6D, 0xFF5B8CFF, 0xFFC93A4C, TacitIcon::shuffle};
    if (theme == "couple") return couple;
    if (theme == "bestie") return bestie;
    if (theme == "friends") return friends;
    if (theme == "family") return family;
    if (theme == "colleagues") return colleagues;
    if (theme == "whatif") return whatif;
    if (theme == "mixed") return mixed;
    return general;
}

TacitTextStyle TacitTextStyle::withSize(double value) const
{
    TacitTextStyle copy = *this;
    copy.size = value;
    return copy;
}

QFont tacitFont(const TacitTextStyle& style, double size, double textScale)
{
    QFont font;
    // Qt needs a whole pixel size above zero. 12.5 at scale 1 becomes 13, and a very small product
    // is held at 1.
    font.setPixelSize(std::max(1, int(std::lround(size * textScale))));
    font.setWeight(QFont::Weight(std::clamp(style.weight, 100, 900)));
    font.setItalic(style.italic);
    // The spacing is in pixels and is not multiplied by the text scale.
    if (style.letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    // Tabular figures need font features that Qt 6.4 does not offer; the bundled faces keep digits even.
    return font;
}

// Cuts the text into the pieces that have to stay whole on a line. A hyphen ends a piece and stays
// with it: "re-enter now" gives "re-", "enter" and "now". Runs of spaces add nothing, because an
// empty piece is dropped.
QStringList tacitFitWords(const QString& text)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty()) words.append(word);
        word.clear();
    };
    for (const QChar ch : text) {
        if (ch.isSpace()) {
            flush();
            continue;
        }
        word.append(ch);
        if (ch == QLatin1Char('-') || ch == QChar(0x2010)) flush();
    }
    flush();
    return words;
}

// Kana, Han and Hangul characters and full-width forms may be separated from their neighbours at a
// line end. One of them is enough to exempt the whole piece from the width test in tacitTextFits.
bool tacitBreaksAnywhere(const QString& word)
{
    for (const QChar ch : word) {
        const ushort u = ch.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
            (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Two tests are needed. The layout may break inside a word, so a long word in a narrow space can
// pass the line count while being cut in two; the second loop refuses that by measuring the pieces
// one by one.
bool tacitTextFits(const QString& text, int maxLines, const TacitTextStyle& style, double textScale, double maxWidth)
{
    const QFont font = tacitFont(style, style.sizeOr14(), textScale);
    {
        QTextLayout layout(text, font);
        // Laid out without a limit, so that the count is the number of lines the text really
        // needs.
        const KitLines lines = kitLayout(layout, maxWidth, 0);
        if (lines.count > maxLines) return false;
    }
    const QFontMetricsF metrics(font);
    for (const QString& word : tacitFitWords(text)) {
        if (tacitBreaksAnywhere(word)) continue;
        if (metrics.horizontalAdvance(word) > maxWidth) return false;
    }
    return true;
}

double tacitFitFontSize(const QString& text, int maxLines, const TacitTextStyle& style, double textScale,
                        double minFontSize, double maxWidth)
{
    double size = style.sizeOr14();
    // Goes down in steps of 1 from the style's size. The smallest size is returned without a test,
    // so the text may still not fit there and is then elided when painted. From 18 with a minimum
    // of 14.5 the sizes 18, 17, 16 and 15 are tried, then 14.5 is returned.
    while (size > minFontSize) {
        if (tacitTextFits(text, maxLines, style.withSize(size), textScale, maxWidth)) return size;
        size -= 1;
    }
    return minFontSize;
}

// maxLines is raised to at least 1, because kitLayout would read 0 as no limit. The size policy
// announces that the height depends on the width, without which a layout would not ask
// heightForWidth. Mouse events pass through to what lies beneath, so a label on a button does not
// swallow the click.
TacitFitText::TacitFitText(QString text, TacitTextStyle style, int maxLines, double minFontSize, Qt::Alignment alignment,
                           QWidget* parent, std::optional<QString> prefix, std::optional<TacitTextStyle> prefixStyle)
    : QWidget(parent), text_(std::move(text)), style_(std::move(style)), maxLines_(std::max(1, maxLines)),
      minFontSize_(minFontSize), alignment_(alignment), prefix_(std::move(prefix)), prefixStyle_(std::move(prefixStyle))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    renew();
}

// Has to follow a change of text or style: the fitted size is remembered by width and scale alone,
// so the old size would otherwise be used for the new text. The layout is told as well, since the
// number of lines may differ.
void TacitFitText::renew()
{
    fitted_.reset();
    setAccessibleName(whole());
    updateGeometry();
    update();
}

void TacitFitText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    renew();
}

void TacitFitText::setStyle(TacitTextStyle style)
{
    style_ = std::move(style);
    renew();
}

QString TacitFitText::whole() const { return prefix_.value_or(QString()) + text_; }

// Remembers the last fit, because measuring and painting ask for the same width again and a fit
// may lay the text out many times. A different width or scale replaces the entry. A width that is
// not finite has nothing to fit into and gets the style's own size.
double TacitFitText::fontSizeFor(double width) const
{
    if (!std::isfinite(width)) return style_.sizeOr14();
    const double scale = VeradViewScope::textScaleOf(this);
    if (fitted_ && std::get<0>(*fitted_) == width && std::get<1>(*fitted_) == scale) return std::get<2>(*fitted_);
    const double size = tacitFitFontSize(whole(), maxLines_, style_, scale, minFontSize_, width);
    fitted_ = std::tuple(width, scale, size);
    return size;
}

QRgb TacitFitText::color() const { return style_.color ? style_.color(gameTokens(this)) : gameTokens(this).ink; }

bool TacitFitText::isCut() const
{
    const double scale = VeradViewScope::textScaleOf(this);
    QTextLayout layout(whole(), tacitFont(style_, shownFontSize(), scale));
    return kitLayout(layout, width(), maxLines_).cut;
}

int TacitFitText::heightForWidth(int width) const
{
    const double scale = VeradViewScope::textScaleOf(this);
    const double size = fontSizeFor(width);
    QTextLayout layout(whole(), tacitFont(style_, size, scale));
    const KitLines lines = kitLayout(layout, width, maxLines_);
    // Counts at least one line, so the row keeps its height whatever the text. Two lines of size
    // 16 with height 1.25 at scale 1 give 40.
    return int(std::ceil(std::max(1, lines.count) * kitLineHeight(style_, size, scale)));
}

QSize TacitFitText::sizeHint() const
{
    const double scale = VeradViewScope::textScaleOf(this);
    const double size = style_.sizeOr14();
    const double natural = QFontMetricsF(tacitFont(style_, size, scale)).horizontalAdvance(whole());
    // One pixel to spare, so that rounding does not push the end of the text onto a second line at
    // the width this hint asks for.
    const int w = int(std::ceil(natural)) + 1;
    return {w, heightForWidth(w)};
}

// Width 0 lets a layout squeeze the text as far as it must; the text answers by shrinking,
// wrapping and finally eliding. The height is that of one line at the smallest size.
QSize TacitFitText::minimumSizeHint() const
{
    return {0, int(std::ceil(kitLineHeight(style_, minFontSize_, VeradViewScope::textScaleOf(this))))};
}

void TacitFitText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font can change the measurements while width and scale stay the same, which the
    // remembered fit would not notice.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) renew();
}

void TacitFitText::paintEvent(QPaintEvent*)
{
    const double scale = VeradViewScope::textScaleOf(this);
    const double size = fontSizeFor(width());
    const QFont font = tacitFont(style_, size, scale);
    const QString all = whole();
    QTextLayout layout(all, font);
    if (prefix_ && !prefix_->isEmpty()) {
        // The prefix takes weight, slant and spacing from its own style but shares the fitted
        // size. The format must be set before the lines are broken, since a bolder prefix takes
        // more room. Without a colour of its own it is drawn with the painter's pen, like the
        // rest.
        const TacitTextStyle prefixStyle = prefixStyle_.value_or(style_);
        QTextCharFormat format;
        format.setFont(tacitFont(prefixStyle, size, scale));
        if (prefixStyle.color) format.setForeground(kitColor(prefixStyle.color(gameTokens(this))));
        layout.setFormats({QTextLayout::FormatRange{0, int(prefix_->size()), format}});
    }
    const KitLines lines = kitLayout(layout, width(), maxLines_);
    const double lineHeight = kitLineHeight(style_, size, scale);
    const double total = lines.count * lineHeight;
    double y = 0;
    // A block taller than the widget gives a negative start here and loses the same amount at the
    // top and at the bottom.
    if (alignment_ & Qt::AlignVCenter) y = (height() - total) / 2;
    else if (alignment_ & Qt::AlignBottom) y = height() - total;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(kitColor(color()));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < lines.count; ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool last = i == lines.count - 1 && lines.cut;
        // Centres the font's height in the line: with a line of 30, a font height of 20 and an
        // ascent of 15 the baseline is 20 below the top of the line.
        const double baseline = y + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        if (last) {
            // Everything from the start of this line to the end of the text is handed over. The
            // line's own words would fit the width, and elidedText would then add no ellipsis.
            const QString rest = all.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width());
            const double w = metrics.horizontalAdvance(elided);
            double x = 0;
            if (alignment_ & Qt::AlignHCenter) x = (width() - w) / 2;
            else if (alignment_ & Qt::AlignRight) x = width() - w;
            painter.drawText(QPointF(x, baseline), elided);
        } else {
            const double w = line.naturalTextWidth();
            // Drawing a QTextLine adds the line's own position, so it is subtracted here and again
            // for y; what remains is the position worked out in this loop.
            double x = -line.x();
            if (alignment_ & Qt::AlignHCenter) x += (width() - w) / 2;
            else if (alignment_ & Qt::AlignRight) x += width() - w;
            line.draw(&painter, QPointF(x, baseline - line.ascent() - line.y()));
        }
        y += lineHeight;
    }
}

TacitFitText* tacitLabel(const QString& text, TacitTextStyle style, QWidget* parent, int maxLines, Qt::Alignment alignment)
{
    // Read before the style is moved away below. The same size is passed as the smallest one, so a
    // label keeps its size and is elided when it does not fit.
    const double size = style.sizeOr14();
    // Centred in the height a row gives it unless the caller placed it otherwise.
    if (!(alignment & Qt::AlignVertical_Mask)) alignment |= Qt::AlignVCenter;
    return new TacitFitText(text, std::move(style), maxLines, size, alignment, parent);
}

// The limits belong to the warmer colour: 5000 ms is already the danger colour, 5001 to 10000 is
// amber and 10001 is normal. The shorter limit must be tested first, or the amber would cover it.
QRgb tacitTimerColor(const VeradTokens& tokens, std::int64_t msLeft, QRgb normal)
{
    if (msLeft <= 5000) return tokens.danger;
    if (msLeft <= 10000) return 0xFFF59E0B;
    return normal;
}

TacitRingLook tacitRingLook(const VeradTokens& tokens, std::int64_t msLeft, std::int64_t totalMs, QRgb color, bool warn)
{
    // Time outside the range is pulled into it, and a negative total counts as 0, which keeps the
    // lower bound of the clamp from exceeding the upper one.
    const std::int64_t m = std::clamp<std::int64_t>(msLeft, 0, std::max<std::int64_t>(0, totalMs));
    TacitRingLook look;
    look.color = warn ? tacitTimerColor(tokens, m, color) : color;
    // A total of 0 gives an empty ring instead of a division by zero.
    look.progress = totalMs > 0 ? double(m) / double(totalMs) : 0;
    // Seconds are rounded up, so 0 appears when the time has run out and not a second earlier:
    // 4001 ms shows 5, 1 ms shows 1.
    look.label = QString::number((m + 999) / 1000);
    return look;
}

TacitTimerRing::TacitTimerRing(std::int64_t msLeft, std::int64_t totalMs, TacitRole color, std::optional<TacitRole> track,
                               double size, bool warn, QWidget* parent)
    : QWidget(parent), msLeft_(msLeft), totalMs_(totalMs), color_(std::move(color)), track_(std::move(track)), size_(size),
      warn_(warn)
{
    setObjectName(QStringLiteral("tacit-timer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
}

// The ring has no clock of its own here; its owner passes in the time left. An unchanged value
// costs no repaint.
void TacitTimerRing::setMsLeft(std::int64_t msLeft)
{
    if (msLeft == msLeft_) return;
    msLeft_ = msLeft;
    update();
}

TacitRingLook TacitTimerRing::look() const
{
    const VeradTokens& tokens = gameTokens(this);
    return tacitRingLook(tokens, msLeft_, totalMs_, color_ ? color_(tokens) : tokens.ink, warn_);
}

QRgb TacitTimerRing::trackColor() const { return track_ ? (*track_)(gameTokens(this)) : gameTokens(this).line; }

void TacitTimerRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TacitRingLook ring = look();
    // The circle is drawn in by half the stroke on each side so that the stroke ends at the edge
    // of the widget: a side of 40 gives a stroke of 4 and a circle from 2 to 38.
    const double side = size_, stroke = 0.1 * side, d = side - stroke;
    const QRectF circle((side - d) / 2, (side - d) / 2, d, d);
    paintGameCountdownRing(painter, circle, ring.progress, stroke, kitColor(trackColor()), kitColor(ring.color));
    const TacitTextStyle style{.size = 0.36 * side, .weight = 800, .tabular = true};
    // Scale 1, because the ring has a fixed size and larger digits would run into it.
    painter.setFont(tacitFont(style, 0.36 * side, 1));
    painter.setPen(kitColor(ring.color));
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, ring.label);
}

void paintTacitBadge(QPainter& painter, const TacitBadge& badge, QPointF centre, const VeradTokens& tokens)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = badge.size / 2;
    painter.setPen(QPen(kitColor(tokens.surface), 2));
    painter.setBrush(kitColor(badge.color ? badge.color(tokens) : tokens.positive));
    // The radius is 1 less than half the size because half of the 2-wide pen lies outside it: a
    // badge of 20 is drawn with radius 9 and ends at 10. The rim has the surface colour, which
    // sets the badge off from the picture beneath.
    painter.drawEllipse(centre, r - 1, r - 1);
    const double icon = badge.size * 0.66;
    paintTacitIcon(painter, badge.icon, QRectF(centre.x() - icon / 2, centre.y() - icon / 2, icon, icon), kTacitWhite);
    painter.restore();
}

// Small avatars keep a readable tick: size 30 would give 12.6 and gets 16, size 60 gives 25.2.
double tacitTickDiameter(double size) { return std::max(0.42 * size, 16.0); }

// The corner item: scales in with an elastic curve over 180 ms when it appears.
class TacitAvatar::Corner final : public QWidget {
public:
    Corner(std::optional<TacitBadge> badge, bool done, double diameter, QWidget* parent)
        : QWidget(parent), badge_(std::move(badge)), done_(done), diameter_(diameter), scale_(new VeradAnimation(this, 1))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(std::ceil(diameter)) + 2, int(std::ceil(diameter)) + 2);
        // The scale starts at its end value, so with reduced motion, or with nothing to show, the
        // item is simply there at full size. Otherwise it has to be set back to 0 before the run
        // to 1 begins.
        if ((badge_ || done_) && !VeradMotion::reduceMotion(parent)) {
            QEasingCurve elastic(QEasingCurve::OutElastic);
            elastic.setPeriod(0.4);
            elastic.setAmplitude(1);
            scale_->jumpTo(0);
            scale_->animateTo(1, std::chrono::milliseconds(180), elastic);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!badge_ && !done_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF c(width() / 2.0, height() / 2.0);
        // Moving to the centre, scaling and moving back makes the item grow out of its middle
        // instead of its top left corner.
        painter.translate(c);
        painter.scale(scale_->value(), scale_->value());
        painter.translate(-c);
        const VeradTokens& tokens = gameTokens(this);
        // A badge takes precedence over the tick, in the same order as in cornerKind.
        if (badge_) {
            paintTacitBadge(painter, *badge_, c, tokens);
            return;
        }
        const double r = diameter_ / 2;
        painter.setPen(QPen(kitColor(tokens.surface), 2));
        painter.setBrush(kitColor(tokens.positive));
        painter.drawEllipse(c, r - 1, r - 1);
        const double tick = 0.68 * diameter_;
        paintTacitIcon(painter, TacitIcon::check, QRectF(c.x() - tick / 2, c.y() - tick / 2, tick, tick), kTacitWhite);
    }

private:
    std::optional<TacitBadge> badge_;
    bool done_;
    double diameter_;
    VeradAnimation* scale_;
};

TacitAvatar::TacitAvatar(const GameSeatInfo& seat, double size, bool done, std::optional<QRgb> ring,
                         std::optional<TacitBadge> badge, QWidget* parent)
    : QWidget(parent), size_(size), done_(done), ring_(ring), badge_(std::move(badge))
{
    // Leaves 3 pixels around the picture for the ring, whether or not there is one, so avatars
    // with and without a ring take the same space.
    const int outer = int(std::ceil(size + 6));
    setFixedSize(outer, outer);
    setAccessibleName(seat.label);
    // The seat's picture, else its initials: never an empty circle. The round face cuts it to a smooth disc
    // as a child the window paints (a picture rendered by hand from the avatar's paint broke the window's).
    picture_ = gameSeatFace(seat, this);
    gameMarkSeatAvatar(this, picture_);
    if (picture_) {
        const int s = int(std::round(size));
        auto* round = new GameRoundFace(picture_, s, this);
        round->move((outer - s) / 2, (outer - s) / 2);
    }
    const double diameter = badge_ ? badge_->size : tacitTickDiameter(size);
    corner_ = new Corner(badge_, done_, diameter, this);
    // 1 beyond the avatar's bottom-right corner.
    const double inset = (outer - size) / 2;
    // For size 40 the widget is 46 wide and the picture starts at 3. A tick of 16.8 makes a corner
    // widget of 19, which is placed at 3 + 40 + 1 - 19 = 25 and so ends at 44, where the picture
    // ends at 43.
    corner_->move(int(std::round(inset + size + 1 - corner_->width())), int(std::round(inset + size + 1 - corner_->height())));
    // The corner item and the round face are siblings, and the item has to lie on top.
    corner_->raise();
}

QString TacitAvatar::cornerKind() const
{
    if (badge_) return QStringLiteral("badge");
    if (done_) return QStringLiteral("tick");
    return QStringLiteral("none");
}

void TacitAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // Stands in for the face when the seat yielded none; with a face, the child widget covers this
    // area.
    if (!picture_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kitColor(gameTokens(this).fillSubtle));
        painter.drawEllipse(c, size_ / 2, size_ / 2);
    }
    if (ring_) {
        painter.setPen(QPen(kitColor(*ring_), 2.5));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2.5 wide, so its outer edge meets the widget's edge. For size 40 the radius
        // is 21.75 and the stroke covers 20.5 to 23, just clear of the picture, which ends at 20.
        const double r = (size_ + 6) / 2 - 1.25;
        painter.drawEllipse(c, r, r);
    }
}

TacitPill::TacitPill(QString text, std::optional<TacitIcon> icon, std::optional<TacitRole> color,
                     std::optional<TacitRole> background, bool bold, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), icon_(icon), color_(std::move(color)), background_(std::move(background)),
      bold_(bold)
{
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The width hint comes from the text, so the layout has to be asked again as well as the paint.
void TacitPill::setText(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont TacitPill::pillFont() const
{
    return tacitFont(TacitTextStyle{.size = 12.5, .weight = bold_ ? 800 : 600}, 12.5, VeradViewScope::textScaleOf(this));
}

QRgb TacitPill::foreground() const { return color_ ? (*color_)(gameTokens(this)) : gameTokens(this).inkSecondary; }
QRgb TacitPill::fill() const { return background_ ? (*background_)(gameTokens(this)) : gameTokens(this).surfaceRaised; }

QSize TacitPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    // 10 of padding at both ends, and 20 for an icon of 15 with a gap of 5. paintEvent uses the
    // same numbers, so they have to change together. With an icon and a text 44.3 wide the hint is
    // 85.
    const double w = 20 + (icon_ ? 20 : 0) + metrics.horizontalAdvance(text_);
    return {int(std::ceil(w)), int(std::ceil(std::max(15.0, metrics.height()) + 10))};
}

// Padding and icon keep their room; the text gives way and is elided.
QSize TacitPill::minimumSizeHint() const { return {int(20 + (icon_ ? 20 : 0)), sizeHint().height()}; }

void TacitPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A radius of half the height makes the ends half circles at any text scale.
    gameFillRounded(painter, QRectF(rect()), kitColor(fill()), height() / 2.0);
    double x = 10;
    const QRgb ink = foreground();
    if (icon_) {
        paintTacitIcon(painter, *icon_, QRectF(x, (height() - 15) / 2.0, 15, 15), ink);
        x += 20;
    }
    painter.setFont(pillFont());
    painter.setPen(kitColor(ink));
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QRectF(x, 0, width() - x - 10, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text_, Qt::ElideRight, width() - x - 10));
}

QWidget* tacitThemeBadge(const QString& theme, double size, QWidget* parent)
{
    // The name is kept as a std::string, since tacitHue takes a view of narrow characters and the
    // painting function outlives this call. The dark look is asked for at each paint.
    auto* badge = new GamePaintedView(
        [theme = theme.toStdString(), size](QPainter& painter, const QWidget& view) {
            painter.setRenderHint(QPainter::Antialiasing);
            const TacitHue& hue = tacitHue(theme);
            const QRectF box(0, 0, size, size);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hue.gradient(gameTokens(&view).isDark(), box));
            painter.drawEllipse(box);
            const double icon = 0.55 * size;
            paintTacitIcon(painter, hue.icon, QRectF((size - icon) / 2, (size - icon) / 2, icon, icon), kTacitWhite);
        },
        {}, parent);
    badge->setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    return badge;
}

// 65 is the code of A, so 0 gives A and 3 gives D. Indexes above 25 leave the alphabet.
QString tacitOptionLetter(int index) { return QString(QChar(char16_t(65 + index))); }

// A pure function of tokens, hue and state, so shownLook can ask for the old and the new look at
// once and blend them. The shadow is dropped in the dark look. Chosen and sending look alike here
// and differ in what paintEvent draws in the disc.
TacitOptionLook tacitOptionLook(const VeradTokens& tokens, const TacitHue& hue, TacitOptionState state)
{
    const bool dark = tokens.isDark();
    TacitOptionLook look;
    const QRgb disc = hue.soft(tokens.surface, dark ? 0.22 : 0.14);
    switch (state) {
    case TacitOptionState::chosen:
    case TacitOptionState::sending:
        look.gradient = true;
        // With a gradient the painting code uses the gradient itself; this field holds its first
        // colour.
        look.fill = hue.gradientStops(dark).first;
        // Fully transparent, so the border fades away during the blend, and paintEvent skips it
        // once its alpha is 0.
        look.border = 0x00000000;
        look.letterFill = veradWithAlpha(kTacitWhite, 0.25);
        look.letterInk = kTacitWhite;
        look.textInk = kTacitWhite;
        look.textWeight = 800;
        look.shadow = !dark;
        break;
    case TacitOptionState::locked:
        look.fill = tokens.surfaceRaised;
        look.border = tokens.line;
        look.scale = 0.98;
        look.letterFill = disc;
        look.letterInk = tokens.inkMuted;
        look.textInk = tokens.inkMuted;
        look.shadow = !dark;
        break;
    case TacitOptionState::idle:
        look.fill = tokens.surface;
        look.border = veradWithAlpha(hue.primary, dark ? 0.45 : 0.35);
        look.letterFill = disc;
        look.letterInk = hue.ink(dark);
        look.textInk = tokens.ink;
        look.shadow = !dark;
        break;
    }
    return look;
}

TacitOptionButton::TacitOptionButton(int index, QString text, TacitHue hue, TacitOptionState state,
                                     std::function<void()> onTap, QWidget* parent, double minHeight)
    : QAbstractButton(parent), index_(index), text_(std::move(text)), hue_(hue), state_(state), minHeight_(minHeight)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tacitOptionLetter(index) + QStringLiteral(". ") + text_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An empty function is not connected, as calling one would throw.
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

// Takes off 14 of padding at both sides, the disc of 34 and the gap of 12 behind it: 320 leaves
// 246. Very narrow widths give 0 and not a negative number.
double TacitOptionButton::textWidth(int width) const { return std::max(0.0, width - 28.0 - 34 - 12); }

int TacitOptionButton::heightForWidth(int width) const
{
    // Measured with weight 800, that of a chosen option, whatever the state is. A tap therefore
    // does not change the height and shift the options below it.
    const TacitTextStyle style{.size = 17, .weight = 800, .height = 1.25};
    QTextLayout layout(text_, tacitFont(style, 17, VeradViewScope::textScaleOf(this)));
    const KitLines lines = kitLayout(layout, textWidth(width), 0);
    const double text = std::max(1, lines.count) * 17 * 1.25 * VeradViewScope::textScaleOf(this);
    // The disc sets a floor for short texts. At scale 1 one line is 21.25 high, so the disc's 34
    // plus 20 gives 54; two lines are 42.5 and give 63. minHeight_ applies when it is larger.
    return int(std::ceil(std::max(minHeight_, std::max(text, 34.0) + 20)));
}

QSize TacitOptionButton::sizeHint() const { return {320, heightForWidth(320)}; }
QSize TacitOptionButton::minimumSizeHint() const { return {120, int(minHeight_)}; }

void TacitOptionButton::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are turned into a click here, so they work whichever keys the base class
    // treats as a press; other keys, such as Space, go on to it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The button already holds its new state; the caller passes the one shown before. An equal state
// starts nothing.
void TacitOptionButton::animateFrom(TacitOptionState previous)
{
    if (previous == state_) return;
    from_ = previous;
    run_ = tacitStartedRun(this, 180, false);
}

// Without a run the progress is 1 and the new look stands alone; without an old state both looks
// are the same. Background and border follow an eased progress, the disc follows the plain one.
TacitOptionButton::ShownLook TacitOptionButton::shownLook() const
{
    const VeradTokens& tokens = gameTokens(this);
    ShownLook shown;
    shown.to = tacitOptionLook(tokens, hue_, state_);
    shown.from = from_ ? tacitOptionLook(tokens, hue_, *from_) : shown.to;
    const double p = run_ ? run_->value() : 1.0;
    shown.blend = tacitEaseOutCubic(p);
    shown.disc = p;
    // The scale is done after 100 of the 180 ms: at half of the run it has covered 0.9 of its way,
    // and from about 0.56 on it stays at the end.
    const double s = std::min(1.0, p * 180 / 100);
    shown.scale = shown.from.scale + (shown.to.scale - shown.from.scale) * s;
    return shown;
}

void TacitOptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = gameTokens(this);
    const ShownLook shown = shownLook();
    const TacitOptionLook& look = shown.to;
    // The margin holds what is drawn outside the panel: the focus frame reaches 2 beyond it, and
    // the shadow lies up to 4 lower, which is why the bottom gets 6.
    const QRectF full = QRectF(rect()).adjusted(2, 2, -2, -6);
    painter.translate(full.center());
    painter.scale(shown.scale, shown.scale);
    painter.translate(-full.center());
    QPainterPath shape;
    shape.addRoundedRect(full, 20, 20);
    // The old look fades out under the new one: a gradient and a plain fill have no colour between them.
    const auto background = [&](const TacitOptionLook& l, double opacity) {
        if (opacity <= 0) return;
        painter.save();
        painter.setOpacity(opacity);
        if (l.shadow) {
            const QRgb shade = l.gradient ? veradWithAlpha(hue_.primary, 0.35) : veradWithAlpha(tokens.ink, 0.06);
            // The shade's own alpha is scaled by 0.7, so 0.35 ends near 0.245 under a gradient and
            // 0.06 near 0.042 under a plain fill.
            painter.fillPath(shape.translated(0, l.gradient ? 4 : 2), kitColor(veradWithAlpha(shade, qAlpha(shade) / 255.0 * 0.7)));
        }
        if (l.gradient) painter.fillPath(shape, hue_.gradient(tokens.isDark(), full));
        else painter.fillPath(shape, kitColor(l.fill));
        painter.restore();
    };
    // The old look stays fully opaque beneath. With both at half opacity only 0.75 of the panel
    // would be covered, and the page behind would shine through in the middle of the run.
    if (shown.blend < 1) {
        background(shown.from, 1);
        background(look, shown.blend);
    } else {
        background(look, 1);
    }
    const QRgb border = veradLerp(shown.from.border, look.border, shown.blend);
    if (qAlpha(border) > 0) {
        // No brush has been set on the painter so far, so the path and the focus frame below are
        // outlines. A brush set above this point would paint over the background.
        painter.setPen(QPen(kitColor(border), 1.5));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        painter.setPen(QPen(kitColor(tokens.accent), 2));
        painter.drawRoundedRect(full.adjusted(-1, -1, 1, 1), 21, 21);
    }
    const QRectF disc(full.left() + 14, full.center().y() - 17, 34, 34);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(veradLerp(shown.from.letterFill, look.letterFill, shown.disc)));
    painter.drawEllipse(disc);
    if (state_ == TacitOptionState::chosen) {
        paintTacitIcon(painter, TacitIcon::check, disc.adjusted(6, 6, -6, -6), kTacitWhite);
    } else if (state_ == TacitOptionState::sending) {
        QPen pen(kitColor(kTacitWhite), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Angles are in sixteenths of a degree. The arc starts at the top, and the negative span
        // runs clockwise through three quarters of a circle.
        painter.drawArc(QRectF(disc.center() - QPointF(8, 8), QSizeF(16, 16)), 90 * 16, -270 * 16);
    } else {
        painter.setFont(tacitFont(TacitTextStyle{.size = 16, .weight = 800}, 16, VeradViewScope::textScaleOf(this)));
        painter.setPen(kitColor(veradLerp(shown.from.letterInk, look.letterInk, shown.disc)));
        painter.drawText(disc, Qt::AlignCenter, letter());
    }
    const TacitTextStyle style{.size = 17, .weight = look.textWeight, .height = 1.25};
    const double scale = VeradViewScope::textScaleOf(this);
    const QFont font = tacitFont(style, 17, scale);
    QTextLayout layout(text_, font);
    const double tw = full.width() - 28 - 34 - 12;
    const KitLines lines = kitLayout(layout, tw, 0);
    const double lineHeight = 17 * 1.25 * scale;
    double y = full.center().y() - lines.count * lineHeight / 2;
    // Colour and weight of the text change at once with the state; background, border, disc and
    // scale are the parts that are blended.
    painter.setPen(kitColor(look.textInk));
    const QFontMetricsF metrics(font);
    for (int i = 0; i < lines.count; ++i) {
        const QTextLine line = layout.lineAt(i);
        const double baseline = y + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        line.draw(&painter, QPointF(disc.right() + 12 - line.x(), baseline - line.ascent() - line.y()));
        y += lineHeight;
    }
}

// Old and new values start out equal, so the dot rests in its final look until animateFrom is
// called. A dot that cannot be tapped takes no focus and lets the mouse through.
TacitProgressDot::TacitProgressDot(QRgb color, bool current, QString name, bool tappable, QWidget* parent)
    : QAbstractButton(parent), color_(color), current_(current), fromColor_(color), fromCurrent_(current)
{
    setAccessibleName(name);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (!tappable) setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Takes the look shown before; the dot already has its new one. Colour and height then move
// together over the same run.
void TacitProgressDot::animateFrom(QRgb color, bool current)
{
    if (color == color_ && current == current_) return;
    fromColor_ = color;
    fromCurrent_ = current;
    run_ = tacitStartedRun(this, 180, false);
}

double TacitProgressDot::progress() const { return run_ ? run_->value() : 1.0; }

QRgb TacitProgressDot::shownColor() const { return veradLerp(fromColor_, color_, progress()); }

double TacitProgressDot::shownHeight() const
{
    // The current dot is 8 high, the others 6; halfway through a change the height is 7. The dot
    // stays centred in the widget, so it grows both ways.
    const double from = fromCurrent_ ? 8 : 6, to = current_ ? 8 : 6;
    return from + (to - from) * progress();
}

void TacitProgressDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = shownHeight();
    const QRectF box(0, (height() - h) / 2, width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(shownColor()));
    // A radius of 4 is at least half of the height at every step between 6 and 8, so the ends stay
    // round.
    painter.drawRoundedRect(box, 4, 4);
    if (hasFocus()) {
        painter.setPen(QPen(kitColor(gameTokens(this).accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

void TacitProgressDot::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

TacitActionButton::TacitActionButton(QString text, TacitButtonKind kind, TacitRole fill, TacitRole ink, double height,
                                     std::optional<TacitIcon> icon, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), fill_(std::move(fill)), ink_(std::move(ink)), height_(height), icon_(icon)
{
    setText(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(int(std::ceil(height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

QFont TacitActionButton::buttonFont() const
{
    const bool text = kind_ == TacitButtonKind::text;
    return tacitFont(TacitTextStyle{.size = text ? 15.0 : 16.0, .weight = text ? 600 : 800}, text ? 15 : 16,
                     VeradViewScope::textScaleOf(this));
}

// The fill role is called for a filled, enabled button and without a test, so that kind must be
// given one. The other kinds stay transparent.
QRgb TacitActionButton::shownFill() const
{
    const VeradTokens& tokens = gameTokens(this);
    if (kind_ != TacitButtonKind::filled) return 0x00000000;
    return isEnabled() ? fill_(tokens) : tokens.surfaceRaised;
}

// The ink role is called without a test whenever the button is enabled, so a usable one is needed
// for each kind. A disabled filled button gets a stronger grey than the other kinds.
QRgb TacitActionButton::shownInk() const
{
    const VeradTokens& tokens = gameTokens(this);
    if (kind_ == TacitButtonKind::filled && !isEnabled()) return tokens.inkSecondary;
    return isEnabled() ? ink_(tokens) : tokens.inkMuted;
}

void TacitActionButton::setTrailing(QWidget* trailing)
{
    trailing_ = trailing;
    if (trailing_) {
        // The button becomes the Qt parent and so deletes the widget along with itself. The widget
        // lets the mouse through, so that a click on it still presses the button.
        trailing_->setParent(this);
        trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    updateGeometry();
}

QSize TacitActionButton::sizeHint() const
{
    // 48 for the two ends, 26 for an icon of 20 with its gap of 6, and a gap of 10 before the
    // trailing widget. paintEvent lays the row out with the same icon and trailing widths.
    const double w = QFontMetricsF(buttonFont()).horizontalAdvance(text()) + 48 + (icon_ ? 26 : 0) +
                     (trailing_ ? trailing_->width() + 10 : 0);
    return {int(std::ceil(w)), int(std::ceil(height_))};
}

QSize TacitActionButton::minimumSizeHint() const { return {int(height_), int(height_)}; }

// The trailing widget gets its place in paintEvent, so a new size has to lead to a repaint.
void TacitActionButton::resizeEvent(QResizeEvent*) { update(); }

void TacitActionButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TacitActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = gameTokens(this);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double r = box.height() / 2;
    if (kind_ == TacitButtonKind::filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kitColor(shownFill()));
        painter.drawRoundedRect(box, r, r);
    } else if (kind_ == TacitButtonKind::outlined) {
        painter.setPen(QPen(kitColor(tokens.line), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, r, r);
    }
    // A thin veil of the ink colour over the button's own look, so the press shows on all three
    // kinds, including those without a fill.
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kitColor(veradWithAlpha(tokens.ink, 0.08)));
        painter.drawRoundedRect(box, r, r);
    }
    if (hasFocus()) {
        painter.setPen(QPen(kitColor(tokens.accent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, r, r);
    }
    const QFont font = buttonFont();
    const QFontMetricsF metrics(font);
    const double iconW = icon_ ? 26 : 0, trailW = trailing_ ? trailing_->width() + 10 : 0;
    // The text yields first when room is short. A button 202 wide has a box of 200, which with an
    // icon leaves 200 - 32 - 26 = 142. Icon, text and trailing widget are then centred as one
    // group.
    const double textW = std::min(metrics.horizontalAdvance(text()), box.width() - 32 - iconW - trailW);
    double x = box.center().x() - (iconW + textW + trailW) / 2;
    const QRgb ink = shownInk();
    if (icon_) {
        paintTacitIcon(painter, *icon_, QRectF(x, box.center().y() - 10, 20, 20), ink);
        x += iconW;
    }
    painter.setFont(font);
    painter.setPen(kitColor(ink));
    // One pixel more than measured, so that a text that fits exactly is not elided through
    // rounding.
    painter.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text(), Qt::ElideRight, textW + 1));
    // The place depends on the text width worked out just above. Moving a widget to where it
    // already is does nothing, so this does not set off further repaints.
    if (trailing_) trailing_->move(int(x + textW + 10), (height() - trailing_->height()) / 2);
}

std::vector<QPointF> tacitBackHearts(QSizeF size)
{
    std::vector<QPointF> centres;
    int row = 0;
    // Rows and columns are 22 apart, and odd rows are shifted by half a step. A size of 60 by 40
    // has rows at 8 and 30, with hearts at 8, 30 and 52 in the first and at 19 and 41 in the
    // second, five in all.
    for (double y = 8; y < size.height(); y += 22, ++row)
        for (double x = row % 2 == 0 ? 8 : 19; x < size.width(); x += 22) centres.emplace_back(x, y);
    return centres;
}

void paintTacitCardBack(QPainter& painter, QSizeF size, const TacitHue& hue, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(box, 18, 18);
    painter.fillPath(shape, hue.gradient(dark, box));
    // Hearts near the edge reach beyond the card, and the clip cuts them at the rounded corners.
    // The restore at the end lifts it again.
    painter.setClipPath(shape);
    const QColor heart = kitColor(veradWithAlpha(kTacitWhite, 0.13));
    for (const QPointF& c : tacitBackHearts(size)) painter.fillPath(tacitHeartPath(c, 8), heart);
    QFont font;
    // A fixed size that does not follow the text scale: the question mark is part of the drawing.
    font.setPixelSize(30);
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    painter.restore();
}

QWidget* tacitCardBack(const TacitHue& hue, QWidget* parent)
{
    // The hue is captured by value, because the view goes on painting after the caller's reference
    // may have ended.
    return new GamePaintedView(
        [hue](QPainter& painter, const QWidget& view) { paintTacitCardBack(painter, view.size(), hue, gameTokens(&view).isDark()); }, {}, parent);
}

std::vector<TacitHeroHeart> tacitHeroHearts(QSizeF size)
{
    // The fixed seed gives the same sequence at each call. The list is built anew for every paint,
    // and with a changing seed the hearts would jump about.
    TacitRandom random(5);
    // Heart sizes follow the shorter side up to 260, so a large area does not get huge hearts. For
    // 300 by 200 this is 200, and a random value between 0 and 1 gives sizes from 20 to 60.
    const double s = std::min(std::min(size.width(), size.height()), 260.0);
    std::vector<TacitHeroHeart> hearts;
    for (int i = 0; i < 9; ++i) {
        TacitHeroHeart heart;
        // Five separate variables fix the order of the draws, which the arguments of one call
        // would not. One draw more or less would change the later hearts too.
        const double r1 = random.next(), r2 = random.next(), r3 = random.next(), r4 = random.next(), r5 = random.next();
        heart.position = QPointF(r1 * size.width(), r2 * size.height());
        heart.size = (r3 * 0.2 + 0.1) * s;
        // The rotation is in radians, at most 0.35 to either side, or about 20 degrees. The
        // opacity below runs from 0.07 to 0.13.
        heart.rotation = (r4 - 0.5) * 0.7;
        heart.opacity = r5 * 0.06 + 0.07;
        hearts.push_back(heart);
    }
    return hearts;
}

void paintTacitHeroBackground(QPainter& painter, QSizeF size, const TacitHue& hue, bool dark, double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    // An angle of 1 radian slants the gradient from the upper left to the lower right.
    painter.fillPath(shape, hue.gradient(dark, box, 1.0));
    painter.setClipPath(shape);
    for (const TacitHeroHeart& heart : tacitHeroHearts(size)) {
        painter.save();
        // The origin goes to the heart's place before the rotation, so the heart turns about
        // itself and not about the corner of the area. QPainter takes degrees, hence the
        // conversion.
        painter.translate(heart.position);
        painter.rotate(heart.rotation * 180 / M_PI);
        painter.fillPath(tacitHeartPath({0, 0}, heart.size), kitColor(veradWithAlpha(kTacitWhite, heart.opacity)));
        painter.restore();
    }
    painter.restore();
}

TacitHeroBackground::TacitHeroBackground(TacitHue hue, double radius, QWidget* parent)
    : QWidget(parent), hue_(hue), radius_(radius)
{
}

// Positions are fractions of the current size, so after a resize the same pattern is stretched
// over the new area.
void TacitHeroBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTacitHeroBackground(painter, size(), hue_, gameTokens(this).isDark(), radius_);
}

} // namespace kavo::tacit
