/*
 * Resolves a message bubble's colours and paints them. bubbleStyleFor turns a conversation side
 * into a style name and then into one of the shared static styles. That style, given the theme's
 * tokens, yields a BubbleDecoration, whose paint draws shadow, fill and outline in that order. The
 * two theme styles are told apart by name alone, so fillFor, textFor and decorationFor compare the
 * same strings that accent and adaptive set.
 */
#include "appearance/bubble_style.h"

#include "appearance/conversation_appearance.h"
#include "session/app_state.h"
#include "session/appearance_settings.h"
#include "verad/verad_shadow_paint.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>

namespace kavo {
namespace {

// Colours are 0xAARRGGBB, so the leading FF makes each fixed style opaque. Leaving the gradient
// out gives a flat fill.
BubbleStyle style(const char* name, QRgb fill, QRgb text, QRgb border, std::optional<BubbleGradient> gradient = std::nullopt)
{
    return BubbleStyle{QString::fromLatin1(name), fill, text, border, gradient};
}

const std::array<BubbleStyle, 14>& fixedStyles()
{
    // Built on the first call and kept for the whole process, so references and pointers to its
    // elements stay valid. The first entry doubles as the fallback of named, so reordering changes
    // what an unknown name shows. The array size must match the entries: a larger one would add
    // styles with an empty name.
    static const std::array<BubbleStyle, 14> styles{
        style("jade", 0xFF126B55, 0xFFFFFFFF, 0xFF0F5F4D),
        style("rose", 0xFFF3DDE4, 0xFF502B3B, 0xFFD7B7C3, BubbleGradient{0xFFFFF0F4, 0xFFF0D4DF}),
        style("gold", 0xFF292D2A, 0xFFF8E5BC, 0xFF605845),
        style("ocean", 0xFFDDEDF0, 0xFF21424B, 0xFFB6D0D6),
        style("lilac", 0xFFE9E5EF, 0xFF3E344B, 0xFFC8BED3),
        style("graphite", 0xFF303936, 0xFFEFF4F1, 0xFF56635E),
        style("jellyMint", 0xFFD9EEE4, 0xFF254237, 0xFFAACDBB, BubbleGradient{0xFFF1F8F4, 0xFFD9EEE4}),
        style("jellyRose", 0xFFF2E1E6, 0xFF4E303D, 0xFFDBC1CB, BubbleGradient{0xFFFCF2F5, 0xFFF2E1E6}),
        style("jellyIce", 0xFFDCECEF, 0xFF253F48, 0xFFB7D1D8, BubbleGradient{0xFFF0F7F8, 0xFFDCECEF}),
        style("tech", 0xFF1F302B, 0xFFECFAF0, 0xFF5E8A7B, BubbleGradient{0xFF283C35, 0xFF1F302B}),
        style("terminal", 0xFF202D25, 0xFFDAEADB, 0xFF648069),
        style("blueprint", 0xFF243A52, 0xFFEFF6FF, 0xFF637C96),
        style("pearl", 0xFFF0EFEA, 0xFF403D35, 0xFFD1CEC3, BubbleGradient{0xFFFAF9F5, 0xFFEDEBE5}),
        style("sunset", 0xFFF4E2D8, 0xFF5D382D, 0xFFDEBFB1, BubbleGradient{0xFFFAEEE6, 0xFFF4E2D8}),
    };
    return styles;
}

} // namespace

bool BubbleDecoration::opaque() const
{
    // paint uses the gradient instead of the fill, so only the gradient's ends count here. Two
    // ends of alpha 255 blend to 255 everywhere between them.
    if (gradient) return qAlpha(gradient->topLeft) == 255 && qAlpha(gradient->bottomRight) == 255;
    return qAlpha(fill) == 255;
}

void BubbleDecoration::paint(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Shadows go first so that the fill lands on top of them. They take one radius for all
    // corners, the largest.
    if (!shadows.empty()) veradPaintBoxShadows(painter, box, radii.largest(), shadows, opaque());
    const QPainterPath shape = veradRoundedPath(box, radii);
    if (gradient) {
        QLinearGradient fillGradient(box.topLeft(), box.bottomRight());
        fillGradient.setColorAt(0, QColor::fromRgba(gradient->topLeft));
        fillGradient.setColorAt(1, QColor::fromRgba(gradient->bottomRight));
        painter.fillPath(shape, fillGradient);
    } else {
        painter.fillPath(shape, QColor::fromRgba(fill));
    }
    if (border && qAlpha(*border) > 0) {
        // A pen is centred on its path, so the outline moves in by half its width: at width 1 the
        // path sits 0.5 inside the box and the stroke covers exactly the outermost unit.
        const double inset = borderWidth / 2;
        painter.setPen(QPen(QColor::fromRgba(*border), borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(veradRoundedPath(box.adjusted(inset, inset, -inset, -inset), radii));
    }
    painter.restore();
}

const BubbleStyle& BubbleStyle::accent()
{
    static const BubbleStyle style{QStringLiteral("accent"), 0xFF4F46E5, 0xFFFFFFFF, 0x00000000, std::nullopt};
    return style;
}

const BubbleStyle& BubbleStyle::adaptive()
{
    static const BubbleStyle style{QStringLiteral("adaptive"), 0xFFFFFFFF, 0xFF14151A, 0xFFE2E4EB, std::nullopt};
    return style;
}

const BubbleStyle& BubbleStyle::named(const QString& name)
{
    if (name == QLatin1String("accent")) return accent();
    for (const BubbleStyle& style : fixedStyles())
        if (style.name == name) return style;
    return fixedStyles().front();
}

bool BubbleStyle::followsTheme() const { return name == QLatin1String("accent") || name == QLatin1String("adaptive"); }

QRgb BubbleStyle::fillFor(const VeradTokens& tokens) const
{
    // The theme's styles read the tokens at each call, so a theme change shows without touching
    // the shared style object.
    if (name == QLatin1String("accent")) return tokens.accentFill;
    if (name == QLatin1String("adaptive")) return tokens.surface;
    return fill;
}

QRgb BubbleStyle::textFor(const VeradTokens& tokens) const
{
    if (name == QLatin1String("accent")) return tokens.onAccent;
    if (name == QLatin1String("adaptive")) return tokens.ink;
    return text;
}

VeradCornerRadii BubbleStyle::radius(bool outgoing)
{
    return outgoing ? VeradCornerRadii(20, 20, 20, 6) : VeradCornerRadii(20, 20, 6, 20);
}

BubbleDecoration BubbleStyle::decoration(std::optional<QRgb> borderColor, bool outgoing, std::optional<VeradCornerRadii> radii) const
{
    BubbleDecoration decoration;
    decoration.fill = fill;
    decoration.gradient = gradient;
    // Without a given colour the accent style's border has alpha 0, which paint skips.
    decoration.border = borderColor.value_or(border);
    decoration.radii = radii.value_or(radius(outgoing));
    return decoration;
}

BubbleDecoration BubbleStyle::decorationFor(const VeradTokens& tokens, bool outgoing, std::optional<QRgb> borderColor,
                                            std::optional<VeradCornerRadii> radii) const
{
    if (!followsTheme()) return decoration(borderColor, outgoing, radii);
    BubbleDecoration decoration;
    decoration.fill = fillFor(tokens);
    // Passed on as it is: with no colour given there is no outline, even for "adaptive", whose own
    // border colour is used only by decoration.
    decoration.border = borderColor;
    decoration.radii = radii.value_or(radius(outgoing));
    decoration.shadows = tokens.bubbleShadow(name == QLatin1String("accent"));
    return decoration;
}

const BubbleStyle& bubbleStyleFor(const AppState& state, const AppearanceSettings* settings, const QString& peerId, bool fromMe)
{
    // Without settings the same name rule runs over a temporary adapter that reads the records in
    // the state.
    const QString name = settings ? settings->bubbleStyleName(peerId, fromMe)
                                  : bubbleStyleNameFor(state, ConversationBubbleStyles(state), peerId, fromMe);
    // Must come before named, which would turn "adaptive" into jade.
    if (name == QLatin1String("adaptive")) return BubbleStyle::adaptive();
    return BubbleStyle::named(name);
}

} // namespace kavo
