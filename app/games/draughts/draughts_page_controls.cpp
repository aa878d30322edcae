// The draughts page controls.
#include "games/draughts/draughts_page_controls.h"

#include "games/draughts/draughts_board_painter.h"
#include "games/draughts/draughts_page_texts.h"
#include "games/draughts/draughts_piece_art.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::draughts {

// The move strip, material bar and page layout that surround the board. The strip keeps no move
// state of its own. The controller's changed signal makes it read the routes and the pending move
// again, and its buttons call confirm, cancel or chooseRoute on that controller, whose next signal
// brings the result back. The material bar counts and paints the position it was last given. The
// layout places its parts by hand, without a QLayout, so a resize, a part's new size hint or a
// swapped banner or tip has to run through arrange().
DraughtsBoardArea::DraughtsBoardArea(QWidget* board, BoardToastController* toast, QWidget* page, QWidget* parent)
    : QWidget(parent), board_(board), toast_(new DraughtsToast(toast, page))
{
    setObjectName(QStringLiteral("draughts-board-area"));
    board_->setParent(this);
    // Focus given to the area passes on to the board, so keyboard input reaches the board and not
    // this wrapper.
    setFocusProxy(board_);
    toast_->keepOff(board_);
}

// No QLayout manages the board, so this is what keeps it as large as the area.
void DraughtsBoardArea::resizeEvent(QResizeEvent*) { board_->setGeometry(rect()); }

DraughtsBoardArea* draughtsBoardArea(QWidget* board, BoardToastController* toast, QWidget* page)
{
    return new DraughtsBoardArea(board, toast, page);
}

