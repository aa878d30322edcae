// The cue table, the silent sound player and the feedback object's switches, throttle and haptics.
#include "games/shell/game_feedback.h"

#include "base/clock.h"
#include "platform/preferences.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace kavo {
namespace {

struct CueRow {
    const char* name;
    // An initializer_list does not own its strings' array. The array lives as long as the table
    // because the rows are initialized in place; a row built elsewhere and copied in would be left
    // pointing at a dead one.
    std::initializer_list<const char*> variants;
    HapticKind haptic;
};

// In the order of GameCue, which is also the order preload names the sounds in.
const std::array<CueRow, kGameCueCount> kCues{{
    {"select", {"select"}, HapticKind::selectionClick},
    {"move", {"move_1", "move_2", "move_3"}, HapticKind::lightImpact},
    {"place", {"stone_1", "stone_2", "stone_3"}, HapticKind::lightImpact},
    {"flip", {"flip_1", "flip_2"}, HapticKind::lightImpact},
    {"drop", {"drop_1", "drop_2"}, HapticKind::lightImpact},
    {"stoneCapture", {"stone_capture_1", "stone_capture_2"}, HapticKind::mediumImpact},
    {"pass", {"pass"}, HapticKind::selectionClick},
    {"scoring", {"scoring"}, HapticKind::selectionClick},
    {"swap", {"swap"}, HapticKind::selectionClick},
    {"dice", {"dice"}, HapticKind::lightImpact},
    {"takeoff", {"takeoff"}, HapticKind::lightImpact},
    {"hop", {"hop_1", "hop_2"}, HapticKind::selectionClick},
    {"knockback", {"knockback"}, HapticKind::mediumImpact},
    {"home", {"home"}, HapticKind::lightImpact},
    {"marble", {"marble_1", "marble_2"}, HapticKind::lightImpact},
    {"capture", {"capture_1", "capture_2"}, HapticKind::mediumImpact},
    {"castle", {"castle"}, HapticKind::lightImpact},
    {"check", {"check"}, HapticKind::heavyImpact},
    {"promote", {"promote"}, HapticKind::mediumImpact},
    {"illegal", {"illegal"}, HapticKind::heavyImpact},
    {"win", {"win"}, HapticKind::heavyImpact},
    {"lose", {"lose"}, HapticKind::lightImpact},
    {"draw", {"draw"}, HapticKind::lightImpact},
    {"start", {"start"}, HapticKind::lightImpact},
    {"turn", {"turn"}, HapticKind::selectionClick},
    {"lowTime", {"lowtime"}, HapticKind::selectionClick},
    {"deal", {"card_deal"}, HapticKind::selectionClick},
    {"cardPlay", {"card_play_1", "card_play_2"}, HapticKind::lightImpact},
    {"cardPass", {"card_pass"}, HapticKind::selectionClick},
    {"bid", {"card_bid"}, HapticKind::selectionClick},
    {"cardAlarm", {"card_alarm"}, HapticKind::lightImpact},
    {"bomb", {"card_bomb"}, HapticKind::heavyImpact},
    {"rocket", {"card_rocket"}, HapticKind::heavyImpact},
    {"plane", {"card_plane"}, HapticKind::lightImpact},
    {"spring", {"card_spring"}, HapticKind::heavyImpact},
    {"tribute", {"card_tribute"}, HapticKind::lightImpact},
    {"champion", {"card_champion"}, HapticKind::mediumImpact},
    {"levelUp", {"card_levelup"}, HapticKind::mediumImpact},
    {"straightFlush", {"card_straight_flush"}, HapticKind::heavyImpact},
    {"fourKings", {"card_kings"}, HapticKind::heavyImpact},
    {"chips", {"card_chips"}, HapticKind::lightImpact},
    {"tile", {"mj_tile_1", "mj_tile_2", "mj_tile_3"}, HapticKind::lightImpact},
    {"call", {"mj_call"}, HapticKind::mediumImpact},
    {"riichi", {"mj_riichi"}, HapticKind::mediumImpact},
    {"ron", {"mj_ron"}, HapticKind::heavyImpact},
    {"tsumo", {"mj_tsumo"}, HapticKind::heavyImpact},
    {"exhaustiveDraw", {"mj_draw"}, HapticKind::lightImpact},
    {"gemSwap", {"gem_swap"}, HapticKind::lightImpact},
    {"gemClear", {"gem_clear_1", "gem_clear_2", "gem_clear_3", "gem_clear_4", "gem_clear_5"}, HapticKind::lightImpact},
    {"gemSpecial", {"gem_special"}, HapticKind::mediumImpact},
    {"gemLine", {"gem_line"}, HapticKind::mediumImpact},
    {"gemBomb", {"gem_bomb"}, HapticKind::heavyImpact},
    {"gemRainbow", {"gem_rainbow"}, HapticKind::heavyImpact},
    {"gemCombo", {"gem_combo"}, HapticKind::heavyImpact},
    {"gemShuffle", {"gem_shuffle"}, HapticKind::lightImpact},
    {"gemLand", {"gem_land"}, HapticKind::selectionClick},
    {"gemStar", {"gem_star_1", "gem_star_2", "gem_star_3"}, HapticKind::lightImpact},
    {"quizAnswer", {"quiz_answer"}, HapticKind::selectionClick},
    {"quizReveal", {"quiz_reveal"}, HapticKind::lightImpact},
    {"quizMatch", {"quiz_match"}, HapticKind::mediumImpact},
    {"quizMiss", {"quiz_miss"}, HapticKind::lightImpact},
    {"jigsawPick", {"jig_pick"}, HapticKind::selectionClick},
    {"jigsawDrop", {"jig_drop"}, HapticKind::selectionClick},
    {"jigsawSnap", {"jig_snap"}, HapticKind::lightImpact},
    {"jigsawPlace", {"jig_place"}, HapticKind::lightImpact},
    {"jigsawDone", {"jig_done"}, HapticKind::heavyImpact},
    {"jigsawJoin", {"jig_join"}, HapticKind::selectionClick},
}};

// A row of the table turned into Qt strings once, so that gameCueVariants() can hand out a
// reference instead of building a list for each cue played.
struct CueInfo {
    QString name;
    QStringList variants;
    HapticKind haptic;
};

const std::vector<CueInfo>& cueInfos()
{
    // Built on first use and never changed afterwards, so references into it stay valid until the
    // program ends.
    static const std::vector<CueInfo> infos = [] {
        std::vector<CueInfo> out;
        out.reserve(kCues.size());
        for (const CueRow& row : kCues) {
            QStringList variants;
            for (const char* variant : row.variants)
                variants.append(QString::fromLatin1(variant));
            out.push_back({QString::fromLatin1(row.name), variants, row.haptic});
        }
        return out;
    }();
    return infos;
}

// The cue's number is the index, with no check: select is 0 and reads the first row. A new cue
// needs its row at the same position as in the enum, and kGameCueCount raised with it; a count
// raised without a row leaves an empty one at the end, with no variants to pick from.
const CueInfo& infoOf(GameCue cue) { return cueInfos()[std::size_t(cue)]; }

// These names are what is stored: under a changed key the user's earlier choice is no longer found
// and the switch falls back to on.
const QString kSoundKey = QStringLiteral("games.sound");
const QString kHapticsKey = QStringLiteral("games.haptics");

// Takes the player by value, so the coroutine keeps it alive while the preload is suspended, even
// if the feedback object goes first.
QCoro::Task<void> preloadAll(std::shared_ptr<GameSoundPlayer> player)
{
    // Both the call and the await are inside, so a player that throws at once and one that fails
    // later end alike, and those who join the load see no exception.
    try {
        auto preloading = player->preload(gameCueSoundNames());
        co_await std::move(preloading);
    } catch (...) {
        // A sound that cannot be prepared is not worth a failed load.
    }
}

} // namespace

