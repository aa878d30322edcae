// The chess piece set, the board colours, the piece icon and the rules diagram.
#include "games/chess/chess_look.h"

#include "games/chess/chess_piece_art.h"
#include "games/shell/game_svg_path.h"
#include "games/shell/game_blurred_oval.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <tuple>

namespace kavo::chess {

// The cache is keyed by the address of the text, not its characters, so the texts must stay in
// place and unchanged while the set lives. The returned reference is good only until the next
// insertion; the painting loop finishes with one path before it asks for another.
const QPainterPath& SvgChessPieceSet::path(const char* text) const
{
    auto it = paths_.find(text);
    if (it == paths_.end()) it = paths_.insert(text, parseSvgPath(QString::fromLatin1(text)));
    return *it;
}

// Piece 13 is 8 + 5: the low three bits give type 5, the queen, and a value of 8 or more means
// black.
void SvgChessPieceSet::paint(QPainter& painter, const QRectF& rect, int piece) const
{
    const std::span<const PieceLayer> layers = chessPieceArt(piece & 7);
    // Leaves before the painter's state is saved, so no restore is owed.
    if (layers.empty()) return;
    const bool white = piece < 8;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are those of the 45-unit artwork box. In a rectangle 90 wide
    // the scale is 2, so the outline of 1.5 comes out 3 wide.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / kBox, rect.height() / kBox);
    // Painted before the layers, so the piece stands on its shadow.
    shadows_.paint(painter, QRectF(QPointF(10, 38.5), QPointF(35, 42.5)), 1.2, 0x2E000000);
    QPen outline(QColor::fromRgba(white ? kWhiteOutline : kBlackOutline), kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Open strokes lie on top of the fill, so on a black piece they take a light colour to stay
    // visible.
    QPen detail(QColor::fromRgba(white ? kWhiteOutline : kBlackDetail), kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QBrush fill(QColor::fromRgba(white ? kWhiteFill : kBlackFill));
    for (const PieceLayer& layer : layers) {
        const QPainterPath& shape = path(layer.path);
        if (layer.filled) {
            painter.fillPath(shape, fill);
            painter.strokePath(shape, outline);
        } else {
            painter.strokePath(shape, detail);
        }
    }
    painter.restore();
}

const ChessBoardTheme& chessBoardTheme()
{
    // Made at the first call and kept to the end of the program, so callers may hold its address,
    // as the board's paint does by default.
    static const ChessBoardTheme theme;
    return theme;
}

ChessDiagram::ChessDiagram(ChessDiagramContent content, QWidget* parent) : QWidget(parent), content_(std::move(content))
{
    // Reads the member, since the parameter has been moved from. The column count must not be 0.
    // Three columns and two rows at width 100 give cells of 33.3 and a widget of 100 by 67.
    const double cell = content_.width / content_.columns;
    setFixedSize(int(std::lround(content_.width)), int(std::lround(content_.rows * cell)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ChessDiagram::paintDiagram(QPainter& painter, const ChessDiagramContent& content, const ChessPieceSet& pieces)
{
    const ChessBoardTheme& theme = chessBoardTheme();
    const double cell = content.width / content.columns;
    // Rows count from the bottom while y grows downwards: with 8 rows, row 0 starts at 7 cells and
    // row 7 at 0.
    const auto box = [&](int i, int j) { return QRectF(i * cell, (content.rows - j - 1) * cell, cell, cell); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < content.columns; ++i) {
        for (int j = 0; j < content.rows; ++j) {
            const QRectF r = box(i, j);
            painter.fillRect(r, QColor::fromRgba((content.parity + i + j) % 2 != 0 ? theme.light : theme.dark));
            if (content.highlighted.contains({i, j})) painter.fillRect(r, QColor::fromRgba(theme.lastMove));
            if (content.danger.contains({i, j})) {
                QRadialGradient glow(r.center(), cell / 2);
                glow.setColorAt(0, QColor::fromRgba(theme.check));
                // The same colour with its alpha masked to 0. The fade ends at half a cell, so the
                // corners of the square stay clear.
                glow.setColorAt(1, QColor::fromRgba(theme.check & 0x00FFFFFF));
                painter.fillRect(r, glow);
            }
        }
    }
    // A separate pass after all the squares, so no square's fill can cover a piece, and the marks
    // below come out over the pieces.
    for (const auto& [cellAt, piece] : content.pieces) pieces.paint(painter, box(cellAt.first, cellAt.second), piece);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme.moveHint));
    for (const auto& [i, j] : content.dots) painter.drawEllipse(box(i, j).center(), 0.15 * cell, 0.15 * cell);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(theme.moveHint), 0.08 * cell));
    // With half the pen the ring reaches 0.43 + 0.04 = 0.47 of a cell from the centre, so it stays
    // inside its square.
    for (const auto& [i, j] : content.rings) painter.drawEllipse(box(i, j).center(), 0.43 * cell, 0.43 * cell);
    painter.restore();
}

void ChessDiagram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    // The static painting sets no clip, so the rounded corners have to be cut here beforehand.
    painter.setClipPath(clip);
    paintDiagram(painter, content_, pieces_);
}

ChessCapturedStrip::ChessCapturedStrip(const std::vector<int>& pieces, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(0);
    // The strip is the parent of its icons and deletes them with itself.
    for (const int piece : pieces) row->addWidget(new ChessPieceIcon(piece, 16, this));
    setObjectName(QStringLiteral("chess-captured"));
}

// Draws the box alone; the icons are child widgets and paint themselves over it afterwards.
void ChessCapturedStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, QColor::fromRgba(chessBoardTheme().light));
}

} // namespace kavo::chess
