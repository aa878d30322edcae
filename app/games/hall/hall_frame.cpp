// The hall's header, placeholder, empty state and section titles.
#include "games/hall/hall_frame.h"

#include "games/shell/game_sheet.h"
#include "games/shell/hall_texts.h"
#include "verad/verad_buttons.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
// Supplies the parts of the hall that surround its lists: a title row, a placeholder grid painted
// while there is nothing to show, an empty state and section headings. Texts and callbacks come in
// from the caller. The header keeps its callback in a member, so it can be replaced later, while
// the empty state binds its own copy for good. The placeholder works out its card height twice, in
// sizeHint and in paintEvent, and the two sums must stay equal or rows get cut off.
VeradGameHallHeader::VeradGameHallHeader(const AppState& state, const QString& title, std::function<void()> refresh, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("game-hall-sliver-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 16, 4);
    row->setSpacing(4);
    title_ = gameSheetText(title, 34, 700, gameInk, Qt::AlignLeading | Qt::AlignVCenter, this);
    title_->setObjectName(QStringLiteral("game-hall-title"));
    title_->setWordWrap(false);
    title_->setAccessibleDescription(QStringLiteral("heading"));
    row->addWidget(title_, 1);
    button_ = new VeradCircleButton(VeradGlyph::refresh, veradGameText(state, QStringLiteral("refresh")),
                                    VeradCircleButton::Kind::quiet, this);
    button_->setObjectName(QStringLiteral("game-hall-refresh"));
    row->addWidget(button_);
    // Reads refresh_ at the moment of the click, so setRefresh can swap the callback without a new
    // connection.
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (refresh_) refresh_();
    });
    // Comes last because setRefresh touches button_, which must exist by then; it also gives the
    // button its first enabled state.
    setRefresh(std::move(refresh));
}

void VeradGameHallHeader::setRefresh(std::function<void()> refresh)
{
    refresh_ = std::move(refresh);
    button_->setEnabled(bool(refresh_));
}

void VeradGameHallHeader::resizeEvent(QResizeEvent*) { restyle(); }

// Starts again from the full size on each resize, not from the current font, so a title that was
// shrunk grows back when the header widens.
void VeradGameHallHeader::restyle()
{
    // A short window gets the smaller title; the title shrinks instead of wrapping.
    const bool tall = window() && window()->height() >= 480;
    QFont f = title_->font();
    double size = tall ? 34 : 22;
    f.setPixelSize(int(size));
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tall ? -0.5 : 0);
    const int room = std::max(1, title_->width());
    // Takes off one pixel at a time, 34, 33, 32 and so on, until the text fits. At 12 the loop
    // ends even if the text is still too wide.
    while (size > 12 && QFontMetrics(f).horizontalAdvance(title_->text()) > room) {
        size -= 1;
        f.setPixelSize(int(size));
    }
    title_->setFont(f);
    // Follows the window's height and not the shrunken font, so the row keeps its height while a
    // long title changes size.
    title_->setMinimumHeight(tall ? 40 : 28);
}

VeradGameHallSkeleton::VeradGameHallSkeleton(VeradGridSlots slotGrid, double artHeight, int count, QWidget* parent)
    : QWidget(parent), slots_(std::move(slotGrid)), artHeight_(artHeight), count_(count)
{
    setObjectName(QStringLiteral("game-hall-skeleton"));
    setAccessibleName(QStringLiteral("loading"));
    // The fixed vertical policy makes a layout give exactly the height that sizeHint computes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize VeradGameHallSkeleton::sizeHint() const
{
    const int columns = std::max(1, slots_.count());
    // Rounds up so that a partly filled row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (count_ + columns - 1) / columns;
    const double card = artHeight_ + 14 + 10 + 8 + 10 + 12 + 8;
    // Gaps lie only between rows. With artHeight 100 a card is 162 high, so 3 rows take 486 + 24 =
    // 510.
    return QSize(200, int(std::ceil(rows * card + std::max(0, rows - 1) * 12)));
}

void VeradGameHallSkeleton::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int columns = std::max(1, slots_.count());
    const double cell = slots_.cellWidth();
    const double card = artHeight_ + 14 + 10 + 8 + 10 + 12 + 8;
    for (int i = 0; i < count_; ++i) {
        const int col = i % columns, row = i / columns;
        const QRectF box(slots_.starts[std::size_t(col)], row * (card + 12), slots_.widths[std::size_t(col)], card);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.surface));
        p.drawRoundedRect(box, 24, 24);
        // The rounded shape reaches 24 below the picture and is then cut at the picture's height,
        // which leaves round corners at the top and a straight edge at the bottom.
        QPainterPath art;
        art.addRoundedRect(QRectF(box.left(), box.top(), box.width(), artHeight_ + 24), 24, 24);
        QPainterPath cut;
        cut.addRect(QRectF(box.left(), box.top(), box.width(), artHeight_));
        p.setBrush(QColor::fromRgba(t.surfaceRaised));
        p.drawPath(art.intersected(cut));
        // The two bars stand for the name and the detail line. They take 10 + 14 + 8 + 10 = 42 of
        // the 62 below the picture, leaving 20 free.
        const double y = box.top() + artHeight_ + 10;
        p.drawRoundedRect(QRectF(box.left() + 14, y, cell * 0.5, 14), 7, 7);
        p.drawRoundedRect(QRectF(box.left() + 14, y + 22, cell * 0.34, 10), 5, 5);
    }
}

VeradGameHallEmpty::VeradGameHallEmpty(const AppState& state, std::function<void()> refresh, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-hall-empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    VeradTileIconData tile;
    tile.glyph = VeradGlyph::games;
    tile.color = 0xFFF97316;
    tile.size = 72;
    tile.glyphScale = 0.5;
    column->addWidget(new VeradTileIcon(tile, this), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(gameSheetText(veradGameText(state, QStringLiteral("emptyTitle")), 17, 600, gameInk, Qt::AlignCenter, this));
    column->addSpacing(8);
    column->addWidget(gameSheetText(veradGameText(state, QStringLiteral("emptyBody")), 14, 400, gameInkSecondary, Qt::AlignCenter, this));
    column->addSpacing(24);
    auto* button = gameSheetButton(veradGameText(state, QStringLiteral("refresh")), QStringLiteral("game-hall-empty-refresh"), true, this);
    column->addWidget(button, 0, Qt::AlignHCenter);
    // The button stays enabled without a callback, so the check is needed: calling an empty
    // std::function throws.
    connect(button, &QPushButton::clicked, this, [refresh] {
        if (refresh) refresh();
    });
}

QLabel* veradGameSectionTitle(const QString& text, QWidget* parent)
{
    QLabel* label = gameSheetText(text, 17, 600, gameInk, Qt::AlignLeading | Qt::AlignVCenter, parent);
    label->setAccessibleDescription(QStringLiteral("heading"));
    return label;
}

} // namespace kavo
