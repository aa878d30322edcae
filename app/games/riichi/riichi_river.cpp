/*
 * Lays out mahjong tiles for rivers, calls and another seat's hand in an unturned, unscaled box,
 * then paints them. A static place function and its matching size function are run first, their
 * results go to the RiichiPlacedView constructor, and only then may a derived constructor call
 * enter on the stored placements. Turning and scaling touch no placement: setFrame changes the
 * widget's size and a transform applied at paint time. Painting takes two paths, resting tiles
 * through a kept image and the entering run drawn live on top until its entrance is over.
 */
#include "games/riichi/riichi_river.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace kavo::riichi {
namespace {

// The 1e-9 absorbs rounding noise, so 48.0000000001 gives 48 and not 49, while 48.2 still gives
// 49.
QSize ceilOf(QSizeF size) { return {int(std::ceil(size.width() - 1e-9)), int(std::ceil(size.height() - 1e-9))}; }

// The frame that turns a box of the natural size clockwise by quarter turns into the view's box.
QTransform turnedFrame(QSizeF natural, int turns, double scale)
{
    // QTransform puts later calls nearer the point, so a point is rotated first, then moved back
    // into the positive quadrant, then scaled. For a 100 x 40 box and one turn, (0, 40) rotates to
    // (-40, 0) and the translation by 40 brings it to (0, 0).
    QTransform frame;
    frame.scale(scale, scale);
    switch (turns) {
    case 1: frame.translate(natural.height(), 0); break;
    case 2: frame.translate(natural.width(), natural.height()); break;
    case 3: frame.translate(0, natural.width()); break;
    default: break;
    }
    frame.rotate(90.0 * turns);
    return frame;
}

} // namespace

// Tools from the kit are borrowed as plain pointers and must outlive the view; those made here or
// in enter belong to it.
RiichiPlacedView::RiichiPlacedView(std::vector<RiichiPlacedTile> placed, QSizeF natural, QWidget* parent,
                                   RiichiTableKit kit)
    : QWidget(parent), placed_(std::move(placed)), natural_(natural), painter_(kit.tiles), entrances_(kit.entrances)
{
    // Must come before the raster is made, which takes its clock from this painter.
    if (painter_ == nullptr) {
        own_ = std::make_unique<RiichiTilePainter>();
        painter_ = own_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    rest_ = std::make_unique<BoardRaster>(painter_->clock());
    connect(rest_.get(), &BoardRaster::changed, this, qOverload<>(&QWidget::update));
    setFrame(0, 1);
}

void RiichiPlacedView::setFrame(int quarterTurns, double scale)
{
    // The double modulo brings negative turns into 0..3: -1 becomes 3, and 5 becomes 1.
    turns_ = ((quarterTurns % 4) + 4) % 4;
    // Zero, negative and NaN scales fall back to 1, so the transform can be inverted and the box
    // keeps its extent.
    scale_ = scale > 0 ? scale : 1;
    // An odd number of turns swaps width and height, matching the translations in turnedFrame.
    const QSizeF turned = turns_ % 2 == 1 ? natural_.transposed() : natural_;
    setFixedSize(ceilOf(turned * scale_));
    update();
}

QTransform RiichiPlacedView::frame() const { return turnedFrame(natural_, turns_, scale_); }

void RiichiPlacedView::enter(RiichiEntranceKind kind, const QString& key, std::size_t from, std::size_t to)
{
    // An empty or overlong range is ignored, which lets paintEvent index placed_ by enterFrom_ and
    // enterTo_ without checking again.
    if (from >= to || to > placed_.size()) return;
    // Without a shared record the view keeps its own, so the key is then known to this view alone.
    if (entrances_ == nullptr) {
        ownEntrances_ = std::make_unique<RiichiEntrances>();
        entrances_ = ownEntrances_.get();
    }
    entrance_ = std::make_unique<RiichiEntrance>(this, kind, entrances_->claim(key));
    enterFrom_ = from;
    enterTo_ = to;
}

// Tiles are painted in list order, so a later one covers an earlier one where they overlap. Saving
// and restoring around each tile keeps the translations from adding up.
void RiichiPlacedView::paintTiles(QPainter& painter, std::size_t skipFrom, std::size_t skipTo, bool dark,
                                  const RiichiTileFont& font)
{
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        if (i >= skipFrom && i < skipTo) continue;
        painter.save();
        painter.translate(placed_[i].at);
        painter_->paintLook(painter, placed_[i].look, dark, font);
        painter.restore();
    }
}

