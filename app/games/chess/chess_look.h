// How chess looks: the piece set drawn from its vector artwork, the board colours, the piece icon of
// set-up sheets and captured rows, and the static partial board of the rules sheet.
#pragma once

#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_piece_icon.h"

#include <QHash>
#include <QPainterPath>
#include <QRgb>
#include <QWidget>

#include <map>
#include <set>
#include <utility>
#include <vector>

class QPainter;

namespace kavo::chess {

class ChessPieceSet {
public:
    virtual ~ChessPieceSet() = default;
    // Draws one piece (colour × 8 + type) scaled into the rectangle; nothing for a type without art.
    virtual void paint(QPainter& painter, const QRectF& rect, int piece) const = 0;
};

class SvgChessPieceSet final : public ChessPieceSet {
public:
    static constexpr QRgb kWhiteFill = 0xFFFFFFFF;
    static constexpr QRgb kWhiteOutline = 0xFF26262E;
    static constexpr QRgb kBlackFill = 0xFF2E2E36;
    static constexpr QRgb kBlackOutline = 0xFF0E0E12;
    static constexpr QRgb kBlackDetail = 0xFFE9E9EE;
    static constexpr double kStroke = 1.5;
    static constexpr double kBox = 45;

    void paint(QPainter& painter, const QRectF& rect, int piece) const override;
    // How many path texts the set has parsed so far.
    [[nodiscard]] int parsedPaths() const { return int(paths_.size()); }

private:
    const QPainterPath& path(const char* text) const;
    // A board, icon or diagram keeps its own set: the parsed paths and the shadows are its caches.
    mutable QHash<const char*, QPainterPath> paths_;
    mutable GameBlurredOvals shadows_;
};

struct ChessBoardTheme {
    QRgb light = 0xFFF0DCC0;
    QRgb dark = 0xFFB5865F;
    QRgb lastMove = 0x80F4D35E;
    QRgb selection = 0x8C6E8B3D;
    QRgb moveHint = 0x33201A14;
    QRgb check = 0xFFE53935;
    QRgb coordinateOnLight = 0xFF8A6243;
    QRgb coordinateOnDark = 0xFFF6E8D4;
};
[[nodiscard]] const ChessBoardTheme& chessBoardTheme();

// A square of that side showing one piece.
class ChessPieceIcon final : public GamePieceIcon {
public:
    ChessPieceIcon(int piece, int size, QWidget* parent = nullptr) : GamePieceIcon(piece, size, parent) {}

private:
    void paintPiece(QPainter& painter, int piece) override { set_.paint(painter, QRectF(rect()), piece); }

    SvgChessPieceSet set_;
};

// Captured pieces as 16-point icons in a small rounded box of the board's light-square colour.
class ChessCapturedStrip final : public QWidget {
public:
    ChessCapturedStrip(const std::vector<int>& pieces, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A static window of a board for the rules sheet; (column, row) with row 0 at the bottom.
struct ChessDiagramContent {
    using Cell = std::pair<int, int>;
    int columns = 8;
    int rows = 8;
    int parity = 0; // a cell is light when parity + column + row is odd
    double width = 260;
    std::map<Cell, int> pieces;
    std::set<Cell> dots;
    std::set<Cell> rings;
    std::set<Cell> highlighted;
    std::set<Cell> danger;
};

class ChessDiagram final : public QWidget {
public:
    explicit ChessDiagram(ChessDiagramContent content, QWidget* parent = nullptr);
    [[nodiscard]] const ChessDiagramContent& content() const { return content_; }
    // Paints the diagram at the painter's origin (no clip), its pieces from the set.
    static void paintDiagram(QPainter& painter, const ChessDiagramContent& content, const ChessPieceSet& pieces);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChessDiagramContent content_;
    SvgChessPieceSet pieces_;
};

} // namespace kavo::chess
