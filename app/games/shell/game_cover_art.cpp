// Cover choice by id, family and mode; the plain and greyed cover views; the games' own covers.
#include "games/shell/game_cover_art.h"

#include "games/shell/game_catalog.h"
#include "games/shell/game_texts.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kavo {
namespace {

// Chooses a drawing and a colour tone for a game entry and builds the widget that shows them.
// veradGameArtFor tries the game's own cover first and otherwise makes a VeradGameArt, which
// paints its drawing plain or through a colour matrix and keeps pictures in raster caches.
// Whatever changes a picture must therefore be in its cache key or be passed beside it, as size
// and pixel ratio are. Entry members that are missing or not strings read as empty text here,
// which leads the choices to their fallbacks.
QString textOf(const Json& game, const char* key)
{
    const Json* value = jsonMember(game, key);
    const std::optional<QString> text = value != nullptr ? jsonString(*value) : std::nullopt;
    return text.value_or(QString());
}

std::optional<VeradGameArtKind> artOverride(const QString& id)
{
    using K = VeradGameArtKind;
    // Ids match as a whole: "go_19" finds its drawing here, while an id that is not listed gets
    // none and is left to its family.
    static const QHash<QString, K> overrides = {
        {QStringLiteral("reversi"), K::reversi},          {QStringLiteral("connect_four"), K::connect},
        {QStringLiteral("hex"), K::hex},                  {QStringLiteral("chinese_checkers"), K::marbles},
        {QStringLiteral("go_9"), K::go},                  {QStringLiteral("go_13"), K::go},
        {QStringLiteral("go_19"), K::go},                 {QStringLiteral("checkers"), K::draughts},
        {QStringLiteral("draughts_10"), K::draughts},     {QStringLiteral("draughts_brazilian"), K::draughts},
        {QStringLiteral("draughts_russian"), K::draughts},
    };
    const auto it = overrides.constFind(id);
    return it == overrides.constEnd() ? std::nullopt : std::optional(*it);
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

VeradGameArtKind veradGameArtOf(const Json& game)
{
    // The id comes before the family, so single games can differ from the drawing their family
    // shares.
    if (const std::optional<VeradGameArtKind> kind = artOverride(textOf(game, "id"))) return *kind;
    const VeradGameFamily* family = veradGameFamilyOf(game);
    return family != nullptr ? family->artKind : VeradGameArtKind::generic;
}

VeradGameTone veradGameToneOf(const Json& game)
{
    // Cooperative play overrides the family's tone but not its drawing, which veradGameArtOf
    // chooses without looking at the mode.
    if (textOf(game, "mode") == QLatin1String("cooperative")) return VeradGameTone::coop;
    const VeradGameFamily* family = veradGameFamilyOf(game);
    return family != nullptr ? family->tone : VeradGameTone::casual;
}

const GameArtFilter& GameArtFilter::grey()
{
    // The three colour rows are equal, so each pixel turns grey, and the last row cuts its alpha
    // to 55 percent. Opaque (100, 100, 100) becomes 33 + 59 + 11 = 103 in each channel with alpha
    // 140.
    static const GameArtFilter filter{{0.33, 0.59, 0.11, 0, 0, //
                                       0.33, 0.59, 0.11, 0, 0, //
                                       0.33, 0.59, 0.11, 0, 0, //
                                       0, 0, 0, 0.55, 0}};
    return filter;
}

// Goes into cacheKey, so the same cover under different filters is told apart there.
quint32 GameArtFilter::hashCode() const
{
    // FNV-1a over the values' bits: stable across runs and builds, unlike a seeded hash.
    quint32 hash = 2166136261u;
    for (const double value : matrix) {
        unsigned char bytes[sizeof(double)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (const unsigned char byte : bytes) hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

QRgb GameArtFilter::apply(QRgb color) const
{
    const double in[4] = {double(qRed(color)), double(qGreen(color)), double(qBlue(color)), double(qAlpha(color))};
    int out[4];
    for (int row = 0; row < 4; ++row) {
        // Each row holds four weights and then a constant on the 0 to 255 scale. The alpha row
        // starts at index 15, so its weight for the incoming alpha is at 18.
        const double* m = &matrix[std::size_t(row) * 5];
        const double value = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
        // Clamping is needed because weights may add up to more than 1: white through the grey
        // filter gives 262.65, rounds to 263 and is held at 255.
        out[row] = std::clamp(int(std::lround(value)), 0, 255);
    }
    return qRgba(out[0], out[1], out[2], out[3]);
}

void paintThroughGameArtFilter(QPainter& painter, QSizeF size, const GameArtFilter& filter,
                               const std::function<void(QPainter&)>& paint)
{
    const double ratio = std::max(1.0, veradPixelRatio(painter));
    // Works in device pixels to stay sharp: 160 by 90 at a ratio of 1.5 needs 240 by 135. Rounding
    // up keeps a fractional edge inside the image.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (pixels.isEmpty()) return;
    // Not premultiplied, because the matrix is meant for plain channel values. In a premultiplied
    // format, lowering alpha alone could leave colours larger than their alpha, which is not a
    // valid pixel there.
    QImage image(pixels, QImage::Format_ARGB32);
    if (image.isNull()) return;
    // A new QImage holds uninitialised pixels, and a drawing need not cover all of them.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        // The inner painter ends with this block, before the loop below changes the pixels
        // directly.
        QPainter inner(&image);
        inner.setRenderHint(QPainter::Antialiasing);
        paint(inner);
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = filter.apply(line[x]);
    }
    // Drawn at the origin, so the caller must have moved the painter to the cover's corner.
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
}

VeradFilteredGameArtPainter::VeradFilteredGameArtPainter(VeradGameArtKind kind, VeradGameColors colors,
                                                         GameArtFilter filter, bool dark, double devicePixelRatio)
    : kind_(kind), colors_(colors), filter_(filter), dark_(dark), ratio_(devicePixelRatio)
{
}

QString VeradFilteredGameArtPainter::identity(VeradGameArtKind kind)
{
    return QStringLiteral("art-filtered:") + veradGameArtKindName(kind);
}

// Leaves out size and pixel ratio, which paint hands to the cache as separate arguments.
QString VeradFilteredGameArtPainter::cacheKey() const
{
    return QStringLiteral("art|%1|%2|%3|%4|%5")
        .arg(veradGameArtKindName(kind_))
        .arg(quint32(colors_.fill))
        .arg(quint32(colors_.ink))
        .arg(boolText(dark_))
        .arg(filter_.hashCode());
}

bool VeradFilteredGameArtPainter::shouldRepaint(const VeradFilteredGameArtPainter& old) const
{
    return old.kind_ != kind_ || old.colors_ != colors_ || !(old.filter_ == filter_) || old.dark_ != dark_ ||
           old.ratio_ != ratio_;
}

void VeradFilteredGameArtPainter::paint(QPainter& painter, QSizeF size) const
{
    veradWithPaintCaches(painter, [&](VeradPaintCaches& caches) { paint(painter, size, caches.raster()); });
}

void VeradFilteredGameArtPainter::paint(QPainter& painter, QSizeF size, VeradRasterCache& cache) const
{
    // Holds this, and VeradGameArt::paintEvent calls paint on a temporary, so the layer must not
    // be kept beyond the call.
    const auto layer = [this, size](QPainter& canvas) {
        paintThroughGameArtFilter(canvas, size, filter_, [this, size](QPainter& inner) {
            VeradGameArtPainter(kind_, colors_, dark_).paint(inner, size);
        });
    };
    cache.paint(painter, layer, identity(kind_), cacheKey(), size, ratio_);
}

VeradGameArt::VeradGameArt(VeradGameArtKind kind, VeradGameColors colors, std::optional<double> height, VeradCornerRadii corners,
                           const GameArtFilter* filter, QWidget* parent)
    : QWidget(parent), kind_(kind), colors_(colors), height_(height), corners_(corners)
{
    // Copied, so the caller's filter need not outlive the constructor.
    if (filter != nullptr) filter_ = *filter;
    setObjectName(QStringLiteral("game-cover-art"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Decorative: the card or row that holds the cover names the game.
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    if (height) setFixedHeight(int(std::lround(*height)));
    setSizePolicy(QSizePolicy::Expanding, height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    dark_ = gameTokens(this).isDark();
    veradWatchScopes(this, [this] { themeChanged(); });
}

QSize VeradGameArt::sizeHint() const { return {160, height_ ? int(std::lround(*height_)) : 90}; }

void VeradGameArt::setLook(VeradGameArtKind kind, VeradGameColors colors, bool dark)
{
    const VeradGameArtPainter now(kind, colors, dark, ratio_);
    // Both painters get the same ratio_, so only a change of kind, colours or darkness can ask for
    // a repaint.
    const bool changed = now.shouldRepaint(VeradGameArtPainter(kind_, colors_, dark_, ratio_));
    kind_ = kind;
    colors_ = colors;
    dark_ = dark;
    if (changed) update();
}

void VeradGameArt::setArt(VeradGameArtKind kind, VeradGameColors colors)
{
    // Dropped first; with a tone still set, the next theme change would replace the given colours
    // with the tone's.
    tone_.reset();
    setLook(kind, colors, dark_);
}

void VeradGameArt::followTone(VeradGameTone tone)
{
    tone_ = tone;
    themeChanged();
}

void VeradGameArt::themeChanged()
{
    const VeradTokens& tokens = gameTokens(this);
    // With a tone the colours are looked up anew in the current tokens; without one the fixed
    // colours stay and only the darkness follows the theme.
    setLook(kind_, tone_ ? tokens.gameColors(*tone_) : colors_, tokens.isDark());
}

void VeradGameArt::changeEvent(QEvent* event)
{
    // The tokens are looked up from this widget, so a move to another parent can change them
    // without any theme change.
    if (event->type() == QEvent::ParentChange) themeChanged();
    QWidget::changeEvent(event);
}

void VeradGameArt::paintEvent(QPaintEvent*)
{
    ++paints_;
    QPainter p(this);
    // Taken from the actual painter before any cover painter or key is built, so a move to a
    // screen of another density is picked up at the next paint.
    ratio_ = std::max(1.0, veradPixelRatio(p));
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF size(this->size());
    const auto cover = [this, size](QPainter& canvas) {
        if (filter_)
            VeradFilteredGameArtPainter(kind_, colors_, *filter_, dark_, ratio_).paint(canvas, size);
        else
            VeradGameArtPainter(kind_, colors_, dark_, ratio_).paint(canvas, size);
    };
    if (corners_.largest() <= 0) return cover(p);
    // Antialiased at the device's pixels, unlike a widget mask's one bit a logical pixel. The cover cut by
    // its corners is kept as one picture: clipped anew, every frame paid the rounded clip over the whole cover.
    const VeradCornerRadii corners = corners_;
    // Refers to the local cover, so it must not be used after this paintEvent returns.
    const auto rounded = [&cover, corners, size](QPainter& canvas) {
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setClipPath(veradRoundedPath(QRectF(QPointF(), size), corners));
        cover(canvas);
    };
    const QString look = filter_ ? VeradFilteredGameArtPainter(kind_, colors_, *filter_, dark_, ratio_).cacheKey()
                                 : VeradGameArtPainter(kind_, colors_, dark_, ratio_).cacheKey();
    // The radii extend the look's own key, so the same cover cut at 8 and at 12 gives two
    // pictures, both apart from the uncut one.
    const QString key = QStringLiteral("%1|corners|%2,%3,%4,%5")
                            .arg(look, VeradRasterCache::keyNumber(corners.topLeft), VeradRasterCache::keyNumber(corners.topRight),
                                 VeradRasterCache::keyNumber(corners.bottomLeft), VeradRasterCache::keyNumber(corners.bottomRight));
    veradPaintCached(p, rounded, QStringLiteral("art-rounded:") + veradGameArtKindName(kind_), key, size, ratio_);
}

QWidget* veradGameArtFor(const GameCoverArts* covers, QWidget* context, const Json& game, const GameArtFilter* filter, std::optional<double> height,
                         VeradCornerRadii corners, QWidget* parent)
{
    const VeradTokens& tokens = gameTokens(context);
    const VeradGameTone tone = veradGameToneOf(game);
    const VeradGameColors colors = tokens.gameColors(tone);
    // A game's own cover is used only if its entry is set and really returns a widget; a null
    // result falls through to the shared drawing below.
    if (const GameCoverArt* own = covers != nullptr ? covers->find(textOf(game, "id")) : nullptr; own != nullptr && *own) {
        GameCoverArtInputs inputs;
        inputs.colors = colors;
        inputs.dark = tokens.isDark();
        if (filter != nullptr) inputs.filter = *filter;
        inputs.height = height;
        inputs.corners = corners;
        if (QWidget* view = (*own)(inputs, parent)) return view;
    }
    auto* art = new VeradGameArt(veradGameArtOf(game), colors, height, corners, filter, parent);
    // The colours passed above came from the context's tokens and would stay fixed; following the
    // tone resolves them from the widget itself and again on each theme change.
    art->followTone(tone);
    return art;
}

} // namespace kavo
