// Every guandan card on screen: the doudizhu face of id mod 54 with guandan's own marks on top (a pale gold
// badge on level cards, a rich gold look on the two wild hearts), the painter behind one card view with its
// tint and ring, one card and a block of overlapping cards wrapped into lines.
#pragma once

#include "games/cards/cards_face.h"
#include "games/cards/cards_hand.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::guandan {

// The badge over the top-left corner index, in a card's rectangle.
[[nodiscard]] QRectF gdBadgeRect(const QRectF& rect);
// A four-pointed star with thin concave points.
[[nodiscard]] QPainterPath gdSparklePath(QPointF centre, double radius);
void paintGdSparkle(QPainter& painter, QPointF centre, QRgb color, double radius);
// The marks over a face-up face; nothing when both flags are false.
void paintGdMarks(QPainter& painter, const QRectF& rect, bool isLevel, bool isWild);
// The card of id mod 54, with the marks on a face-up card other than a joker when a level is given.
void paintGdCard(QPainter& painter, const QRectF& rect, int card, bool faceUp, const QString& fontFamily,
                 std::optional<int> level, bool shadow, cards::DdzCardArt* art = nullptr);
// A soft glow around a card: layered fills spreading over the blur radius.
void paintGdGlow(QPainter& painter, const QRectF& rect, double radius, QRgb color, double blur, double spread);
// "Five of hearts, wild": the card read out, with "level card" or "wild" when marked.
[[nodiscard]] QString gdCardName(int card, std::optional<int> level);

struct GdCardPainter {
    int card = 0;
    std::optional<int> level;
    bool faceUp = true;
    bool shadow = true;
    std::optional<QRgb> tint;
    std::optional<QRgb> ring;
    QString fontFamily;

    void paint(QPainter& painter, QSizeF size, cards::DdzCardArt* art = nullptr) const;
    // Repaints unless all seven inputs are equal.
    [[nodiscard]] bool shouldRepaint(const GdCardPainter& old) const { return !(*this == old); }
    friend bool operator==(const GdCardPainter&, const GdCardPainter&) = default;
};

// One card in a box of width × width / 0.7, repainted only when one of its inputs changes.
class GdCard final : public QWidget {
public:
    GdCard(GdCardPainter painter, double width, QWidget* parent = nullptr, cards::DdzCardArt* art = nullptr);

    void setPainter(const GdCardPainter& painter);
    [[nodiscard]] const GdCardPainter& cardPainter() const { return painter_; }
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GdCardPainter painter_;
    double width_;
    cards::DdzCardArt* art_;
    std::unique_ptr<cards::DdzCardArt> ownArt_;
};

// Lines of perRow overlapping cards (the step a share of the card width), shorter lines aligned; each line
// 0.42 card heights below the last; cards may overhang the box.
class GdCardRow final : public QWidget {
public:
    GdCardRow(std::vector<int> cards, double cardWidth, std::optional<int> level, double overlap, int perRow,
              cards::DdzRowAlign alignment, QWidget* parent = nullptr, cards::DdzCardArt* art = nullptr);

    [[nodiscard]] static QSizeF sizeOf(std::size_t count, double cardWidth, double overlap, int perRow);
    [[nodiscard]] static std::vector<QPointF> placesOf(std::size_t count, double cardWidth, double overlap, int perRow,
                                                       cards::DdzRowAlign alignment);
    [[nodiscard]] QSize sizeHint() const override;
    void paintRow(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> cards_;
    double cardWidth_;
    std::optional<int> level_;
    double overlap_;
    int perRow_;
    cards::DdzRowAlign alignment_;
    cards::DdzCardArt* art_;
    std::unique_ptr<cards::DdzCardArt> ownArt_;
};

} // namespace kavo::guandan
