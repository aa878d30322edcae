// Xiangqi against the computer on the vs-computer template.
#include "games/xiangqi/xiangqi_ai_page.h"

#include "games/shell/board_game_registration.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_online_view.h"
#include "games/xiangqi/xiangqi_rules_sheet.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "games/xiangqi/xiangqi_views.h"
#include "verad/verad_tokens.h"

namespace kavo::xiangqi {
namespace {

// Describes a xiangqi match to the shared vs-computer template and fills in the template's hooks
// for the page it is played on. The same description goes to the opening function and to the
// page's constructor, and its level range also goes to the registration, so the three cannot drift
// apart. The strip and tip hooks keep the widgets they make in members, and refreshGame writes to
// both, so those hooks have to run before the first refresh. Control then flows one way: the local
// game changes, and refreshGame copies its state into the board, the hint and the move list.
std::function<QString(const QWidget*)> xqWord(const char* key)
{
    // The lambda keeps the bare pointer, so key must outlive it, as a string literal does. The
    // text is looked up on each call, for the widget passed in.
    return [key](const QWidget* context) { return xqTexts().text(context, QString::fromLatin1(key)); };
}

} // namespace

GameAiDescription xiangqiAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("xiangqi");
    game.rules = showXiangqiRules;
    game.title = xqWord("title");
    game.levels = {1, 8};
    game.sides = {{QStringLiteral("red"), [] { return new XiangqiPieceIcon(makePiece(kRed, kKing), 32); }, xqWord("red")},
                  gameAiRandomSide(),
                  {QStringLiteral("black"), [] { return new XiangqiPieceIcon(makePiece(kBlack, kKing), 32); }, xqWord("black")}};
    game.resultDelay = std::chrono::milliseconds(500);
    game.shape = gameCompactBoardShape();
    game.shape.gap = 6;
    // The same 10.9 to 9.3 cells that XiangqiBoardView::geometry() divides by, so both of its
    // limits agree: 930 by 1090 gives a cell of 100 either way.
    game.shape.boardAspect = 109.0 / 93.0;
    return game;
}

QCoro::Task<void> openXiangqiAi(QWidget* context, XiangqiAiServices services)
{
    // Both arguments need services and their evaluation order is unspecified, so neither may move
    // from it.
    return openGameAi(context, xiangqiAiDescription(), services, gameAiPageMaker<XiangqiAiPage>(services));
}

XiangqiAiPage::XiangqiAiPage(int level, Side humanSide, XiangqiAiServices services, QWidget* parent)
    : GameAiPageOf(xiangqiAiDescription(), level, humanSide, std::move(services), parent)
{
    // Started from this body because virtual calls reach this class's overrides only once the base
    // parts are constructed.
    start();
}

QWidget* XiangqiAiPage::makeStrip()
{
    moveList_ = new XiangqiMoveList;
    return moveList_;
}

QWidget* XiangqiAiPage::makeTip()
{
    hint_ = new XiangqiFirstHint(false, services().store, this);
    return hint_;
}

QWidget* XiangqiAiPage::avatarIcon(int side, bool) const { return new XiangqiPieceIcon(makePiece(side, kKing), 30); }

QString XiangqiAiPage::barSubtitle(int side, bool human) const
{
    const QString name = xqTexts().text(this, side == kRed ? QStringLiteral("red") : QStringLiteral("black"));
    return human ? name : name + QStringLiteral(" · ") + levelName();
}

bool XiangqiAiPage::userHasMoved() const
{
    // The user's own first move, after the computer's when it moved first.
    const bool computerFirst = game()->startSide() != humanSide();
    // With the user on black and red starting, the computer's opening move makes the count 1,
    // which is not enough; the user's reply makes it 2.
    return int(game()->moves().size()) >= (computerFirst ? 2 : 1);
}

std::optional<QString> XiangqiAiPage::waitText() const
{
    // The null test must come first, as the remaining tests dereference the game.
    if (game() == nullptr || game()->end() != XiangqiLocalEnd::none) return std::nullopt;
    if (game()->thinking()) return word("thinking");
    return xqTexts().text(this, QStringLiteral("wait_turn"));
}

void XiangqiAiPage::refreshGame()
{
    const LocalXiangqiGame& game = *this->game();
    board_->setPosition(game.position(), game.lastMove());
    board_->setOrientation(orientation());
    // An empty side locks the board: canMove() turns false and a touched piece shows the wait text
    // set next.
    board_->setSide(game.humanToMove() ? std::optional<Side>(humanSide()) : std::nullopt);
    board_->setWaitText(waitText());
    const QStringList& moves = xiangqiUsesChineseNotation(this) ? game.chineseTexts() : game.wxfTexts();
    // back() on an empty list is undefined, so a game without moves passes an empty text.
    board_->setSemanticLabel(boardLabel(moves.isEmpty() ? QString() : moves.back()));
    if (userHasMoved()) hint_->setDone(true);
    moveList_->setTexts(game.chineseTexts(), game.wxfTexts());
}

QWidget* XiangqiAiPage::barBelow(int side) const
{
    std::vector<Piece> captured = game()->capturedBy(side);
    // empty() is read before the list is moved into the tray; null stands for no captures.
    return captured.empty() ? nullptr : new XiangqiCapturedTray(std::move(captured));
}

QString XiangqiAiPage::reasonText() const
{
    switch (game()->end()) {
    case XiangqiLocalEnd::checkmate: return xqTexts().text(this, QStringLiteral("reason_mate"));
    case XiangqiLocalEnd::stalemate: return xqTexts().text(this, QStringLiteral("reason_stalemate"));
    case XiangqiLocalEnd::perpetual: return xqTexts().text(this, QStringLiteral("reason_perpetual"));
    case XiangqiLocalEnd::insufficient: return xqTexts().text(this, QStringLiteral("reason_insufficient"));
    case XiangqiLocalEnd::threefold: return xqTexts().text(this, QStringLiteral("reason_threefold"));
    case XiangqiLocalEnd::fifty: return xqTexts().text(this, QStringLiteral("reason_fifty"));
    case XiangqiLocalEnd::resign: return word("reason_resign");
    // Listed without a default label, so a compiler can warn when a new end has no text here.
    case XiangqiLocalEnd::none: break;
    }
    return {};
}

QString XiangqiAiPage::resultDetail() const { return GameAiPage::resultDetail() + QStringLiteral(" · ") + levelName(); }

void registerXiangqiGame(GameServices& games, XiangqiAiServices services)
{
    registerBoardGame(games, std::move(services), {QStringLiteral("xiangqi"), openXiangqiAi, showXiangqiRules, registerXiangqiOnlineView,
                                                   xiangqiAiDescription().levels});
}

} // namespace kavo::xiangqi
