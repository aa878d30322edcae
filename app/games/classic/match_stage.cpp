/*
 * Shows the shared match board and turns taps into swap actions. setConfig() takes each new
 * position, drops a selection that no longer applies and, when the tiles and the last move
 * changed, starts the replay of its waves; it then calls render(), which updates the header,
 * progress, board, status and result, and fits the board last. During a replay shown_ stands in
 * for the position's tiles, and playable() is false while it is set or while a swap is being sent.
 * Wave callbacks carry a generation number, so cancelWaves() makes the earlier ones do nothing.
 */
#include "games/classic/match_stage.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/json.h"
#include "games/classic/classic_art.h"
#include "games/classic/classic_position.h"
#include "games/classic/classic_result.h"
#include "games/classic/game_motion.h"
#include "games/classic/match_gem.h"
#include "games/room/room_feedback.h"
#include "games/shell/classic_texts.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_seat_scope.h"
#include "games/shell/game_texts.h"
#include "session/app_state.h"
#include "verad/verad_animation.h"
#include "verad/verad_board_bounds.h"
#include "verad/verad_buttons.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

using namespace classic;

namespace {

constexpr int kColumns = 6;
constexpr double kBoardMax = 540;
constexpr double kBoardPadding = 8;
constexpr double kCellGap = 3;
constexpr double kBoardShadow = 4; // room around the board for its soft shadow
constexpr double kBoardLeast = 180; // the board shrinks to fit the space down to this side, then the page scrolls

QString numberText(std::optional<double> value, const QString& absent)
{
    return value ? QString::number(wholeOf(*value)) : absent;
}

QRgb whiteOf(const VeradTokens&) { return 0xFFFFFFFF; }

// Built outside the coroutine: g++ 12 cannot keep a braced list of literals in a coroutine frame.
Json swapAction(int a, int b) { return Json{{"type", "match_swap"}, {"a", a}, {"b", b}}; }

// One progress bar, 8 high with round ends, easing to a new value over 180 ms.
class MatchProgressBar final : public QWidget {
public:
    MatchProgressBar(QRgb colour, QWidget* parent) : QWidget(parent), colour_(colour), value_(new VeradAnimation(this))
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Compares with the target, so a render with the same value does not restart an easing that is
    // still on its way.
    void setValue(double value, bool reduce)
    {
        if (reduce)
            value_->jumpTo(value);
        else if (value_->target() != value)
            value_->animateTo(value, std::chrono::milliseconds(180), QEasingCurve(QEasingCurve::OutCubic));
    }
    [[nodiscard]] double value() const { return value_->value(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gameFillRounded(painter, rect(), QColor::fromRgba(gameTokens(this).isDark() ? 0xFF342B39 : 0xFFEEDFE6), 4);
        // Clamped here as well, so the fill stays between nothing and the full width whatever
        // value was set.
        const double filled = std::clamp(value_->value(), 0.0, 1.0) * width();
        if (filled > 0) {
            painter.setBrush(QColor::fromRgba(colour_));
            painter.drawRoundedRect(QRectF(0, 0, filled, height()), 4, 4);
        }
    }

private:
    QRgb colour_;
    VeradAnimation* value_;
};

// The felt header: the cloth on its own layer, filling the box, under the texts.
class MatchHeader final : public QWidget {
public:
    explicit MatchHeader(QWidget* parent) : QWidget(parent), felt_(new GameFeltBanner(this))
    {
        felt_->setObjectName(QStringLiteral("match-felt"));
        felt_->setCornerRadius(8);
        // The cloth goes to the bottom of the stack so the texts stay visible. It is not in the
        // header's layout, which is why resizeEvent() sizes it.
        felt_->lower();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        felt_->setGeometry(rect());
    }

private:
    GameFeltBanner* felt_;
};

// The plum board under the cells, with its brass border and soft shadow.
class MatchBoardFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(kBoardShadow, kBoardShadow, -kBoardShadow, -kBoardShadow);
        painter.setPen(Qt::NoPen);
        // Four faint layers overlap into a shadow that is darkest next to the board. The largest,
        // i = 4, grows by 2 and moves down by 2, so it ends 4 below the box, just within
        // kBoardShadow; a larger layer would be cut off at the widget's edge.
        for (int i = 4; i >= 1; --i) {
            painter.setBrush(QColor(0, 0, 0, 12));
            painter.drawRoundedRect(box.translated(0, i / 2.0).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 8 + i / 2.0, 8 + i / 2.0);
        }
        painter.setBrush(QColor::fromRgba(0xFF341A31));
        painter.setPen(QPen(QColor::fromRgba(0xFFC49B7B), 2));
        // Inset by 1, half the pen's width, so the border's outer edge lies on the box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    }
};

} // namespace

