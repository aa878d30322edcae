/*
 * Draws tiles from vector shapes and font glyphs and shows them in widgets, singly or in a row. A
 * widget passes its look to paintLook, which goes through a raster cache or draws directly; both
 * ways end in paintLookDirect, which layers glow, shadow, body, veil and outline. The body itself
 * is recorded once per key by _record and replayed at the wanted size. Blurred images, recordings
 * and rasters live in the painter object, so tiles given the same painter share them. Each cache
 * key has to name everything that alters its drawing, otherwise a stale image would be shown.
 */
#include "games/riichi/riichi_tile_faces.h"

#include "games/riichi/riichi_strings.h"
#include "games/riichi/riichi_tiles.h"
#include "games/shell/game_texts.h"
#include "verad/verad_blur.h"
#include "verad/verad_tokens.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <array>
#include <cmath>
#include <numbers>

namespace kavo::riichi {
namespace {

constexpr QRgb kRed = 0xFFD01F2D;
constexpr QRgb kGreen = 0xFF14804E;
constexpr QRgb kBlue = 0xFF1C55B4;
constexpr QRgb kInk = 0xFF1A2232;
constexpr QRgb kFaceGold = 0xFFE2A21F;
constexpr QRgb kDarkGreen = 0xFF0C5C37;

// The same colours serve both sides of a tile: face up, the back colours show at the lower edge
// under the ivory, and face down the two swap places. The veil is laid over dimmed tiles, and
// shadowAlpha is the opacity of the black drop shadow.
struct BodyColors {
    QRgb backTop, backBottom, ivory, faceStart, faceEnd, veil;
    double shadowAlpha;
};

const BodyColors& bodyOf(bool dark)
{
    static constexpr BodyColors light{0xFFF7BA4E, 0xFFD5861E, 0xFFE7DDC6, 0xFFFFFDF7, 0xFFF1EADA, 0xFF1E3A33, 0.32};
    static constexpr BodyColors night{0xFFDC9A34, 0xFFA9661A, 0xFFCFC5AE, 0xFFF1EBDC, 0xFFD9D0BC, 0xFF0B1A16, 0.5};
    return dark ? night : light;
}

// Interpolates each channel, alpha included; t = 0 gives the first colour and t = 1 the second. A
// red of 231 taken 0.18 of the way to black becomes 231 - 41.58, rounded to 189.
QColor mixed(QColor from, QColor to, double t)
{
    const auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(lerp(from.red(), to.red()), lerp(from.green(), to.green()), lerp(from.blue(), to.blue()),
                  lerp(from.alpha(), to.alpha()));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// A negative amount grows the rectangle, which is how the glow gets wider than its tile.
QRectF shrunk(const QRectF& rect, double by) { return rect.adjusted(by, by, -by, -by); }

// Turns fractions of the area into a point, so the layouts below hold for every tile size; (0, 0)
// is the top left corner.
QPointF at(const QRectF& area, double x, double y)
{
    return {area.left() + x * area.width(), area.top() + y * area.height()};
}

// fillPath uses neither the pen nor the brush of the painter, so nothing has to be saved here,
// unlike in the helpers that set them.
void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, brush);
}

void strokeRounded(QPainter& painter, const QRectF& rect, double radius, QColor color, double width)
{
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void disc(QPainter& painter, QPointF centre, double r, QColor color)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, r, r);
    painter.restore();
}

// The stroke is centred on the radius, half of it inside and half outside: radius 0.64 with width
// 0.17 covers 0.555 to 0.725.
void ring(QPainter& painter, QPointF centre, double r, double width, QColor color)
{
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r, r);
    painter.restore();
}

void line(QPainter& painter, QPointF from, QPointF to, double width, QColor color)
{
    painter.save();
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, to);
    painter.restore();
}

// Halves go away from zero. The picture key and the recorded size both round through this, so one
// key cannot stand for two recorded sizes.
long roundAway(double value) { return std::lround(value); }

// A circle of a pin face, its centre given as fractions of the face area.
struct Coin {
    double x, y;
    QRgb color;
};

// Has no entry for 1, which _onePin draws by itself. A number outside 2 to 9 gives no coins, so
// nothing is drawn for it.
std::vector<Coin> coinsOf(int n)
{
    switch (n) {
    case 2: return {{0.5, 0.24, kGreen}, {0.5, 0.76, kBlue}};
    case 3: return {{0.22, 0.17, kBlue}, {0.5, 0.5, kRed}, {0.78, 0.83, kGreen}};
    case 4: return {{0.27, 0.25, kBlue}, {0.73, 0.25, kGreen}, {0.27, 0.75, kGreen}, {0.73, 0.75, kBlue}};
    case 5: return {{0.24, 0.2, kBlue}, {0.76, 0.2, kGreen}, {0.5, 0.5, kRed}, {0.24, 0.8, kGreen}, {0.76, 0.8, kBlue}};
    case 6:
        return {{0.27, 0.15, kGreen}, {0.73, 0.15, kGreen}, {0.27, 0.55, kRed},
                {0.73, 0.55, kRed},   {0.27, 0.86, kRed},   {0.73, 0.86, kRed}};
    case 7:
        return {{0.2, 0.1, kGreen},  {0.5, 0.2, kGreen},  {0.8, 0.3, kGreen}, {0.27, 0.6, kRed},
                {0.73, 0.6, kRed},   {0.27, 0.88, kRed},  {0.73, 0.88, kRed}};
    case 8: {
        std::vector<Coin> coins;
        for (double y : {0.11, 0.37, 0.63, 0.89}) {
            coins.push_back({0.27, y, kBlue});
            coins.push_back({0.73, y, kBlue});
        }
        return coins;
    }
    case 9: {
        std::vector<Coin> coins;
        for (auto [y, color] : {std::pair{0.16, kBlue}, std::pair{0.5, kRed}, std::pair{0.84, kGreen}})
            for (double x : {0.18, 0.5, 0.82}) coins.push_back({x, y, color});
        return coins;
    }
    default: return {};
    }
}

