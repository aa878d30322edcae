// The attachment panel: a bottom sheet with one tile per action (a 56 px tile of the action's glyph and its
// label). The chosen tile's id goes back to the page that opened it, which decides what happens; dragging
// the sheet down, Esc or a click outside give none. The arrows move between tiles and Enter chooses one.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_overlay_host.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace kavo {

struct VeradAttachmentItem {
    QString id;    // what the panel answers
    VeradGlyph glyph;
    QString label; // under the glyph
    QString key;   // the tile's object name
};

// Four columns from 300 px of tile area, three below.
[[nodiscard]] int veradAttachmentColumns(double availableWidth);
// (available − (columns − 1) × 8) ÷ columns.
[[nodiscard]] double veradAttachmentTileWidth(double availableWidth, int columns);

class VeradAttachmentPanel final : public VeradOverlay {
    Q_OBJECT
public:
    static constexpr int kMargin = 20;
    static constexpr int kTileGap = 8;
    static constexpr int kRowGap = 16;
    static constexpr double kTileSize = 56;
    static constexpr double kGlyphShare = 0.48;
    static constexpr double kHeightShare = 0.75;
    // How far the sheet must be dragged down to close.
    static constexpr int kDragClose = 64;

    VeradAttachmentPanel(QWidget* context, std::vector<VeradAttachmentItem> items, QString title);

    [[nodiscard]] int columns() const { return columns_; }
    [[nodiscard]] QWidget* tile(int index) const;
    [[nodiscard]] int tileCount() const { return int(tiles_.size()); }
    // Closes with the item's id.
    void choose(int index);

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Tile;
    void placeTiles();
    [[nodiscard]] int panelWidth() const;
    void moveFocus(int from, int dx, int dy);

    std::vector<VeradAttachmentItem> items_;
    QWidget* panel_;
    QLabel* title_;
    QScrollArea* scroll_;
    QWidget* grid_;
    std::vector<Tile*> tiles_;
    int columns_ = 4;
    std::optional<int> dragFrom_;
};

// Opens the panel in the context's window; the chosen item's id, or none.
QCoro::Task<std::optional<QString>> showVeradAttachmentPanel(QWidget* context, std::vector<VeradAttachmentItem> items,
                                                             QString title);

} // namespace kavo