std::vector<int> matchTiles(const Json& position) { return intsAt(position, "tiles"); }

// Gives the time of one half of a wave, as showWave() waits one step on the board before and one
// on the board after. Three waves get 50 ms a step and take 300 ms in all; four get 37.5, rounded
// to 38. One wave would get 150 and is held to 60, and twenty would get 8 and are raised to 14. A
// count below 1 is treated as 1, which also avoids dividing by zero.
std::chrono::milliseconds matchWaveStep(int waves)
{
    if (waves < 1) waves = 1;
    const auto step = std::lround(150.0 / waves); // half away from zero
    return std::chrono::milliseconds(std::clamp<long>(step, 14, 60));
}

struct KavoMatchStage::Parts {
    QVBoxLayout* column = nullptr;
    QWidget* header = nullptr;
    GameLineText* target = nullptr;
    GameLineText* movesLeft = nullptr;
    QWidget* progress = nullptr;
    QVBoxLayout* progressRows = nullptr;
    std::vector<MatchProgressBar*> bars;
    std::vector<GameLineText*> scoreLines;
    // The entry count and mode the rows were built for, such as "2c" or "1t"; renderProgress()
    // rebuilds them when it differs.
    QString progressShape;
    MatchBoardFrame* board = nullptr;
    std::vector<MatchGem*> cells;
    GameGemPictures gems; // one set for all the cells
    QHBoxLayout* statusRow = nullptr;
    // Replaced by renderStatus() for a new score. The status line is made together with it, so the
    // two pointers have to change together.
    QPointer<GameScoreCelebration> celebration;
    GameLineText* status = nullptr;
    VeradCircleButton* hint = nullptr;
    GameLineText* reshuffle = nullptr;
    ClassicResultSlot result;
};

// Builds the parts that stay for the stage's lifetime; the progress rows, cells, status line and
// result card are made by the render methods as the position asks for them. The wave timer runs on
// the state's clock. A position given here is drawn as it stands: only setConfig() starts a
// replay.
KavoMatchStage::KavoMatchStage(AppState& state, KavoMatchConfig config, QWidget* parent)
    : QWidget(parent), state_(state), config_(std::move(config)), waveTimer_(state.clock()), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("match-stage"));
    Parts& p = *parts_;
    p.column = new QVBoxLayout(this);
    p.column->setContentsMargins(0, 0, 0, 0);
    p.column->setSpacing(12);

    p.header = new MatchHeader(this);
    p.header->setObjectName(QStringLiteral("match-header"));
    p.header->setMinimumHeight(100); // at least 76, and room for the texts under the crest
    auto* headerText = new QHBoxLayout(p.header);
    headerText->setContentsMargins(18, 64, 18, 12);
    p.target = new GameLineText({}, 18, 800, whiteOf, p.header);
    p.movesLeft = new GameLineText({}, 14, 700, whiteOf, p.header);
    p.movesLeft->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    headerText->addWidget(p.target, 1);
    headerText->addWidget(p.movesLeft, 1);
    p.column->addWidget(p.header);

    p.progress = new QWidget(this);
    p.progressRows = new QVBoxLayout(p.progress);
    p.progressRows->setContentsMargins(0, 0, 0, 0);
    p.progressRows->setSpacing(10);
    p.column->addWidget(p.progress);

    p.board = new MatchBoardFrame(this);
    p.board->setObjectName(QStringLiteral("match-board"));
    p.column->addWidget(p.board, 0, Qt::AlignHCenter);

    auto* statusLine = new QWidget(this);
    p.statusRow = new QHBoxLayout(statusLine);
    p.statusRow->setContentsMargins(0, 0, 0, 0);
    p.hint = new VeradCircleButton(VeradGlyph::help, matchGameText(state_, QStringLiteral("hint")),
                                   VeradCircleButton::Kind::quiet, statusLine);
    p.hint->setObjectName(QStringLiteral("match-hint"));
    p.hint->setToolTip(matchGameText(state_, QStringLiteral("hint")));
    connect(p.hint, &QAbstractButton::clicked, this, [this] { hint(); });
    // Keeps the hint at the right until the status joins the row, then gives the status all the room.
    p.statusRow->addStretch(0);
    p.statusRow->addWidget(p.hint);
    p.column->addWidget(statusLine);

    p.reshuffle = new GameLineText(matchGameText(state_, QStringLiteral("reshuffle")), 14, 600, inkOf, this);
    p.reshuffle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    p.reshuffle->setObjectName(QStringLiteral("match-reshuffle"));
    p.column->addWidget(p.reshuffle);
    // This stretch has to stay the column's last item, since renderResult() inserts the card just
    // before it.
    p.column->addStretch(1);
    render();
}