QString gameCueName(GameCue cue) { return infoOf(cue).name; }
const QStringList& gameCueVariants(GameCue cue) { return infoOf(cue).variants; }
HapticKind gameCueHaptic(GameCue cue) { return infoOf(cue).haptic; }

QStringList gameCueSoundNames()
{
    QStringList names;
    for (const CueInfo& info : cueInfos())
        names += info.variants;
    return names;
}

QCoro::Task<void> MethodChannelGameSoundPlayer::preload(QStringList names)
{
    if (observer_.preloaded)
        observer_.preloaded(names);
    // Makes this a coroutine. A QCoro task starts running when called, so the observer has been
    // told before the caller awaits anything.
    co_return;
}

void MethodChannelGameSoundPlayer::play(const QString& name, double volume)
{
    if (observer_.played)
        observer_.played(name, volume);
}

GameFeedback::GameFeedback(Clock& clock, std::shared_ptr<GameSoundPlayer> player, QObject* parent)
    : QObject(parent), clock_(clock), player_(std::move(player))
{
}

QCoro::Task<void> GameFeedback::load()
{
    // A valid task marks the load as started. The store is read directly in this call, so the
    // switches are already settled when load() returns; the task it gives only waits for the
    // sounds.
    if (!pending_.isValid()) {
        readStore();
        pending_ = SharedTask<void>(preloadAll(player_));
    }
    return pending_.join();
}