void RiichiPlacedView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = gameTokens(this).isDark();
    const RiichiTileFont font = RiichiTileFont::of(this);
    // Once the value reaches 1 the entering tiles count as resting and move into the kept image.
    const bool moving = entrance_ && entrance_->value() < 1;
    // With nothing moving, both ends equal the tile count, an empty range that leaves no tile out.
    const std::size_t skipFrom = moving ? enterFrom_ : placed_.size();
    const std::size_t skipTo = moving ? enterTo_ : placed_.size();
    // When recording into a QPicture the tiles are drawn straight into it, bypassing the kept
    // image.
    if (p.device() != nullptr && p.device()->devType() == QInternal::Picture) {
        p.setWorldTransform(frame(), true);
        paintTiles(p, skipFrom, skipTo, dark, font);
    } else {
        // The tiles at rest are drawn once into an image per theme, font, density and frame.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(int(dark)).arg(font.key()).arg(turns_).arg(scale_).arg(int(moving));
        rest_->paint(p, [&](QPainter& image) {
            image.setWorldTransform(frame(), true);
            paintTiles(image, skipFrom, skipTo, dark, font);
        }, key, QStringLiteral("tiles"), QSizeF(size()), veradPixelRatio(p));
        // The image is given the view's turned size and applies the frame inside, so the view's
        // own painter gets the frame only now, for the entering tiles.
        p.setWorldTransform(frame(), true);
    }
    if (!entrance_ || !moving) return;
    // All entering tiles share one united rectangle, so that a call of several tiles is animated
    // as a group and not tile by tile.
    QRectF entering;
    for (std::size_t i = enterFrom_; i < enterTo_; ++i)
        entering = entering.united(QRectF(placed_[i].at, riichiTileSize(placed_[i].look.width, placed_[i].look.sideways)));
    for (std::size_t i = enterFrom_; i < enterTo_; ++i) {
        p.save();
        entrance_->apply(p, entering);
        p.translate(placed_[i].at);
        // Scaled anew on every frame: drawn, not kept.
        painter_->paintLookDirect(p, placed_[i].look, dark, font);
        p.restore();
    }
}

// For w = 76 a face is 100 long, so the box is 950 x 314.92. Twelve upright tiles at 1.02 w each
// take 12.24 w, which the third row can hold.
QSizeF RiichiRiver::boxSize(double w) { return {12.5 * w, 3 * (w / 0.76) + 0.17 * w + 2}; }

std::vector<RiichiPlacedTile> RiichiRiver::place(const std::vector<RiichiRiverTile>& tiles, double w, bool callable)
{
    // The long side of a tile's face: 100 for a width of 76.
    const double c = w / 0.76;
    std::vector<RiichiPlacedTile> placed;
    double x = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Rows of six; the third takes every remaining tile.
        const int row = int(std::min<std::size_t>(i / 6, 2));
        // The column restarts only at these two indices. Tile 18 would begin a fourth row, but its
        // row is capped at 2 and x runs on after tile 17.
        if (i == 6 || i == 12) x = 0;
        const RiichiRiverTile& tile = tiles[i];
        RiichiTileLook look;
        look.tile = QString::fromStdString(tile.tile);
        look.width = w;
        look.sideways = tile.sideways;
        // A claimed tile keeps its place in the river, so the tiles after it don't move.
        look.dim = tile.called;
        look.shadow = true;
        if (callable && i + 1 == tiles.size()) look.glow = QColor::fromRgba(kRiichiGold);
        // A sideways face is only w deep, so it starts c - w lower to share the row's bottom edge:
        // 24 lower for w = 76.
        const double y = row * c + (tile.sideways ? c - w : 0);
        placed.push_back({QPointF(x, y), look});
        x += (tile.sideways ? c : w) + 0.02 * w;
    }
    return placed;
}

// The list is lent to place rather than moved, since the body still counts and names the tiles.
RiichiRiver::RiichiRiver(std::vector<RiichiRiverTile> tiles, double tileWidth, bool callable, const QString& keyPrefix,
                         QWidget* parent, RiichiTableKit kit)
    : RiichiPlacedView(place(tiles, tileWidth, callable), boxSize(tileWidth), parent, kit)
{
    // The guard also keeps size() - 1 from wrapping on an empty river. The count in the key makes
    // the next discard a new entrance, while rebuilding the same river with the same kit repeats
    // the old key.
    if (!tiles.empty())
        enter(RiichiEntranceKind::drop, QStringLiteral("drop") + keyPrefix + QString::number(tiles.size()), tiles.size() - 1,
              tiles.size());
    QStringList names;
    for (const RiichiRiverTile& tile : tiles) names << riichiTileName(this, QString::fromStdString(tile.tile));
    setAccessibleDescription(names.join(QStringLiteral(", ")));
}