namespace {

// Shared by sizeHint() and paintEvent(): the label must be measured and drawn with the same size
// and weight, or the chip's width would not match its text.
QFont chipFont(int weight)
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

// The index counts from 0, while the object name and the number on the disc count from 1, so index
// 0 is "draughts-route-1".
DraughtsRouteChip::DraughtsRouteChip(int index, int taken, QString label, QString name, QWidget* parent)
    : QAbstractButton(parent), index_(index), label_(std::move(label))
{
    setObjectName(QStringLiteral("draughts-route-%1").arg(index + 1));
    setToolTip(name);
    setAccessibleName(name);
    // Reads the member because the parameter has already been moved from in the initialiser list.
    setAccessibleDescription(label_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setProperty("taken", taken);
    veradWatchScopes(this);
}

QRgb DraughtsRouteChip::color() const { return draughtsRouteColor(index_); }

QSize DraughtsRouteChip::sizeHint() const
{
    // The label's width rounded up plus 50 for the disc and the gaps. A label 60.2 wide gives 61 +
    // 50 = 111; paintEvent() starts the text at x = 36 and has 74 up to the border.
    return QSize(int(std::ceil(QFontMetricsF(chipFont(600)).horizontalAdvance(label_))) + 8 + 22 + 8 + 12, 34);
}

void DraughtsRouteChip::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor route = QColor::fromRgba(color());
    // The pen is centred on the path, so the inset leaves room for the outer 0.75 of the normal
    // 1.5 border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, QColor::fromRgba(isDown() ? t.fillSubtle : t.surface));
    // The thicker border is the chip's only sign of keyboard focus.
    painter.setPen(QPen(route, hasFocus() ? 2.5 : 1.5));
    painter.drawPath(pill);
    // At the hinted height of 34 the box runs from 1 to 33 and the disc from 6 to 28, which leaves
    // the same gap of 5 above, below and to the left.
    const QRectF disc(box.left() + 5, box.center().y() - 11, 22, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(route);
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    painter.setFont(chipFont(800));
    painter.drawText(disc, Qt::AlignCenter, QString::number(index_ + 1));
    painter.setFont(chipFont(600));
    painter.setPen(QColor::fromRgba(t.ink));
    painter.drawText(QRectF(disc.right() + 8, box.top(), box.right() - disc.right() - 8, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label_);
}

// Builds both faces of the strip once, the text line and the route chooser; refresh() then only
// switches between them. The fixed height keeps the page from shifting when they swap.
DraughtsStatusLine::DraughtsStatusLine(DraughtsBoardController* controller, DraughtsVariant variant, QWidget* parent)
    : QWidget(parent), controller_(controller), variant_(variant)
{
    setObjectName(QStringLiteral("draughts-status"));
    setFixedHeight(kHeight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    lineRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(lineRow_);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(8);
    line_ = new GameLineText(QString(), 14, 500, gameInkSecondary, lineRow_);
    play_ = new BoardPlaceButton(draughtsText(this, QStringLiteral("play_move")), lineRow_);
    play_->setObjectName(QStringLiteral("draughts-play"));
    play_->setToolTip(play_->accessibleName());
    play_->setVisible(false);
    row->addWidget(line_, 1);
    row->addWidget(play_);
    connect(play_, &QAbstractButton::clicked, this, [this] {
        // The controller is held by a QPointer, which turns null if it is destroyed before the
        // strip, hence the check at the time of the click.
        if (controller_) controller_->confirm();
    });
    stack->addWidget(lineRow_);

    chooser_ = new QWidget(this);
    auto* column = new QVBoxLayout(chooser_);
    column->setContentsMargins(12, 2, 8, 2);
    column->setSpacing(2);
    caption_ = new GameLineText(draughtsText(this, QStringLiteral("choose_route")), 12, 500, gameInkMuted, chooser_);
    column->addWidget(caption_);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->setSpacing(6);
    auto* scroll = new QScrollArea(chooser_);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(36);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    QPalette clear = scroll->palette();
    // QScrollArea::setWidget() turns on background filling for the widget it takes. The
    // transparent Window colour, inherited by the chip row, makes that fill invisible.
    clear.setColor(QPalette::Window, Qt::transparent);
    scroll->setPalette(clear);
    chipRow_ = new QWidget;
    chipRow_->setAutoFillBackground(false);
    auto* chips = new QHBoxLayout(chipRow_);
    chips->setContentsMargins(0, 1, 0, 1);
    chips->setSpacing(6);
    // The trailing stretch keeps the chips to the left. refresh() inserts chip i at position i, so
    // the stretch stays last.
    chips->addStretch(1);
    scroll->setWidget(chipRow_);
    chooserRow->addWidget(scroll, 1);
    cancel_ = new GameIconButton(VeradGlyph::close, gameText(this, QStringLiteral("cancel")), gameInkSecondary,
                                 [this] {
                                     if (controller_) controller_->cancel();
                                 },
                                 chooser_);
    cancel_->setObjectName(QStringLiteral("draughts-route-cancel"));
    chooserRow->addWidget(cancel_);
    column->addLayout(chooserRow);
    stack->addWidget(chooser_);
    chooser_->setVisible(false);

    // A strip without a controller is valid: it shows the screen's text and never offers routes or
    // Play.
    if (controller_) connect(controller_, &DraughtsBoardController::changed, this, &DraughtsStatusLine::refresh);
    refresh();
}

void DraughtsStatusLine::setText(const QString& text)
{
    text_ = text;
    refresh();
}

void DraughtsStatusLine::setEmphasised(bool emphasised)
{
    emphasised_ = emphasised;
    refresh();
}

void DraughtsStatusLine::setVariant(DraughtsVariant variant)
{
    variant_ = variant;
    refresh();
}

// False as well once the controller is gone, so code that runs only while choosing may use
// controller_ without another check.
bool DraughtsStatusLine::choosing() const { return controller_ && controller_->routes().size() >= 2; }

QString DraughtsStatusLine::shownText() const { return choosing() ? caption_->text() : line_->text(); }

// The colour of the text line, even while the chooser covers it.
QRgb DraughtsStatusLine::shownColor() const { return line_->color(); }

QWidget* DraughtsStatusLine::cancelButton() const { return cancel_; }

// Brings the whole strip in line with the controller and the stored text. It runs after every
// setter and every changed signal, so repeating it with nothing new must keep the existing chips.
void DraughtsStatusLine::refresh()
{
    const bool choose = choosing();
    // Chips are rebuilt only for a different route list; otherwise they stay, along with their
    // keyboard focus.
    if (choose && (!shownRoutes_ || shownRoutes_ != controller_->routeList())) {
        for (QWidget* chip : chips_) delete chip;
        chips_.clear();
        shownRoutes_ = controller_->routeList();
        // The cast relies on the constructor having given the chip row a QHBoxLayout.
        auto* row = static_cast<QHBoxLayout*>(chipRow_->layout());
        const auto& routes = controller_->routes();
        // Here cancel_ only marks that no chip has been placed yet.
        QWidget* previous = cancel_;
        for (int i = 0; i < int(routes.size()); ++i) {
            const int taken = int(routes[i].captured.size());
            auto* chip = new DraughtsRouteChip(i, taken, draughtsText(this, QStringLiteral("takes_n"), {{QStringLiteral("n"), taken}}),
                                               draughtsText(this, QStringLiteral("route_n"), {{QStringLiteral("n"), i + 1}}), chipRow_);
            connect(chip, &QAbstractButton::clicked, this, [this, i] {
                if (controller_) controller_->chooseRoute(i);
            });
            row->insertWidget(i, chip);
            chips_.push_back(chip);
            chip->show();
            // Tab follows the route numbers. With three routes the pairs are (1,1), (1,2) and
            // (2,3), and the line after the loop adds (3, cancel).
            setTabOrder(previous == cancel_ ? chip : previous, chip);
            previous = chip;
        }
        if (!chips_.empty()) setTabOrder(chips_.back(), cancel_);
    }
    // Forgetting the list together with the chips matters: if the same routes came up again, the
    // comparison above would otherwise find them already shown and leave the row empty.
    if (!choose && shownRoutes_) {
        for (QWidget* chip : chips_) delete chip;
        chips_.clear();
        shownRoutes_.reset();
    }
    chooser_->setVisible(choose);
    lineRow_->setVisible(!choose);

    const std::optional<DraughtsMove> pending = controller_ ? controller_->pending() : std::nullopt;
    // A pending move takes the line over from the screen's text, which stays in text_ and returns
    // once the move is gone.
    if (pending) {
        QString name = draughtsMoveName(variant_, *pending);
        if (pending->isCapture())
            name += QStringLiteral(" · ") +
                    draughtsText(this, QStringLiteral("takes_n"), {{QStringLiteral("n"), int(pending->captured.size())}});
        line_->setText(name);
    } else {
        line_->setText(text_);
    }
    line_->setRole(pending || emphasised_ ? GameLineText::Role(gameAccent) : GameLineText::Role(gameInkMuted));
    // Has to follow the setText() calls above, since shownText() reads the label itself.
    setAccessibleName(shownText());
    // While routes are still open there is no single move to confirm, so Play stays away even if a
    // move is pending.
    const bool showPlay = pending.has_value() && !choose;
    if (showPlay != play_->isVisible()) play_->setShown(showPlay);
}

DraughtsMaterialBar::DraughtsMaterialBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("draughts-material"));
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

// The fields are set before the label is built because countOf() reads board_. An empty toMove
// equals neither colour, so neither side is emphasised.
void DraughtsMaterialBar::setPosition(DraughtsBoard board, int color, std::optional<int> toMove)
{
    board_ = std::move(board);
    color_ = color;
    toMove_ = toMove;
    const auto line = [this](int c) {
        const DraughtsCount count = countOf(c);
        return draughtsMenKings(this, count.men, count.kings);
    };
    setAccessibleName(line(color_) + QStringLiteral(" / ") + line(draughtsOther(color_)));
    update();
}

DraughtsCount draughtsCountOn(const DraughtsBoard& board, int color)
{
    DraughtsCount count;
    for (std::uint8_t cell : board) {
        // Empty squares and the other side's pieces drop out here, so the king test below sees
        // only this colour's pieces.
        if (!draughtsIsPieceOf(cell, color)) continue;
        if (draughtsIsKing(cell)) ++count.kings;
        else ++count.men;
    }
    return count;
}

DraughtsCount DraughtsMaterialBar::countOf(int color) const { return draughtsCountOn(board_, color); }

void DraughtsMaterialBar::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = t.isDark();
    const double mid = height() / 2.0;
    // Paints one side's counts from its outer edge inwards; x is the left edge of the next item
    // for the left group and the right edge for the right group.
    const auto group = [&](int c, bool fromLeft) {
        const DraughtsCount count = countOf(c);
        const bool strong = toMove_ == c;
        QFont font;
        font.setPixelSize(14);
        font.setWeight(strong ? QFont::ExtraBold : QFont::Bold);
        font.setStyleHint(QFont::Monospace);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        painter.setPen(QColor::fromRgba(strong ? t.ink : t.inkMuted));
        // Outer edge inwards: man, men, king, kings.
        struct Item {
            std::uint8_t code;
            QString text;
        };
        // Code 0 marks a number and any other code a piece to draw. The colour value itself serves
        // as the code of a man, and adding the king bit makes it a king.
        const std::vector<Item> items{{std::uint8_t(c), {}}, {0, QString::number(count.men)},
                                      {std::uint8_t(c | kKingBit), {}}, {0, QString::number(count.kings)}};
        double x = fromLeft ? 4 : width() - 4;
        for (const Item& item : items) {
            // At a bar width of 240 the left man takes 4 to 24 and the right one 216 to 236. A
            // number's slot is its text width plus 10, so larger counts push the king further
            // inwards.
            const double w = item.code != 0 ? 20 : metrics.horizontalAdvance(item.text) + 10;
            const double left = fromLeft ? x : x - w;
            if (item.code != 0) {
                // Moves a king down by 1.6 pixels and a man up by 0.4 from the middle line.
                const QPointF centre(left + 10, mid + (draughtsIsKing(item.code) ? 0.08 : -0.02) * 20);
                paintDraughtsPiece(painter, centre, item.code, dark, 8);
            } else {
                painter.drawText(QRectF(left, 0, w, height()), Qt::AlignCenter, item.text);
            }
            x += fromLeft ? w : -w;
        }
    };
    group(color_, true);
    group(draughtsOther(color_), false);
}

// The parts become children of the layout and are destroyed with it. Empty places are allowed.
DraughtsLayout::DraughtsLayout(DraughtsLayoutParts parts, QWidget* parent) : QWidget(parent), parts_(parts)
{
    setObjectName(QStringLiteral("draughts-layout"));
    for (QWidget* part : {parts_.topBar, parts_.board, parts_.topPlayer, parts_.bottomPlayer, parts_.material, parts_.status,
                          parts_.actions, parts_.banner, parts_.tip})
        if (part != nullptr) part->setParent(this);
    veradWatchScopes(this);
}

void DraughtsLayout::setBanner(QWidget* banner)
{
    // Without this return, passing the current banner again would delete it and then use it.
    if (parts_.banner == banner) return;
    delete parts_.banner;
    parts_.banner = banner;
    if (banner != nullptr) {
        banner->setParent(this);
        // setParent() leaves a widget hidden, so a banner arriving on a visible page must be
        // shown, and that before arrange(), which gives a purposely hidden part no height.
        banner->show();
    }
    arrange();
}

// Follows the same ownership and order as setBanner().
void DraughtsLayout::setTip(QWidget* tip)
{
    if (parts_.tip == tip) return;
    delete parts_.tip;
    parts_.tip = tip;
    if (tip != nullptr) {
        tip->setParent(this);
        tip->show();
    }
    arrange();
}

// A width of 700 gives 280, raised to 300; 900 gives 360; 1200 gives 480, cut to 400.
double DraughtsLayout::sideColumn(double w) { return std::clamp(0.4 * w, 300.0, 400.0); }

// Width 400 with room 500 gives 388, with room 300 gives 300. Negative room, when the bars need
// more than the height, gives 0.
double DraughtsLayout::boardSide(double w, double room) { return std::max(0.0, std::min(w - 12, room)); }

void DraughtsLayout::resizeEvent(QResizeEvent*) { arrange(); }

bool DraughtsLayout::event(QEvent* event)
{
    // A part that changes its size hint (the tip folding away, a banner's second line) asks again.
    if (event->type() == QEvent::LayoutRequest) arrange();
    return QWidget::event(event);
}

void DraughtsLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(gameTokens(this).canvas));
}

