// The parts of the set-up sheets before a match against the computer.
#include "games/shell/game_ai_setup.h"

#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the controls of a set-up sheet and hands back the values it was dismissed with. The sheet
// stacks its title, labels and start button in one column, and openGameAiSetup waits until it
// closes. The rows of chips and tiles each keep one chosen value: a click goes to choose(), which
// moves the mark and then emits chosenChanged, but only when the value differs. Colours are looked
// up from the tokens at each paint and blended there.
constexpr int kChipGap = 8;
constexpr double kChipHeight = 34;
constexpr double kChipFont = 14;
constexpr double kTileHeight = 76;

} // namespace

GameAiSetupSheet::GameAiSetupSheet(const QString& key) : GameSheet(key, Place::bottom)
{
    column->setSpacing(10);
}

QLabel* GameAiSetupSheet::addTitle(const QString& text)
{
    QLabel* title = gameSheetText(text, 20, 800, gameInk, Qt::AlignLeading | Qt::AlignVCenter, card);
    // The last six characters of the sheet's object name are replaced, so the name has to end in a
    // six-character tail: "x-sheet" would give "x-title". The start button's name is made the same
    // way.
    title->setObjectName(objectName().chopped(6) + QStringLiteral("-title"));
    column->addWidget(title);
    column->addSpacing(4);
    return title;
}

QLabel* GameAiSetupSheet::addLabel(const QString& text)
{
    QLabel* label = gameSheetText(text, 13, 700, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, card);
    column->addSpacing(4);
    column->addWidget(label);
    return label;
}

QPushButton* GameAiSetupSheet::addStartButton(const QString& label)
{
    QPushButton* start = gameSheetButton(label, objectName().chopped(6) + QStringLiteral("-start"), true, card);
    start->setFixedHeight(52);
    column->addSpacing(8);
    column->addWidget(start);
    return start;
}

QCoro::Task<std::optional<QVariantList>> openGameAiSetup(QWidget* context, GameAiSetupSheet* sheet)
{
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    // A close without a value and a value of another type both count as no choice, so toList()
    // only ever sees a real list.
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    co_return result->toList();
}

GameChoiceChip::GameChoiceChip(QString text, QWidget* parent) : VeradPaintedButton(parent, 0.96), text_(std::move(text))
{
    setSelectable(true);
    setAccessibleName(text_);
    setFocusPolicy(Qt::StrongFocus);
    veradWatchScopes(this);
}

QSize GameChoiceChip::sizeHint() const
{
    // Measured in the same font as paintButton draws with, or the text would not fit. The 28
    // leaves 14 at each end, and rounding up keeps the last fraction: a text 50.3 wide gives 79.
    const QFontMetricsF metrics(veradPlainFont(kChipFont, 600));
    return QSize(int(std::ceil(metrics.horizontalAdvance(text_) + 28)), int(kChipHeight));
}

void GameChoiceChip::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the path, so the box is inset to keep the outline within the widget. At
    // height 34 the box is 32 high and the radius 16, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const bool chosen = isSelected();
    if (chosen) painter.fillPath(shape, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
    painter.setPen(QPen(QColor::fromRgba(chosen ? t.accent : t.line), 1));
    painter.drawPath(shape);
    painter.setFont(veradPlainFont(kChipFont, 600));
    painter.setPen(QColor::fromRgba(chosen ? t.accent : t.ink));
    painter.drawText(box, Qt::AlignCenter, text_);
    paintFocusRing(painter, shape);
}