std::vector<RiichiPlacedTile> riichiMeldPlaces(const RiichiMeld& meld, double w)
{
    const bool kakan = meld.type == "kakan";
    const bool ankan = meld.type == "ankan";
    std::vector<std::string> line = meld.tiles;
    // The last tile of a kakan is the added one; it leaves the line here and returns below,
    // stacked on the sideways tile.
    if (kakan && !line.empty()) line.pop_back();
    const double height = riichiMeldSize(meld, w).height();
    std::vector<RiichiPlacedTile> placed;
    double x = 0;
    std::optional<RiichiPlacedTile> added;
    for (std::size_t i = 0; i < line.size(); ++i) {
        RiichiTileLook look;
        look.tile = QString::fromStdString(line[i]);
        look.width = w;
        look.sideways = meld.called && *meld.called == std::int64_t(i);
        // A closed kan shows its ends as backs: of four tiles, 0 and 3 lie face down and 1 and 2
        // face up.
        look.faceUp = !(ankan && (i == 0 || i + 1 == line.size()));
        look.shadow = true;
        const QSizeF box = riichiTileSize(w, look.sideways);
        const QPointF at(x, height - box.height());
        placed.push_back({at, look});
        if (kakan && look.sideways) {
            RiichiTileLook top = look;
            top.tile = QString::fromStdString(meld.tiles.back());
            top.faceUp = true;
            // Raised by one sideways face plus the 0.02 w gap, the same 1.02 w that riichiMeldSize
            // adds to the height.
            added = RiichiPlacedTile{QPointF(x, at.y() - 1.02 * w), top};
        }
        x += box.width() + 0.02 * w;
    }
    // Placed last so that it is painted over the line.
    if (added) placed.push_back(*added);
    return placed;
}

// Must agree with riichiMeldPlaces, which takes its height from here. The width keeps the 0.02 w
// gap after the last tile too, and a call without tiles is 0 wide but still one tile high.
QSizeF riichiMeldSize(const RiichiMeld& meld, double w)
{
    std::size_t count = meld.tiles.size();
    if (meld.type == "kakan" && count > 0) --count;
    double width = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool sideways = meld.called && *meld.called == std::int64_t(i);
        width += riichiTileSize(w, sideways).width() + 0.02 * w;
    }
    double height = riichiTileSize(w).height();
    if (meld.type == "kakan") height = std::max(height, 1.17 * w + 1.02 * w);
    return {width, height};
}

// A call shown alone never calls enter, so it appears at rest.
RiichiMeldView::RiichiMeldView(RiichiMeld meld, double tileWidth, QWidget* parent, RiichiTableKit kit)
    : RiichiPlacedView(riichiMeldPlaces(meld, tileWidth), riichiMeldSize(meld, tileWidth), parent, kit)
{
}

QSizeF RiichiMeldRow::sizeOf(const std::vector<RiichiMeld>& melds, double w, double gap)
{
    QSizeF size(0, 0);
    for (std::size_t i = 0; i < melds.size(); ++i) {
        const QSizeF one = riichiMeldSize(melds[i], w);
        // The gap goes between calls only: three calls 70 wide with a gap of 10 give 230. No calls
        // give an empty size.
        size.rwidth() += one.width() + (i > 0 ? gap : 0);
        size.rheight() = std::max(size.height(), one.height());
    }
    return size;
}

std::vector<RiichiPlacedTile> RiichiMeldRow::place(const std::vector<RiichiMeld>& melds, double w, double gap)
{
    const double height = sizeOf(melds, w, gap).height();
    std::vector<RiichiPlacedTile> placed;
    double x = 0;
    for (const RiichiMeld& meld : melds) {
        const QSizeF size = riichiMeldSize(meld, w);
        for (RiichiPlacedTile tile : riichiMeldPlaces(meld, w)) {
            // Lower calls are moved down to the common bottom edge, which matters beside a kakan
            // with its stacked tile.
            tile.at += QPointF(x, height - size.height());
            placed.push_back(tile);
        }
        x += size.width() + gap;
    }
    return placed;
}

