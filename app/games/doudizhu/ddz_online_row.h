// The pieces of the online doudizhu table's action row: the stadium button in its role colour, the status
// pill, and the row with the own seconds pill before its buttons and the prompt under them.
#pragma once

#include "games/cards/cards_action_row.h"
#include "games/cards/cards_table_widgets.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo::doudizhu {

inline constexpr QRgb kDdzRose = 0xFFE11D48;
inline constexpr QRgb kDdzWhite = 0xFFFFFFFF;

// A filled stadium button, at least 78 × 44, its text 15.5 pt at weight 800 on one line.
class DdzActionButton final : public cards::CardsActionButton {
public:
    DdzActionButton(QString text, std::function<void()> onPressed, QRgb fill = cards::kCardsActionFill, QRgb ink = cards::kCardsActionInk,
                    QWidget* parent = nullptr);
};

// Black at 28 %, radius 18, the text 13.5 pt on one line.
class DdzStatusPill final : public cards::CardsStatusPill {
public:
    explicit DdzStatusPill(QString text, QWidget* parent = nullptr);
};

// The seconds pill (when the own clock runs) and the buttons on one line, the prompt under them.
[[nodiscard]] QWidget* ddzRowWithClock(const std::vector<QWidget*>& buttons, std::optional<cards::DdzCountdown> countdown,
                                       cards::DdzClock* clock, const std::optional<QString>& prompt, QWidget* parent);

} // namespace kavo::doudizhu
