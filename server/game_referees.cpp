// The refereed games by id.
#include "server/game_referees.h"

#include "server/chess_referee.h"
#include "server/classic_puzzle_referee.h"
#include "server/game_rooms_model.h"
#include "server/gomoku_referee.h"
#include "server/hex_referee.h"
#include "server/ludo_referee.h"
#include "server/reversi_referee.h"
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
    model.setReferee(QString::fromLatin1(tacitQuizGameId), std::make_shared<TacitQuizReferee>());
}

} // namespace kavo::gameserver
