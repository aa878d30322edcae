// The solo puzzle: its record, the play clock on monotonic time, the moves under the placement rules, and
// the record kept in the preferences after every move and pause (removed once solved).
#pragma once

#include "games/jigsaw/jigsaw_solo_record.h"
#include "games/jigsaw/jigsaw_table_model.h"
#include "games/shell/game_now.h"
#include "platform/folders.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

namespace kavo {
class Clock;
class Preferences;
} // namespace kavo

namespace kavo::jigsaw {

class JigsawLocalGame final : public JigsawTableModel {
    Q_OBJECT

public:
    // Without a seed a new one is drawn from an ordinary generator (0 up to 2147483647); the clock stands.
    JigsawLocalGame(int pieces, bool rotate, JigsawSource source, Clock& clock, Preferences* store,
                    std::optional<std::uint32_t> seed = std::nullopt, std::optional<JigsawBoard> board = std::nullopt,
                    std::int64_t elapsedMs = 0, std::int64_t drops = 0, QObject* parent = nullptr);

    // None when the record does not read (another version, a source or board that does not read, a cut
    // that no longer matches its hash).
    [[nodiscard]] static std::unique_ptr<JigsawLocalGame> fromJson(const Json& record, Clock& clock, Preferences* store);
    // The saved unsolved game whose file (for a file picture) still exists; none on any failure.
    [[nodiscard]] static std::unique_ptr<JigsawLocalGame> loadSaved(Clock& clock, Preferences* store);
    static void clearSaved(Preferences* store);
    // Copies a picked photo to "solo_" + the clock's milliseconds + ".img" in the documents' "jigsaw" folder
    // of the folders (created exclusively and flushed), then removes every other copy there; none on any failure.
    [[nodiscard]] static QCoro::Task<std::optional<JigsawFileSource>> keepPhoto(Clock& clock, QByteArray bytes,
                                                                                JigsawAspect aspect, StandardFolders folders);

    [[nodiscard]] const JigsawSource& source() const { return record_.source(); }
    [[nodiscard]] int pieces() const { return record_.pieces(); }
    [[nodiscard]] bool rotate() const { return record_.rotate(); }
    [[nodiscard]] std::uint32_t seed() const { return record_.seed(); }
    [[nodiscard]] std::int64_t drops() const { return record_.drops; }
    [[nodiscard]] bool running() const { return startedAt_.has_value() && !record_.board.solved(); }
    // The stored time plus the running stretch.
    [[nodiscard]] std::int64_t elapsedMs() const;

    void resume();
    // Stops the clock when it runs, then saves either way.
    void pause();

    [[nodiscard]] JigsawBoard board() const override { return record_.board; }
    [[nodiscard]] const JigsawCut& cut() const override { return record_.cut(); }
    [[nodiscard]] bool playable() const override { return !record_.board.solved(); }
    [[nodiscard]] std::optional<JigsawHolder> holderOf(int) const override { return std::nullopt; }
    bool grab(int group) override;
    void holding(int) override {}
    void release(int) override {}
    std::optional<JigsawDropResult> drop(int group, JigsawPose pose) override;
    bool toTray(int group) override;

    [[nodiscard]] Json toJson() const;
    // Removes the record once solved, else writes it; failures are silent.
    void save();

private:
    void stopClock();

    Clock& clock_;
    Preferences* store_;
    JigsawSoloRecord record_;
    std::optional<GameInstant> startedAt_;
};

} // namespace kavo::jigsaw