void GameFeedback::readStore()
{
    try {
        // The store is read only by the first load, which the first cue also starts, so the opener
        // has to be attached before either.
        if (opener_) {
            Preferences& store = opener_();
            // Both values are read before either switch is set, so a failure on the second leaves
            // the pair untouched.
            const std::optional<bool> sound = store.getBool(kSoundKey);
            const std::optional<bool> haptics = store.getBool(kHapticsKey);
            // A switch that was never stored counts as on.
            sound_ = sound.value_or(true);
            haptics_ = haptics.value_or(true);
        }
    } catch (...) {
        // An unreadable store leaves the switches as they are.
    }
    // Set after a failed read or without a store too: it says that the reading is over, not that
    // it found anything.
    loaded_ = true;
    emit changed();
}

void GameFeedback::play(GameCue cue, std::optional<int> variant, double volume)
{
    // This call plays with the switches as they stand; the load only changes later calls.
    const bool sound = sound_;
    const bool haptics = haptics_;
    if (!pending_.isValid())
        fireAndForget(load(), "the game feedback load");

    // Monotonic time, so a clock set back does not silence every cue until it catches up.
    const std::int64_t now = clock_.monotonicMicros() / 1000;
    const auto last = lastPlayedMillis_.find(int(cue));
    // Repeats are counted per cue, whatever the variant, and the limit is inclusive: after a cue
    // at 1000 ms, one at 1039 is dropped and one at 1040 plays. A dropped cue loses its haptic as
    // well as its sound.
    if (last != lastPlayedMillis_.end() && now - last->second <= kThrottleMillis)
        return;
    // Only a cue that gets through moves the mark. Calls every 10 ms from 0 therefore play at 0,
    // 40 and 80, where marking the dropped ones too would silence all after the first.
    lastPlayedMillis_[int(cue)] = now;

    if (sound) {
        const QStringList& variants = gameCueVariants(cue);
        const int count = int(variants.size());
        int index = 0;
        // For move, with three variants, 7 becomes 2 and -1 becomes 0. Both branches need at least
        // one variant, as an empty list would give a range ending at -1.
        if (variant)
            index = std::clamp(*variant, 0, count - 1);
        else
            index = std::uniform_int_distribution<int>(0, count - 1)(random_);
        // NaN is caught first because std::clamp would let it through: its comparisons with NaN
        // are all false. It plays at volume 0.
        const double level = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
        try {
            player_->play(variants.at(index), level);
        } catch (...) {
            // A sound is a nicety; the game goes on without it.
        }
    }
    // Outside the sound's branch and its try, so the haptic fires with sounds off or after the
    // player has thrown.
    if (haptics)
        fireHaptic(cue);
}

void GameFeedback::fireHaptic(GameCue cue)
{
    if (!device_) return;
    device_->fire(gameCueHaptic(cue));
    // The echo goes straight to the device rather than through play(), so it makes no second sound
    // and leaves the throttle's marks alone.
    if (cue == GameCue::win) {
        // Fires even when the screen that played the cue has gone: it holds nothing of it.
        clock_.schedule(std::chrono::microseconds(kWinEchoMicros), [device = device_] { device->fire(HapticKind::mediumImpact); });
    }
}

QCoro::Task<void> GameFeedback::setSound(bool on)
{
    // Set before the signal, so a listener that reads sound() gets the new value. Nothing here
    // suspends, so the switch is set and the write attempted by the time the call returns, even if
    // the task is not awaited.
    sound_ = on;
    emit changed();
    writeSwitch(kSoundKey, on);
    co_return;
}

QCoro::Task<void> GameFeedback::setHaptics(bool on)
{
    haptics_ = on;
    emit changed();
    writeSwitch(kHapticsKey, on);
    co_return;
}

void GameFeedback::writeSwitch(const QString& key, bool on)
{
    if (!opener_)
        return;
    // Opening the store may throw just as writing to it may, so both are inside.
    try {
        opener_().setBool(key, on);
    } catch (...) {
        // The switch stays in force for this run; the next start reads the old value.
    }
}

} // namespace kavo
