// The hex page controls.
#include "games/hex/hex_page_controls.h"

#include "games/hex/hex_board_painter.h"
#include "games/hex/hex_local_game.h"
#include "games/hex/hex_position.h"
#include "games/hex/hex_strings.h"
#include "games/shell/board_first_tip.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace kavo::hex {
namespace {

// Builds the small pieces the hex pages share: the status line, the first-play tip with its two
// colour swatches, the swap offer, the line that tells a seat's colour and goal, and the sheets
// for settings and swap confirmation. The widgets hold no game state; the page pushes it in
// through setters such as setBusy() and setLook(), and the banner reports a click through its
// callback. Settings are read and written through the settings object, while the swap question
// hands its answer back as a task.
constexpr int kSwatch = 16;

} // namespace

// The size is captured by value, so the line names cells for the board size it was made with. The
// context is captured as a plain pointer and must live as long as the text callback can be called.
BoardStatusLine* hexStatusLine(QWidget* context, BoardPreviewController* controller, int size)
{
    return boardStatusLine(QStringLiteral("hex"), controller, [size](int cell) { return QString::fromStdString(hexCellName(size, cell)); },
                           [context](const QString& key) { return hexText(context, key); });
}

HexFirstTip::HexFirstTip(QWidget* context, BoardStoneSettings* settings, GameAiRecord::StoreOpener store, QWidget* parent)
    : GameCoachTip(boardFirstTipLook(QStringLiteral("hex"), [context](const QString& key) { return hexText(context, key); }, settings),
                   hexText(context, QStringLiteral("first_tip")), std::move(store), parent)
{
    setObjectName(QStringLiteral("hex-first-tip"));
    const bool dark = gameTokens(this).isDark();
    swatches_[0] = new HexEdgeSwatch(kHexRed, kSwatch, dark, this);
    swatches_[1] = new HexEdgeSwatch(kHexBlue, kSwatch, dark, this);
    // The swatches take the dark flag as a plain value, so it is read afresh here and handed to
    // both again.
    veradWatchScopes(this, [this] {
        const bool nowDark = gameTokens(this).isDark();
        swatches_[0]->setLook(kHexRed, nowDark);
        swatches_[1]->setLook(kHexBlue, nowDark);
    });
    placeSwatches();
}

void HexFirstTip::resizeEvent(QResizeEvent* event)
{
    // The base goes first, so the card has handled its new size before the swatches are put on it.
    // They sit in no layout and would otherwise stay at their old place.
    GameCoachTip::resizeEvent(event);
    placeSwatches();
}

void HexFirstTip::changeEvent(QEvent* event)
{
    GameCoachTip::changeEvent(event);
    // A change of reading direction mirrors the positions without necessarily resizing the tip, so
    // it needs its own placement.
    if (event->type() == QEvent::LayoutDirectionChange) placeSwatches();
}

void HexFirstTip::placeSwatches()
{
    // At the end of the title row, inside the card's inner margin; shown only with the card's content.
    const int top = 12;
    const int right = width() - 30;
    // Needs a height of at least 12 + 16 + 4 = 32, so the swatches stay hidden while the card is
    // too low to hold them.
    const bool shown = height() >= top + kSwatch + 4 && isTipVisible();
    for (int index = 0; index < 2; ++index) {
        // At a width of 360 the right limit is 330, which puts the swatches at x 286 and 308, 6
        // apart. From right to left they mirror to 360 - 286 - 16 = 58 and 36.
        const int x = right - (2 - index) * (kSwatch + 6);
        swatches_[index]->move(layoutDirection() == Qt::RightToLeft ? width() - x - kSwatch : x, top);
        swatches_[index]->setVisible(shown);
        swatches_[index]->raise();
    }
}

HexSwapBanner::HexSwapBanner(std::function<void()> onSwap, QWidget* parent)
    : QWidget(parent), frame_(new VeradAnimation(this, 0.0))
{
    setObjectName(QStringLiteral("hex-swap-banner"));
    veradWatchScopes(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 12, 18, 12);
    row->setSpacing(10);
    row->addWidget(new HexStoneIcon(kHexRed, 26, this), 0, Qt::AlignVCenter);
    row->addWidget(new GameGlyph(VeradGlyph::refresh, 20, gameAccent, this), 0, Qt::AlignVCenter);
    const QString offer = hexText(this, QStringLiteral("swap_offer"));
    QLabel* text = gameSheetText(offer, 14, 600, gameInk, Qt::AlignLeading | Qt::AlignVCenter, this);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("hex-swap-offer"));
    row->addWidget(text, 1);
    button_ = gameSheetButton(hexText(this, QStringLiteral("swap")), QStringLiteral("hex-swap"), true, this);
    button_->setAccessibleName(button_->text());
    button_->setFocusPolicy(Qt::StrongFocus);
    // The callback moves into the connection and lives as long as the button and banner do. An
    // empty one is allowed and makes the click do nothing.
    connect(button_, &QPushButton::clicked, this, [onSwap = std::move(onSwap)] {
        if (onSwap) onSwap();
    });
    row->addWidget(button_, 0, Qt::AlignVCenter);
    setAccessibleName(offer);
}

