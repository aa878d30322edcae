// The quick emoji grid.
#include "appearance/views/chat_emoji_panel.h"

#include "verad/verad_focus_ring.h"
#include "verad/verad_style.h"

#include "appearance/chat_emoji.h"
#include "appearance/views/verad_arrow_focus.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// Shows the quick emoji as buttons in a scrolling grid and passes the clicked one to the insert
// function given at construction. The constructor builds the cells once; after that, each resize
// fixes the panel's height from its screen's height and has place() position the cells by hand,
// since the grid has no layout. columns() is the one rule for how many cells fit in a row, shared
// by place() and the arrow focus so that the two agree.
constexpr int kCellWidth = 52;
constexpr int kCellHeight = 44;
constexpr int kPadding = 8;

class EmojiCell final : public VeradPaintedButton {
public:
    explicit EmojiCell(const QString& emoji) : VeradPaintedButton(nullptr, 0.9)
    {
        setText(emoji);
        setToolTip(emoji);
        setAccessibleName(emoji);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    [[nodiscard]] QSize sizeHint() const override { return {kCellWidth, kCellHeight}; }

protected:
    void paintButton(QPainter& painter) override
    {
        QFont font = this->font();
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).ink));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (veradShowsFocusRing(this)) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
            paintFocusRing(painter, shape);
        }
    }
};

} // namespace

// The cap takes over from 640 px: a 600 px screen gives 180, an 800 px one 192 instead of 240.
int chatEmojiPanelHeight(int screenHeight) { return std::min(192, int(std::lround(screenHeight * 0.3))); }

ChatEmojiPanel::ChatEmojiPanel(std::function<void(const QString&)> insert, QWidget* parent)
    : QWidget(parent), insert_(std::move(insert)), scroll_(new QScrollArea(this)), grid_(new QWidget)
{
    setObjectName(QStringLiteral("chat-emoji-panel-frame"));
    scroll_->setObjectName(QStringLiteral("chat-emoji-panel"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    VeradStyle::applyToScrollBars(scroll_);
    scroll_->setWidget(grid_);
    // setWidget() turns on the grid's background fill, so this loop has to come after it. With all
    // three layers clear, the surface colour from paintEvent() shows through.
    for (QWidget* layer : {static_cast<QWidget*>(scroll_), scroll_->viewport(), grid_}) {
        layer->setAutoFillBackground(false);
        layer->setAttribute(Qt::WA_TranslucentBackground);
    }
    for (const QString& emoji : chatQuickEmoji()) {
        auto* cell = new EmojiCell(emoji);
        cell->setParent(grid_);
        // The emoji is captured by value, because the handler runs long after the loop's reference
        // has ended.
        connect(cell, &QAbstractButton::clicked, this, [this, emoji] {
            if (insert_) insert_(emoji);
        });
        cells_.push_back(cell);
    }
    new VeradArrowFocus(this, std::vector<QWidget*>(cells_.begin(), cells_.end()), [this] { return columns(); },
                        [this](QWidget* cell) { scroll_->ensureWidgetVisible(cell, 0, 0); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(scroll_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

QSize ChatEmojiPanel::sizeHint() const
{
    const QScreen* screen = this->screen();
    const int screenHeight = screen ? screen->geometry().height() : 800;
    return {360, chatEmojiPanelHeight(screenHeight)};
}

int ChatEmojiPanel::columns() const
{
    const int width = std::max(1, scroll_->viewport()->width());
    return std::max(1, int(std::ceil(width / double(kCellWidth))));
}

void ChatEmojiPanel::place()
{
    const int width = std::max(1, scroll_->viewport()->width());
    const int perRow = columns();
    // Rounding the columns up narrows the cells instead of leaving a wide gap at the right: a 344
    // px viewport gives 7 columns of 344 / 7 = 49 px, with 1 px left over.
    const int cellWidth = std::min(kCellWidth, width / perRow);
    // Rounds up so that a partly filled last row counts: 32 cells at 7 per row give (32 + 6) / 7 =
    // 5 rows.
    const int rows = int((cells_.size() + std::size_t(perRow) - 1) / std::size_t(perRow));
    grid_->resize(width, rows * kCellHeight);
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i]->setGeometry(int(i % std::size_t(perRow)) * cellWidth, int(i / std::size_t(perRow)) * kCellHeight, cellWidth, kCellHeight);
}

void ChatEmojiPanel::resizeEvent(QResizeEvent*)
{
    // Setting the same height again causes no further resize, so this does not loop.
    setFixedHeight(sizeHint().height());
    place();
}

void ChatEmojiPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
}

} // namespace kavo