double coinScaleOf(int n)
{
    // Indexed by the tile number; the value is a radius relative to the limiting side that _pin
    // works out. The first two entries only keep the index aligned, since 1 has its own drawing.
    constexpr std::array<double, 10> k{0, 0, 0.25, 0.19, 0.21, 0.18, 0.15, 0.135, 0.135, 0.14};
    return n >= 0 && n <= 9 ? k[std::size_t(n)] : 0.15;
}

// A bar of a sou face. The centre is in fractions of the area, the length in fractions of its
// height, and the tilt in radians, clockwise on screen when positive.
struct Stick {
    double x, y;
    QRgb color;
    double length = 0.42; // of H
    double tilt = 0;
};

std::vector<Stick> sticksOf(int n)
{
    switch (n) {
    case 2: return {{0.5, 0.26, kGreen}, {0.5, 0.74, kBlue}};
    case 3: return {{0.5, 0.26, kGreen}, {0.27, 0.74, kGreen}, {0.73, 0.74, kGreen}};
    case 4: return {{0.28, 0.26, kGreen}, {0.28, 0.74, kBlue}, {0.72, 0.26, kBlue}, {0.72, 0.74, kGreen}};
    case 5:
        return {{0.2, 0.26, kGreen}, {0.2, 0.74, kGreen}, {0.8, 0.26, kGreen}, {0.8, 0.74, kGreen}, {0.5, 0.5, kRed}};
    case 6: {
        std::vector<Stick> sticks;
        for (double x : {0.2, 0.5, 0.8}) {
            sticks.push_back({x, 0.26, kGreen});
            sticks.push_back({x, 0.74, kGreen});
        }
        return sticks;
    }
    case 7: {
        std::vector<Stick> sticks{{0.5, 0.14, kRed, 0.26}};
        for (double x : {0.2, 0.5, 0.8}) {
            sticks.push_back({x, 0.5, kGreen, 0.28});
            sticks.push_back({x, 0.84, kGreen, 0.28});
        }
        return sticks;
    }
    case 8: {
        std::vector<Stick> sticks;
        // The sign s mirrors the lower half. The inner bars tilt by 0.36 radians, about 21
        // degrees, and lean together at the top in the upper row and at the bottom in the lower
        // row.
        for (auto [y, s] : {std::pair{0.26, 1.0}, std::pair{0.74, -1.0}}) {
            sticks.push_back({0.14, y, kGreen});
            sticks.push_back({0.86, y, kGreen});
            sticks.push_back({0.38, y, kGreen, 0.44, 0.36 * s});
            sticks.push_back({0.62, y, kGreen, 0.44, -0.36 * s});
        }
        return sticks;
    }
    case 9: {
        std::vector<Stick> sticks;
        // The comparison with 0.5 is exact because x takes that very literal from the list; the
        // middle column comes out red.
        for (double x : {0.2, 0.5, 0.8})
            for (double y : {0.16, 0.5, 0.84}) sticks.push_back({x, y, x == 0.5 ? kRed : kGreen, 0.29});
        return sticks;
    }
    default: return {};
    }
}

} // namespace

QSizeF riichiTileSize(double u, bool sideways)
{
    if (sideways) return {u / 0.76, 1.17 * u};
    return {u, u / 0.76 + 0.17 * u};
}

// The first family of the widget's font becomes the main one and the remaining ones the fallback.
// Whatever is absent stays unset, and without a widget both do, so that _glyph keeps the default
// font.
RiichiTileFont RiichiTileFont::of(const QWidget* context)
{
    RiichiTileFont font;
    if (context == nullptr) return font;
    const QFont ambient = context->font();
    QStringList families = ambient.families();
    if (!families.isEmpty()) {
        font.family = families.takeFirst();
        if (!families.isEmpty()) font.fallback = families;
    } else if (!ambient.family().isEmpty()) {
        font.family = ambient.family();
    }
    return font;
}

QString RiichiTileFont::key() const
{
    return family.value_or(QStringLiteral("null")) + u'|' +
           (fallback ? fallback->join(u',') : QStringLiteral("null"));
}

