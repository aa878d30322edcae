/*
 * Shows the puzzle in a room: a header with progress, moves and two switches, then the board, the
 * sending line and the result block. Both setConfig and the switches end in render, which derives
 * the whole view from config_ and the two local switches and hands the board a new configuration.
 * A tap comes back from the board as a cell, is checked again and goes to the room's callback. The
 * stage never changes tiles or selection itself; they arrive with the next configuration.
 */
#include "games/classic/puzzle_stage.h"

#include "base/json.h"
#include "games/classic/classic_art.h"
#include "games/classic/classic_position.h"
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "games/classic/puzzle_board.h"
#include "games/room/room_feedback.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "games/shell/hall_texts.h"
#include "session/app_state.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_board_bounds.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

using namespace classic;

namespace {

// The widest content column in pixels. resizeEvent turns the excess width into side margins, and
// placeBoard holds the board to the same limit.
constexpr int kColumnMax = 480;

QRgb mutedOf(const VeradTokens& tokens) { return tokens.inkMuted; }
QRgb secondaryOf(const VeradTokens& tokens) { return tokens.inkSecondary; }
QRgb pieceIconOf(const VeradTokens& tokens) { return tokens.isDark() ? 0xFFFF96AE : 0xFFB32955; }

// The 4-pixel line: a crimson segment running over a pale crimson track while the room page sends.
class SendingLine final : public QWidget {
public:
    explicit SendingLine(QWidget* parent) : QWidget(parent), run_(new VeradAnimation(this))
    {
        setObjectName(QStringLiteral("puzzle-sync"));
        setFixedHeight(4);
        // Each finished run starts the next, which makes the endless loop. The running_ test ends
        // it.
        run_->setOnFinished([this] {
            if (!running_) return;
            run_->jumpTo(0);
            run_->animateTo(1, std::chrono::milliseconds(1200), QEasingCurve(QEasingCurve::InOutSine));
        });
    }
    void setRunning(bool running)
    {
        // render calls this every time, so an unchanged value must return early or the segment
        // would start over with each configuration.
        if (running == running_) return;
        // Set before the animation is stopped, so that a finish reported by the stop could not
        // start another run.
        running_ = running;
        if (running_) {
            run_->jumpTo(0);
            run_->animateTo(1, std::chrono::milliseconds(1200), QEasingCurve(QEasingCurve::InOutSine));
        } else {
            run_->stop();
        }
        update();
    }
    [[nodiscard]] bool running() const { return running_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // An idle line paints nothing but keeps its 4 pixels of height, so the layout does not
        // shift when sending starts or ends.
        if (!running_) return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(0x33B32955));
        const double segment = width() * 0.35;
        // The segment starts just outside the left edge and ends just outside the right one, which
        // hides the restart. At a width of 200 it is 70 wide and its left edge runs from -70 to
        // 200.
        const double left = -segment + run_->value() * (width() + segment);
        painter.fillRect(QRectF(left, 0, segment, height()), QColor::fromRgba(0xFFB32955));
    }

private:
    VeradAnimation* run_;
    bool running_ = false;
};

} // namespace

// A bad entry becomes -1 instead of being dropped, so the others keep their cells: [3, 9, -2]
// reads as 3, -1, -1. A single -1 makes puzzleTilesValid refuse the list, and the board then hides
// its pieces. The range is tested on the 64-bit value, before it is narrowed to int.
std::vector<int> puzzleTilesOf(const Json& tiles)
{
    std::vector<int> out;
    if (!tiles.is_array()) return out;
    for (const Json& tile : tiles) {
        const std::optional<std::int64_t> value = jsonInt64(tile);
        out.push_back(value && *value >= 0 && *value <= 8 ? int(*value) : -1);
    }
    return out;
}

// The widgets belong to their Qt parents; these pointers only reach them. The constructor must
// fill them in before its first render.
struct KavoPuzzleStage::Parts {
    QVBoxLayout* column = nullptr;
    QLabel* progress = nullptr;
    GameLineText* moves = nullptr;
    GameIconButton* reference = nullptr;
    GameIconButton* sound = nullptr;
    QHBoxLayout* switches = nullptr;
    KavoPuzzleBoard* board = nullptr;
    SendingLine* sending = nullptr;
    ClassicResultSlot result;
};