QString RiichiMeldRow::keyOf(const std::vector<RiichiMeld>& melds, const QString& keyPrefix)
{
    if (melds.empty()) return {};
    const RiichiMeld& last = melds.back();
    // A second call of type pon with prefix "a" and three p5 gives "melda1ponp5p5p5". When the
    // last call grows from a pon to a kakan, its type and tiles change the key although the index
    // stays.
    QString key = QStringLiteral("meld") + keyPrefix + QString::number(melds.size() - 1) + QString::fromStdString(last.type);
    for (const std::string& tile : last.tiles) key += QString::fromStdString(tile);
    return key;
}

RiichiMeldRow::RiichiMeldRow(std::vector<RiichiMeld> melds, double tileWidth, double gap, const QString& keyPrefix,
                             QWidget* parent, RiichiTableKit kit)
    : RiichiPlacedView(place(melds, tileWidth, gap), sizeOf(melds, tileWidth, gap), parent, kit)
{
    if (melds.empty()) return;
    // Placements are appended call by call, so the last call's tiles are the tail of the list, and
    // their count marks where it starts.
    const std::size_t lastCount = riichiMeldPlaces(melds.back(), tileWidth).size();
    enter(RiichiEntranceKind::pop, keyOf(melds, keyPrefix), placed().size() - lastCount, placed().size());
}

QSizeF RiichiOpponentHand::sizeOf(int hiddenCount, const std::vector<RiichiMeld>& openMelds, double w,
                                  const std::optional<std::vector<std::string>>& revealed)
{
    // Revealed tiles override the hidden count, and a negative count is taken as 0. Thirteen
    // hidden tiles of width 50 without calls give 13 * 50 + 1 = 651.
    const int count = revealed ? int(revealed->size()) : std::max(0, hiddenCount);
    QSizeF size(count * w + 0.02 * w, riichiTileSize(w).height());
    if (openMelds.empty()) return size;
    const QSizeF row = RiichiMeldRow::sizeOf(openMelds, w, 0.2 * w);
    return {size.width() + 0.5 * w + row.width(), std::max(size.height(), row.height())};
}

std::vector<RiichiPlacedTile> RiichiOpponentHand::place(int hiddenCount, const std::vector<RiichiMeld>& openMelds,
                                                        double w, const std::optional<std::vector<std::string>>& revealed)
{
    const double height = sizeOf(hiddenCount, openMelds, w, revealed).height();
    std::vector<RiichiPlacedTile> placed;
    double x = 0;
    const int count = revealed ? int(revealed->size()) : std::max(0, hiddenCount);
    for (int i = 0; i < count; ++i) {
        RiichiTileLook look;
        if (revealed) look.tile = QString::fromStdString((*revealed)[std::size_t(i)]);
        look.faceUp = revealed.has_value();
        look.width = w;
        look.shadow = false;
        placed.push_back({QPointF(x, height - riichiTileSize(w).height()), look});
        x += w;
    }
    if (openMelds.empty()) return placed;
    // The same distances as in sizeOf; change one without the other and the calls no longer end at
    // the box's edge.
    x += 0.02 * w + 0.5 * w;
    const double rowHeight = RiichiMeldRow::sizeOf(openMelds, w, 0.2 * w).height();
    for (RiichiPlacedTile tile : RiichiMeldRow::place(openMelds, w, 0.2 * w)) {
        tile.at += QPointF(x, height - rowHeight);
        placed.push_back(tile);
    }
    return placed;
}

RiichiOpponentHand::RiichiOpponentHand(int hiddenCount, std::vector<RiichiMeld> openMelds, double tileWidth,
                                       std::optional<std::vector<std::string>> revealed, const QString& keyPrefix,
                                       QWidget* parent, RiichiTableKit kit)
    : RiichiPlacedView(place(hiddenCount, openMelds, tileWidth, revealed),
                       sizeOf(hiddenCount, openMelds, tileWidth, revealed), parent, kit)
{
    if (openMelds.empty()) return;
    // Calls follow the concealed tiles in the list, so the tail is the newest call and the hand
    // itself stays at rest.
    const std::size_t lastCount = riichiMeldPlaces(openMelds.back(), tileWidth).size();
    enter(RiichiEntranceKind::pop, RiichiMeldRow::keyOf(openMelds, keyPrefix), placed().size() - lastCount,
          placed().size());
}

} // namespace kavo::riichi