// Names a recording by tile, size, direction, theme and font. A face-down tile is always "#" with
// an empty font part, so all backs of one size and theme share a recording whatever tile they
// hide. Sizes are kept in quarter units: 38 by 56.46 becomes 152x226.
QString RiichiTilePainter::pictureKey(const std::optional<QString>& tile, bool faceUp, QSizeF size, bool sideways,
                                      bool dark, const RiichiTileFont& font)
{
    const bool face = faceUp && tile.has_value();
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return (face ? tile->left(2) : QStringLiteral("#")) + u'|' + QString::number(roundAway(size.width() * 4)) + u'x' +
           QString::number(roundAway(size.height() * 4)) + u'|' + flag(sideways) + u'|' + flag(dark) + u'|' +
           (face ? font.key() : QString());
}

void RiichiTilePainter::paintBlurred(QPainter& painter, const QRectF& rect, double radius, double sigma, QColor color)
{
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // The square root of the determinant is the length scale of the transform and is unaffected by
    // rotation. With the pixel ratio it gives device pixels per unit, so the blur is computed at
    // the resolution it is shown in.
    const double scale = ratio * std::sqrt(std::abs(painter.transform().determinant()));
    // Three sigmas of margin on each side give the blur room to fade out before the image ends.
    const double pad = 3 * sigma;
    // Sizes enter the key in quarter device pixels, so tiles at different places, or of nearly
    // equal size, reuse one blurred image.
    const auto key = std::tuple{int(std::lround(rect.width() * scale * 4)), int(std::lround(rect.height() * scale * 4)),
                                int(std::lround(radius * scale * 4)), int(std::lround(sigma * scale * 4)), color.rgba()};
    auto found = blurred_.find(key);
    if (found == blurred_.end()) {
        // The whole cache is dropped once it has passed 256 entries, which bounds its memory while
        // sizes keep changing. This happens before the new entry is added, so the iterator used
        // below stays valid.
        if (blurred_.size() > 256) blurred_.clear();
        const QSize pixels(int(std::ceil((rect.width() + 2 * pad) * scale)),
                           int(std::ceil((rect.height() + 2 * pad) * scale)));
        // At least one pixel each way, as an image of zero size could not be painted on.
        QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the blur works on the image's pixels.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            fillRounded(p, QRectF(pad, pad, rect.width(), rect.height()), radius, color);
        }
        veradBlurImage(image, sigma * scale);
        found = blurred_.emplace(key, std::move(image)).first;
    }
    const QImage& image = found->second;
    // The target size comes from the image's own pixels, not from the rectangle, because the pixel
    // size was rounded up and the image would otherwise be squeezed slightly.
    painter.drawImage(QRectF(rect.left() - pad, rect.top() - pad, image.width() / scale, image.height() / scale), image);
}

