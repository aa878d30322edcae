// The solo puzzle's clock, moves and saving.
#include "games/jigsaw/jigsaw_local_game.h"

#include "base/json.h"
#include "platform/preferences.h"

#include <QFileInfo>

#include <random>

namespace kavo::jigsaw {

namespace {

// The solo game runs on one record holding the board, the banked play time and the drop count,
// with a start instant kept beside it while the clock runs. A move goes through the placement
// rules, replaces the board, adds one to the drop count, signals the change and is then saved.
// Construction leaves the clock standing, so resume() must be called before time counts, and
// pause() banks the stretch and saves. A saved record that is absent, unreadable or already solved
// loads as null.
std::uint32_t freshSoloSeed()
{
    std::random_device device;
    std::mt19937 generator(device());
    // Both bounds are included, so the largest seed drawn is 2147483646, which also fits a signed
    // 32-bit integer.
    return std::uniform_int_distribution<std::uint32_t>(0, 2147483646u)(generator);
}

} // namespace

JigsawLocalGame::JigsawLocalGame(int pieces, bool rotate, JigsawSource source, Clock& clock, Preferences* store,
                                 std::optional<std::uint32_t> seed, std::optional<JigsawBoard> board,
                                 std::int64_t elapsedMs, std::int64_t drops, QObject* parent)
    : JigsawTableModel(parent), clock_(clock), store_(store),
      record_(pieces, rotate, std::move(source), seed ? *seed : freshSoloSeed(), std::move(board), elapsedMs, drops)
{
}

std::unique_ptr<JigsawLocalGame> JigsawLocalGame::fromJson(const Json& record, Clock& clock, Preferences* store)
{
    try {
        auto read = JigsawSoloRecord::fromJson(record);
        if (!read) return nullptr;
        // Only the banked time is handed over and no start instant is set, so a restored game
        // stands still until resume().
        return std::make_unique<JigsawLocalGame>(read->pieces(), read->rotate(), read->source(), clock, store,
                                                 read->seed(), read->board, read->elapsedMs, read->drops);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unique_ptr<JigsawLocalGame> JigsawLocalGame::loadSaved(Clock& clock, Preferences* store)
{
    if (!store) return nullptr;
    try {
        const auto text = store->getString(QString::fromLatin1(kJigsawSaveKey));
        if (!text) return nullptr;
        const Json record = parseJson(*text);
        if (!record.is_object()) return nullptr;
        auto game = fromJson(record, clock, store);
        if (!game || game->board().solved()) return nullptr;
        if (const auto* file = std::get_if<JigsawFileSource>(&game->source().kind()))
            if (!QFileInfo::exists(QString::fromStdString(file->path))) return nullptr;
        return game;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void JigsawLocalGame::clearSaved(Preferences* store)
{
    if (!store) return;
    try {
        store->remove(QString::fromLatin1(kJigsawSaveKey));
    } catch (const std::exception&) {
        // A failed removal keeps the old record, which the next save replaces.
    }
}

std::int64_t JigsawLocalGame::elapsedMs() const
{
    // A solved board counts as not running even if a start instant is still set. While running,
    // 60000 ms banked and 5000 ms since the start read as 65000, and the record itself stays
    // untouched.
    if (!running()) return record_.elapsedMs;
    return record_.elapsedMs + gameElapsedMillis(*startedAt_, gameNow(clock_));
}

void JigsawLocalGame::resume()
{
    // A second resume keeps the first start instant; replacing it would lose the stretch played
    // since then.
    if (startedAt_ || record_.board.solved()) return;
    startedAt_ = gameNow(clock_);
}

void JigsawLocalGame::stopClock()
{
    if (!startedAt_) return;
    // The stretch is banked before the start instant is cleared, because it is measured from that
    // instant. A repeated call finds no instant and adds nothing.
    record_.elapsedMs += gameElapsedMillis(*startedAt_, gameNow(clock_));
    startedAt_.reset();
}

void JigsawLocalGame::pause()
{
    stopClock();
    save();
}

bool JigsawLocalGame::grab(int group) { return playable() && record_.board.exists(group); }

std::optional<JigsawDropResult> JigsawLocalGame::drop(int group, JigsawPose pose)
{
    if (!playable()) return std::nullopt;
    std::optional<JigsawDropResult> result;
    try {
        result = jigsawDrop(record_.board, group, pose, rotate());
    } catch (const JigsawRuleError&) {
        return std::nullopt;
    }
    record_.board = result->board;
    ++record_.drops;
    // The clock stops before the signal goes out, so listeners to a solving drop read the final
    // time.
    if (record_.board.solved()) stopClock();
    emit changed();
    save();
    return result;
}

bool JigsawLocalGame::toTray(int group)
{
    if (!playable()) return false;
    try {
        record_.board = jigsawDropToTray(record_.board, group);
    } catch (const JigsawRuleError&) {
        return false;
    }
    // A move back to the tray counts as a drop too; a refused one has returned before this line.
    ++record_.drops;
    emit changed();
    save();
    return true;
}

Json JigsawLocalGame::toJson() const
{
    Json out = record_.toJson(gameNow(clock_).wall.millis());
    // The live time replaces the banked one in the output only. A save in mid-play therefore keeps
    // the running stretch, and the next read does not count it twice.
    out["elapsed_ms"] = elapsedMs();
    return out;
}

void JigsawLocalGame::save()
{
    if (!store_) return;
    try {
        if (record_.board.solved()) store_->remove(QString::fromLatin1(kJigsawSaveKey));
        else store_->setString(QString::fromLatin1(kJigsawSaveKey), dumpJsonText(toJson()));
    } catch (const std::exception&) {
        // Storage failures keep the previous record.
    }
}

} // namespace kavo::jigsaw
