// The conversation miniature of the theme and mode pickers.
#include "appearance/views/verad_theme_preview.h"

#include "verad/verad_corner_radii.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_shadow_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <span>

namespace kavo {

namespace {

constexpr double kPadding = 10;
constexpr double kGap = 6;
constexpr double kBubblePadX = 9;
constexpr double kBubblePadY = 6;
constexpr double kTextSize = 11.5;

QFont previewFont()
{
    // Pixel sizes are whole: 11.5 px is given in points at the 96 dpi of logical pixels.
    QFont font;
    font.setPointSizeF(kTextSize * 72.0 / 96.0);
    font.setWeight(QFont::Medium);
    return font;
}

// The text's lines elided to the count, each at most width wide.
QStringList linesOf(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines && line.textStart() + line.textLength() < text.size()) {
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

struct Bubble {
    QRectF box;
    QStringList lines;
};

std::pair<Bubble, Bubble> layoutBubbles(const QRectF& box, const VeradThemePreviewContent& content)
{
    const QRectF inner = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double maxWidth = inner.width() * 0.86;
    const QFont font = previewFont();
    const QFontMetricsF metrics(font);
    const double lineHeight = kTextSize * 1.25;
    const auto measure = [&](const std::optional<QString>& text, int maxLines, std::initializer_list<double> bars) {
        Bubble bubble;
        QSizeF size;
        if (text) {
            bubble.lines = linesOf(*text, font, maxWidth - 2 * kBubblePadX, maxLines);
            double widest = 0;
            for (const QString& line : bubble.lines) widest = std::max(widest, metrics.horizontalAdvance(line));
            size = {widest + 2 * kBubblePadX, bubble.lines.size() * lineHeight + 2 * kBubblePadY};
        } else {
            size = {*std::max_element(bars.begin(), bars.end()) + 2 * kBubblePadX, bars.size() * 4 + (bars.size() - 1) * 4.0 + 2 * kBubblePadY};
        }
        size.setWidth(std::min(size.width(), maxWidth));
        bubble.box = QRectF(QPointF(0, 0), size);
        return bubble;
    };
    Bubble incoming = measure(content.incoming, 2, {34, 22});
    Bubble outgoing = measure(content.outgoing, 1, {26});
    outgoing.box.moveBottomRight(inner.bottomRight());
    incoming.box.moveBottomLeft(QPointF(inner.left(), outgoing.box.top() - kGap));
    return {incoming, outgoing};
}

void paintBubble(QPainter& painter, const Bubble& bubble, bool outgoing, const VeradTokens& tokens, const QFont& font)
{
    const QRgb fill = outgoing ? tokens.accentFill : tokens.surface;
    const QRgb ink = outgoing ? tokens.onAccent : tokens.ink;
    const VeradCornerRadii radii = outgoing ? VeradCornerRadii(12, 12, 12, 4) : VeradCornerRadii(12, 12, 4, 12);
    const VeradShadowList shadows = tokens.bubbleShadow(outgoing);
    if (!shadows.empty()) veradPaintBoxShadows(painter, bubble.box, 12, shadows, true);
    painter.fillPath(veradRoundedPath(bubble.box, radii), QColor::fromRgba(fill));
    const QRectF inner = bubble.box.adjusted(kBubblePadX, kBubblePadY, -kBubblePadX, -kBubblePadY);
    if (!bubble.lines.isEmpty()) {
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(ink));
        const double lineHeight = kTextSize * 1.25;
        for (int i = 0; i < bubble.lines.size(); ++i)
            painter.drawText(QRectF(inner.left(), inner.top() + i * lineHeight, inner.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, bubble.lines[i]);
        return;
    }
    QColor bar = QColor::fromRgba(ink);
    bar.setAlphaF(0.45);
    // Arrays of their own: an initializer_list picked by ?: would outlive the temporary array behind it.
    static constexpr double kOutgoingBars[] = {26};
    static constexpr double kIncomingBars[] = {34, 22};
    const std::span<const double> bars = outgoing ? std::span<const double>(kOutgoingBars) : std::span<const double>(kIncomingBars);
    double top = inner.top();
    for (const double width : bars) {
        QPainterPath path;
        path.addRoundedRect(QRectF(inner.left(), top, width, 4), 2, 2);
        painter.fillPath(path, bar);
        top += 8;
    }
}

} // namespace

std::pair<QRectF, QRectF> veradThemePreviewBubbles(const QRectF& box, const VeradThemePreviewContent& content)
{
    const auto [incoming, outgoing] = layoutBubbles(box, content);
    return {incoming.box, outgoing.box};
}

void paintVeradThemePreview(QPainter& painter, const QRectF& box, const VeradThemePreviewContent& content)
{
    const VeradTokens& tokens = *content.tokens;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath canvas;
    canvas.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(canvas, QColor::fromRgba(tokens.canvas));
    painter.setClipPath(canvas, Qt::IntersectClip);
    const auto [incoming, outgoing] = layoutBubbles(box, content);
    const QFont font = previewFont();
    paintBubble(painter, incoming, false, tokens, font);
    paintBubble(painter, outgoing, true, tokens, font);
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(canvas);
    painter.restore();
}

QPainterPath veradDiagonalClip(const QRectF& box)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.62, box.top());
    path.lineTo(box.topRight());
    path.lineTo(box.bottomRight());
    path.lineTo(box.left() + box.width() * 0.38, box.bottom());
    path.closeSubpath();
    return path;
}

VeradThemePreview::VeradThemePreview(const VeradTokens& tokens, std::optional<QString> id, std::optional<QString> incoming,
                                     std::optional<QString> outgoing, int height, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), height_(height)
{
    content_.tokens = &tokens;
    content_.incoming = std::move(incoming);
    content_.outgoing = std::move(outgoing);
    if (id_) setObjectName(QStringLiteral("theme-preview-canvas-") + *id_);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradHideFromAccessibility(this);
}

void VeradThemePreview::setTokens(const VeradTokens& tokens)
{
    content_.tokens = &tokens;
    update();
}

void VeradThemePreview::setDiagonalTokens(const VeradTokens* tokens)
{
    diagonal_ = tokens;
    update();
}

QSize VeradThemePreview::sizeHint() const { return {160, height_}; }

QSize VeradThemePreview::minimumSizeHint() const { return {60, height_}; }

void VeradThemePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    paintVeradThemePreview(painter, box, content_);
    if (!diagonal_) return;
    VeradThemePreviewContent dark = content_;
    dark.tokens = diagonal_;
    painter.setClipPath(veradDiagonalClip(box));
    paintVeradThemePreview(painter, box, dark);
}

} // namespace kavo