KavoMatchStage::~KavoMatchStage() { cancelWaves(); }

// The reference points into config_, so it must not be kept across setConfig() or a wait. The
// empty position stands in when there is none, which spares the callers a null test.
const Json& KavoMatchStage::position() const { return config_.position ? *config_.position : emptyPosition(); }

std::vector<Json> KavoMatchStage::choices() const { return mapsAt(position(), "choices"); }

std::vector<Json> KavoMatchStage::lastWaves() const
{
    const Json* last = jsonMember(position(), "last");
    return last != nullptr && last->is_object() ? mapsAt(*last, "waves") : std::vector<Json>{};
}

bool KavoMatchStage::reduceMotion() const { return classicReduceMotion(state_, this); }

// The one gate for tap(), the hint and the cells' tap actions. A missing moves_left counts as 0
// and so blocks play, and a negative seat is a spectator.
bool KavoMatchStage::playable() const
{
    return config_.live && config_.mySeat >= 0 && textAt(position(), "status") == u"playing" &&
           numberAt(position(), "moves_left").value_or(0) > 0 && !busy_ && !shown_;
}

// The position lists the allowed swaps, and a pair counts in either order: with a choice of a = 3
// and b = 9, both legal(3, 9) and legal(9, 3) are true. A choice lacking one of its numbers
// matches nothing.
bool KavoMatchStage::legal(int a, int b) const
{
    for (const Json& choice : choices()) {
        const std::optional<int> ca = intAt(choice, "a"), cb = intAt(choice, "b");
        if ((ca == a && cb == b) || (ca == b && cb == a)) return true;
    }
    return false;
}

// Gives the other end of each choice that contains the selected cell. With 3 selected and the
// choices 3-4, 9-3 and 7-8, the result is 4 and 9.
std::vector<int> KavoMatchStage::partners() const
{
    std::vector<int> out;
    if (!selected_) return out;
    for (const Json& choice : choices()) {
        const std::optional<int> ca = intAt(choice, "a"), cb = intAt(choice, "b");
        if (ca == selected_ && cb) out.push_back(*cb);
        else if (cb == selected_ && ca) out.push_back(*ca);
    }
    return out;
}

// A tap has three outcomes: on the selected cell it clears the selection, on a legal partner it
// sends the swap, and on another cell it moves the selection there. A tap on a cell that is no
// partner therefore starts a new choice and does not report an error.
QCoro::Task<void> KavoMatchStage::tap(int index)
{
    if (!playable()) co_return;
    if (selected_ == index) {
        selected_.reset();
        render();
        co_return;
    }
    if (selected_ && legal(*selected_, index)) {
        const int first = *selected_;
        // Set before render(), which then leaves the tap actions off the cells, so no second swap
        // can start until the answer is in.
        busy_ = true;
        selected_.reset();
        render();
        // The stage may be destroyed or given a new config during the wait. What is needed later
        // is copied into the coroutine first, and self tells whether the members may still be
        // touched.
        QPointer<KavoMatchStage> self(this);
        AppState& state = state_;
        const bool sound = config_.sound;
        auto send = config_.onAction;
        std::exception_ptr failure;
        bool accepted = false;
        try {
            if (send) accepted = co_await send(swapAction(first, index));
        } catch (...) {
            // The exception is kept and rethrown at the end, because busy_ must be cleared first
            // or the board would stay locked after a failed send.
            failure = std::current_exception();
        }
        // A swap that was refused without an exception gives no feedback; the board just becomes
        // playable again.
        if (self && accepted && !failure) kavoGameFeedback(state, {.haptics = true, .sound = sound, .success = true});
        if (self) {
            self->busy_ = false;
            self->render();
        }
        if (failure) std::rethrow_exception(failure);
        co_return;
    }
    selected_ = index;
    kavoGameFeedback(state_, {.haptics = true, .sound = false, .success = false});
    render();
}

