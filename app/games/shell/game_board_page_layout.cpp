// The wide and narrow layouts of a board page.
#include "games/shell/game_board_page_layout.h"

#include "games/shell/game_side_panel.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// The least width of the player bars under a narrow page's board: a name, its line and the clock.
constexpr int kLeastBarWidth = 380;

} // namespace

GameBoardPageShape gameCompactBoardShape(int heightSlack)
{
    GameBoardPageShape shape;
    shape.sideFraction = 0.40;
    shape.widthSlack = 12;
    shape.minSide = 220;
    shape.heightSlack = heightSlack;
    return shape;
}

GameBoardPageLayout::GameBoardPageLayout(GameBoardPageShape shape, QWidget* parent) : QWidget(parent), shape_(shape) {}

void GameBoardPageLayout::adopt(QPointer<QWidget>& slot, QWidget* part)
{
    slot = part;
    if (part != nullptr) {
        part->setParent(this);
        part->show();
    }
    relayout();
}

GameSidePanel* GameBoardPageLayout::sidePanel() const { return side_ != nullptr && !side_->isHidden() ? side_ : nullptr; }

void GameBoardPageLayout::seat(bool wide)
{
    if (wide && side_ == nullptr) side_ = new GameSidePanel([this] { relayout(); }, this);
    if (side_ == nullptr) return;
    QWidget* onto = wide ? side_->content() : static_cast<QWidget*>(this);
    for (QWidget* part : {topBar_.data(), tip_.data(), upper_.data(), underBoard_.data(), banner_.data(), strip_.data(), lower_.data(),
                          actions_.data()}) {
        if (part == nullptr || part->parentWidget() == onto) continue;
        const bool hidden = part->isHidden();
        part->setParent(onto);
        if (!hidden) part->show();
    }
    side_->setVisible(wide);
}

void GameBoardPageLayout::setTopBar(QWidget* bar) { adopt(topBar_, bar); }
void GameBoardPageLayout::setTip(QWidget* tip) { adopt(tip_, tip); }
void GameBoardPageLayout::setBoard(QWidget* board) { adopt(board_, board); }
void GameBoardPageLayout::setStrip(QWidget* strip) { adopt(strip_, strip); }
void GameBoardPageLayout::setActions(QWidget* actions) { adopt(actions_, actions); }
void GameBoardPageLayout::setBanner(QWidget* banner) { adopt(banner_, banner); }
void GameBoardPageLayout::setUnderBoard(QWidget* line) { adopt(underBoard_, line); }

void GameBoardPageLayout::setPlayers(QWidget* upper, QWidget* lower)
{
    upper_ = upper;
    lower_ = lower;
    for (QWidget* bar : {upper, lower})
        if (bar != nullptr && bar->parentWidget() != this && (side_ == nullptr || bar->parentWidget() != side_->content())) {
            bar->setParent(this);
            bar->show();
        }
    relayout();
}

bool GameBoardPageLayout::isWide() const { return width() > shape_.wideRatio * height(); }

int GameBoardPageLayout::narrowBoardSide(QSize block) const
{
    const double aspect = shape_.boardAspect > 0 ? shape_.boardAspect : 1;
    return std::max(shape_.minSide, std::min(block.width() - shape_.widthSlack,
                                             int(std::floor((block.height() - shape_.heightSlack) / aspect))));
}

int GameBoardPageLayout::heightOf(QWidget* part, int width) const
{
    if (part == nullptr || part->isHidden()) return 0;
    if (part->hasHeightForWidth()) return std::max(part->minimumHeight(), part->heightForWidth(width));
    return std::max(part->minimumHeight(), part->sizeHint().height());
}

bool GameBoardPageLayout::event(QEvent* event)
{
    // A part that changed its wanted size (the tip folding away) asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::event(event);
}

void GameBoardPageLayout::resizeEvent(QResizeEvent*) { relayout(); }

void GameBoardPageLayout::relayout()
{
    // Moving parts between the panel and the layout asks for layouts of its own.
    if (relayingOut_) return;
    relayingOut_ = true;
    const bool wide = isWide();
    seat(wide);
    if (wide) relayoutWide();
    else relayoutNarrow();
    relayingOut_ = false;
}

