/*
 * Shows a set of actions as a bottom sheet of tiles and answers with the id of the chosen one. The
 * constructor builds the title, the scroll area and the tiles from the item list; items and tiles
 * share one index, which clicks and keys use to choose. Layout runs in order: the tiles are sized
 * first, because the grid's resulting height decides how tall the sheet becomes. Key presses on
 * the tiles and mouse presses on the sheet pass through one event filter, which moves the focus,
 * chooses or closes.
 */
#include "media/attachments/verad_attachment_panel.h"

#include "verad/verad_app_theme.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_sheet_card.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

int veradAttachmentColumns(double availableWidth)
{
    return availableWidth >= 300 ? 4 : 3;
}

// The gaps lie only between tiles, so four columns have three of them: 335 px gives (335 − 24) ÷ 4
// = 77.75 px a tile.
double veradAttachmentTileWidth(double availableWidth, int columns)
{
    return (availableWidth - (columns - 1) * VeradAttachmentPanel::kTileGap) / columns;
}

// One action: the tile of its glyph over its label; shrinks while pressed.
class VeradAttachmentPanel::Tile final : public QAbstractButton {
public:
    Tile(const VeradAttachmentItem& item, QWidget* parent) : QAbstractButton(parent), item_(item), press_(new VeradPressScale(this))
    {
        setObjectName(item.key);
        setText(item.label);
        setAccessibleName(item.label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Must match the offsets in paintEvent: 5 + 56 + 5 + 8 = 74 px stand above the label, then
    // come one or two lines of text.
    [[nodiscard]] int heightFor(int width) const
    {
        const QFontMetrics metrics(labelFont());
        return int(kTileSize + 2 * kRingRoom) + 8 + std::min(2, lines(width)) * metrics.lineSpacing();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Applied before anything is drawn, so icon, ring and label are all painted under the same
        // press effect.
        press_->apply(painter, QSizeF(size()));
        const double left = (width() - kTileSize) / 2.0;
        const double top = kRingRoom;
        VeradTileIconData data;
        data.glyph = item_.glyph;
        // A glyph without a tone of its own takes the theme's accent.
        data.color = veradToneColor(veradToneOfGlyph(item_.glyph)).value_or(theme.tokens.accent);
        data.size = kTileSize;
        data.glyphScale = kGlyphShare;
        painter.save();
        // The icon is painted from the origin, so the painter is moved for it and restored before
        // the ring and label, which use the tile's own coordinates.
        painter.translate(left, top);
        paintVeradTileIcon(painter, data, devicePixelRatioF());
        painter.restore();
        if (veradShowsFocusRing(this)) {
            QPainterPath ring;
            // One pixel less than the room kept around the icon, so the ring stays inside it: 4 px
            // on each side make a 64 px square around the 56 px tile. The corner radius grows by
            // the same 4 px to keep the curves parallel.
            const double room = kRingRoom - 1;
            ring.addRoundedRect(QRectF(left - room, top - room, kTileSize + 2 * room, kTileSize + 2 * room),
                                veradTileCornerRadius(kTileSize) + room, veradTileCornerRadius(kTileSize) + room);
            veradPaintFocusRing(painter, ring, theme.tokens);
        }
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(theme.tokens.ink));
        const QFontMetrics metrics(labelFont());
        const QRect area(0, int(top + kTileSize + kRingRoom) + 8, width(), 2 * metrics.lineSpacing());
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, elided(width()));
    }

private:
    static constexpr double kRingRoom = 5;

