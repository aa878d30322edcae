// The play of one level: tries on fresh seeds, the end recorded in the progress, the back guard.
#include "games/match3/match3_level_page.h"

#include "base/async.h"
#include "games/match3/match3_backdrop.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_solo.h"
#include "games/match3/match3_stars_reveal.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_navigator.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::match3 {

namespace {

QRgb pageInk(const VeradTokens& t) { return t.ink; }
QRgb pageSecondary(const VeradTokens& t) { return t.inkSecondary; }

} // namespace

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
    delete result_;
    result_ = nullptr;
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
    const bool won = view_->game().status() == Match3Status::won;
    result_ = new QWidget(this);
    result_->setObjectName(QStringLiteral("m3-result"));
    result_->setAutoFillBackground(true);
    QPalette palette = result_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(gameTokens(this).surface));
    result_->setPalette(palette);
    auto* column = new QVBoxLayout(result_);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    const QString headline = won ? m3Text(this, QStringLiteral("level_complete"))
                             : view_->game().status() == Match3Status::stuck ? m3Text(this, QStringLiteral("stuck"))
                                                                      : m3Text(this, QStringLiteral("out_of_moves"));
    column->addWidget(gameSheetText(headline, 24, QFont::Bold, pageInk, Qt::AlignHCenter, result_));
    if (won) {
        // Each earned star pops in with its own cue.
        auto* stars = new M3StarsReveal(view_->game().stars(), [this](int i) { m3Play(solo_.feedback, M3Sfx::star, i); }, result_);
        column->addWidget(stars, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(gameSheetText(m3Text(this, QStringLiteral("goals_left")), 14.5, QFont::Normal, pageSecondary, Qt::AlignHCenter, result_));
        // What was left of every goal, met ones with their check mark.
        auto* chips = new QHBoxLayout;
        chips->setSpacing(8);
        chips->addStretch(1);
        const M3HudState hud = M3HudState::of(view_->game());
        for (const Match3Goal& goal : view_->game().spec().goals) chips->addWidget(new M3GoalChip(art_, goal, hud, false, result_));
        chips->addStretch(1);
        column->addLayout(chips);
    }
    column->addWidget(gameSheetText(m3Text(this, QStringLiteral("final_score")) + QStringLiteral(" ") +
                                        m3Number(this, view_->game().score() + view_->game().bonus()),
                                    18, QFont::DemiBold, pageInk, Qt::AlignHCenter, result_));
    if (newBest_)
        column->addWidget(gameSheetText(m3Text(this, QStringLiteral("new_best")), 16, QFont::Bold, pageSecondary, Qt::AlignHCenter, result_));
    const bool hasNext = won && level_ < static_cast<int>(pack_->levels.size());
    QPushButton* first = nullptr;
    if (hasNext) {
        QPushButton* next = gameSheetButton(m3Text(this, QStringLiteral("next_level")), QStringLiteral("m3-next"), true, result_);
        connect(next, &QPushButton::clicked, this, [this] { this->next(); });
        column->addWidget(next);
        first = next;
    }
    QPushButton* again = gameSheetButton(m3Text(this, QStringLiteral("try_again")), QStringLiteral("m3-retry"), !hasNext, result_);
    connect(again, &QPushButton::clicked, this, [this] { retry(); });
    column->addWidget(again);
    QPushButton* levels = gameSheetButton(m3Text(this, QStringLiteral("to_levels")), QStringLiteral("m3-levels"), false, result_);
    connect(levels, &QPushButton::clicked, this, [this] { leave(); });
    column->addWidget(levels);
    result_->adjustSize();
    const int width = std::min(420, this->width() - 32);
    result_->setFixedWidth(std::max(width, 280));
    result_->adjustSize();
    result_->move((this->width() - result_->width()) / 2, (this->height() - result_->height()) / 2);
    result_->show();
    result_->raise();
    (first ? first : again)->setFocus();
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
