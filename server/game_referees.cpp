// The refereed games by id.
#include "server/game_referees.h"

#include "server/chess_referee.h"
#include "server/chinese_checkers_referee.h"
#include "server/classic_puzzle_referee.h"
#include "server/connect4_referee.h"
#include "server/doudizhu_referee.h"
#include "server/draughts_referee.h"
#include "server/game_rooms_model.h"
#include "server/go_referee.h"
#include "server/gomoku_referee.h"
#include "server/guandan_referee.h"
#include "server/hex_referee.h"
#include "server/jigsaw_referee.h"
#include "server/ludo_referee.h"
#include "server/match3_challenge_referee.h"
#include "server/paodekuai_referee.h"
#include "server/reversi_referee.h"
#include "server/riichi_referee.h"
#include "server/tacit_quiz_referee.h"
#include "server/xiangqi_referee.h"

#include <memory>

namespace kavo::gameserver {

// Builds new referees on each call, in the order of the lines below. One class can serve several
// ids, told apart by a constructor argument, as the three Go boards are by their size.
std::vector<std::pair<QString, std::shared_ptr<const GameReferee>>> everyReferee()
{
    std::vector<std::pair<QString, std::shared_ptr<const GameReferee>>> out;
    const auto add = [&](const char* id, std::shared_ptr<const GameReferee> referee) {
        // The id is read as Latin-1, while the same text goes into Json as UTF-8; plain ASCII ids
        // read alike both ways, which the lookup by a room's game id depends on.
        out.emplace_back(QString::fromLatin1(id), std::move(referee));
    };
    add(classicPuzzleGameId, std::make_shared<ClassicPuzzleReferee>());
    add(chessGameId, std::make_shared<ChessReferee>());
    add(xiangqiGameId, std::make_shared<XiangqiReferee>());
    add(gomokuGameId, std::make_shared<GomokuReferee>(false));
    add(renjuGameId, std::make_shared<GomokuReferee>(true));
    add(reversiGameId, std::make_shared<ReversiReferee>());
    add(hexGameId, std::make_shared<HexReferee>());
    add(ludoGameId, std::make_shared<LudoReferee>());
    add(go9GameId, std::make_shared<GoReferee>(9));
    add(go13GameId, std::make_shared<GoReferee>(13));
    add(go19GameId, std::make_shared<GoReferee>(19));
    add(chineseCheckersGameId, std::make_shared<ChineseCheckersReferee>());
    add(connect4GameId, std::make_shared<Connect4Referee>());
    add(guandanGameId, std::make_shared<GuandanReferee>());
    // Each draughts id gets a referee of its own, which is also told the id it is registered
    // under.
    for (const char* id : draughtsGameIds) add(id, std::make_shared<DraughtsReferee>(id));
    add(doudizhuGameId, std::make_shared<DoudizhuReferee>());
    add(paodekuaiGameId, std::make_shared<PaodekuaiReferee>());
    add(tacitQuizGameId, std::make_shared<TacitQuizReferee>());
    add(match3GameId, std::make_shared<Match3ChallengeReferee>(match3EmbeddedLevels()));
    add(jigsawGameId, std::make_shared<JigsawReferee>());
    add(riichiGameId, std::make_shared<RiichiReferee>());
    return out;
}

// A referee already set under one of these ids is replaced; other ids the model holds are left
// alone.
void setEveryReferee(GameRoomsModel& model)
{
    // The returned list lives until the loop ends, and the non-const binding lets each pointer be
    // moved out of it instead of shared once more.
    for (auto& [id, referee] : everyReferee()) model.setReferee(id, std::move(referee));
}

} // namespace kavo::gameserver
