// What the play field reads and asks of a puzzle, solo or online: the board and cut, whether the user may
// move, who holds a group (in a seat colour), and the moves themselves. Every change notifies through changed().
#pragma once

#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_rules.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kavo::jigsaw {

// The six seat colours, 0xAARRGGBB, by seat index mod 6.
inline constexpr std::array<std::uint32_t, 6> jigsawSeatColors = {0xFF4F46E5, 0xFFE76F51, 0xFF2A9D8F,
                                                                   0xFFB5179E, 0xFFF4A261, 0xFF0EA5E9};

// A seat that holds a piece.
struct JigsawHolder final {
    QString name;
    std::uint32_t color = jigsawSeatColors[0];
    // Null when the holder was made from a bare seat number.
    QImage avatar;
};

class JigsawTableModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] virtual JigsawBoard board() const = 0;
    [[nodiscard]] virtual const JigsawCut& cut() const = 0;
    [[nodiscard]] virtual bool playable() const = 0;
    [[nodiscard]] virtual std::optional<JigsawHolder> holderOf(int group) const = 0;
    // False refuses the move.
    virtual bool grab(int group) = 0;
    // Keeps a hold alive during a long drag.
    virtual void holding(int group) = 0;
    virtual void release(int group) = 0;
    // None when refused; listeners are told before it returns.
    virtual std::optional<JigsawDropResult> drop(int group, JigsawPose pose) = 0;
    virtual bool toTray(int group) = 0;

signals:
    void changed();
};

} // namespace kavo::jigsaw
