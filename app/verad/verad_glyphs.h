// The line glyph set: 62 icons drawn as strokes and circles on a 24 × 24 grid, their cached outline
// and body shapes, the tile tones, and the tables from toolkit icon names to glyphs.
#pragma once

#include <QtGui/qrgb.h>

#include <optional>
#include <span>

class QPainterPath;
class QString;

namespace kavo {

enum class VeradGlyph {
    chat, circle, games, person, addFriend, compose, search, more, close, back, phone, video, plus, mic,
    send, arrowDown, reply, copy, forward, pin, select, delete_, recall, edit, translate, transcript, share,
    download, image, camera, file, emoji, tasks, clock, flame, play, refresh, help, leave, people, mail,
    chevron, check, palette, sliders, shield, bell, block, globe, info, crown, lock, key, eye, hourglass,
    sun, moon, device, music, type, card, flag,
};
inline constexpr int kVeradGlyphCount = 62;

// A circle of the grid: centre and radius in design units.
struct VeradGlyphDot {
    double x, y, radius;
};

// The constant drawing of one glyph.
struct VeradGlyphDrawing {
    const char* name;
    double weight;                        // stroke width in design units
    std::span<const char* const> paths;   // path data
    std::span<const VeradGlyphDot> dots;
};

[[nodiscard]] const VeradGlyphDrawing& veradGlyphDrawing(VeradGlyph glyph);
[[nodiscard]] VeradGlyph veradGlyphAt(int index); // in declaration order; index must be below 62
// "chat", and "VeradGlyph.chat" for the text form.
[[nodiscard]] QString veradGlyphName(VeradGlyph glyph);
[[nodiscard]] QString veradGlyphText(VeradGlyph glyph);
[[nodiscard]] double veradGlyphWeight(VeradGlyph glyph);

// Every path and dot; parsed once and shared.
[[nodiscard]] const QPainterPath& veradGlyphOutline(VeradGlyph glyph);
// The closed paths and the dots of radius 2.2 or more: what the faint tint fills.
[[nodiscard]] const QPainterPath& veradGlyphBody(VeradGlyph glyph);

enum class VeradTone { accent, blue, sky, teal, green, amber, orange, rose, pink, violet, slate, red };

// The tile colour of a tone; none for accent, which takes the theme's accent.
[[nodiscard]] std::optional<QRgb> veradToneColor(VeradTone tone);
[[nodiscard]] QString veradToneText(VeradTone tone);
[[nodiscard]] VeradTone veradToneOfGlyph(VeradGlyph glyph);

// The glyph nearest a toolkit icon, by the icon's standard name; sliders for any other icon.
[[nodiscard]] VeradGlyph veradGlyphFor(const QString& iconName);
// The filled toolkit icon that stands for a glyph in a selected destination, by name, or none.
[[nodiscard]] std::optional<QString> veradFilledGlyph(VeradGlyph glyph);

} // namespace kavo
