// The rounded tiles the room page is built of: a box in a colour role with an optional border that holds
// a row of children, as a plain tile (a seat cell, an invitation) or as a button (a picker row). The
// colours follow the theme and change with the design system's state motion.
#pragma once

#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace kavo {

class VeradAnimation;

struct RoomTileLook {
    std::function<QRgb(const VeradTokens&)> fill;
    std::function<QRgb(const VeradTokens&)> border; // none: no visible border
    double borderWidth = 0;
    double radius = 18;
};

class RoomTile final : public VeradPaintedButton {
    Q_OBJECT
public:
    // A pressable tile calls onPress on a click, Enter or Space; without it the tile only takes the focus
    // so that its accessible text can be read.
    RoomTile(RoomTileLook look, QMargins margins, std::function<void()> onPress, QWidget* parent);

    [[nodiscard]] QHBoxLayout* row() const { return row_; }
    // Moves to the new look through the state motion.
    void setLook(RoomTileLook look);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    RoomTileLook look_;
    RoomTileLook from_;
    VeradAnimation* change_;
    QHBoxLayout* row_;
};

} // namespace kavo
