// The glyph set's cached shapes, its tile tones and its tables from toolkit icon names.
#include "verad/verad_glyphs.h"

#include "verad/verad_glyph_path.h"

#include <QHash>
#include <QPainterPath>
#include <QString>

#include <array>
#include <map>

namespace kavo {
namespace {

using ShapeCache = std::map<VeradGlyph, QPainterPath>;

// Turns the constant glyph drawings into painter paths and maps glyphs to tile colours, text forms
// and toolkit icon names. A request for an outline or a body goes through cachedShape, which
// parses the path data, adds the dots and stores the result for later calls. Tones work in two
// steps: veradToneOfGlyph picks the tone of a glyph, then veradToneColor gives its colour or none.
// The remaining lookups read a switch, a table or the glyph's drawing and keep no state that
// changes between calls.
void addDot(QPainterPath& path, const VeradGlyphDot& dot)
{
    // The ellipse is given by its bounding square: a dot at (12, 12) with radius 3 becomes the
    // square from (9, 9), 6 on a side.
    path.addEllipse(QRectF(dot.x - dot.radius, dot.y - dot.radius, 2 * dot.radius, 2 * dot.radius));
}

// Builds the shape on the first request; a failure leaves the entry unset so the next request tries again.
const QPainterPath& cachedShape(ShapeCache& cache, VeradGlyph glyph, bool bodyOnly)
{
    // The key is the glyph alone, so bodyOnly must be the same for every call that shares one
    // cache.
    if (const auto it = cache.find(glyph); it != cache.end())
        return it->second;
    const VeradGlyphDrawing& drawing = veradGlyphDrawing(glyph);
    QPainterPath shape;
    // Under the default odd-even rule, an area covered twice, such as a dot over a closed path,
    // would count as outside. Winding keeps it filled when both run the same way round.
    shape.setFillRule(Qt::WindingFill);
    for (const char* data : drawing.paths) {
        const QString text = QString::fromLatin1(data);
        // The test looks for a close command anywhere in the string and keeps or drops the string
        // whole. "M3 3h4v4z" enters the body and "M3 12h4" does not, while a string with one
        // closed and one open part enters with both.
        if (bodyOnly && !text.contains(QLatin1Char('z'), Qt::CaseInsensitive))
            continue;
        shape.addPath(veradSvgPath(text));
    }
    for (const VeradGlyphDot& dot : drawing.dots) {
        // The limit is inclusive: a dot of radius 2.2 belongs to the body, one of radius 2 only to
        // the outline.
        if (!bodyOnly || dot.radius >= 2.2)
            addDot(shape, dot);
    }
    // Map nodes stay where they are on later insertions, so references handed out earlier remain
    // valid while the cache grows. A container that moves its elements would break the callers
    // that hold one.
    return cache.emplace(glyph, std::move(shape)).first->second;
}

} // namespace

// An index out of range takes the nearest end: -1 gives chat and 99 gives flag, number 61. The
// cast relies on the enumerators counting up from 0 without gaps and on kVeradGlyphCount matching
// them.
VeradGlyph veradGlyphAt(int index) { return static_cast<VeradGlyph>(std::clamp(index, 0, kVeradGlyphCount - 1)); }

// The name comes from the drawing, not from the enumerator.
QString veradGlyphName(VeradGlyph glyph) { return QString::fromLatin1(veradGlyphDrawing(glyph).name); }

QString veradGlyphText(VeradGlyph glyph) { return QStringLiteral("VeradGlyph.") + veradGlyphName(glyph); }

double veradGlyphWeight(VeradGlyph glyph) { return veradGlyphDrawing(glyph).weight; }

const QPainterPath& veradGlyphOutline(VeradGlyph glyph)
{
    // Process-wide: shapes of constant glyphs, a pure memo.
    static ShapeCache cache;
    return cachedShape(cache, glyph, false);
}

const QPainterPath& veradGlyphBody(VeradGlyph glyph)
{
    // Process-wide: shapes of constant glyphs, a pure memo.
    static ShapeCache cache;
    // The body needs a map of its own. In one shared with the outlines, whichever shape was
    // requested first would be returned for both.
    return cachedShape(cache, glyph, true);
}

// Every colour is opaque, with alpha 0xFF. An empty result means that the caller must supply the
// theme's accent, so it is not an error.
std::optional<QRgb> veradToneColor(VeradTone tone)
{
    switch (tone) {
    case VeradTone::accent: return std::nullopt;
    case VeradTone::blue: return 0xFF3B82F6;
    case VeradTone::sky: return 0xFF0EA5E9;
    case VeradTone::teal: return 0xFF14B8A6;
    case VeradTone::green: return 0xFF22C55E;
    case VeradTone::amber: return 0xFFF59E0B;
    case VeradTone::orange: return 0xFFF97316;
    case VeradTone::rose: return 0xFFF43F5E;
    case VeradTone::pink: return 0xFFEC4899;
    case VeradTone::violet: return 0xFF8B5CF6;
    case VeradTone::slate: return 0xFF64748B;
    case VeradTone::red: return 0xFFEF4444;
    }
    return std::nullopt;
}

QString veradToneText(VeradTone tone)
{
    // The names are indexed by the enum's value without a range check, so their order and number
    // must follow VeradTone: teal is 3 and reads names[3]. A tone added or moved there must change
    // here too.
    static const char* const names[] = {"accent", "blue", "sky", "teal", "green", "amber",
                                        "orange", "rose", "pink", "violet", "slate", "red"};
    return QStringLiteral("VeradTone.") + QLatin1String(names[static_cast<int>(tone)]);
}

VeradTone veradToneOfGlyph(VeradGlyph glyph)
{
    using G = VeradGlyph;
    switch (glyph) {
    case G::bell: case G::flame: case G::flag: return VeradTone::rose;
    case G::lock: case G::key: case G::shield: case G::phone: return VeradTone::green;
    case G::eye: case G::globe: case G::translate: case G::mail: return VeradTone::sky;
    case G::hourglass: case G::music: case G::mic: case G::games: return VeradTone::orange;
    case G::block: case G::camera: case G::device: return VeradTone::slate;
    case G::palette: case G::sun: case G::moon: case G::sliders: case G::type: case G::tasks: return VeradTone::violet;
    case G::image: return VeradTone::pink;
    case G::emoji: case G::crown: case G::clock: return VeradTone::amber;
    case G::video: case G::people: case G::circle: return VeradTone::teal;
    case G::help: case G::info: case G::download: case G::share: case G::file: return VeradTone::blue;
    case G::leave: case G::delete_: return VeradTone::red;
    // Glyphs without a case, such as chat and person, take the accent tone, for which
    // veradToneColor returns no colour.
    default: return VeradTone::accent;
    }
}

VeradGlyph veradGlyphFor(const QString& iconName)
{
    using G = VeradGlyph;
    // Built on the first call and then reused. Names must match exactly, including case, and
    // several may share a glyph, so the way back from glyph to name is not unique.
    static const QHash<QString, VeradGlyph> table{
        {QStringLiteral("account_circle_outlined"), G::person},
        {QStringLiteral("person_outline"), G::card},
        {QStringLiteral("badge_outlined"), G::person},
        {QStringLiteral("edit_note_outlined"), G::edit},
        {QStringLiteral("palette_outlined"), G::palette},
        {QStringLiteral("brightness_auto_outlined"), G::device},
        {QStringLiteral("light_mode_outlined"), G::sun},
        {QStringLiteral("dark_mode_outlined"), G::moon},
        {QStringLiteral("music_note_outlined"), G::music},
        {QStringLiteral("text_fields"), G::type},
        {QStringLiteral("now_wallpaper_outlined"), G::image},
        {QStringLiteral("image_outlined"), G::image},
        {QStringLiteral("photo_library_outlined"), G::image},
        {QStringLiteral("lock_outline"), G::lock},
        {QStringLiteral("lock_person_outlined"), G::lock},
        {QStringLiteral("hourglass_empty"), G::hourglass},
        {QStringLiteral("notifications_outlined"), G::bell},
        {QStringLiteral("notifications_none"), G::bell},
        {QStringLiteral("notifications_active_outlined"), G::bell},
        {QStringLiteral("notifications_off_outlined"), G::bell},
        {QStringLiteral("call_outlined"), G::phone},
        {QStringLiteral("phone_outlined"), G::phone},
        {QStringLiteral("videocam_outlined"), G::video},
        {QStringLiteral("groups_outlined"), G::people},
        {QStringLiteral("sports_esports_outlined"), G::games},
        {QStringLiteral("visibility_outlined"), G::eye},
        {QStringLiteral("visibility_off_outlined"), G::eye},
        {QStringLiteral("search"), G::search},
        {QStringLiteral("manage_search"), G::search},
        {QStringLiteral("chat_bubble_outline"), G::chat},
        {QStringLiteral("delete_outline"), G::delete_},
        {QStringLiteral("logout"), G::leave},
        {QStringLiteral("block"), G::block},
        {QStringLiteral("help_outline"), G::help},
        {QStringLiteral("info_outline"), G::info},
        {QStringLiteral("language"), G::globe},
        {QStringLiteral("shield_outlined"), G::shield},
        {QStringLiteral("verified_user_outlined"), G::shield},
        {QStringLiteral("delete_sweep_outlined"), G::delete_},
        // No glyph points up to a line: the clock stands for the start of the history.
        {QStringLiteral("vertical_align_top"), G::clock},
    };
    // No row maps to sliders, so that result always means that the name was not found.
    return table.value(iconName, G::sliders);
}

std::optional<QString> veradFilledGlyph(VeradGlyph glyph)
{
    // The seven glyphs here are the same as in veradFilledCodePoint; a glyph added to one needs
    // its entry in the other, or name and code point disagree about which filled forms exist.
    switch (glyph) {
    case VeradGlyph::chat: return QStringLiteral("chat_bubble_rounded");
    case VeradGlyph::circle: return QStringLiteral("explore_rounded");
    case VeradGlyph::games: return QStringLiteral("sports_esports_rounded");
    case VeradGlyph::person: return QStringLiteral("person_rounded");
    case VeradGlyph::people: return QStringLiteral("groups_rounded");
    case VeradGlyph::bell: return QStringLiteral("notifications_rounded");
    case VeradGlyph::mail: return QStringLiteral("mail_rounded");
    default: return std::nullopt;
    }
}

} // namespace kavo