void RiichiTilePainter::paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& tile, bool dark,
                              bool faceUp, const RiichiTileFont& font, bool shadow, bool sideways)
{
    // Recovers the tile's short face side from the box; sideways, the height also holds the 0.17
    // edge, hence the division by 1.17.
    const double a = sideways ? rect.height() / 1.17 : rect.width();
    // The shadow is painted separately and stays out of the recording, so its flag is not needed
    // in the picture key.
    if (shadow)
        paintBlurred(painter, rect.translated(0.05 * a, 0.09 * a), 0.16 * a, 0.08 * a,
                     withAlpha(Qt::black, bodyOf(dark).shadowAlpha));
    const QString key = pictureKey(tile, faceUp, rect.size(), sideways, dark, font);
    // Must round exactly as pictureKey does, because every rectangle with the same key replays a
    // recording made at this size.
    const QSizeF quantised(roundAway(rect.width() * 4) / 4.0, roundAway(rect.height() * 4) / 4.0);
    const std::optional<QString> code = faceUp && tile ? std::optional<QString>(tile->left(2)) : std::nullopt;
    // Has to be asked before the picture is fetched, since fetching stores it and every call would
    // then look like a hit.
    const bool fresh = !cache_.contains(key);
    const QPicture& picture = cache_.picture(key, [&](QPainter& p) { _record(p, quantised, code, sideways, dark, font); });
    if (fresh) ++recordings_;
    painter.save();
    painter.translate(rect.topLeft());
    // Stretches the recording by the small remainder lost in rounding: a width of 38.1 is recorded
    // at 38 and replayed at a scale of about 1.003.
    painter.scale(rect.width() / quantised.width(), rect.height() / quantised.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

// Extends the picture key with what paintLookDirect adds around the body. A dimmed tile casts no
// shadow, so the shadow flag is left out for it and both settings share one raster.
QString RiichiTilePainter::lookKey(const RiichiTileLook& look, bool dark, const RiichiTileFont& font)
{
    const QSizeF size = riichiTileSize(look.width, look.sideways);
    QString key = pictureKey(look.tile, look.faceUp, size, look.sideways, dark, font);
    key += look.dim ? QStringLiteral("|dim") : QString();
    key += look.shadow && !look.dim ? QStringLiteral("|shadow") : QString();
    if (look.glow) key += QStringLiteral("|glow") + QString::number(look.glow->rgba(), 16);
    return key;
}

void RiichiTilePainter::paintLook(QPainter& painter, const RiichiTileLook& look, bool dark, const RiichiTileFont& font)
{
    const QSizeF size = riichiTileSize(look.width, look.sideways);
    const QTransform t = painter.deviceTransform();
    // The lengths of the two transformed unit axes give the device pixels per unit even when the
    // painter is rotated; the larger one counts.
    const double density = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    // Below one pixel per point a copied image would lose detail the vector drawing keeps; a recording
    // keeps the vectors so that it scales.
    const bool recording = painter.device() != nullptr && painter.device()->devType() == QInternal::Picture;
    // The negated comparisons also catch NaN, which then takes the direct way instead of reaching
    // the raster cache.
    if (recording || !(density >= 1) || !(size.width() > 0)) {
        paintLookDirect(painter, look, dark, font);
        return;
    }
    // The shadow and the glow reach about 0.4 of the tile's longer side past its box.
    const double bleed = std::ceil(0.45 * std::max(size.width(), size.height())) + 1;
    const QString key = lookKey(look, dark, font);
    const double ratio = veradPixelRatio(painter);
    // One identity per density too: a tile shown at two sizes is two pictures, never a changing one.
    looks_.paint(painter, [&](QPainter& p) { paintLookDirect(p, look, dark, font); },
                 key + u'@' + VeradRasterCache::keyNumber(ratio), key, size, ratio, bleed);
}

// Draws from the origin in a fixed order: the glow lies under the tile, the veil over it, and the
// glow's outline comes last so that dimming does not dull it.
void RiichiTilePainter::paintLookDirect(QPainter& painter, const RiichiTileLook& look, bool dark, const RiichiTileFont& font)
{
    const QSizeF size = riichiTileSize(look.width, look.sideways);
    const QRectF r(QPointF(0, 0), size);
    const double d = look.sideways ? size.height() : size.width();
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.glow) paintBlurred(painter, shrunk(r, -0.06 * d), 0.2 * d, 0.12 * d, withAlpha(*look.glow, 0.85));
    paint(painter, r, look.tile, dark, look.faceUp, font, look.shadow && !look.dim, look.sideways);
    if (look.dim) {
        // The veil uses the same 0.15 corner radius, on the same base length, as the body in
        // _record; a different one would leave uncovered or protruding corners.
        const double u = look.sideways ? size.height() / 1.17 : size.width();
        fillRounded(painter, r, 0.15 * u, withAlpha(QColor::fromRgba(bodyOf(dark).veil), 0.42));
    }
    // The outline never gets thinner than 1.2 units, so it stays visible on small tiles.
    if (look.glow) strokeRounded(painter, shrunk(r, 0.5), 0.15 * d, withAlpha(*look.glow, 1), std::max(0.06 * d, 1.2));
}

// Stacks three rounded shapes from the back forwards, each ending higher than the one before, so
// their lower rims read as the thickness of the tile. A missing code means face down. All measures
// derive from c, the short side of the face, so the proportions are the same in both directions.
void RiichiTilePainter::_record(QPainter& painter, QSizeF size, const std::optional<QString>& code, bool sideways,
                                bool dark, const RiichiTileFont& font)
{
    const BodyColors& body = bodyOf(dark);
    const double w = size.width();
    const double h = size.height();
    const double c = sideways ? h / 1.17 : w;
    const double radius = 0.15 * c;
    const double e = 0.17 * c;
    const bool faceUp = code.has_value();
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor::fromRgba(body.backTop));
    back.setColorAt(1, QColor::fromRgba(body.backBottom));
    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, QColor::fromRgba(body.ivory));
    base.setColorAt(1, mixed(QColor::fromRgba(body.ivory), Qt::black, 0.18));
    fillRounded(painter, QRectF(0, 0, w, h), radius, faceUp ? QBrush(back) : QBrush(base));
    // Ends 0.42 e above the bottom, while the face ends a full e above it. With c = 38, e is 6.46:
    // the lowest layer shows for about 2.7 units and this one for about 3.75.
    fillRounded(painter, QRectF(0, 0, w, h - 0.42 * e), radius,
                QColor::fromRgba(faceUp ? body.ivory : body.backBottom));

    const QRectF face(0, 0, w, h - e);
    if (faceUp) {
        QLinearGradient shine(face.topLeft(), face.bottomRight());
        shine.setColorAt(0, QColor::fromRgba(body.faceStart));
        shine.setColorAt(1, QColor::fromRgba(body.faceEnd));
        fillRounded(painter, face, radius, shine);
    } else {
        QLinearGradient plain(0, 0, 0, face.height());
        plain.setColorAt(0, QColor::fromRgba(body.backTop));
        plain.setColorAt(1, mixed(QColor::fromRgba(body.backTop), QColor::fromRgba(body.backBottom), 0.55));
        fillRounded(painter, face, radius, plain);
    }
    // This light line runs 0.02 c to 0.05 c inside the edge, so the darker outline drawn next on
    // the edge itself does not hide it.
    strokeRounded(painter, shrunk(face, 0.035 * c), radius, withAlpha(Qt::white, faceUp ? 0.75 : 0.32), 0.03 * c);
    strokeRounded(painter, face, radius, withAlpha(QColor::fromRgba(faceUp ? 0xFFB9AD92 : 0xFF8C5310), 0.7),
                  std::max(0.02 * c, 0.6));
    // Everything after this reads the code, which a face-down tile does not have.
    if (!faceUp) {
        _paintBack(painter, face, c);
        return;
    }
    const QRectF area = shrunk(face, 0.1 * c);
    if (!sideways) {
        _paintFace(painter, area, *code, font);
    } else {
        // Turns the drawing a quarter counter-clockwise about the centre of the area. Width and
        // height are swapped in the rectangle, so _paintFace still works on an upright face and
        // the result fills the sideways one.
        painter.save();
        painter.translate(area.center());
        painter.rotate(-90);
        _paintFace(painter, QRectF(-area.height() / 2, -area.width() / 2, area.height(), area.width()), *code, font);
        painter.restore();
    }
    // The mark of a red five is drawn after the rotation is undone, so it sits at the top left of
    // the box for sideways tiles too.
    if (riichiIsRed(code->toStdString())) {
        const double half = 0.075 * c;
        QPainterPath diamond;
        diamond.moveTo(e, e - half);
        diamond.lineTo(e + half, e);
        diamond.lineTo(e, e + half);
        diamond.lineTo(e - half, e);
        diamond.closeSubpath();
        painter.fillPath(diamond, QColor::fromRgba(kRed));
        painter.strokePath(diamond, QPen(QColor::fromRgba(kFaceGold), 0.35 * half));
    }
}

