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

void setEveryReferee(GameRoomsModel& model)
{
    model.setReferee(QString::fromLatin1(classicPuzzleGameId), std::make_shared<ClassicPuzzleReferee>());
    model.setReferee(QString::fromLatin1(chessGameId), std::make_shared<ChessReferee>());
    model.setReferee(QString::fromLatin1(xiangqiGameId), std::make_shared<XiangqiReferee>());
    model.setReferee(QString::fromLatin1(gomokuGameId), std::make_shared<GomokuReferee>(false));
    model.setReferee(QString::fromLatin1(renjuGameId), std::make_shared<GomokuReferee>(true));
    model.setReferee(QString::fromLatin1(reversiGameId), std::make_shared<ReversiReferee>());
    model.setReferee(QString::fromLatin1(hexGameId), std::make_shared<HexReferee>());
    model.setReferee(QString::fromLatin1(ludoGameId), std::make_shared<LudoReferee>());
    model.setReferee(QString::fromLatin1(go9GameId), std::make_shared<GoReferee>(9));
    model.setReferee(QString::fromLatin1(go13GameId), std::make_shared<GoReferee>(13));
    model.setReferee(QString::fromLatin1(go19GameId), std::make_shared<GoReferee>(19));
    model.setReferee(QString::fromLatin1(chineseCheckersGameId), std::make_shared<ChineseCheckersReferee>());
    model.setReferee(QString::fromLatin1(connect4GameId), std::make_shared<Connect4Referee>());
    model.setReferee(QString::fromLatin1(guandanGameId), std::make_shared<GuandanReferee>());
    for (const char* id : draughtsGameIds) model.setReferee(QString::fromLatin1(id), std::make_shared<DraughtsReferee>(id));
    model.setReferee(QString::fromLatin1(doudizhuGameId), std::make_shared<DoudizhuReferee>());
    model.setReferee(QString::fromLatin1(paodekuaiGameId), std::make_shared<PaodekuaiReferee>());
    model.setReferee(QString::fromLatin1(tacitQuizGameId), std::make_shared<TacitQuizReferee>());
    model.setReferee(QString::fromLatin1(match3GameId), std::make_shared<Match3ChallengeReferee>(match3EmbeddedLevels()));
    model.setReferee(QString::fromLatin1(jigsawGameId), std::make_shared<JigsawReferee>());
    model.setReferee(QString::fromLatin1(riichiGameId), std::make_shared<RiichiReferee>());
}

} // namespace kavo::gameserver