// Selects the first cell of the first choice; renderBoard() then marks its partners, so the hint
// shows a move without making it.
void KavoMatchStage::hint()
{
    if (!playable()) return;
    const std::vector<Json> list = choices();
    if (list.empty()) return;
    if (const std::optional<int> a = intAt(list.front(), "a")) {
        selected_ = *a;
        render();
    }
}

// Stops the replay and gives the board back to the position's own tiles. It does not render, so
// the caller has to, except in the destructor. Raising the generation makes callbacks that carry
// the old number return early.
void KavoMatchStage::cancelWaves()
{
    waveTimer_.stop();
    ++waveGeneration_;
    shown_.reset();
    clearing_.clear();
}

// The old config is kept in a local for the whole call, because before refers to its position. If
// the tiles are the same, a replay in progress goes on, unless motion is reduced or the stage is
// no longer live.
void KavoMatchStage::setConfig(KavoMatchConfig config)
{
    const KavoMatchConfig old = std::exchange(config_, std::move(config));
    const Json& before = old.position ? *old.position : emptyPosition();
    const bool reduce = reduceMotion();
    if (reduce || !config_.live) cancelWaves();
    if (matchTiles(position()) != matchTiles(before)) {
        selected_.reset();
        cancelWaves();
        const Json* last = jsonMember(position(), "last");
        const Json* oldLast = jsonMember(before, "last");
        // A replay needs a last move that differs from the one before, compared as JSON text. If
        // the tiles changed but the last move did not, the new board appears without its waves
        // being played again.
        if (!reduce && last != nullptr && last->is_object() &&
            (oldLast == nullptr || dumpJson(*last) != dumpJson(*oldLast))) {
            // Shared between the timer callbacks, since the position the waves were read from may
            // be replaced before they have all run.
            auto waves = std::make_shared<const std::vector<Json>>(lastWaves());
            if (!waves->empty()) showWave(waves, 0, waveGeneration_);
        }
    }
    if (!config_.live || config_.mySeat != old.mySeat) selected_.reset();
    render();
}

// Plays one wave in two halves and then calls itself for the next. First the board before is shown
// with the removed cells clearing; one step later comes the board after, and after another step
// the next wave. With two waves the step is 60 ms: the boards change at 0, 60, 120 and 180, and
// the replay ends at 240.
void KavoMatchStage::showWave(std::shared_ptr<const std::vector<Json>> waves, int index, int generation)
{
    if (generation != waveGeneration_ || index >= int(waves->size())) return;
    const Json& wave = (*waves)[std::size_t(index)];
    shown_ = intsAt(wave, "before");
    const std::vector<int> removed = intsAt(wave, "removed");
    clearing_ = std::set<int>(removed.begin(), removed.end());
    const std::chrono::milliseconds step = matchWaveStep(int(waves->size()));
    render();
    waveTimer_.start(step, [this, waves, index, generation, step] {
        if (generation != waveGeneration_) return;
        shown_ = intsAt((*waves)[std::size_t(index)], "after");
        clearing_.clear();
        render();
        waveTimer_.start(step, [this, waves, index, generation] {
            if (generation != waveGeneration_) return;
            if (index + 1 < int(waves->size())) {
                showWave(waves, index + 1, generation);
            } else {
                // Releasing shown_ returns the board to the position's tiles and lets playable()
                // be true again; this render gives the cells their tap actions back.
                shown_.reset();
                render();
            }
        });
    });
}

