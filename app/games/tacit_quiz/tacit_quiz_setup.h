// The quiz's setup sheet: mode and pace cards, the guess note, the theme chips, the count and players
// segments (or the fixed two of a one-to-one chat) and the create button, the whole sheet in the chosen
// theme's colours; every control goes through one tap that cues and rebuilds. It completes with the room
// options, or with none when dismissed.
#pragma once

#include "base/json.h"
#include "games/shell/game_sheet.h"
#include "games/tacit_quiz/tacit_quiz_custom.h"
#include "games/tacit_quiz/tacit_quiz_options.h"

#include <QCoro/QCoroTask>

#include <vector>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class GameFeedback;
}

namespace kavo::tacit {

struct TacitHue;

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
    [[nodiscard]] bool customOpen() const { return customOpen_; }
    [[nodiscard]] const std::vector<TacitCustomQuestion>& drafts() const { return drafts_; }
    // One entry per draft: its first problem, or none.
    [[nodiscard]] std::vector<std::optional<TacitCustomProblem>> problems() const;
    // Whether the draft's problem shows: any but the empty-field ones before the first create attempt.
    [[nodiscard]] bool problemShown(const std::optional<TacitCustomProblem>& problem) const;
    // The options, or none while something blocks creation.
    [[nodiscard]] std::optional<Json> submit();
    // The options the sheet closed with.
    [[nodiscard]] const std::optional<Json>& answer() const { return answer_; }

    // The one way a control changes the sheet: the select cue at half volume, the change, a rebuild.
    void tap(const std::function<void(TacitSetupChoices&)>& change);
    // The custom section's changes go the same way.
    void tapCustom(const std::function<void(bool& open, std::vector<TacitCustomQuestion>& drafts)>& change);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    void done();
    [[nodiscard]] QWidget* customSection(QWidget* parent, const TacitHue& hue);
    [[nodiscard]] QWidget* draftEditor(QWidget* parent, std::size_t index, const TacitHue& hue);
    void edit(std::size_t draft, int field, const QString& text);

    std::optional<Json> chat_;
    GameFeedback* feedback_;
    TacitSetupChoices choices_;
    bool attempted_ = false;
    bool customOpen_ = false;
    std::vector<TacitCustomQuestion> drafts_;
    std::optional<Json> answer_;
    QWidget* content_ = nullptr;
};

// Opens the sheet over the context; the room options, or none when dismissed.
QCoro::Task<std::optional<Json>> showTacitQuizSetup(QWidget* context, GameFeedback* feedback, std::optional<Json> chat = std::nullopt,
                                                    std::optional<int> groupSize = std::nullopt);

} // namespace kavo::tacit
