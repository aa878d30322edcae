// The quiz's setup sheet: mode and pace cards, the guess note, the theme chips, the count and players
// segments (or the fixed two of a one-to-one chat) and the create button, the whole sheet in the chosen
// theme's colours; every control goes through one tap that cues and rebuilds. It completes with the room
// options, or with none when dismissed.
#pragma once

#include "base/json.h"
#include "games/shell/game_sheet.h"
#include "games/tacit_quiz/tacit_quiz_options.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class GameFeedback;
}

namespace kavo::tacit {

struct TacitSetupChoices {
    std::string mode = "match";
    std::string pace = "live";
    std::string theme = "couple";
    std::int64_t count = 10;
    std::int64_t players = 2;
};

class TacitQuizSetup final : public GameSheet {
    Q_OBJECT
public:
    // chat: the conversation's chat target; groupSize: its participants (none for a one-to-one chat or
    // the hall).
    TacitQuizSetup(std::optional<Json> chat, std::optional<int> groupSize, GameFeedback* feedback);

    [[nodiscard]] const TacitSetupChoices& choices() const { return choices_; }
    // The chat target is a one-to-one conversation: always two seats.
    [[nodiscard]] bool direct() const;
    [[nodiscard]] bool attempted() const { return attempted_; }
    // The options, or none while something blocks creation.
    [[nodiscard]] std::optional<Json> submit();
    // The options the sheet closed with.
    [[nodiscard]] const std::optional<Json>& answer() const { return answer_; }

    // The one way a control changes the sheet: the select cue at half volume, the change, a rebuild.
    void tap(const std::function<void(TacitSetupChoices&)>& change);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void done();

    std::optional<Json> chat_;
    GameFeedback* feedback_;
    TacitSetupChoices choices_;
    bool attempted_ = false;
    std::optional<Json> answer_;
    QWidget* content_ = nullptr;
};

// Opens the sheet over the context; the room options, or none when dismissed.
QCoro::Task<std::optional<Json>> showTacitQuizSetup(QWidget* context, GameFeedback* feedback, std::optional<Json> chat = std::nullopt,
                                                    std::optional<int> groupSize = std::nullopt);

} // namespace kavo::tacit