// Picks the drawing by suit letter, with any letter other than m, p or s treated as an honour. The
// digit 0 is the red five: "p0" draws five coins, all red. A second character that is no digit
// yields -1, for which the suit drawings add nothing.
void RiichiTilePainter::_paintFace(QPainter& painter, const QRectF& area, const QString& code,
                                   const RiichiTileFont& font)
{
    if (code.size() < 2) return;
    const QChar suit = code[0];
    int n = code[1].digitValue();
    const bool red = n == 0;
    if (red) n = 5;
    if (suit == u'm') _man(painter, area, n, red, font);
    else if (suit == u'p') _pin(painter, area, n, red);
    else if (suit == u's') _sou(painter, area, n, red);
    else _honor(painter, area, n, font);
}

void RiichiTilePainter::_glyph(QPainter& painter, const QString& text, QPointF centre, double size, QColor color,
                               const RiichiTileFont& font, double scaleX)
{
    // Laid out large and scaled down as a path, so small tiles keep crisp strokes at any quarter pixel.
    constexpr double kLayoutSize = 100;
    QFont glyphFont;
    // The main family goes first, so the fallbacks serve only characters it lacks.
    QStringList families;
    if (font.family) families << *font.family;
    if (font.fallback) families << *font.fallback;
    if (!families.isEmpty()) glyphFont.setFamilies(families);
    glyphFont.setPixelSize(int(kLayoutSize));
    glyphFont.setWeight(QFont::Black);
    QPainterPath path;
    path.addText(0, 0, glyphFont, text);
    // The glyph is centred by its drawn outline, not by font metrics, so its position does not
    // depend on the ascent or side bearings of the font in use.
    const QRectF box = path.boundingRect();
    painter.save();
    painter.translate(centre);
    // Transforms apply to the path from the last to the first: the outline is moved to the origin,
    // scaled from the layout size, then moved to the centre. A size of 21 scales by 0.21, and
    // scaleX changes only the width.
    painter.scale(scaleX * size / kLayoutSize, size / kLayoutSize);
    painter.translate(-box.center());
    painter.fillPath(path, color);
    painter.restore();
}

void RiichiTilePainter::_man(QPainter& painter, const QRectF& area, int n, bool red, const RiichiTileFont& font)
{
    static constexpr std::array<const char16_t*, 9> kNumerals{u"一", u"二", u"三", u"四", u"五",
                                                              u"六", u"七", u"八", u"九"};
    if (n < 1 || n > 9) return;
    const double h = area.height();
    // The numeral turns red only for the red five, while the character below it is red on every
    // tile of this suit.
    _glyph(painter, QString::fromUtf16(kNumerals[std::size_t(n - 1)]), at(area, 0.5, 0.25), 0.42 * h,
           QColor::fromRgba(red ? kRed : kInk), font, 1.05);
    _glyph(painter, QStringLiteral("萬"), at(area, 0.5, 0.73), 0.46 * h, QColor::fromRgba(kRed), font, 0.98);
}

void RiichiTilePainter::_pin(QPainter& painter, const QRectF& area, int n, bool red)
{
    if (n == 1) {
        _onePin(painter, area);
        return;
    }
    // Limits the radius by the width or by 0.78 of the height, whichever is smaller, so the coins
    // fit both ways. An area of 30.4 by 42.4 is limited by its width, and a five gets 0.18 * 30.4,
    // about 5.5.
    const double r = coinScaleOf(n) * std::min(area.width(), 0.78 * area.height());
    for (const Coin& coin : coinsOf(n))
        _coin(painter, at(area, coin.x, coin.y), r, QColor::fromRgba(red ? kRed : coin.color));
}

void RiichiTilePainter::_coin(QPainter& painter, QPointF centre, double r, QColor color)
{
    disc(painter, centre, r, color);
    ring(painter, centre, 0.64 * r, 0.17 * r, withAlpha(Qt::white, 0.92));
    disc(painter, centre, 0.22 * r, withAlpha(Qt::white, 0.95));
    ring(painter, centre, r, 0.08 * r, withAlpha(Qt::black, 0.18));
}