// The order of the tests matters: a spectator gets the spectator text whatever the position says,
// and a game in play without moves left asks to wait. Otherwise the last move is summed up: three
// waves of 10, 20 and 30 points end in "3   +60". Without waves the text is empty.
QString KavoMatchStage::statusText() const
{
    if (config_.mySeat < 0) return matchGameText(state_, QStringLiteral("spectator"));
    if (textAt(position(), "status") == u"playing" && numberAt(position(), "moves_left").value_or(0) == 0)
        return matchGameText(state_, QStringLiteral("wait"));
    const std::vector<Json> waves = lastWaves();
    if (waves.empty()) return {};
    double points = 0;
    for (const Json& wave : waves) points += numberAt(wave, "points").value_or(0);
    return matchGameText(state_, QStringLiteral("combo")) + QLatin1Char(' ') + QString::number(waves.size()) +
           QStringLiteral("   +") + QString::number(wholeOf(points));
}

// Null for an index outside the board, and for each index while no board is drawn.
MatchGem* KavoMatchStage::cell(int index) const
{
    return index >= 0 && index < int(parts_->cells.size()) ? parts_->cells[std::size_t(index)] : nullptr;
}

void KavoMatchStage::render()
{
    renderHeader();
    renderProgress();
    renderBoard();
    renderStatus();
    renderResult();
    // The board fits what the parts above and below it now take.
    placeBoard();
}

void KavoMatchStage::renderHeader()
{
    // A missing target reads "0", but missing moves read "-", so an unknown count is not taken for
    // none left.
    Parts& p = *parts_;
    p.target->setText(matchGameText(state_, QStringLiteral("target")) + QLatin1Char(' ') +
                      numberText(numberAt(position(), "target"), QStringLiteral("0")));
    p.movesLeft->setText(matchGameText(state_, QStringLiteral("left")) + QLatin1Char(' ') +
                         numberText(numberAt(position(), "moves_left"), QStringLiteral("-")));
}

// Rows are rebuilt only when their number or the mode changes. Otherwise the same bars are kept
// and ease from their present value, which a rebuild would lose.
void KavoMatchStage::renderProgress()
{
    Parts& p = *parts_;
    const std::vector<Json> entries = mapsAt(position(), "progress");
    const bool competitive = textAt(position(), "mode") == u"competitive";
    const QString shape = QString::number(entries.size()) + (competitive ? u'c' : u't');
    if (shape != p.progressShape) {
        p.progressShape = shape;
        // Taking an item out of the layout hands it over to the caller, so both it and its row are
        // deleted here. Bars and score lines go with their row, which is why both lists are
        // cleared right after.
        while (QLayoutItem* item = p.progressRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        p.bars.clear();
        p.scoreLines.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* row = new QWidget(p.progress);
            row->setObjectName(QStringLiteral("match-progress-%1").arg(i));
            auto* rowLayout = new QVBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(5);
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            if (competitive)
                line->addWidget(gameSeatLabel(state_, int(i), row));
            else
                line->addWidget(new GameLineText(matchGameText(state_, QStringLiteral("team")), 14, 700, inkOf, row));
            auto* score = new GameLineText({}, 14, 500, inkOf, row);
            score->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            line->addWidget(score, 1);
            rowLayout->addLayout(line);
            auto* bar = new MatchProgressBar(i == 1 ? 0xFF237EAA : 0xFFB32955, row);
            rowLayout->addWidget(bar);
            p.progressRows->addWidget(row);
            p.bars.push_back(bar);
            p.scoreLines.push_back(score);
        }
    }
    const double target = numberAt(position(), "target").value_or(0);
    const QString targetText = numberText(numberAt(position(), "target"), QStringLiteral("0"));
    const bool reduce = reduceMotion();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<double> score = numberAt(entries[i], "score");
        p.scoreLines[i]->setText(matchGameText(state_, QStringLiteral("score")) + QLatin1Char(' ') +
                                 numberText(score, QStringLiteral("0")) + QStringLiteral(" / ") + targetText);
        // A target of 0 or less gives an empty bar instead of a division by zero. A score of 45
        // towards 60 fills 0.75, and one above the target stays at 1.
        p.bars[i]->setValue(target > 0 ? std::clamp(score.value_or(0) / target, 0.0, 1.0) : 0, reduce);
    }
    p.progress->setVisible(!entries.empty());
}

