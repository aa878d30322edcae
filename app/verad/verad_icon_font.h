// The filled icon face (KavoSymbolsFilled, made by scripts/make-icon-font and embedded as
// ":/assets/fonts/KavoSymbolsFilled.ttf"): the filled forms that stand for the navigation's line glyphs
// when a destination is selected. The face is a static instance of a variable font, since Qt 6.4 cannot
// set a font's axes.
#pragma once

#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"

#include <QRectF>
#include <QRgb>
#include <QString>

#include <optional>

class QPainter;

namespace kavo {

inline const QString kVeradFilledFamily = QStringLiteral("KavoSymbolsFilled");

// Adds the face to the application's font database unless it is there; false when it could not be read.
bool registerVeradIconFont();

// Icons of the face that the line glyph set lacks: a grid for counting a board and a touch for placing on
// it (the board games), a robot for a computer's seat and for the card tables' auto-play, and a processor
// chip for the computer's bar on a page played against it.
inline constexpr char32_t kVeradGridPoint = 0xE3EC;  // grid_on
inline constexpr char32_t kVeradTouchPoint = 0xE913; // touch_app
inline constexpr char32_t kVeradRobotPoint = 0xF06C; // smart_toy
inline constexpr char32_t kVeradChipPoint = 0xE322;  // memory

// Draws the face's icon at the code point centred in the box, as high as the box, in the colour.
void paintVeradFacePoint(QPainter& painter, char32_t point, const QRectF& box, QRgb color);

// The face's code point for the filled form of the glyph (the form veradFilledGlyph names), or none.
[[nodiscard]] std::optional<char32_t> veradFilledCodePoint(VeradGlyph glyph);

// The gem of the glyph's filled form, cut from the face; none when the glyph has no filled form or the
// face is not registered (the caller then keeps the line glyph's gem).
[[nodiscard]] std::optional<GemIconData> veradFilledGem(VeradGlyph glyph);
// What a selected navigation destination shows: the filled form's gem, else the line glyph's.
[[nodiscard]] GemIconData veradSelectedGem(VeradGlyph glyph);

} // namespace kavo