// Nests its parts by radius so that they do not cover each other: the star reaches 0.4 a, the red
// ring spans 0.49 a to 0.61 a, the dots 0.67 a to 0.91 a, and the blue rim starts near 0.97 a.
void RiichiTilePainter::_onePin(QPainter& painter, const QRectF& area)
{
    const QPointF o = area.center();
    const double a = 0.48 * std::min(area.width(), area.height());
    disc(painter, o, a, Qt::white);
    ring(painter, o, a, 0.07 * a, QColor::fromRgba(kBlue));
    for (int k = 0; k < 12; ++k) {
        const double angle = k * std::numbers::pi / 6;
        disc(painter, o + QPointF(std::cos(angle), std::sin(angle)) * 0.79 * a, 0.12 * a, QColor::fromRgba(kGreen));
    }
    ring(painter, o, 0.55 * a, 0.12 * a, QColor::fromRgba(kRed));
    QPainterPath star;
    // Sixteen corners, 22.5 degrees apart, alternate between 0.4 a and 0.24 a and form eight
    // points. The 90 degrees taken off put the first point at the top.
    for (int k = 0; k < 16; ++k) {
        const double angle = (k * 22.5 - 90) * std::numbers::pi / 180;
        const QPointF p = o + QPointF(std::cos(angle), std::sin(angle)) * (k % 2 == 0 ? 0.4 : 0.24) * a;
        if (k == 0) star.moveTo(p);
        else star.lineTo(p);
    }
    star.closeSubpath();
    painter.fillPath(star, QColor::fromRgba(kBlue));
    disc(painter, o, 0.1 * a, Qt::white);
}

void RiichiTilePainter::_sou(QPainter& painter, const QRectF& area, int n, bool red)
{
    if (n == 1) {
        _bird(painter, area);
        return;
    }
    // The thickness follows the width of the area and the length its height, so all bars of a face
    // are equally thick whatever their length.
    const double b = 0.15 * area.width();
    for (const Stick& stick : sticksOf(n))
        _stick(painter, at(area, stick.x, stick.y), stick.length * area.height(), b, stick.tilt,
               QColor::fromRgba(red ? kRed : stick.color));
}

void RiichiTilePainter::_stick(QPainter& painter, QPointF centre, double length, double width, double tilt, QColor color)
{
    const QColor shade = mixed(color, Qt::black, 0.35);
    const QColor light = mixed(color, Qt::white, 0.25);
    painter.save();
    painter.translate(centre);
    // The painter rotates in degrees while tilts are in radians. The gradient is laid out after
    // the rotation, so the shading turns with the bar.
    painter.rotate(tilt * 180 / std::numbers::pi);
    QLinearGradient across(-width / 2, 0, width / 2, 0);
    across.setColorAt(0, shade);
    across.setColorAt(0.35, light);
    across.setColorAt(0.6, color);
    across.setColorAt(1, shade);
    fillRounded(painter, QRectF(-width / 2, -length / 2, width, length), width / 2, across);
    // Three bands, at the middle and near both ends, overhang the bar by 0.09 of its width on each
    // side. For a length of 17.8 and a width of 4.56 the outer ones sit about 6.4 from the centre.
    for (double along : {-length / 2 + 0.55 * width, 0.0, length / 2 - 0.55 * width})
        fillRounded(painter, QRectF(-0.59 * width, along - 0.18 * width, 1.18 * width, 0.36 * width), 0.2 * width, shade);
    painter.restore();
}

