// The tacit quiz registration.
#include "games/tacit_quiz/tacit_quiz_registration.h"

#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_online_view.h"
#include "games/tacit_quiz/tacit_quiz_rules_sheet.h"
#include "games/tacit_quiz/tacit_quiz_setup.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "games/tacit_quiz/tacit_quiz_waiting_panel.h"

namespace kavo::tacit {

// Enters the quiz into the hall's and the room page's registries under one id, so the cover, setup
// sheet, rules, online view and waiting panel are all found by the same key. The entries are
// callbacks that run later and keep pointers to the feedback and clock of the given services,
// which must therefore outlive them. The two functions below serve a launch from a chat and only
// pass their arguments on.
void registerTacitQuizGame(GameServices& games)
{
    registerTacitCover(games.coverArts);
    GameHallEntry entry;
    GameFeedback* feedback = &games.feedback;
    // The hall creates the room with the sheet's answer.
    entry.ownSheet = [feedback](QWidget* context, const Json&) { return showTacitQuizSetup(context, feedback); };
    games.hallEntries.add(QStringLiteral("tacit_quiz"), entry);
    games.rulesSheets.add(QStringLiteral("tacit_quiz"), [](QWidget* context, GameRulesRequest) { return showTacitRules(context); });
    const auto rules = [](QWidget* context) {
        // The coroutine takes the context as a parameter, which is copied into its frame. A
        // capture would live in the temporary lambda, which is gone once the call returns at the
        // first suspension.
        [](QWidget* on) -> QCoro::Task<void> { co_await showTacitRules(on); }(context);
    };
    registerTacitQuizOnlineView(games.onlineViews, TacitOnlineServices{&games.feedback, &games.clock, rules});
    games.preStartPanels.add(QStringLiteral("tacit_quiz"), [](const GamePreStartInputs& in, QWidget* parent) -> QWidget* {
        TacitWaitingInputs waiting;
        if (const Json* options = jsonMember(in.room, "options"); options != nullptr && options->is_object()) waiting.options = *options;
        waiting.seats = in.seats.is_array() ? in.seats : Json::array();
        // Each flag keeps its seat's index: a value that is not a boolean is added as not ready
        // instead of being skipped.
        if (const Json* ready = jsonMember(in.room, "ready"); ready != nullptr && ready->is_array())
            for (const Json& flag : *ready) waiting.ready.push_back(flag.is_boolean() && flag.get<bool>());
        waiting.host = in.isHost;
        waiting.mySeat = in.mySeat;
        waiting.seatInfo = in.seatInfo;
        return new TacitQuizWaitingPanel(std::move(waiting), parent);
    });
}

QCoro::Task<std::optional<Json>> tacitChatSetup(QWidget* context, GameFeedback* feedback, Json chat, std::optional<int> groupSize)
{
    return showTacitQuizSetup(context, feedback, std::move(chat), groupSize);
}

QString tacitChatText(const QString& language, const QString& key) { return tacitTextFor(language, key); }

} // namespace kavo::tacit
