// The type scale's table and its fonts.
#include "verad/verad_type.h"

#include <QFont>

#include <cmath>

namespace kavo {

// Holds the type scale as data and turns single styles into Qt fonts. textTheme builds the base
// theme, adjusted returns a changed copy and leaves its source as it was, and font converts one
// style on request. Sizes stay fractional until font rounds them: size 17 at scale 1.15 becomes
// 19.55 and is set as 20 px. A QFont carries neither line height nor colour, so code that draws
// text takes those two from the style.
QFont VeradTextStyle::font() const
{
    QFont font;
    if (family)
        font.setFamily(*family);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

VeradTextTheme VeradTextTheme::adjusted(const std::optional<QString>& family, double scale) const
{
    VeradTextTheme result = *this;
    for (VeradTextStyle& style : result.styles) {
        if (family)
            style.family = family;
        style.size *= scale;
        style.lineHeight *= scale;
    }
    return result;
}

VeradTextTheme VeradType::textTheme(QRgb main, QRgb secondary)
{
    // size, weight, letter spacing, line height; in the order of VeradTextRole.
    struct Row {
        double size;
        int weight;
        double spacing;
        double line;
        bool secondary;
    };
    // Indexed by the numeric value of VeradTextRole, so a row moved here without its enumerator
    // gives two roles each other's style.
    static constexpr std::array<Row, kVeradTextRoleCount> rows{{
        {48, 700, -0.5, 56, false}, {40, 700, -0.5, 48, false}, {34, 700, -0.5, 40, false},
        {34, 700, -0.5, 40, false}, {28, 700, -0.3, 34, false}, {24, 700, 0, 30, false},
        {22, 700, 0, 28, false},    {17, 600, 0, 22, false},    {14, 600, 0, 20, false},
        {16, 400, 0, 22, false},    {14, 400, 0, 20, false},    {13, 400, 0, 18, true},
        {14, 600, 0, 20, false},    {12, 600, 0, 16, false},    {11, 600, 0, 14, true},
    }};
    VeradTextTheme theme;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        theme.styles[i] = {row.size, row.weight, row.spacing, row.line, row.secondary ? secondary : main, std::nullopt};
    }
    return theme;
}

} // namespace kavo
