// The cues every game announces its events with (a move, a capture, a check, a win, a card bomb, a piece
// snapping in): each has its sound variants and its haptic. GameFeedback owns the two switches, "game
// sounds" and "vibration", throttles repeats, picks the variant and fires the haptic.
#pragma once

#include "base/async.h"
#include "platform/haptics.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>

namespace kavo {

class Clock;
class Preferences;

enum class GameCue {
    select, move, place, flip, drop, stoneCapture, pass, scoring,
    swap, dice, takeoff, hop, knockback, home, marble, capture,
    castle, check, promote, illegal, win, lose, draw, start,
    turn, lowTime, deal, cardPlay, cardPass, bid, cardAlarm, bomb,
    rocket, plane, spring, tribute, champion, levelUp, straightFlush, fourKings,
    chips, tile, call, riichi, ron, tsumo, exhaustiveDraw, gemSwap,
    gemClear, gemSpecial, gemLine, gemBomb, gemRainbow, gemCombo, gemShuffle, gemLand,
    gemStar, quizAnswer, quizReveal, quizMatch, quizMiss, jigsawPick, jigsawDrop, jigsawSnap,
    jigsawPlace, jigsawDone, jigsawJoin
};
inline constexpr int kGameCueCount = 67;

// The cue's name as the code names it ("stoneCapture"), its sound variants and its haptic; win also
// fires a medium impact 140 ms after its heavy one.
[[nodiscard]] QString gameCueName(GameCue cue);
[[nodiscard]] const QStringList& gameCueVariants(GameCue cue);
[[nodiscard]] HapticKind gameCueHaptic(GameCue cue);
// Every variant name of every cue, cue by cue in table order.
[[nodiscard]] QStringList gameCueSoundNames();

class GameSoundPlayer {
public:
    virtual ~GameSoundPlayer() = default;
    [[nodiscard]] virtual QCoro::Task<void> preload(QStringList names) = 0;
    virtual void play(const QString& name, double volume) = 0;
};

// The game sound player of this system: it produces no sound. Each call is handed to the observer when
// one is installed, so tests see what would have sounded.
class MethodChannelGameSoundPlayer final : public GameSoundPlayer {
public:
    struct Observer {
        std::function<void(const QStringList&)> preloaded;
        std::function<void(const QString&, double)> played;
    };

    [[nodiscard]] QCoro::Task<void> preload(QStringList names) override;
    void play(const QString& name, double volume) override;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    Observer observer_;
};

class GameFeedback final : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kThrottleMillis = 39; // a repeat this close to the last one is dropped
    static constexpr std::int64_t kWinEchoMicros = 140'000;

    // Opens the preferences store; may throw, which leaves the switches as they are.
    using StoreOpener = std::function<Preferences&()>;

    GameFeedback(Clock& clock, std::shared_ptr<GameSoundPlayer> player, QObject* parent = nullptr);

    // The application root attaches its preferences store; without one, loading keeps both switches on.
    void attachStore(StoreOpener opener) { opener_ = std::move(opener); }
    // The program's haptics; without them no haptic fires.
    void attachHaptics(std::shared_ptr<const Haptics> haptics) { device_ = std::move(haptics); }

    // Reads both switches once per process (the first call starts it, every later one joins it), tells the
    // listeners, then preloads every sound name. Never fails.
    [[nodiscard]] QCoro::Task<void> load();

    // Plays the cue: a variant index is clamped to the cue's list (none: a random one), the volume to 0..1.
    // The same cue again within 39 ms on the monotonic clock is dropped. Never fails.
    void play(GameCue cue, std::optional<int> variant = std::nullopt, double volume = 1.0);

    // Set the switch, tell the listeners, then write it; a failing store is ignored.
    QCoro::Task<void> setSound(bool on);
    QCoro::Task<void> setHaptics(bool on);

    [[nodiscard]] bool sound() const { return sound_; }
    [[nodiscard]] bool haptics() const { return haptics_; }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] GameSoundPlayer& soundPlayer() const { return *player_; }
    // The clock it measures repeats on: the one of the games it serves.
    [[nodiscard]] Clock& clock() const { return clock_; }

signals:
    void changed();

private:
    void readStore();
    void writeSwitch(const QString& key, bool on);
    void fireHaptic(GameCue cue);

    Clock& clock_;
    std::shared_ptr<GameSoundPlayer> player_;
    StoreOpener opener_;
    std::shared_ptr<const Haptics> device_;
    bool sound_ = true;
    bool haptics_ = true;
    bool loaded_ = false;
    SharedTask<void> pending_;
    std::unordered_map<int, std::int64_t> lastPlayedMillis_;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace kavo