// Draws shown_ during a replay, else the position's tiles. Cells are kept as long as the count is
// the same, so that setLook() can animate the change; another count deletes them all and makes new
// ones.
void KavoMatchStage::renderBoard()
{
    Parts& p = *parts_;
    const std::vector<int> board = shown_ ? *shown_ : matchTiles(position());
    // A board that does not fill whole rows of six is no board.
    const bool drawn = !board.empty() && board.size() % kColumns == 0 && board.size() <= 600;
    if (!drawn) {
        for (MatchGem* gem : p.cells) delete gem;
        p.cells.clear();
        p.board->hide();
        return;
    }
    if (p.cells.size() != board.size()) {
        for (MatchGem* gem : p.cells) delete gem;
        p.cells.assign(board.size(), nullptr);
    }
    const std::vector<int> lit = partners();
    const bool reduce = reduceMotion();
    const bool canTap = playable();
    for (std::size_t i = 0; i < board.size(); ++i) {
        const int kind = board[i];
        const int index = int(i);
        MatchGemLook look;
        look.kind = kind;
        look.empty = kind < 0;
        look.selected = selected_ == index;
        look.partner = std::find(lit.begin(), lit.end(), index) != lit.end();
        look.clearing = clearing_.contains(index);
        look.reduceMotion = reduce;
        // The spoken place counts from 1, row first: index 8 is row 2, column 3.
        look.label = matchGameText(state_, QStringLiteral("gem") + QString::number(kind)) + QStringLiteral(", ") +
                     QString::number(index / kColumns + 1) + QStringLiteral(", ") + QString::number(index % kColumns + 1);
        // Without a tap action MatchGem disables itself, so this line decides whether the cell can
        // be pressed.
        if (canTap) look.onTap = [this, index] { fireAndForget(tap(index), "a match swap"); };
        if (p.cells[i] == nullptr) {
            auto* gem = new MatchGem(std::move(look), p.board, &p.gems);
            gem->setObjectName(QStringLiteral("match-cell-%1").arg(i));
            gem->show();
            p.cells[i] = gem;
        } else {
            p.cells[i]->setLook(std::move(look));
        }
    }
    p.board->show();
    placeBoard();
}

// Finds the largest square side that the width, the maximum and the space left in height allow,
// then sizes the frame and lays the cells out by hand, as they are in no layout.
void KavoMatchStage::placeBoard()
{
    Parts& p = *parts_;
    if (p.cells.empty()) return;
    VeradViewInsets view;
    view.viewHeight = window() != nullptr ? window()->height() : 0;
    VeradBoardOptions options;
    options.maxExtent = kBoardMax;
    options.minExtent = 0;
    const double available = std::max(0.0, double(width()) - 2 * kBoardShadow);
    double side = std::min(available, kBoardMax);
    const std::optional<QSizeF> bounds = VeradBoardBounds::of(this);
    if (bounds) side = std::min(side, veradBoardExtent(this, view, options));
    // The header, the rows, the status and the result keep their heights; the board takes what is left of
    // the space, so a finished round shows whole without scrolling (within reason: a board stays playable).
    const double tall = bounds ? bounds->height() : view.viewHeight;
    if (tall > 0) {
        // The column's wanted height includes the board's own fixed height from the last call.
        // That is taken off, or the board would be measured against itself; a hidden board takes
        // no room in the first place.
        const double rest = std::max(0, p.column->sizeHint().height() - (p.board->isHidden() ? 0 : p.board->minimumHeight()));
        // With 700 of height and 300 for the other parts, 392 is left after the shadow. The least
        // side only guards against a lack of height: a narrow stage can still make the board
        // smaller.
        side = std::min(side, std::max(kBoardLeast, tall - rest - 2 * kBoardShadow));
    }
    const int rows = int(p.cells.size()) / kColumns;
    // Six cells share what two paddings and five gaps leave: a side of 391 gives (391 - 16 - 15) /
    // 6 = 60. The height uses the real number of rows, so the board is square only with six of
    // them.
    const double cellSide = std::max(0.0, (side - 2 * kBoardPadding - (kColumns - 1) * kCellGap) / kColumns);
    const double height = 2 * kBoardPadding + rows * cellSide + (rows - 1) * kCellGap;
    p.board->setFixedSize(int(std::round(side + 2 * kBoardShadow)), int(std::round(height + 2 * kBoardShadow)));
    const double inset = kBoardShadow + kBoardPadding;
    for (std::size_t i = 0; i < p.cells.size(); ++i) {
        const int row = int(i) / kColumns, column = int(i) % kColumns;
        // Each place is worked out from the unrounded cell side, so rounding does not add up along
        // a row. With cells of 60, column 1 starts at 12 + 63 = 75.
        p.cells[i]->setGeometry(QRectF(inset + column * (cellSide + kCellGap), inset + row * (cellSide + kCellGap),
                                       cellSide, cellSide)
                                    .toRect());
    }
}

