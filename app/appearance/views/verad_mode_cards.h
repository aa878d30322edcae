// The display mode pickers: three cards (follow the system, light, dark) with a miniature each, in one row
// from 300 px and one per row below, and the mode picker page holding them alone.
#pragma once

#include "session/screen_context.h"

#include <QWidget>

namespace kavo {

class VeradCardGrid;
class VeradPreviewCard;

class VeradModeCards final : public QWidget {
    Q_OBJECT
public:
    explicit VeradModeCards(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] VeradCardGrid* grid() const { return grid_; }

private:
    void refresh();

    ScreenContext context_;
    VeradCardGrid* grid_;
    std::vector<VeradPreviewCard*> cards_;
};

// A settings list with the mode cards alone.
[[nodiscard]] QWidget* veradModePicker(const ScreenContext& context);

} // namespace kavo