KavoPuzzleStage::KavoPuzzleStage(AppState& state, KavoPuzzleConfig config, QWidget* parent)
    : QWidget(parent), state_(state), config_(std::move(config)), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("puzzle-stage"));
    Parts& p = *parts_;
    p.column = new QVBoxLayout(this);
    p.column->setContentsMargins(0, 0, 0, 0);
    p.column->setSpacing(12);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new GameGlyph(VeradGlyph::games, 20, pieceIconOf, header));
    p.progress = gameSheetText({}, 20, 800, inkOf, Qt::AlignLeading | Qt::AlignVCenter, header);
    p.progress->setWordWrap(false);
    p.progress->setObjectName(QStringLiteral("puzzle-progress"));
    // The app's rounded display face, falling back to the plain one.
    QFont display = p.progress->font();
    display.setFamilies(QStringList{QStringLiteral("KavoNunito")} + display.families());
    p.progress->setFont(display);
    row->addWidget(p.progress);
    p.moves = new GameLineText({}, 14, 500, mutedOf, header);
    p.moves->setObjectName(QStringLiteral("puzzle-moves"));
    row->addWidget(p.moves, 1);
    p.switches = row;
    p.reference = new GameIconButton(VeradGlyph::image, gameQualityText(state_, QStringLiteral("reference")), secondaryOf,
                                     [this] {
                                         // The switches live in the stage alone and are not part
                                         // of the configuration, so a new position leaves them as
                                         // the user set them.
                                         showReference_ = !showReference_;
                                         render();
                                     }, header);
    p.reference->setObjectName(QStringLiteral("puzzle-reference"));
    p.sound = new GameIconButton(VeradGlyph::music, gameQualityText(state_, QStringLiteral("sound_on")), secondaryOf,
                                 [this] {
                                     sound_ = !sound_;
                                     render();
                                 }, header);
    p.sound->setObjectName(QStringLiteral("puzzle-sound"));
    row->addWidget(p.reference);
    row->addWidget(p.sound);
    p.column->addWidget(header);

    KavoPuzzleBoardConfig board;
    board.label = gameQualityText(state_, QStringLiteral("board"));
    p.board = new KavoPuzzleBoard(board, this);
    p.column->addWidget(p.board, 0, Qt::AlignHCenter);
    p.sending = new SendingLine(this);
    p.column->addWidget(p.sending);
    // This stretch has to stay the last item of the column: renderResult inserts its block just
    // before it.
    p.column->addStretch(1);
    render();
}

// Defined here because the unique_ptr can only destroy Parts where the type is complete.
KavoPuzzleStage::~KavoPuzzleStage() = default;

// Falls back to an empty position, so callers can read fields without a null check. Do not keep
// the reference across setConfig, which may release the position behind it.
const Json& KavoPuzzleStage::position() const { return config_.position ? *config_.position : emptyPosition(); }

KavoPuzzleBoard* KavoPuzzleStage::board() const { return parts_->board; }

QString KavoPuzzleStage::progressText() const
{
    return QString::number(puzzleProgress(config_.tiles)) + QStringLiteral(" / 9");
}

// Used twice: render passes the answer to the board for its look, and the tap handler asks again
// at the moment of the tap.
bool KavoPuzzleStage::boardEnabled() const
{
    return config_.canPlay && !config_.busy && textAt(position(), "status") == u"playing";
}

// The sound follows the header's switch, while haptics are requested either way.
void KavoPuzzleStage::feedback(bool success)
{
    kavoGameFeedback(state_, {.haptics = true, .sound = sound_, .success = success});
}

void KavoPuzzleStage::setConfig(KavoPuzzleConfig config)
{
    // Read before config_ is replaced, so the success feedback plays once, on the change from not
    // won to won. A stage built with an already won configuration stays silent, since the
    // constructor does not come through here.
    const bool wasWon = config_.won;
    config_ = std::move(config);
    if (config_.won && !wasWon) feedback(true);
    render();
}

