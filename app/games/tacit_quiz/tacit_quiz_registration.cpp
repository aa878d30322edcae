// The tacit quiz registration.
#include "games/tacit_quiz/tacit_quiz_registration.h"

#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_online_view.h"

namespace kavo::tacit {

void registerTacitQuizGame(GameServices& games)
{
    registerTacitCover(games.coverArts);
    registerTacitQuizOnlineView(games.onlineViews, TacitOnlineServices{&games.feedback, &games.clock, {}});
}

} // namespace kavo::tacit
