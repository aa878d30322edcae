// The local Chinese checkers match against computer seats.
#include "games/chinese_checkers/chinese_checkers_local_game.h"

#include "base/clock.h"
#include "games/chinese_checkers/chinese_checkers_ai_async.h"
#include "games/core/ai_worker.h"
#include "games/shell/game_feedback.h"
#include "platform/preferences.h"

#include <QStringList>

#include <algorithm>
#include <exception>

namespace kavo::chinese_checkers {
namespace {

// Runs a match as a chain of turns around one CcGame. playHuman saves a copy for undo and plays
// through apply; next then starts aiTurn, which waits for the computer's answer, applies it and
// calls next again until seat 0 is to move or the match ends. Each link passes on the length of
// the last animation, so the following turn waits for it. Undo, resign and dispose advance
// generation_, which makes an answer still on its way stale. Whatever changes game_ must also
// reset legalCache_.
int validPlayers(int players) { return players == 3 || players == 4 || players == 6 ? players : 2; }

} // namespace

// At least one seat is made, so that bots[0] exists even for a count of zero. Four seats give
// false, true, true, true.
std::vector<bool> ccComputerSeats(int players)
{
    std::vector<bool> bots(std::size_t(std::max(players, 1)), true);
    bots[0] = false;
    return bots;
}

// Stores the seat's home camp rather than its number, because the board colours marbles by camp.
std::vector<int> ccCellsOf(const CcGame& game)
{
    std::vector<int> cells(kCcCells, -1);
    const std::vector<std::vector<int>>& pieces = game.pieces();
    for (std::size_t seat = 0; seat < pieces.size(); ++seat) {
        for (const int hole : pieces[seat]) {
            if (hole >= 0 && hole < kCcCells) cells[std::size_t(hole)] = game.seatCamps()[seat];
        }
    }
    return cells;
}

QString CcAiRecord::key(int players, int level)
{
    return QStringLiteral("games.cc.ai.%1.%2").arg(players).arg(level);
}

CcAiResults CcAiRecord::get(const GameAiRecord::StoreOpener& store, int players, int level)
{
    const std::vector<int> counts = GameAiRecord(store, key(players, level), 3).get();
    return CcAiResults{counts[0], counts[1], counts[2]};
}

// Reads the three counts and writes them back in the order get expects. A record of 4, 1, 9
// becomes 5, 1, 11 after a second place and 5, 2, 10 after a win.
void CcAiRecord::add(const GameAiRecord::StoreOpener& store, int players, int level, int place)
{
    if (!store) return;
    const CcAiResults before = get(store, players, level);
    const QStringList texts{QString::number(before.played + 1), QString::number(before.wins + (place == 1 ? 1 : 0)),
                            QString::number(before.placeSum + place)};
    try {
        store().setStringList(key(players, level), texts);
    } catch (const std::exception&) {
        // The record stays as it was.
    }
}

// The order is fixed by the indexes in the header's accessors: 0 preview, 1 rotate, 2 targets.
// Moving an entry would swap the switches.
CcSettings::CcSettings(GameAiRecord::StoreOpener store, QObject* parent)
    : GameSwitchSettings(std::move(store),
                         {{QStringLiteral("games.cc.preview"), true},
                          {QStringLiteral("games.cc.rotate"), true},
                          {QStringLiteral("games.cc.targets"), true}},
                         parent)
{
}

// game_ is built from players_, so players_ must stay declared before it. Out-of-range options are
// corrected, not refused: 5 players become 2, and a first seat of 4 then becomes 1.
LocalCcGame::LocalCcGame(LocalCcOptions options, QObject* parent)
    : QObject(parent), players_(options.from ? options.from->players() : validPlayers(options.players)), level_(std::clamp(options.level, 1, 4)),
      feedback_(options.feedback), ai_(games::gameAiOr(std::move(options.ai), options.workers, [](WorkerPools& workers, CcGame game, int seat, int level) {
          return ccAiMove(workers, std::move(game), seat, level);
      })),
      clock_(options.clock != nullptr ? options.clock : &systemClock()), store_(std::move(options.store)),
      game_(options.from ? *options.from : CcGame(players_, ccComputerSeats(players_), std::clamp(options.first, 0, players_ - 1)))
{
}

// Ends the life first, so that a callback or coroutine that resumes later finds the object gone
// before it touches a member.
LocalCcGame::~LocalCcGame()
{
    life_.end();
    for (const TimerId id : timers_) clock_->cancel(id);
}

void LocalCcGame::later(std::chrono::milliseconds delay, std::function<void()> fn)
{
    timers_.push_back(clock_->schedule(delay, [alive = life_.watch(), fn = std::move(fn)] {
        if (alive.alive()) fn();
    }));
}

void LocalCcGame::start()
{
    if (disposed_) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    next(kStartDelay);
}

bool LocalCcGame::humanToMove() const
{
    // After the end turn() may be empty, and an empty optional never equals 0.
    return !disposed_ && game_.status() == "playing" && !thinking_ && game_.turn() == 0;
}

// Computes the targets once per position. The reference points into the cache, so it must not be
// used after a move, an undo or a resignation.
const CcLegal& LocalCcGame::legal() const
{
    if (!humanToMove()) return noLegal_;
    if (!legalCache_) legalCache_ = game_.targets();
    return *legalCache_;
}

bool LocalCcGame::canUndo() const
{
    return !disposed_ && !resigned_ && game_.status() == "playing" && !history_.empty();
}

// The final ranking comes first; finishRank answers while no ranking exists yet.
std::optional<int> LocalCcGame::humanRank() const
{
    if (const auto& ranking = game_.ranking()) {
        for (const CcRank& rank : *ranking) {
            if (rank.seat == 0) return rank.place;
        }
    }
    return game_.finishRank(0);
}

void LocalCcGame::next(std::chrono::milliseconds delay)
{
    if (disposed_ || game_.status() != "playing") return;
    const std::optional<int> turn = game_.turn();
    if (turn && *turn != 0) (void)aiTurn(*turn, delay);
}

QCoro::Task<void> LocalCcGame::aiTurn(int seat, std::chrono::milliseconds delay)
{
    thinking_ = true;
    LocalTurnRequest<CcMove> request;
    // Captures copies only, so the request does not depend on this object or on later changes to
    // the match.
    request.ask = [ai = ai_, position = game_.copy(), seat, level = level_]() { return ai(position, seat, level); };
    // The pause is added to the delay: a first computer turn waits 300 + 260 = 560 ms.
    const LocalMatchTurn turn(*clock_, delay + kMinDelay);
    auto taken = turn.take(life_, generation_, std::move(request));
    emit changed();
    const LocalTurnResult<CcMove> result = co_await std::move(taken);
    // thinking_ is left alone here: undo and resign have already cleared it, and a newer computer
    // turn may have set it again.
    if (result.outcome == LocalTurnOutcome::stale || disposed_) co_return;
    thinking_ = false;
    if (game_.status() == "playing" && game_.turn() == seat) {
        const std::vector<CcMove> moves = game_.movesOf(seat);
        if (!moves.empty()) {
            // The first legal move stands in when there is no answer or the answer is not legal in
            // this position.
            CcMove chosen = moves.front();
            if (result.reply) {
                const auto found = std::find(moves.begin(), moves.end(), *result.reply);
                if (found != moves.end()) chosen = *found;
            }
            const int m = apply(seat, chosen.from, chosen.to);
            if (game_.status() == "playing" && game_.turn() == 0) {
                // The cue follows the animation by 40 ms, so a 500 ms move is heard at 540 ms. The
                // turn is checked again then, as the match may have changed meanwhile.
                later(std::chrono::milliseconds(m) + kTurnCueAfter, [this] {
                    if (!disposed_ && humanToMove() && feedback_ != nullptr) feedback_->play(GameCue::turn, std::nullopt, 0.4);
                });
            }
            next(std::chrono::milliseconds(m));
            co_return;
        }
    }
    // Reached only when no move was played; apply has otherwise announced the change itself.
    emit changed();
}

// Plays one legal move for any seat and returns its animation time in milliseconds. The cells must
// be copied before play, since the animation starts from the old position.
int LocalCcGame::apply(int seat, int from, int to)
{
    const std::vector<int> before = ccCellsOf(game_);
    const std::size_t finishedBefore = game_.finished().size();
    const CcMove move = game_.play(seat, from, to);
    legalCache_.reset();
    ++animSerial_;
    const int color = game_.seatCamps()[std::size_t(seat)];
    animation_ = CcBoardAnimation{animSerial_, before, {CcAnimatedMove{move.from, move.path, color}},
                                  players_ >= 4 && game_.bots()[std::size_t(seat)]};
    const int m = ccAnimationMs(*animation_);
    // A longer finished list means this move completed a camp. Its new length is the place:
    // growing from 1 to 2 gives second place.
    if (game_.finished().size() > finishedBefore) {
        const int done = game_.finished().back();
        justFinished_ = std::pair<int, int>(done, int(game_.finished().size()));
        celebration_ = CcCelebration{animSerial_, game_.targetOf(done), game_.seatCamps()[std::size_t(done)]};
        later(std::chrono::milliseconds(m), [this] {
            if (!disposed_ && feedback_ != nullptr) feedback_->play(GameCue::home);
        });
    } else {
        justFinished_.reset();
    }
    if (game_.status() != "playing") recordResult();
    emit changed();
    return m;
}

// Checks legality first, so play does not throw here and history_ gains an entry only for a move
// really made. The copy must precede apply, because undo restores exactly this position.
bool LocalCcGame::playHuman(int from, int to)
{
    if (!humanToMove()) return false;
    const CcLegal& targets = legal();
    const auto marble = targets.find(from);
    if (marble == targets.end() || !marble->second.contains(to)) return false;
    hint_.reset();
    history_.push_back(game_.copy());
    const int m = apply(0, from, to);
    next(std::chrono::milliseconds(m));
    return true;
}

// One call takes back the player's move together with all computer replies since, as only
// playHuman saves positions. The generation advances first, so an answer to the abandoned position
// cannot be applied.
void LocalCcGame::undo()
{
    if (!canUndo()) return;
    generation_.advance();
    game_ = history_.back();
    history_.pop_back();
    legalCache_.reset();
    thinking_ = false;
    hint_.reset();
    animation_.reset();
    celebration_.reset();
    justFinished_.reset();
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    emit changed();
    next(std::chrono::milliseconds(0));
}

QCoro::Task<void> LocalCcGame::requestHint()
{
    if (!humanToMove() || hinting_) co_return;
    hinting_ = true;
    emit changed();
    const auto alive = life_.watch();
    const std::uint64_t asked = generation_.current();
    std::optional<CcMove> answer;
    // A failure counts as no answer. If it escaped, hinting_ would stay true and block further
    // hints.
    try {
        auto task = ai_(game_.copy(), 0, kHintLevel);
        answer = co_await std::move(task);
    } catch (const std::exception&) {
        answer.reset();
    } catch (...) {
        answer.reset();
    }
    // The object may have been destroyed during the wait, so the local watch is asked before any
    // member is read.
    if (!alive.alive() || disposed_) co_return;
    hinting_ = false;
    // The answer must be legal in the current position, and the path shown is taken from legal(),
    // not from the answer.
    if (generation_.is(asked) && humanToMove() && answer) {
        const CcLegal& targets = legal();
        const auto marble = targets.find(answer->from);
        if (marble != targets.end()) {
            const auto target = marble->second.find(answer->to);
            if (target != marble->second.end()) {
                hint_ = CcMove{answer->from, answer->to, target->second};
                if (feedback_ != nullptr) feedback_->play(GameCue::select);
            }
        }
    }
    emit changed();
}

void LocalCcGame::resign()
{
    if (disposed_ || game_.status() != "playing") return;
    generation_.advance();
    thinking_ = false;
    resigned_ = true;
    game_.retire();
    legalCache_.reset();
    recordResult();
    emit changed();
}

// Timers are not cancelled here; their callbacks test disposed_ and do nothing.
void LocalCcGame::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    generation_.advance();
    disconnect(this, &LocalCcGame::changed, nullptr, nullptr);
}

// Counts a match once. An ended match cannot be undone, so recorded_ never needs clearing. Without
// a rank the player gets last place, 4 in a match of four.
void LocalCcGame::recordResult()
{
    if (recorded_) return;
    recorded_ = true;
    CcAiRecord::add(store_, players_, level_, humanRank().value_or(players_));
}

} // namespace kavo::chinese_checkers
