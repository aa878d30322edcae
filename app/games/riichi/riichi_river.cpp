#include "games/riichi/riichi_river.h"

#include "games/riichi/riichi_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>

#include <cmath>

namespace kavo::riichi {
namespace {

void paintPlaced(QWidget& widget, RiichiTilePainter& painter, const std::vector<RiichiPlacedTile>& placed)
{
    QPainter p(&widget);
    const bool dark = gameTokens(&widget).isDark();
    const RiichiTileFont font = RiichiTileFont::of(&widget);
    for (const RiichiPlacedTile& tile : placed) {
        p.save();
        p.translate(tile.at);
        painter.paintLook(p, tile.look, dark, font);
        p.restore();
    }
}

QSize ceilOf(QSizeF size) { return {int(std::ceil(size.width())), int(std::ceil(size.height()))}; }

} // namespace

QSizeF RiichiRiver::boxSize(double w) { return {12.5 * w, 3 * (w / 0.76) + 0.17 * w + 2}; }

std::vector<RiichiPlacedTile> RiichiRiver::place(const std::vector<RiichiRiverTile>& tiles, double w, bool callable)
{
    const double c = w / 0.76;
    std::vector<RiichiPlacedTile> placed;
    double x = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // Rows of six; the third takes every remaining tile.
        const int row = int(std::min<std::size_t>(i / 6, 2));
        if (i == 6 || i == 12) x = 0;
        const RiichiRiverTile& tile = tiles[i];
        RiichiTileLook look;
        look.tile = QString::fromStdString(tile.tile);
        look.width = w;
        look.sideways = tile.sideways;
        look.dim = tile.called;
        look.shadow = true;
        if (callable && i + 1 == tiles.size()) look.glow = QColor::fromRgba(kRiichiGold);
        const double y = row * c + (tile.sideways ? c - w : 0);
        placed.push_back({QPointF(x, y), look});
        x += (tile.sideways ? c : w) + 0.02 * w;
    }
    return placed;
}

RiichiRiver::RiichiRiver(std::vector<RiichiRiverTile> tiles, double tileWidth, bool callable, QWidget* parent,
                         RiichiTilePainter* painter)
    : QWidget(parent), placed_(place(tiles, tileWidth, callable)), painter_(painter)
{
    if (painter_ == nullptr) {
        own_ = std::make_unique<RiichiTilePainter>();
        painter_ = own_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ceilOf(boxSize(tileWidth)));
    QStringList names;
    for (const RiichiRiverTile& tile : tiles) names << riichiTileName(this, QString::fromStdString(tile.tile));
    setAccessibleDescription(names.join(QStringLiteral(", ")));
}

void RiichiRiver::paintEvent(QPaintEvent*) { paintPlaced(*this, *painter_, placed_); }

std::vector<RiichiPlacedTile> riichiMeldPlaces(const RiichiMeld& meld, double w)
{
    const bool kakan = meld.type == "kakan";
    const bool ankan = meld.type == "ankan";
    std::vector<std::string> line = meld.tiles;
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
        look.faceUp = !(ankan && (i == 0 || i + 1 == line.size()));
        look.shadow = true;
        const QSizeF box = riichiTileSize(w, look.sideways);
        const QPointF at(x, height - box.height());
        placed.push_back({at, look});
        if (kakan && look.sideways) {
            RiichiTileLook top = look;
            top.tile = QString::fromStdString(meld.tiles.back());
            top.faceUp = true;
            added = RiichiPlacedTile{QPointF(x, at.y() - 1.02 * w), top};
        }
        x += box.width() + 0.02 * w;
    }
    if (added) placed.push_back(*added);
    return placed;
}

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

RiichiMeldView::RiichiMeldView(RiichiMeld meld, double tileWidth, QWidget* parent, RiichiTilePainter* painter)
    : QWidget(parent), placed_(riichiMeldPlaces(meld, tileWidth)), painter_(painter)
{
    if (painter_ == nullptr) {
        own_ = std::make_unique<RiichiTilePainter>();
        painter_ = own_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(ceilOf(riichiMeldSize(meld, tileWidth)));
}

void RiichiMeldView::paintEvent(QPaintEvent*) { paintPlaced(*this, *painter_, placed_); }

std::vector<RiichiPlacedTile> RiichiOpponentHand::place(int hiddenCount, const std::vector<RiichiMeld>& openMelds,
                                                        double w, const std::optional<std::vector<std::string>>& revealed)
{
    double height = riichiTileSize(w).height();
    for (const RiichiMeld& meld : openMelds) height = std::max(height, riichiMeldSize(meld, w).height());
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
    x += 0.02 * w;
    if (openMelds.empty()) return placed;
    x += 0.5 * w;
    // The calls in a row, 0.2 w apart, standing on the same bottom edge.
    for (const RiichiMeld& meld : openMelds) {
        const QSizeF size = riichiMeldSize(meld, w);
        for (RiichiPlacedTile tile : riichiMeldPlaces(meld, w)) {
            tile.at += QPointF(x, height - size.height());
            placed.push_back(tile);
        }
        x += size.width() + 0.2 * w;
    }
    return placed;
}

RiichiOpponentHand::RiichiOpponentHand(int hiddenCount, std::vector<RiichiMeld> openMelds, double tileWidth,
                                       std::optional<std::vector<std::string>> revealed, QWidget* parent,
                                       RiichiTilePainter* painter)
    : QWidget(parent), placed_(place(hiddenCount, openMelds, tileWidth, revealed)), painter_(painter)
{
    if (painter_ == nullptr) {
        own_ = std::make_unique<RiichiTilePainter>();
        painter_ = own_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    QRectF bounds;
    for (const RiichiPlacedTile& tile : placed_)
        bounds = bounds.united(QRectF(tile.at, riichiTileSize(tile.look.width, tile.look.sideways)));
    setFixedSize(ceilOf(QSizeF(bounds.right(), bounds.bottom())));
}

void RiichiOpponentHand::paintEvent(QPaintEvent*) { paintPlaced(*this, *painter_, placed_); }

} // namespace kavo::riichi