void GameBoardPageLayout::relayoutWide()
{
    const int w = width();
    const int h = height();
    const auto place = [](QWidget* part, QRect box) {
        if (part != nullptr) part->setGeometry(box);
    };
    int side = int(std::min(shape_.sideFraction * w, double(shape_.sideCap)));
    const int boardWidth = w - side;
    const double aspect = shape_.boardAspect > 0 ? shape_.boardAspect : 1;
    const int across = std::max(0, std::min(boardWidth - 2 * shape_.boardMargin,
                                            int(std::floor((h - 2 * shape_.boardMargin) / aspect))));
    const int down = int(std::lround(across * aspect));
    place(board_, QRect((boardWidth - across) / 2, (h - down) / 2, across, down));
    side_->setGeometry(boardWidth, 0, side, h);
    // The side column's parts keep the margin from the outer edge and the foot; when they do not fit the
    // window's height the column scrolls, the lower group right after the upper one.
    const auto needed = [&](int width) {
        int total = 0;
        for (QWidget* part : {topBar_.data(), tip_.data(), upper_.data(), underBoard_.data(), banner_.data(), strip_.data(), lower_.data(),
                              actions_.data()})
            total += heightOf(part, width);
        return total + 3 * shape_.gap + shape_.boardMargin;
    };
    int column = side_->setScrolling(false) - shape_.boardMargin;
    const bool scrolling = needed(column) > h;
    if (scrolling) column = side_->setScrolling(true) - shape_.boardMargin;
    const int contentHeight = std::max(h, needed(column));
    side_->setContentHeight(contentHeight);
    int y = 0;
    for (QWidget* part : {topBar_.data(), tip_.data(), upper_.data(), underBoard_.data(), banner_.data()}) {
        const int ph = heightOf(part, column);
        place(part, QRect(0, y, column, ph));
        y += ph;
    }
    y += shape_.gap;
    const int stripHeight = heightOf(strip_, column);
    place(strip_, QRect(0, y, column, stripHeight));
    int bottom = contentHeight - shape_.boardMargin;
    const int actionsHeight = heightOf(actions_, column);
    bottom -= actionsHeight;
    place(actions_, QRect(0, bottom, column, actionsHeight));
    bottom -= shape_.gap;
    const int lowerHeight = heightOf(lower_, column);
    bottom -= lowerHeight;
    place(lower_, QRect(0, bottom, column, lowerHeight));
}

void GameBoardPageLayout::relayoutNarrow()
{
    const int w = width();
    const int h = height();
    const auto place = [](QWidget* part, QRect box) {
        if (part != nullptr) part->setGeometry(box);
    };
    int y = 0;
    QWidget* first = shape_.bannerAboveTip ? banner_.data() : tip_.data();
    QWidget* second = shape_.bannerAboveTip ? tip_.data() : banner_.data();
    for (QWidget* part : {topBar_.data(), first, second}) {
        const int ph = heightOf(part, w);
        place(part, QRect(0, y, w, ph));
        y += ph;
    }
    const int actionsHeight = heightOf(actions_, w);
    const int stripHeight = heightOf(strip_, w);
    const int blockTop = y;
    const int blockHeight = std::max(0, h - y - actionsHeight - stripHeight);
    const int boardSide = narrowBoardSide(QSize(w, blockHeight));
    const int boardHeight = int(std::lround(boardSide * (shape_.boardAspect > 0 ? shape_.boardAspect : 1)));
    // A board made small by what stands under it (the counting panel) leaves its bars a phone's width at
    // least, so a name and its line keep their room.
    const int barWidth = std::max(boardSide, std::min(w - 2 * shape_.boardMargin, kLeastBarWidth));
    const int upperHeight = heightOf(upper_, barWidth);
    const int lowerHeight = heightOf(lower_, barWidth);
    const int underHeight = heightOf(underBoard_, barWidth);
    const int left = (w - boardSide) / 2;
    const int barLeft = (w - barWidth) / 2;
    // The board with its line stands centred in the block whatever the bars hold (a line of captured pieces
    // under one name), so a bar grows away from it; it moves only where a bar would leave the block.
    const int centred = blockTop + (blockHeight - boardHeight - underHeight) / 2;
    const int lowest = blockTop + blockHeight - lowerHeight - shape_.gap - underHeight - boardHeight;
    int cy = std::max(blockTop + upperHeight + shape_.gap, std::min(lowest, centred));
    place(upper_, QRect(barLeft, cy - shape_.gap - upperHeight, barWidth, upperHeight));
    place(board_, QRect(left, cy, boardSide, boardHeight));
    cy += boardHeight + shape_.gap;
    place(underBoard_, QRect(barLeft, cy, barWidth, underHeight));
    cy += underHeight;
    place(lower_, QRect(barLeft, cy, barWidth, lowerHeight));
    place(strip_, QRect(0, h - actionsHeight - stripHeight, w, stripHeight));
    place(actions_, QRect(0, h - actionsHeight, w, actionsHeight));
}

} // namespace kavo