// Paints from back to front, so the order matters: perch, tail feathers, legs, body, breast, wing,
// neck, and the head last. Points are fractions of the area, while circles and line widths use the
// width alone and so stay round and even on a tall face.
void RiichiTilePainter::_bird(QPainter& painter, const QRectF& area)
{
    const double W = area.width();
    const double H = area.height();
    const auto p = [&](double x, double y) { return at(area, x, y); };
    const QColor red = QColor::fromRgba(kRed);
    const QColor green = QColor::fromRgba(kGreen);
    const QColor blue = QColor::fromRgba(kBlue);
    const QColor gold = QColor::fromRgba(kFaceGold);

    // The perch is an ordinary bar turned by a quarter, so its length is taken from the width and
    // its thickness from the height.
    _stick(painter, p(0.5, 0.9), 0.86 * W, 0.07 * H, std::numbers::pi / 2, green);
    // The feathers fan out from one point near the rear of the body. The angles are in radians and
    // turn downwards from the right, about 54 degrees for the blue one and 9 for the red one,
    // which is painted last and lies on top.
    for (auto [angle, color] : {std::pair{0.95, blue}, std::pair{0.55, green}, std::pair{0.15, red}}) {
        painter.save();
        painter.translate(p(0.6, 0.58));
        painter.rotate(angle * 180 / std::numbers::pi);
        QPainterPath feather;
        feather.moveTo(0, 0);
        feather.quadTo(0.14 * W, -0.05 * H, 0.42 * W, 0);
        feather.quadTo(0.14 * W, 0.05 * H, 0, 0);
        painter.fillPath(feather, color);
        disc(painter, QPointF(0.36 * W, 0), 0.045 * W, gold);
        painter.restore();
    }
    line(painter, p(0.42, 0.66), p(0.38, 0.86), 0.045 * W, gold);
    line(painter, p(0.52, 0.66), p(0.54, 0.86), 0.045 * W, gold);

    // The last curve returns to the starting point, so the outline is closed without a further
    // call.
    QPainterPath bodyPath(p(0.24, 0.38));
    bodyPath.cubicTo(p(0.22, 0.58), p(0.40, 0.72), p(0.62, 0.64));
    bodyPath.cubicTo(p(0.74, 0.58), p(0.70, 0.40), p(0.52, 0.36));
    bodyPath.cubicTo(p(0.42, 0.34), p(0.32, 0.30), p(0.24, 0.38));
    painter.fillPath(bodyPath, green);
    QPainterPath breast(p(0.25, 0.40));
    breast.cubicTo(p(0.23, 0.55), p(0.32, 0.64), p(0.42, 0.66));
    breast.cubicTo(p(0.36, 0.55), p(0.36, 0.45), p(0.25, 0.40));
    painter.fillPath(breast, red);
    QPainterPath wing(p(0.40, 0.42));
    wing.cubicTo(p(0.50, 0.38), p(0.68, 0.44), p(0.70, 0.56));
    wing.cubicTo(p(0.60, 0.56), p(0.48, 0.54), p(0.40, 0.42));
    painter.fillPath(wing, blue);
    QPainterPath neck(p(0.24, 0.40));
    neck.quadTo(p(0.20, 0.30), p(0.28, 0.20));
    neck.lineTo(p(0.36, 0.24));
    neck.quadTo(p(0.33, 0.32), p(0.36, 0.37));
    neck.closeSubpath();
    painter.fillPath(neck, green);

    const QPointF head = p(0.31, 0.18);
    disc(painter, head, 0.12 * W, QColor::fromRgba(kDarkGreen));
    // With y growing downwards, negative angles point up. Straight up is about -1.57, so two
    // plumes lean towards the beak and one away from it.
    for (double angle : {-2.2, -1.8, -1.4}) {
        const QPointF tip = head + QPointF(std::cos(angle), std::sin(angle)) * 0.22 * W;
        line(painter, head, tip, 0.035 * W, red);
        disc(painter, tip, 0.03 * W, gold);
    }
    QPainterPath beak(head + QPointF(-0.09 * W, -0.015 * H));
    beak.lineTo(head + QPointF(-0.25 * W, 0.02 * H));
    beak.lineTo(head + QPointF(-0.08 * W, 0.035 * H));
    beak.closeSubpath();
    painter.fillPath(beak, gold);
    disc(painter, head + QPointF(-0.02 * W, -0.01 * H), 0.04 * W, Qt::white);
    // The pupil sits slightly left of the centre of the white, on the side of the beak.
    disc(painter, head + QPointF(-0.025 * W, -0.01 * H), 0.02 * W, QColor::fromRgba(kInk));
}

void RiichiTilePainter::_honor(QPainter& painter, const QRectF& area, int n, const RiichiTileFont& font)
{
    const double W = area.width();
    const double H = area.height();
    // Tile 5 is drawn as two nested blue frames instead of a character.
    if (n == 5) {
        const QRectF frame(area.center().x() - 0.39 * W, area.center().y() - 0.4 * H, 0.78 * W, 0.8 * H);
        strokeRounded(painter, frame, 0.08 * W, QColor::fromRgba(kBlue), 0.085 * W);
        strokeRounded(painter, shrunk(frame, 0.16 * W), 0.04 * W, QColor::fromRgba(kBlue), 0.04 * W);
        return;
    }
    // Read at n - 1. The fifth entry is not used, since 5 has returned above, but it must remain
    // to keep the sixth and seventh in place.
    static constexpr std::array<std::pair<const char16_t*, QRgb>, 7> kHonours{{{u"東", kInk},
                                                                               {u"南", kInk},
                                                                               {u"西", kInk},
                                                                               {u"北", kInk},
                                                                               {u"", kBlue},
                                                                               {u"發", kGreen},
                                                                               {u"中", kRed}}};
    if (n < 1 || n > 7) return;
    const auto& [glyph, color] = kHonours[std::size_t(n - 1)];
    // The character is limited by height or width, whichever is tighter: for an area of 30.4 by
    // 42.4 it is 0.62 * 42.4, about 26.3.
    _glyph(painter, QString::fromUtf16(glyph), area.center(), std::min(0.62 * H, 1.02 * W), QColor::fromRgba(color), font);
}

void RiichiTilePainter::_paintBack(QPainter& painter, const QRectF& face, double c)
{
    const QRectF b = shrunk(face, 0.16 * c);
    strokeRounded(painter, b, 0.08 * c, withAlpha(Qt::white, 0.28), std::max(0.025 * c, 0.5));
    const double m = 0.26 * std::min(b.width(), b.height());
    // The four discs lie on the diagonals at 0.55 m with a radius of 0.375 m. Neighbouring centres
    // are about 0.78 m apart, just over two radii, so the translucent discs do not overlap and
    // show no darker seams.
    for (double degrees : {45.0, 135.0, 225.0, 315.0}) {
        const double angle = degrees * std::numbers::pi / 180;
        disc(painter, b.center() + QPointF(std::cos(angle), std::sin(angle)) * 0.55 * m, 0.375 * m,
             withAlpha(Qt::white, 0.3));
    }
    disc(painter, b.center(), 0.32 * m, withAlpha(QColor::fromRgba(0xFF8C4F0C), 0.45));
    // A column of dots runs down each side, starting 0.12 c below the top of the frame and
    // repeating every 0.2 c until its bottom. An upright tile with c = 38 gets five dots on each
    // side.
    for (double x : {b.left() + 0.12 * c, b.right() - 0.12 * c})
        for (double y = b.top() + 0.12 * c; y < b.bottom(); y += 0.2 * c)
            disc(painter, QPointF(x, y), 0.022 * c, withAlpha(Qt::white, 0.2));
}