GameLevelChips::GameLevelChips(int first, int last, int chosen, std::function<QString(int level)> label, QWidget* parent)
    : QWidget(parent), first_(first), chosen_(chosen)
{
    // Chips are added in level order without gaps, so the chip at index i stands for level first_
    // + i. Both choose() and chip() count on this.
    for (int level = first; level <= last; ++level) {
        auto* chip = new GameChoiceChip(label(level), this);
        chip->setObjectName(QStringLiteral("level-chip-%1").arg(level));
        chip->setSelected(level == chosen);
        connect(chip, &QAbstractButton::clicked, this, [this, level] { choose(level); });
        chips_.push_back(chip);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void GameLevelChips::choose(int level)
{
    if (level == chosen_) return;
    chosen_ = level;
    for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(first_ + int(i) == level);
    // Sent after the marks have moved, so a listener that asks for chosen() gets the new level.
    emit chosenChanged(level);
}

GameChoiceChip* GameLevelChips::chip(int level) const
{
    const int index = level - first_;
    return index >= 0 && index < int(chips_.size()) ? chips_[std::size_t(index)] : nullptr;
}

// One pass serves both measuring and placing, so the height promised by heightForWidth is the one
// resizeEvent fills. With width 200 and chips of 90, 80 and 60, the first two sit at x 0 and 98;
// the third would end at 246, so it wraps to y 42 and the height is 76.
int GameLevelChips::flow(int width, bool place) const
{
    int x = 0;
    int y = 0;
    const int rowHeight = int(kChipHeight);
    for (GameChoiceChip* chip : chips_) {
        const QSize hint = chip->sizeHint();
        // The test for x > 0 keeps a chip wider than the row on the line it starts, instead of
        // leaving an empty row above it; its width is then cut to the row.
        if (x > 0 && x + hint.width() > width) {
            x = 0;
            y += rowHeight + kChipGap;
        }
        if (place) chip->setGeometry(x, y, std::min(hint.width(), width), rowHeight);
        x += hint.width() + kChipGap;
    }
    return chips_.empty() ? 0 : y + rowHeight;
}

int GameLevelChips::heightForWidth(int width) const { return flow(width, false); }
QSize GameLevelChips::sizeHint() const { return QSize(360, flow(360, false)); }
void GameLevelChips::resizeEvent(QResizeEvent*) { flow(width(), true); }

GameSideTile::GameSideTile(QString value, QWidget* icon, QString label, QWidget* parent)
    : VeradPaintedButton(parent, 0.96), value_(std::move(value)), label_(std::move(label)), icon_(icon),
      chosen_(new VeradAnimation(this))
{
    setSelectable(true);
    setAccessibleName(label_);
    setObjectName(QStringLiteral("side-tile-") + value_);
    setFocusPolicy(Qt::StrongFocus);
    // The tile becomes the icon's parent and so deletes it. The icon lets mouse events through, or
    // a press on it would not reach the button.
    icon_->setParent(this);
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    veradHideFromAccessibility(icon_);
    veradWatchScopes(this);
}

void GameSideTile::setChosen(bool chosen)
{
    // The selected state, and with it the label's colour, switches at once, while the fill and
    // border follow the animated value between 0 and 1.
    setSelected(chosen);
    chosen_->animateTo(chosen ? 1.0 : 0.0, std::chrono::milliseconds(100), QEasingCurve(QEasingCurve::OutCubic));
}

void GameSideTile::resizeEvent(QResizeEvent*) { icon_->setGeometry((width() - 30) / 2, 12, 30, 30); }

QSize GameSideTile::sizeHint() const { return QSize(96, int(kTileHeight)); }

QRgb GameSideTile::fillColor() const
{
    const VeradTokens& t = gameTokens(this);
    return veradLerp(t.surface, veradOver(t.accentSoft, t.surface), chosen_->value());
}

QRgb GameSideTile::borderColor() const
{
    const VeradTokens& t = gameTokens(this);
    return veradLerp(t.line, t.accent, chosen_->value());
}

void GameSideTile::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border grows from 1 to 1.5 along with the colours, 1.25 halfway. Insetting by the full
    // border leaves room for the half of the stroke that falls outside the path.
    const double border = 1 + 0.5 * chosen_->value();
    const QRectF box = QRectF(rect()).adjusted(border, border, -border, -border);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    painter.fillPath(shape, QColor::fromRgba(fillColor()));
    painter.setPen(QPen(QColor::fromRgba(borderColor()), border));
    painter.drawPath(shape);
    painter.setFont(veradPlainFont(13, 600));
    painter.setPen(QColor::fromRgba(isSelected() ? t.accent : t.ink));
    // The icon ends at 42 (12 + 30), so the label's band from 46 to 68 clears it by 4 and leaves 8
    // below in a tile 76 high.
    painter.drawText(QRectF(0, 46, width(), 22), Qt::AlignCenter, label_);
    paintFocusRing(painter, shape);
}

GameSideTiles::GameSideTiles(std::vector<Tile> tiles, QString chosen, QWidget* parent)
    : QWidget(parent), chosen_(std::move(chosen))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (Tile& item : tiles) {
        auto* tile = new GameSideTile(item.value, item.icon, item.label, this);
        tile->setChosen(item.value == chosen_);
        row->addWidget(tile, 1);
        // The click handler needs its own copy, because the item goes away with the tiles
        // parameter when the constructor returns.
        const QString value = item.value;
        connect(tile, &QAbstractButton::clicked, this, [this, value] { choose(value); });
        tiles_.push_back(tile);
    }
}

void GameSideTiles::choose(const QString& value)
{
    if (value == chosen_) return;
    chosen_ = value;
    for (GameSideTile* tile : tiles_) tile->setChosen(tile->value() == value);
    emit chosenChanged(value);
}

GameSideTile* GameSideTiles::tile(const QString& value) const
{
    for (GameSideTile* tile : tiles_)
        if (tile->value() == value) return tile;
    return nullptr;
}

GameLevelChips* gameAiLevelChips(const QWidget* context, GameAiLevelRange levels, int chosen, QWidget* parent)
{
    const QPointer<const QWidget> labels(context);
    // GameLevelChips calls this only while it builds its chips, so the level names are read once,
    // at creation.
    return new GameLevelChips(levels.first, levels.last, levels.clamp(chosen), [labels](int n) -> QString {
        return QString::number(n) + QStringLiteral(" · ") + gameText(labels, QStringLiteral("level_%1").arg(n));
    }, parent);
}

QString gameAiRecordLine(const QWidget* context, int wins, int losses, int draws)
{
    return gameText(context, QStringLiteral("record")) + QStringLiteral(": ") +
           gameText(context, QStringLiteral("record_line"),
                    {GameTextArg(QStringLiteral("w"), wins), GameTextArg(QStringLiteral("l"), losses),
                     GameTextArg(QStringLiteral("d"), draws)});
}

} // namespace kavo
