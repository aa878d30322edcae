// The board of the classic puzzle: the picture cut into nine pieces that slide to their cells by piece
// (160 ms, at once while motion is reduced), or the whole picture as a reference. The picture is the
// program's "assets/games/kavo_together.jpg", loaded once per board and released with it.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class VeradAnimation;

// Cells holding their own piece.
[[nodiscard]] int puzzleProgress(const std::vector<int>& tiles);
// Nine entries, nine different values, each 0..8.
[[nodiscard]] bool puzzleTilesValid(const std::vector<int>& tiles);
[[nodiscard]] QString puzzlePicturePath();

struct PuzzleTileLook {
    QImage image;
    int piece = 0;
    bool selected = false;
    bool enabled = false;
    std::chrono::milliseconds duration{160};
    QString label;
    std::function<void()> onTap;
};

// One piece: its ninth of the picture in rounded corners; a selected one lifted with a yellow border and
// a check; shrinking to 0.96 while pressed.
class PuzzleTile final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPress{50};

    explicit PuzzleTile(PuzzleTileLook look, QWidget* parent = nullptr);
    void setLook(PuzzleTileLook look);
    [[nodiscard]] const PuzzleTileLook& look() const { return look_; }
    [[nodiscard]] bool held() const { return held_; }
    [[nodiscard]] double pressScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHeld(bool held);

    PuzzleTileLook look_;
    bool held_ = false;
    VeradAnimation* press_;
};

struct KavoPuzzleBoardConfig {
    std::vector<int> tiles;
    std::function<void(int cell)> onTap;
    std::optional<int> selected;
    bool enabled = false;
    bool showReference = false;
    bool reduceMotion = false;
    QString label;
};

class KavoPuzzleBoard final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSlide{160};

    explicit KavoPuzzleBoard(KavoPuzzleBoardConfig config, QWidget* parent = nullptr);

    void setConfig(KavoPuzzleBoardConfig config);
    // What the picture's loading delivers; a null image leaves the pieces blank.
    void setPicture(QImage picture);
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] bool piecesShown() const;
    [[nodiscard]] bool referenceShown() const;
    // The button of a piece, named "game-cell-" + its cell, inside the piece's moving box ("puzzle-art-tile-" + piece).
    [[nodiscard]] PuzzleTile* piece(int piece) const;
    // Where piece p stands for the board side W: cell c of p at ((c mod 3)(s + 4) + 5, (c div 3)(s + 4) + 5).
    [[nodiscard]] static QRectF cellRect(int cell, double side);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Slide {
        QRectF from, to;
        int cell = -1;
        VeradAnimation* progress = nullptr;
    };
    void layoutPieces(bool animate);
    void placePiece(int piece);

    KavoPuzzleBoardConfig config_;
    QImage picture_;
    bool loaded_ = false;
    std::array<QWidget*, 9> boxes_{};
    std::array<PuzzleTile*, 9> pieces_{};
    std::array<Slide, 9> slides_{};
};

} // namespace kavo