RiichiTile::RiichiTile(RiichiTileLook look, QWidget* parent, RiichiTilePainter* painter)
    : QWidget(parent), look_(std::move(look)), painter_(painter)
{
    // A painter that is passed in is only borrowed and has to outlive the tile; without one the
    // tile makes and owns its own, and shares no cached drawings.
    if (painter_ == nullptr) {
        own_ = std::make_unique<RiichiTilePainter>();
        painter_ = own_.get();
    }
    font_ = RiichiTileFont::of(this);
    dark_ = gameTokens(this).isDark();
    setAttribute(Qt::WA_TranslucentBackground);
    applySize();
    name();
}

RiichiTile::~RiichiTile() = default;

// An equal look costs nothing, neither a resize nor a repaint. Whether the size changes is worked
// out before the old look is overwritten.
void RiichiTile::setLook(const RiichiTileLook& look)
{
    if (look == look_) return;
    const bool resized = look.width != look_.width || look.sideways != look_.sideways;
    look_ = look;
    if (resized) applySize();
    name();
    update();
}

QSize RiichiTile::sizeHint() const { return size(); }

void RiichiTile::applySize()
{
    const QSizeF size = riichiTileSize(look_.width, look_.sideways);
    // Rounds up to whole pixels so the fractional tile size fits inside the widget.
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void RiichiTile::name()
{
    // The tile is dereferenced only when the look shows its face; otherwise the name is that of a
    // tile back, so a hidden tile is not given away to a screen reader.
    setAccessibleName(look_.showsFace() ? riichiTileName(this, *look_.tile) : riichiText(this, QStringLiteral("tile_back")));
}

void RiichiTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Theme, font and language reach the tile through its parents; only a real change repaints.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange ||
        event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const RiichiTileFont font = RiichiTileFont::of(this);
        const bool dark = gameTokens(this).isDark();
        // The accessible name is renewed outside this test, because a change of language can leave
        // both font and theme as they were.
        if (!(font == font_) || dark != dark_) {
            font_ = font;
            dark_ = dark;
            update();
        }
        name();
    }
}

void RiichiTile::paintEvent(QPaintEvent*)
{
    ++repaints_;
    // The theme is read again at each paint, so the tile is drawn correctly even if no change
    // event announced the switch.
    dark_ = gameTokens(this).isDark();
    QPainter painter(this);
    painter_->paintLook(painter, look_, dark_, font_);
}

// Rounds each tile up as RiichiTile does for its own widget, so the sum matches the widths the
// constructor lays out. Three tiles of width 40, the middle one sideways, with a gap of 2 need 40
// + 53 + 40 + 4 = 137 by 60. An empty list gives 0 by 0.
QSizeF RiichiTileRow::sizeOf(const QStringList& tiles, double width, double gap, const std::set<int>& sideways)
{
    QSizeF size(0, 0);
    for (int i = 0; i < tiles.size(); ++i) {
        const QSizeF tile = riichiTileSize(width, sideways.contains(i));
        size.rwidth() += std::ceil(tile.width()) + (i > 0 ? gap : 0);
        size.rheight() = std::max(size.height(), std::ceil(tile.height()));
    }
    return size;
}

// Measures the row first, since each tile is placed against the row's final height. The tiles are
// children of the row, which deletes them. The painter is passed on as it is, so with a null one
// every tile makes its own.
RiichiTileRow::RiichiTileRow(QStringList tiles, double width, double gap, std::set<int> sideways, std::set<int> glow,
                             QWidget* parent, RiichiTilePainter* painter)
    : QWidget(parent)
{
    const QSizeF size = sizeOf(tiles, width, gap, sideways);
    setFixedSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    double x = 0;
    for (int i = 0; i < tiles.size(); ++i) {
        RiichiTileLook look;
        // The text "#" stands for a face-down tile. It is turned into a missing tile here and
        // never reaches the drawing code as a face.
        const bool hidden = tiles[i] == u"#";
        look.tile = hidden ? std::nullopt : std::optional<QString>(tiles[i]);
        look.faceUp = !hidden;
        look.width = width;
        look.sideways = sideways.contains(i);
        look.shadow = true;
        if (glow.contains(i)) look.glow = QColor::fromRgba(kRiichiGold);
        auto* tile = new RiichiTile(look, this, painter);
        if (i > 0) x += gap;
        // Aligns the tiles at the bottom: in a row 60 high, a sideways tile 47 high starts at 13.
        tile->move(int(std::lround(x)), height() - tile->height());
        // Advances by the widget's whole-pixel width, not the fractional tile width, so neighbours
        // neither overlap nor drift away from the size computed above.
        x += tile->width();
        tiles_.push_back(tile);
    }
}

} // namespace kavo::riichi
