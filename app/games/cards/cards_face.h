// One playing card of the 54-card deck painted into any rectangle: the numbered faces, the court figures,
// both jokers and the back, with an optional drop shadow; the suit outlines and colours; and the art that
// card views share (the laid-out corner labels and the recorded faces).
#pragma once

#include "games/shell/recorded_picture_cache.h"

#include <QColor>
#include <QImage>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

class QPainter;

namespace kavo::cards {

// A card is as high as its width divided by this.
inline constexpr double kDdzCardAspect = 0.7;
inline constexpr int kDdzSmallJokerId = 52;
inline constexpr int kDdzBigJokerId = 53;

// 3..10, 11 jack, 12 queen, 13 king, 14 ace, 15 two for ids 0..51; 16 and 17 for the jokers.
[[nodiscard]] int ddzFaceRank(int id);
// Red for hearts, diamonds and the big joker, dark for spades, clubs and the small joker.
[[nodiscard]] QRgb ddzSuitColor(int id);
// The closed outline of a suit (0 spade, 1 club, 2 heart, 3 diamond; any other value the club) fitted
// into the rectangle, to be filled with the non-zero rule.
[[nodiscard]] QPainterPath ddzSuitPath(int suit, const QRectF& rect);
// The card's outline: a rounded rectangle of radius 0.09 × its width.
[[nodiscard]] QPainterPath ddzCardOutline(const QRectF& rect);
// "Queen of hearts", "Ten of clubs", "Big joker": how a card is read out.
[[nodiscard]] QString ddzCardName(int id);

// One corner or joker letter as laid out once: its font, colour, spacing and measured box.
struct DdzCardLabel {
    QString text;
    QFont font;
    QColor color;
    QSizeF size;
    double ascent = 0;
};

// What the card views of one table share: the label texts laid out once per text, size, colour, spacing
// and family (emptied whole when a miss finds more than 400), and the recorded faces.
class DdzCardArt final {
public:
    static constexpr int kLabelLimit = 400;

    DdzCardArt() : faces_(512) {}
    DdzCardArt(const DdzCardArt&) = delete;
    DdzCardArt& operator=(const DdzCardArt&) = delete;

    const DdzCardLabel& label(const QString& text, QRgb color, const QString& family, double size, double spacing = 0);
    [[nodiscard]] int labelCount() const { return int(labels_.size()); }
    // The face of the card at that size, recorded once per id, size class and family.
    const QPicture& face(int id, QSizeF size, const QString& family, bool faceUp, bool shadow);
    [[nodiscard]] int faceCount() const { return faces_.size(); }
    // The recorded face rasterised once per pixel ratio, with a margin of bleed pixels around the card for
    // its shadow; the least recently drawn images go past the budget.
    const QImage& image(int id, QSizeF size, const QString& family, bool faceUp, bool shadow, double ratio, double bleed);
    // Any art over a card kept the same way under its own key (its look and size): painted into the card's
    // box at the origin, bleed pixels around it in view, then drawn into the rectangle like the faces.
    using ArtPainter = std::function<void(QPainter&, const QRectF&)>;
    void paintKept(QPainter& painter, const QRectF& rect, const QString& key, double bleed, const ArtPainter& paint);
    // The image of the art under the key at the ratio, painted when missing.
    const QImage& kept(const QString& key, QSizeF size, double ratio, double bleed, const ArtPainter& paint);
    [[nodiscard]] std::int64_t imageBytes() const { return imageBytes_; }

    static constexpr std::int64_t kImageBudget = 32LL * 1024 * 1024;

private:
    struct KeyHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };
    struct Raster {
        QString key;
        QImage image;
    };
    std::unordered_map<QString, DdzCardLabel, KeyHash> labels_;
    RecordedPictureCache faces_;
    std::list<Raster> rasters_; // most recently drawn first
    std::unordered_map<QString, std::list<Raster>::iterator, KeyHash> rasterIndex_;
    std::int64_t imageBytes_ = 0;
};

struct DdzCardLook {
    bool faceUp = true;
    bool shadow = true;
};

// Paints card id into the rectangle. An empty family is the default one. With art the face is replayed
// from its recorded picture (and its labels come from the art's cache); without it, it is drawn afresh.
void paintDdzCard(QPainter& painter, const QRectF& rect, int id, const QString& fontFamily, DdzCardLook look = {},
                  DdzCardArt* art = nullptr);

// The painter behind one card view: the card with an optional tint laid over it and a ring 1.2 px inside
// its edge.
struct DdzCardPainter {
    int id = 0;
    bool faceUp = true;
    bool shadow = true;
    std::optional<QRgb> tint;
    std::optional<QRgb> ring;
    QString fontFamily;

    static constexpr double kRingInset = 1.2;
    static constexpr double kRingWidth = 2.4;

    void paint(QPainter& painter, QSizeF size, DdzCardArt* art = nullptr) const;
    [[nodiscard]] bool shouldRepaint(const DdzCardPainter& old) const { return !(*this == old); }
    friend bool operator==(const DdzCardPainter&, const DdzCardPainter&) = default;
};

} // namespace kavo::cards
