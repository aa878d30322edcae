// The two sheets most games ask with before play: the mode sheet (the computer or bots, a friend, the
// rules) and the time-control sheet (a variant, the game's extra choices and a clock), whose answer
// becomes the options of the room to create. Their words live in one nine-language table of their own.
#pragma once

#include "base/json.h"
#include "games/shell/game_registries.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

// The sheet text of the key in the language (en, zh, ja, ko, es, fr, de, pt, ru; another reads English).
[[nodiscard]] QString gameModeSheetTextFor(QStringView languageCode, const QString& key);
[[nodiscard]] QString gameModeSheetText(const QWidget* context, const QString& key);

struct GameModeSheetOptions {
    bool aiIsBots = false;
    std::optional<QString> aiSubtitle;
    // The bots that join (two or three) when the first choice plays with bots.
    int bots = 2;
};

// Completes when the sheet closes; a choice closes the sheet first, then runs its callback. An empty
// callback leaves its choice (or the rules button) out.
QCoro::Task<void> showGameModeSheet(QWidget* context, std::function<void()> onComputer, std::function<void()> onFriends,
                                    std::function<void()> onRules, QString title, GameModeSheetOptions options = {});

struct TimeControlSheetOptions {
    std::vector<GameSheetVariant> variants;
    std::optional<QString> initialVariant;
    std::vector<GameSheetExtra> extras;
    bool timeControl = true;
    std::optional<QString> variantTitle;
};

// The choices with the confirm button's answer, or none when the sheet was dismissed.
QCoro::Task<std::optional<Json>> showTimeControlSheet(QWidget* context, TimeControlSheetOptions options);

// The clock values in the order shown, with their label keys.
struct GameTimeControl {
    const char* value;
    const char* labelKey;
};
[[nodiscard]] const std::vector<GameTimeControl>& gameTimeControls();

// Each extra's choice moved to its last option when the variant does not offer it.
void fitExtras(const std::vector<GameSheetExtra>& extras, const std::optional<QString>& variant, Json& choices);
// The confirmed answer: "time_control" and "colors" with a clock, "variant" when one is chosen, then the
// extras' choices.
[[nodiscard]] Json timeControlAnswer(bool timeControl, const QString& clock, const std::optional<QString>& variant,
                                     const std::vector<GameSheetExtra>& extras, const Json& choices);

} // namespace kavo
