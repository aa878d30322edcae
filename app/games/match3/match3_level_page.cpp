// The play of one level: tries on fresh seeds in the play view, the end recorded in the progress and shown
// on the result overlay, the back guard.
#include "games/match3/match3_level_page.h"

#include "base/async.h"
#include "games/match3/match3_backdrop.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_result_overlay.h"
#include "games/match3/match3_solo.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_navigator.h"
#include "verad/verad_tokens.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::match3 {

Match3LevelPage::Match3LevelPage(Match3Solo& solo, std::shared_ptr<const Match3LevelPack> pack, int level, QWidget* parent)
    : QWidget(parent), solo_(solo), pack_(std::move(pack)), level_(level)
{
    setObjectName(QStringLiteral("match3-level-page"));
    auto* body = new QWidget;
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new M3Backdrop(body));
    body_ = body;

    seed_ = solo_.seeds();
    startTry();
}

Match3LevelPage::~Match3LevelPage() { life_.end(); }

void Match3LevelPage::guardBack(QWidget* route)
{
    // A plain lambda: the question's coroutine lives in this page's member, not in the closure.
    new VeradPopScope(route, [this] { return askLeave(); });
}

QCoro::Task<bool> Match3LevelPage::askLeave()
{
    // Leaving is free before the first move and after the end; otherwise the player confirms.
    if (movesMade_ == 0 || ended_) co_return true;
    const LifeGuard::Watch watch = life_.watch();
    auto asking = showGameConfirm(this, m3Text(this, QStringLiteral("quit_body")), m3Text(this, QStringLiteral("quit")),
                                  m3Text(this, QStringLiteral("quit_level")), true);
    const bool leave = co_await std::move(asking);
    if (!watch.alive()) co_return false;
    if (leave) movesMade_ = 0;
    co_return leave;
}

void Match3LevelPage::startTry()
{
    ended_ = false;
    newBest_ = false;
    movesMade_ = 0;
    if (result_) {
        // Its own button may be calling: let it go once the event is done.
        result_->hide();
        result_->deleteLater();
        result_ = nullptr;
    }
    const Match3Spec& level = pack_->levels.at(static_cast<std::size_t>(level_ - 1));
    Match3PlayParams params;
    params.spec = level;
    params.seed = seed_;
    params.title = m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), level_}});
    params.subtitle = m3Text(this, QStringLiteral("match3"));
    // The guide shows the first swap of level 1 on the first try until it has been followed once.
    params.tutorial = level_ == 1 && tries_ == 0 && !solo_.progress.state().tutorialDone();
    params.onTutorialDone = [this] { solo_.progress.finishTutorial(); };
    params.onStep = [this](Match3Game&) { ++movesMade_; };
    params.onEnd = [this](Match3Game&) { onEnded(); };
    restart_ = gameSheetButton(m3Text(this, QStringLiteral("restart")), QStringLiteral("m3-restart"), false, nullptr);
    connect(restart_, &QPushButton::clicked, this, [this] { retry(); });
    params.trailing = restart_;
    if (view_) {
        // The old try may be asking from inside its own control: let it go once the event is done.
        view_->hide();
        view_->deleteLater();
    }
    view_ = new Match3PlayView(solo_.feedback, std::move(params), body_);
    column_->addWidget(view_);
    view_->show();
}

Match3Game* Match3LevelPage::game() const { return view_ ? &view_->game() : nullptr; }

Match3Board* Match3LevelPage::board() const { return view_ ? view_->board() : nullptr; }

M3HudPanel* Match3LevelPage::hud() const { return view_ ? view_->hud() : nullptr; }

bool Match3LevelPage::guided() const { return view_ && view_->guideSwap().has_value(); }

void Match3LevelPage::onEnded()
{
    if (ended_) return;
    ended_ = true;
    Match3Game& game = view_->game();
    const bool won = game.status() == Match3Status::won;
    newBest_ = solo_.progress.record(level_, game.score() + game.bonus(), game.stars(), won);
    m3Play(solo_.feedback, won ? M3Sfx::win : M3Sfx::fail);
    restart_->setEnabled(false);
    showResult();
}

void Match3LevelPage::showResult()
{
    const bool hasNext = view_->game().status() == Match3Status::won && level_ < static_cast<int>(pack_->levels.size());
    Match3ResultOverlay::Params params{.game = &view_->game(),
                                       .newBest = newBest_,
                                       .onRetry = [this] { retry(); },
                                       .onLevels = [this] { leave(); },
                                       .onNext = hasNext ? std::function<void()>([this] { next(); }) : std::function<void()>()};
    result_ = new Match3ResultOverlay(solo_.feedback, std::move(params), this);
    result_->show();
    result_->raise();
}

void Match3LevelPage::retry()
{
    seed_ = solo_.seeds();
    ++tries_;
    startTry();
}

void Match3LevelPage::next()
{
    if (level_ >= static_cast<int>(pack_->levels.size())) {
        leave();
        return;
    }
    ++level_;
    tries_ = 0;
    seed_ = solo_.seeds();
    startTry();
}

void Match3LevelPage::leave()
{
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop();
}

} // namespace kavo::match3
