// The xiangqi online view.
#include "games/xiangqi/xiangqi_online_view.h"

#include "games/core/room_reader.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_game_summary.h"
#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_rules_sheet.h"
#include "games/xiangqi/xiangqi_server_view.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "games/xiangqi/xiangqi_views.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace kavo::xiangqi {
namespace {

// Shows a xiangqi room on the board, keeping the server's position in position_ and the user's own
// unanswered move in the pending fields beside it. move() plays the chosen move on a copy, holds
// it as pending and sends its two squares. adoptRoom() rereads the room through readRoom() and
// compares hashes to see whether the pending move has come back. refreshGame() hands the board and
// move list what is to be shown, pending texts included.
BoardRoomLook xiangqiLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("xiangqi");
    look.rules = showXiangqiRules;
    // The shared shape is copied first; the shape fields set below override it and would be lost
    // if it were assigned after them.
    look.shape = gameCompactBoardShape();
    look.shape.gap = 6;
    look.shape.boardAspect = 109.0 / 93.0;
    look.shape.bannerAboveTip = true;
    look.turnCueAtStart = false;
    look.text = GameBookText<&xqTexts>{};
    look.firstSideKey = QStringLiteral("red");
    look.secondSideKey = QStringLiteral("black");
    return look;
}

QStringList texts(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& text : list) out.append(QString::fromStdString(text));
    return out;
}

} // namespace

XiangqiOnlineView::XiangqiOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomFrameOf(contract, xiangqiLook(), std::move(services), parent)
{
    // Called from this body because virtual calls made inside a base constructor would not reach
    // this class's overrides.
    start();
}

void XiangqiOnlineView::readRoom()
{
    XiangqiRoomReading reading = xiangqiReadRoom(state());
    position_ = std::move(reading.position);
    zh_ = texts(reading.zhTexts);
    wxf_ = texts(reading.wxfTexts);
    lastMove_ = reading.lastMove;
}

bool XiangqiOnlineView::adoptRoom(const BoardRoomArrival& arrival)
{
    readRoom();
    // position_ is already the server's here, so equal hashes mean the pending move was accepted
    // as played.
    const bool echo = pending_ && pendingMove_ && position_.hash() == pending_->hash();
    const bool arrived = arrival.newCount > arrival.oldCount || (arrival.oldCount == -1 && arrival.boardChanged);
    // move() has already sounded the user's own move, so an echo stays silent.
    if (!echo && arrived && lastMove_) cue(position_, *lastMove_);
    return echo;
}

void XiangqiOnlineView::dropPendingTexts()
{
    pendingZh_.clear();
    pendingWxf_.clear();
}

QStringList XiangqiOnlineView::shownChinese() const { return pendingMove_ ? zh_ + QStringList{pendingZh_} : zh_; }

QStringList XiangqiOnlineView::shownWxf() const { return pendingMove_ ? wxf_ + QStringList{pendingWxf_} : wxf_; }

QString XiangqiOnlineView::reasonText() const
{
    const Json& reason = games::memberOrNull(state(), "reason");
    std::optional<std::string_view> word;
    // The view points into the room state's string, so it must not outlive this call; a reason
    // that is not a string leaves it empty.
    if (reason.is_string()) word = reason.get_ref<const std::string&>();
    return xiangqiReasonText(this, word, games::roomTextIs(state(), "status", "draw"), position_.inCheck());
}

QWidget* XiangqiOnlineView::makeStrip()
{
    moveList_ = new XiangqiMoveList;
    return moveList_;
}

QWidget* XiangqiOnlineView::makeTip()
{
    hint_ = new XiangqiFirstHint(zh_.size() >= 2, services().store, this);
    return hint_;
}

void XiangqiOnlineView::refreshGame()
{
    showOnBoard();
    // No side is given while the user may not move.
    board_->setSide(mayMove() ? std::optional<Side>(myColor()) : std::nullopt);
    std::optional<QString> wait;
    if (spectator()) wait = gameWord("watch_only");
    else if (playing()) wait = gameWord("wait_turn");
    board_->setWaitText(wait);
    moveList_->setTexts(shownChinese(), shownWxf());
    // Counts only moves the server has confirmed, with the same threshold of two as makeTip(); the
    // hint may be absent, the move list may not.
    if (hint_ != nullptr && zh_.size() >= 2) hint_->setDone(true);
}

QString XiangqiOnlineView::barSubtitle(int colour) const
{
    const QString side = gameWord(colour == kRed ? "red" : "black");
    if (!spectator() && seatOf(colour) == contract().mySeat) return side + QStringLiteral(" · ") + sharedWord("you");
    return side;
}

QWidget* XiangqiOnlineView::barBelow(int colour) const
{
    // The other side's losses go under a bar: for red, 0 ^ 1 = 1 selects black's missing pieces.
    std::vector<Piece> missing = xiangqiMissingPieces(shownPosition(), colour ^ 1);
    return missing.empty() ? nullptr : new XiangqiCapturedTray(std::move(missing));
}

void XiangqiOnlineView::cue(const XiangqiPosition& after, Move played)
{
    // The turn has passed by now, so this asks about the player who must answer.
    if (after.inCheck()) {
        feedback().play(GameCue::check);
        if (isCapture(played)) feedback().play(GameCue::capture, std::nullopt, 0.7);
        return;
    }
    feedback().play(isCapture(played) ? GameCue::capture : GameCue::move);
}

void XiangqiOnlineView::move(Move chosen)
{
    if (busy() || !playing() || spectator()) return;
    // A copy, so position_ remains the server's and both texts below can still be written from the
    // position before the move.
    XiangqiPosition next = position_;
    next.makeMove(chosen);
    pendingZh_ = QString::fromStdString(zh(position_, chosen));
    pendingWxf_ = QString::fromStdString(wxf(position_, chosen));
    holdPending(std::move(next), chosen);
    // next has been moved from, so the cue reads the held position.
    cue(*pending_, chosen);
    (void)sendMove(Json{{"type", "move"}, {"from", squareName(moveFrom(chosen))}, {"to", squareName(moveTo(chosen))}});
}

void registerXiangqiOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // The lambda keeps its own copy of services, as it runs after this call has returned.
    views.add(QStringLiteral("xiangqi"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new XiangqiOnlineView(contract, services, parent);
    });
}

} // namespace kavo::xiangqi