namespace {

int heightIn(QWidget* widget, int width)
{
    // Only a part hidden on purpose gives up its place; the others show with the layout.
    if (widget == nullptr || (widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden())) return 0;
    const int wanted = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // The limits win over the hint, so the status strip with its fixed height gets exactly 58.
    return std::clamp(wanted, widget->minimumHeight(), widget->maximumHeight());
}

// Stacks the widgets from the top at the given x and width; answers the next free y.
int stack(const std::vector<QWidget*>& widgets, int x, int y, int width)
{
    for (QWidget* widget : widgets) {
        // The same measure that arrange() sums to reserve space, so reserved and used heights
        // agree for the same width.
        const int h = heightIn(widget, width);
        if (widget == nullptr || h == 0) continue;
        widget->setGeometry(x, y, width, h);
        y += h;
    }
    return y;
}

} // namespace

void DraughtsLayout::arrange()
{
    const DraughtsLayoutParts& p = parts_;
    const int w = width();
    const int h = height();
    // For 1200 × 700 the column is 400 wide, leaving 800, so the board is 700 square at x = 50, y
    // = 0.
    if (isWide(w, h)) {
        const int side = int(sideColumn(w));
        const int left = w - side;
        const int board = std::max(0, std::min(left, h));
        if (p.board != nullptr) p.board->setGeometry((left - board) / 2, (h - board) / 2, board, board);
        stack({p.topBar, p.topPlayer, p.banner, p.material, p.tip}, left, 0, side);
        // The lower group is measured first so that it can end at the bottom edge; the height left
        // over becomes the gap above the status strip.
        const int bottom = heightIn(p.status, side) + heightIn(p.bottomPlayer, side) + heightIn(p.actions, side);
        stack({p.status, p.bottomPlayer, p.actions}, left, h - bottom, side);
        return;
    }
    const int top = stack({p.topBar, p.banner, p.tip}, 0, 0, w);
    const int foot = heightIn(p.status, w) + heightIn(p.actions, w);
    stack({p.status, p.actions}, 0, h - foot, w);
    const int blockHeight = std::max(0, h - foot - top);
    // Leaves a margin of 6 on each side.
    const int block = std::max(0, w - 12);
    const int x = (w - block) / 2;
    const int bars = heightIn(p.topPlayer, block) + heightIn(p.material, block) + heightIn(p.bottomPlayer, block);
    const int board = int(boardSide(w, blockHeight - bars));
    // Centres the bars and board in the free height. For 400 × 800 with top 100, foot 106 and bars
    // 128, the block height is 594, the board 388, and y is 100 + (594 - 128 - 388) / 2 = 139.
    int y = top + std::max(0, (blockHeight - bars - board) / 2);
    y = stack({p.topPlayer}, x, y, block);
    // A board limited by height is narrower than the block and is centred in it: 300 in a block of
    // 388 starts 44 further in.
    if (p.board != nullptr) p.board->setGeometry(x + (block - board) / 2, y, board, board);
    y += board;
    // The material is read with the board: as wide as the board, under it.
    y = stack({p.material}, x + (block - board) / 2, y, board);
    stack({p.bottomPlayer}, x, y, block);
}

} // namespace kavo::draughts