    // Measuring and painting both take the font from here; a different font in either would make
    // the row height disagree with the drawn text.
    [[nodiscard]] QFont labelFont() const
    {
        QFont font = VeradThemeScope::of(this).textTheme[VeradTextRole::bodyMedium].font();
        font.setPixelSize(13);
        return font;
    }
    // The width can arrive below 1 while the overlay has no size yet, and is then measured as 1.
    // The line spacing is held at 1 or more so that the division can't be by zero.
    [[nodiscard]] int lines(int width) const
    {
        const QFontMetrics metrics(labelFont());
        return metrics.boundingRect(QRect(0, 0, std::max(1, width), 1000), Qt::TextWordWrap, item_.label).height()
               / std::max(1, metrics.lineSpacing());
    }
    // At most two lines: a longer label ends in an ellipsis on the second.
    [[nodiscard]] QString elided(int width) const
    {
        if (lines(width) <= 2) return item_.label;
        const QFontMetrics metrics(labelFont());
        QString text = item_.label;
        while (text.size() > 1 && lines(width) > 2) text.chop(1);
        QString shown = text;
        while (!shown.isEmpty()) {
            const QString candidate = shown + QStringLiteral("…");
            if (metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, candidate).height()
                <= 2 * metrics.lineSpacing())
                return candidate;
            shown.chop(1);
        }
        return QStringLiteral("…");
    }

    VeradAttachmentItem item_;
    VeradPressScale* press_;
};

VeradAttachmentPanel::VeradAttachmentPanel(QWidget* context, std::vector<VeradAttachmentItem> items, QString title)
    : items_(std::move(items))
{
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    setObjectName(QStringLiteral("verad-attachment-panel"));
    panel_ = new VeradSheetCard(this, true);
    panel_->setAccessibleName(title);
    panel_->installEventFilter(this);
    auto* column = new QVBoxLayout(panel_);
    // The top margin, the spacing and the bottom margin are added up again in layoutPanel; change
    // them in both places.
    column->setContentsMargins(kMargin, 24, kMargin, kMargin);
    column->setSpacing(16);
    title_ = new QLabel(title, panel_);
    title_->setObjectName(QStringLiteral("verad-attachment-title"));
    title_->setAccessibleName(title);
    QFont heading = theme.textTheme[VeradTextRole::titleMedium].font();
    heading.setPixelSize(17);
    heading.setWeight(QFont::DemiBold);
    title_->setFont(heading);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.ink));
    title_->setPalette(palette);
    column->addWidget(title_);
    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The tiles take the focus, never the area around them.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid keeps the fixed size placeTiles gives it, so rows that don't fit are scrolled to
    // instead of squeezed.
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new QWidget;
    for (const VeradAttachmentItem& item : items_) {
        auto* tile = new Tile(item, grid_);
        tile->installEventFilter(this);
        // Read before the push, so it is the tile's place in tiles_ and also its item's place in
        // items_. Neither list may be reordered afterwards, since the click handler keeps this
        // number.
        const int index = int(tiles_.size());
        connect(tile, &QAbstractButton::clicked, this, [this, index] { choose(index); });
        tiles_.push_back(tile);
    }
    veradSetSeeThroughWidget(scroll_, grid_);
    column->addWidget(scroll_, 1);
}

QWidget* VeradAttachmentPanel::tile(int index) const
{
    return index >= 0 && index < int(tiles_.size()) ? tiles_[std::size_t(index)] : nullptr;
}

// Clicks and the Enter keys both end here. An index outside the list is ignored and leaves the
// panel open.
void VeradAttachmentPanel::choose(int index)
{
    if (index < 0 || index >= int(items_.size())) return;
    dismiss(items_[std::size_t(index)].id);
}

QRect VeradAttachmentPanel::panelRect() const
{
    return panel_->geometry();
}

