// What a puzzle in play looks like: the table (floor, board, ghost, board and loose pieces in batched
// sheet draws, held marks, snap flashes, the solved picture), the dragged group with confetti, tray
// pieces, the preview picture, the clock text, the tool button and the progress bar.
#pragma once

#include "games/jigsaw/jigsaw_backdrop.h"
#include "games/jigsaw/jigsaw_table_model.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "verad/verad_glyphs.h"

#include <QAbstractButton>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::jigsaw {

class JigsawPlayfield;

// m:ss below an hour, h:mm:ss from an hour, at most 99:59:59.
[[nodiscard]] QString jigsawClock(std::int64_t ms);

[[nodiscard]] double jigsawEaseOutCubic(double t);
[[nodiscard]] double jigsawEaseInOutCubic(double t);
[[nodiscard]] double jigsawEaseOutBack(double t);
[[nodiscard]] double jigsawEaseOut(double t);

// The size a piece is drawn at: an appearing piece springs from 70 %.
[[nodiscard]] double jigsawAppearScale(double t);

struct JigsawConfettiBit final {
    QPointF at;
    double angle = 0;
    QRgb colour = 0;
    friend bool operator==(const JigsawConfettiBit&, const JigsawConfettiBit&) = default;
};
// The 90 particles at progress x on a canvas of the size; the same particles on every call.
[[nodiscard]] std::vector<JigsawConfettiBit> jigsawConfetti(double x, QSizeF canvas);

// The still layers under the pieces, painted straight.
void paintJigsawBackdrop(QPainter& painter, const JigsawPlayfield& field, bool dark, QSizeF canvas);
// What the still layers depend on, as the painter draws them.
[[nodiscard]] JigsawBackdropKey jigsawBackdropKey(const QPainter& painter, const JigsawPlayfield& field, bool dark, QSizeF canvas);
// The table: its still layers from the backdrop's kept image, then the pieces and their marks.
void paintJigsawTable(QPainter& painter, const JigsawPlayfield& field, bool dark, QSizeF canvas, JigsawBackdrop& backdrop);
void paintJigsawOverlay(QPainter& painter, const JigsawPlayfield& field, QSizeF canvas);
// The piece centred on the canvas, turned about its centre.
void paintJigsawTrayPiece(QPainter& painter, const JigsawSprites& sprites, int piece, int rot, QSizeF canvas);
void paintJigsawPicture(QPainter& painter, const JigsawSprites& sprites, QSizeF canvas);

// A 30 x 30 disc of the holder's colour with a soft shadow: the holder's avatar inside a 2 px ring, or the
// first letter of the name ("?" without one) in white. It lets every pointer through.
class JigsawHolderBadge final : public QWidget {
public:
    // Room around the disc for its shadow.
    static constexpr int kMargin = 8;
    explicit JigsawHolderBadge(QWidget* parent = nullptr);
    void setHolder(const JigsawHolder& holder);
    [[nodiscard]] const JigsawHolder& holder() const { return holder_; }
    // The first grapheme of the name, or "?".
    [[nodiscard]] static QString initialOf(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JigsawHolder holder_;
};

// A 38 x 34 toggle with a glyph, highlighted while active.
class JigsawToolButton final : public QAbstractButton {
public:
    JigsawToolButton(VeradGlyph glyph, const QString& label, QWidget* parent = nullptr);
    void setActive(bool active);
    [[nodiscard]] bool active() const { return isChecked(); }
    // 0 idle to 1 active, changing over 100 ms.
    [[nodiscard]] double shownActive() const;
    [[nodiscard]] QSize sizeHint() const override { return {40, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradGlyph glyph_;
    VeradAnimation* fill_ = nullptr;
};

// placed/total, a bar, and the clock.
class JigsawProgressBar final : public QWidget {
public:
    explicit JigsawProgressBar(QWidget* parent = nullptr);
    void setValues(int placed, int total, std::int64_t elapsedMs, std::optional<QRgb> colour = std::nullopt);
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString clockText() const { return jigsawClock(elapsed_); }
    [[nodiscard]] double value() const { return total_ > 0 ? double(placed_) / total_ : 0.0; }
    // The bar as drawn: each new value is reached linearly over 180 ms, the first one at once.
    [[nodiscard]] double shownValue() const;
    [[nodiscard]] QSize sizeHint() const override { return {320, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int placed_ = 0;
    int total_ = 0;
    std::int64_t elapsed_ = 0;
    std::optional<QRgb> colour_;
    VeradAnimation* bar_ = nullptr;
    bool valued_ = false;
};

} // namespace kavo::jigsaw