// Blocks the button alone; whether the offer is shown stays with the page.
void HexSwapBanner::setBusy(bool busy) { button_->setEnabled(!busy); }

void HexSwapBanner::setHighlighted(bool highlighted)
{
    // A repeated call with the same value must not restart a running animation.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    frame_->animateTo(highlighted ? 1.0 : 0.0, kFrame, QEasingCurve::OutCubic);
}

void HexSwapBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    const QRectF box = QRectF(rect()).adjusted(8, 4, -8, -4);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, QColor::fromRgba(veradOver(t.accentSoft, t.surface)));
    const double frame = frame_->value();
    if (frame > 0) {
        QColor accent = QColor::fromRgba(t.accent);
        accent.setAlphaF(accent.alphaF() * frame);
        painter.setPen(QPen(accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's width of 1.5, so the stroke stays inside the filled
        // box.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    }
}

HexColourLine::HexColourLine(QWidget* parent)
    : QWidget(parent), stone_(new HexStoneIcon(kHexRed, 15, this)), words_(new GameLineText(QString(), 12, 500, gameInkSecondary, this)),
      tag_(new GameLineText(QString(), 11, 600, gameAccent, this))
{
    setObjectName(QStringLiteral("hex-colour-line"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(stone_, 0, Qt::AlignVCenter);
    row->addWidget(words_, 1);
    tag_->setObjectName(QStringLiteral("hex-swapped-tag"));
    row->addWidget(tag_, 0, Qt::AlignVCenter);
    tag_->hide();
    // Must come last, since setLook() writes to the stone, the words and the tag.
    setLook(kHexRed, false);
}

void HexColourLine::setLook(int colour, bool swapped)
{
    // Any value other than red is taken as blue, so the stone, the words and colour_ cannot
    // disagree.
    colour_ = colour == kHexRed ? kHexRed : kHexBlue;
    stone_->setStone(colour_);
    const bool red = colour_ == kHexRed;
    words_->setText(hexText(this, red ? QStringLiteral("red_short") : QStringLiteral("blue_short")) + QStringLiteral(" · ") +
                    hexText(this, red ? QStringLiteral("red_goal") : QStringLiteral("blue_goal")));
    tag_->setText(QStringLiteral(" ") + hexText(this, QStringLiteral("swapped_tag")) + QStringLiteral(" "));
    tag_->setVisible(swapped);
    // Set after the words, because text() reads them back; the tag is added here so that the swap
    // is also told without seeing it.
    setAccessibleName(swapped ? text() + QStringLiteral(" · ") + hexText(this, QStringLiteral("swapped_tag")) : text());
}

// Asks whether the tag itself was hidden. isVisible() would also be false while a parent is not
// shown yet.
bool HexColourLine::swappedShown() const { return !tag_->isHidden(); }

QString HexColourLine::text() const { return words_->text(); }

// Not a coroutine itself: the rows are built during the call and the sheet's task is returned.
QCoro::Task<void> showHexSettings(QWidget* context, GameFeedback& feedback, BoardStoneSettings& settings)
{
    // The rows can outlive the settings object, so they go through a guarded pointer: once it is
    // gone, the switches read as off and changes are dropped.
    const QPointer<BoardStoneSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    // The glyph set has no touch icon: the pointing "select" stands for it.
    rows.push_back({VeradGlyph::select, hexText(context, QStringLiteral("confirm_moves")),
                    hexText(context, QStringLiteral("confirm_moves_hint")), QStringLiteral("hex-confirm-switch"),
                    [held] { return held && held->confirmMoves(); },
                    [held](bool on) {
                        if (held) held->setConfirmMoves(on);
                    }});
    rows.push_back({VeradGlyph::type, hexText(context, QStringLiteral("coordinates")), std::nullopt, QStringLiteral("hex-coords-switch"),
                    [held] { return held && held->coordinates(); },
                    [held](bool on) {
                        if (held) held->setCoordinates(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

// The texts are looked up during the call, before any waiting. The online view sends its swap only
// when the awaited answer is true.
QCoro::Task<bool> confirmHexSwap(QWidget* context)
{
    return showGameConfirm(context, hexText(context, QStringLiteral("swap_body")), hexText(context, QStringLiteral("swap")),
                           hexText(context, QStringLiteral("swap_confirm")), false);
}

} // namespace kavo::hex