// Sets the column count that moveFocus relies on, then places the tiles row by row. All rows share
// the height of the tallest tile, so labels of one and two lines stay aligned. At 335 px the tiles
// are 77 px wide and start at 0, 86, 172 and 257: the start is rounded from the exact width, so
// the lost fractions don't add up.
void VeradAttachmentPanel::placeTiles()
{
    const int available = std::max(1, width() >= 1 ? std::min(width(), panelWidth()) - 2 * kMargin : 1);
    columns_ = veradAttachmentColumns(available);
    const double tileWidth = veradAttachmentTileWidth(available, columns_);
    int rowHeight = 0;
    for (Tile* tile : tiles_) rowHeight = std::max(rowHeight, tile->heightFor(int(tileWidth)));
    // Rounds up: five tiles in four columns give (5 + 3) ÷ 4 = 2 rows.
    const int rows = (int(tiles_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < int(tiles_.size()); ++i) {
        const int row = i / columns_;
        const int col = i % columns_;
        tiles_[std::size_t(i)]->setGeometry(int(std::round(col * (tileWidth + kTileGap))), row * (rowHeight + kRowGap),
                                            int(tileWidth), rowHeight);
    }
    // Without tiles the height is 0; the gap formula alone would give −16.
    grid_->setFixedSize(available, rows > 0 ? rows * rowHeight + (rows - 1) * kRowGap : 0);
}

void VeradAttachmentPanel::layoutPanel()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const int w = int(std::min<double>(width(), theme.looks.sheetMaxWidth));
    // Has to come before the grid's height is read below, which would otherwise belong to the
    // previous width.
    placeTiles();
    const int chrome = 24 + title_->sizeHint().height() + 16 + kMargin;
    const int wanted = chrome + grid_->height();
    // The height share limits the tiles only, and the title and margins are added on top. In a 600
    // px window with 80 px of those, the sheet grows to at most 450 + 80 = 530 px. The next line
    // also caps it at the window's height, so its top never lies above the window.
    const int h = std::min(wanted, int(height() * kHeightShare) + chrome);
    panel_->setGeometry((width() - w) / 2, height() - std::min(h, height()), w, std::min(h, height()));
}

int VeradAttachmentPanel::panelWidth() const
{
    return int(std::min<double>(width(), VeradThemeScope::of(this).looks.sheetMaxWidth));
}

void VeradAttachmentPanel::showEvent(QShowEvent* event)
{
    VeradOverlay::showEvent(event);
    // The arrow and Enter keys are handled only when a tile receives them, so one needs the focus
    // from the start.
    if (!tiles_.empty()) tiles_.front()->setFocus(Qt::OtherFocusReason);
}

// Needs at least one tile, which holds because the call comes from a focused one. Sideways steps
// run on across row ends and stop at the first and last tile. A vertical step to a place without a
// tile does nothing: with six tiles in four columns, Down from 1 reaches 5, but from 2 it stays.
void VeradAttachmentPanel::moveFocus(int from, int dx, int dy)
{
    const int count = int(tiles_.size());
    int to = from + dx + dy * columns_;
    if (dy != 0 && (to < 0 || to >= count)) return;
    to = std::clamp(to, 0, count - 1);
    tiles_[std::size_t(to)]->setFocus(Qt::OtherFocusReason);
}

bool VeradAttachmentPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel_) {
        // Dragging the sheet down closes it without a choice.
        if (event->type() == QEvent::MouseButtonPress) {
            dragFrom_ = int(static_cast<QMouseEvent*>(event)->globalPosition().y());
        } else if (event->type() == QEvent::MouseButtonRelease && dragFrom_) {
            const int moved = int(static_cast<QMouseEvent*>(event)->globalPosition().y()) - *dragFrom_;
            // Cleared on release, so each drag is measured from its own press.
            dragFrom_.reset();
            if (moved >= kDragClose) back();
        }
        return VeradOverlay::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto found = std::find(tiles_.begin(), tiles_.end(), watched);
        if (found != tiles_.end()) {
            const int index = int(found - tiles_.begin());
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left: moveFocus(index, layoutDirection() == Qt::RightToLeft ? 1 : -1, 0); return true;
            case Qt::Key_Right: moveFocus(index, layoutDirection() == Qt::RightToLeft ? -1 : 1, 0); return true;
            case Qt::Key_Up: moveFocus(index, 0, -1); return true;
            case Qt::Key_Down: moveFocus(index, 0, 1); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: choose(index); return true;
            default: break;
            }
        }
    }
    return VeradOverlay::eventFilter(watched, event);
}

// Not a coroutine itself: the panel is built and handed to the window's overlay host before this
// returns, and the caller awaits the task for the answer.
QCoro::Task<std::optional<QString>> showVeradAttachmentPanel(QWidget* context, std::vector<VeradAttachmentItem> items,
                                                             QString title)
{
    auto* panel = new VeradAttachmentPanel(context, std::move(items), std::move(title));
    return veradResultText(VeradOverlayHost::of(context)->open(panel));
}

} // namespace kavo
