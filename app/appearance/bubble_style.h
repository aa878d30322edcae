// The colour schemes of message bubbles: "accent" and "adaptive" follow the theme's tokens, the fixed
// styles keep their own colours. A style gives the text colour, the fill and the whole decoration of a
// bubble with its corner radii.
#pragma once

#include "verad/verad_corner_radii.h"
#include "verad/verad_tokens.h"

#include <QRgb>
#include <QString>

#include <optional>

class QPainter;

namespace kavo {

class AppState;
class AppearanceSettings;

// Two colours from the top-left corner to the bottom-right one, clamped at the ends.
struct BubbleGradient {
    QRgb topLeft = 0;
    QRgb bottomRight = 0;
};

// What a bubble paints: shadows, the fill (or the gradient instead) and an outline of the border colour.
struct BubbleDecoration {
    QRgb fill = 0;
    std::optional<BubbleGradient> gradient;
    std::optional<QRgb> border; // none: no outline
    double borderWidth = 1;
    VeradCornerRadii radii;
    VeradShadowList shadows;

    // The fill hides what lies under it.
    [[nodiscard]] bool opaque() const;
    void paint(QPainter& painter, const QRectF& box) const;
};

struct BubbleStyle {
    QString name;
    QRgb fill = 0;
    QRgb text = 0;
    QRgb border = 0;
    std::optional<BubbleGradient> gradient;

    [[nodiscard]] static const BubbleStyle& accent();
    [[nodiscard]] static const BubbleStyle& adaptive();
    // "accent", else the first fixed style of that name; any other name ("adaptive" too) gives jade.
    [[nodiscard]] static const BubbleStyle& named(const QString& name);

    [[nodiscard]] bool followsTheme() const;
    [[nodiscard]] QRgb fillFor(const VeradTokens& tokens) const;
    [[nodiscard]] QRgb textFor(const VeradTokens& tokens) const;
    // 20 at the top; the author's bottom corner 6 (right for an own bubble, left for a received one).
    [[nodiscard]] static VeradCornerRadii radius(bool outgoing);
    // The style's own colours, a 1 px outline of the given colour or else its border, no shadow.
    [[nodiscard]] BubbleDecoration decoration(std::optional<QRgb> borderColor, bool outgoing,
                                              std::optional<VeradCornerRadii> radii = std::nullopt) const;
    // For the theme's styles the tokens' fill and bubble shadow (lifted for "accent", flat for "adaptive")
    // and an outline only with a given colour; the others as decoration.
    [[nodiscard]] BubbleDecoration decorationFor(const VeradTokens& tokens, bool outgoing,
                                                 std::optional<QRgb> borderColor = std::nullopt,
                                                 std::optional<VeradCornerRadii> radii = std::nullopt) const;
};

// The style of a conversation's side by the settings' rule for the name, over the conversation styles the
// state holds when no settings are given.
[[nodiscard]] const BubbleStyle& bubbleStyleFor(const AppState& state, const AppearanceSettings* settings,
                                                const QString& peerId, bool fromMe);

} // namespace kavo
