// The player strip of an online puzzle: one chip per present seat (its colour ring, avatar, name and status,
// in a race a progress bar), the own chip highlighted, the chip of a player who left faded; and the chips
// a room position gives.
#pragma once

#include "base/json.h"
#include "games/shell/game_online_views.h"

#include <QRectF>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace kavo::jigsaw {

// One chip's contents.
struct JigsawSeatChipData {
    int seat = 0;
    GameSeatInfo info;
    QRgb color = 0;
    QString status;
    int placed = 0;
    std::int64_t total = 0;
    std::optional<double> progress; // race only
    bool left = false;
    bool mine = false;
};

// Opacity of the chip of a player who left.
inline constexpr double kJigsawLeftOpacity = 0.45;

// A seat's name: its label in the room's seats, else "Player {n}".
[[nodiscard]] QString jigsawSeatName(const QWidget* context, const std::vector<GameSeatInfo>& seats, int seat);

// The chips of every seat present both in "players" and in the room's seats, in seat order.
[[nodiscard]] std::vector<JigsawSeatChipData> jigsawSeatChips(const QWidget* context, const std::vector<std::optional<Json>>& players,
                                                              const std::vector<GameSeatInfo>& seats, int mySeat, bool race,
                                                              std::int64_t total);

// Draws an avatar view (kept hidden) scaled into the circle and cut to it: the room's avatars keep sizes of
// their own.
void paintJigsawFace(QPainter& painter, QWidget& face, const QRectF& circle);

class JigsawSeatChip final : public QWidget {
public:
    JigsawSeatChip(JigsawSeatChipData data, QWidget* parent = nullptr);
    [[nodiscard]] const JigsawSeatChipData& data() const { return data_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    JigsawSeatChipData data_;
    QWidget* face_ = nullptr;
};

// A horizontally scrolling row: a "Watching" chip for a spectator, then the chips; 58 high in a race, 50 in coop.
class JigsawPlayerStrip final : public QWidget {
public:
    explicit JigsawPlayerStrip(QWidget* parent = nullptr);
    void setChips(const std::vector<JigsawSeatChipData>& chips, bool watching, bool race);
    [[nodiscard]] std::vector<JigsawSeatChip*> chips() const;
    [[nodiscard]] bool watching() const { return watching_ != nullptr; }

private:
    QWidget* row_ = nullptr;
    QWidget* watching_ = nullptr;
};

} // namespace kavo::jigsaw