void KavoPuzzleStage::render()
{
    Parts& p = *parts_;
    p.progress->setText(progressText());
    const Json* moves = jsonMember(position(), "moves");
    // A missing or unreadable count is shown as 0.
    const std::optional<std::int64_t> count = moves != nullptr ? jsonInt64(*moves) : std::nullopt;
    p.moves->setText(gameQualityText(state_, QStringLiteral("moves")) + QLatin1Char(' ') + QString::number(count.value_or(0)));

    // This button names what a press leads to: the board while the reference is up, the reference
    // otherwise. The sound button below names its current state instead.
    const QString referenceTip = gameQualityText(state_, showReference_ ? QStringLiteral("board") : QStringLiteral("reference"));
    p.reference->setGlyph(showReference_ ? VeradGlyph::select : VeradGlyph::image);
    p.reference->setToolTip(referenceTip);
    p.reference->setAccessibleName(referenceTip);
    const QString soundTip = gameQualityText(state_, sound_ ? QStringLiteral("sound_on") : QStringLiteral("sound_off"));
    p.sound->setGlyph(sound_ ? VeradGlyph::music : VeradGlyph::block);
    p.sound->setToolTip(soundTip);
    p.sound->setAccessibleName(soundTip);

    KavoPuzzleBoardConfig board;
    board.tiles = config_.tiles;
    board.selected = config_.selected;
    board.enabled = boardEnabled();
    board.showReference = showReference_;
    board.reduceMotion = classicReduceMotion(state_, this);
    board.label = gameQualityText(state_, QStringLiteral("board"));
    board.onTap = [this](int cell) {
        if (!boardEnabled()) return;
        feedback(false);
        // Copied first, because the room's answer may call setConfig and replace the callback
        // while it is running.
        const std::function<void(int)> hand = config_.onCell;
        if (hand) hand(cell);
    };
    p.board->setConfig(std::move(board));
    p.sending->setRunning(config_.busy);
    renderResult();
    placeBoard();
}

void KavoPuzzleStage::renderResult()
{
    Parts& p = *parts_;
    const bool coop = textAt(position(), "mode") == u"cooperative";
    const bool again = static_cast<bool>(config_.onAgain);
    // The key holds what the block takes from the configuration: a won solo round that can be
    // repeated gives "1|0|1". Anything new the block is to show must be added here, or a change in
    // it would not rebuild the block.
    const QString shape = QStringLiteral("%1|%2|%3").arg(int(config_.won)).arg(int(coop)).arg(int(again));
    // An unchanged result keeps its block, so the entrance animation does not play again with
    // every render.
    if (!p.result.renew(textAt(position(), "status"), shape)) return;
    const bool reduce = classicReduceMotion(state_, this);

    auto* block = new GameScaleIn(0.94, std::chrono::milliseconds(200), reduce, this);
    block->setObjectName(QStringLiteral("puzzle-result"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    if (config_.won) {
        auto* emblem = new GameVictoryEmblem;
        emblem->setFixedSize(92, 98);
        layout->addWidget(new GameVictoryBurst(emblem, reduce, block), 0, Qt::AlignHCenter);
    } else {
        auto* flag = new GemIcon(GemIconData::fromGlyph(VeradGlyph::flag), block);
        flag->setIconSize(28);
        flag->setColor(gameTokens(this).accent);
        layout->addWidget(flag, 0, Qt::AlignHCenter);
    }
    // Only a win tells the modes apart: the team reads "complete" and a single player "won". Any
    // other ending reads "round_over" in both modes.
    const QString title = config_.won ? gameQualityText(state_, coop ? QStringLiteral("complete") : QStringLiteral("won"))
                                      : gameQualityText(state_, QStringLiteral("round_over"));
    auto* heading = gameSheetText(title, 22, 800, inkOf, Qt::AlignHCenter, block);
    heading->setObjectName(QStringLiteral("puzzle-result-title"));
    layout->addWidget(heading);
    if (again) {
        auto* button = gameSheetButton(gameQualityText(state_, QStringLiteral("again")), QStringLiteral("puzzle-again"), true, block);
        connect(button, &QPushButton::clicked, this, [this] {
            // The callback is looked up at the click, not when the button was built, and copied
            // because it may lead to a new configuration.
            const std::function<void()> again = config_.onAgain;
            if (again) again();
        });
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    p.result.show(block);
    // Inserted before the closing stretch. With only the header, board, line and stretch present,
    // the count is 4 and the block goes in at 3, below the line.
    p.column->insertWidget(p.column->count() - 1, block);
}

void KavoPuzzleStage::placeBoard()
{
    VeradViewInsets view;
    view.viewHeight = window() != nullptr ? window()->height() : 0;
    const double column = std::min<double>(kColumnMax, width());
    double side = column;
    // The extent is asked for only when there is something to measure against, either board bounds
    // around the stage or a window height. It can shrink the board but never widen it past the
    // column.
    if (VeradBoardBounds::of(this) || view.viewHeight > 0) side = std::min(side, veradBoardExtent(this, view));
    side = std::max(0.0, side);
    // The cut to whole pixels rounds down, so the board stays within the limit: 350.6 becomes 350.
    parts_->board->setFixedSize(int(side), int(side));
}

void KavoPuzzleStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 700 leaves margins of 110 on each side; at 480 or less there are none.
    const int side = std::max(0, (width() - kColumnMax) / 2);
    parts_->column->setContentsMargins(side, 0, side, 0);
    placeBoard();
}

} // namespace kavo