void KavoMatchStage::renderStatus()
{
    Parts& p = *parts_;
    const std::optional<double> score = numberAt(position(), "score");
    double points = 0;
    const std::vector<Json> waves = lastWaves();
    for (const Json& wave : waves) points += numberAt(wave, "points").value_or(0);
    // The key names the score and the last move's points, for example "match-score-120-90". The
    // same key keeps the running celebration through the many renders of a replay; a new one
    // replaces it and plays anew.
    const QString key = QStringLiteral("match-score-") + QString::number(score ? wholeOf(*score) : 0) + u'-' +
                        QString::number(wholeOf(points));
    if (!p.celebration || p.celebration->objectName() != key) {
        dropLater(p.celebration.data());
        p.status = new GameLineText({}, 15, 700, inkOf);
        p.status->setObjectName(QStringLiteral("match-status"));
        // Quiet without waves, so a position with no scoring move behind it throws no sparks.
        p.celebration = new GameScoreCelebration(p.status, reduceMotion() || waves.empty(), p.hint->parentWidget());
        p.celebration->setObjectName(key);
        // Placed before the hint with all the stretch, so the hint stays at the end of the row.
        p.statusRow->insertWidget(0, p.celebration, 1);
        p.celebration->show();
    }
    p.status->setText(statusText());
    p.hint->setEnabled(playable() && !choices().empty());
    const Json* last = jsonMember(position(), "last");
    const Json* reshuffled = last != nullptr ? jsonMember(*last, "reshuffled") : nullptr;
    // The notice needs an explicit true; a missing or non-boolean value hides it.
    p.reshuffle->setVisible(reshuffled != nullptr && reshuffled->is_boolean() && reshuffled->get<bool>());
}

void KavoMatchStage::renderResult()
{
    Parts& p = *parts_;
    const QString status = textAt(position(), "status");
    // The winner is either the text "team" or a seat number. A team win counts for whoever is
    // watching, a seat win only for that seat.
    const bool teamWin = textAt(position(), "winner") == u"team";
    const std::optional<int> winnerSeat = intAt(position(), "winner");
    const bool won = status == u"won" && (teamWin || (winnerSeat && *winnerSeat == config_.mySeat));
    const bool draw = status == u"draw";
    const QString scoreLine = matchGameText(state_, QStringLiteral("score")) + QLatin1Char(' ') +
                              numberText(numberAt(position(), "score"), QStringLiteral("-"));
    QString title;
    if (status == u"lost")
        title = matchGameText(state_, QStringLiteral("lost"));
    else if (draw)
        title = classicGameText(state_, QStringLiteral("draw"));
    else
        title = classicGameText(state_, won ? QStringLiteral("win") : QStringLiteral("lose"));
    const bool again = config_.live && static_cast<bool>(config_.onAgain);
    // Holds everything the card is built from, so a change in the outcome, score, title or offer
    // to play again gives a different shape. When renew() returns false the present card is left
    // alone.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5").arg(int(won)).arg(int(draw)).arg(scoreLine, title).arg(int(again));
    if (!p.result.renew(status, shape)) return;
    std::function<void()> onAgain;
    if (again) onAgain = [this] {
        // Read when pressed, so the latest config's callback is used, and copied because the call
        // may replace config_ while it runs.
        const std::function<void()> ask = config_.onAgain;
        if (ask) ask();
    };
    auto* result = new KavoClassicResult(state_, won, draw, scoreLine, title, std::move(onAgain), this);
    p.result.show(result);
    p.column->insertWidget(p.column->count() - 1, result);
}

void KavoMatchStage::resizeEvent(QResizeEvent* event)
{
    // A new width changes the room for the board, whose fixed size would otherwise stay as it was
    // until the next render.
    QWidget::resizeEvent(event);
    placeBoard();
}

} // namespace kavo
