// The solo page.
#include "games/jigsaw/jigsaw_solo_page.h"

#include "base/async.h"
#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_result.h"
#include "games/jigsaw/jigsaw_rules_sheet.h"
#include "games/jigsaw/jigsaw_setup_view.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::jigsaw {

namespace {

// The card that continues the saved game.
QPushButton* soloResumeCard(const JigsawLocalGame& game, std::function<void()> onTap, QWidget* parent)
{
    const QString title = jigsawText(parent, QStringLiteral("resume"));
    auto* card = gameSheetButton(title + QStringLiteral(" · ") + jigsawResumeLine(parent, game), QStringLiteral("jigsaw-resume"),
                                 false, parent);
    // The visible text joins title and progress in one string; assistive tools get them apart, as
    // name and description.
    card->setAccessibleName(title);
    card->setAccessibleDescription(jigsawResumeLine(parent, game));
    QObject::connect(card, &QPushButton::clicked, card, std::move(onTap));
    return card;
}

} // namespace

QString jigsawSoloSubtitle(const QWidget* context, const JigsawLocalGame& game)
{
    // get_if gives null when the source holds another kind, and the subtitle then says photo
    // instead of a picture name.
    const auto* art = std::get_if<JigsawArtSource>(&game.source().kind());
    QStringList parts{art ? jigsawArtName(context, QString::fromStdString(art->artId)) : jigsawText(context, QStringLiteral("photo")),
                      jigsawText(context, QStringLiteral("pieces_n"), {{QStringLiteral("n"), game.board().rows() * game.board().cols()}})};
    if (game.rotate()) parts << jigsawText(context, QStringLiteral("rotating"));
    return parts.join(QStringLiteral(" · "));
}

QString jigsawResumeLine(const QWidget* context, const JigsawLocalGame& game)
{
    const std::int64_t ms = game.elapsedMs();
    // Minutes are not split into hours and seconds are padded to two digits: 65000 ms reads 1:05
    // and 3900000 ms reads 65:00.
    const QString time = QStringLiteral("%1:%2").arg(ms / 60000).arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'));
    return jigsawText(context, QStringLiteral("resume_sub"),
                      {{QStringLiteral("placed"), game.board().placed()},
                       {QStringLiteral("total"), game.board().rows() * game.board().cols()},
                       {QStringLiteral("time"), time}});
}

JigsawSoloPage::JigsawSoloPage(JigsawSoloServices services, QWidget* parent) : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("jigsaw-solo"));
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    // The application's own lifecycle: inactive, hidden and suspended all stop the clock.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setForeground(state == Qt::ApplicationActive); });
    // findSaved never suspends and QCoro tasks start at once, so the saved game is loaded and the
    // first content built before the constructor returns.
    fireAndForget(findSaved(), "jigsaw saved game");
}

JigsawSoloPage::~JigsawSoloPage()
{
    // Ended first, so that a coroutine still waiting in startFrom or newPuzzle finds the page gone
    // at its alive check and touches no member.
    life_.end();
    // Paused, so that it is saved and can be continued.
    if (game_) game_->pause();
}

// Null when no store was given; the games and clearSaved receive that null as it is.
Preferences* JigsawSoloPage::store() const { return services_.store ? &services_.store() : nullptr; }

void JigsawSoloPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(gameTokens(this).canvas));
}

void JigsawSoloPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (game_) game_->pause();
}

void JigsawSoloPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page shown while the application is inactive stays paused; setForeground resumes it once
    // the application becomes active.
    if (game_ && !game_->board().solved() && QGuiApplication::applicationState() == Qt::ApplicationActive) game_->resume();
}

void JigsawSoloPage::setForeground(bool foreground)
{
    if (!game_) return;
    if (foreground) game_->resume();
    else game_->pause();
}

QCoro::Task<void> JigsawSoloPage::findSaved()
{
    saved_ = JigsawLocalGame::loadSaved(*services_.clock, store());
    // Must be cleared before rebuild, which shows the setup only when loading is over and would
    // otherwise leave the page empty.
    loading_ = false;
    rebuild();
    co_return;
}

// Takes the setup by value, so that the photo's data lives in the coroutine while it waits. A
// photo wins over a built-in source, and with neither nothing starts.
QCoro::Task<void> JigsawSoloPage::startFrom(JigsawSetup setup)
{
    std::optional<JigsawSource> source;
    if (setup.photo) {
        // Taken before the wait, because the page may be destroyed during it. The check has to
        // come before any use of a member.
        const LifeGuard::Watch alive = life_.watch();
        auto copying = JigsawLocalGame::keepPhoto(*services_.clock, setup.photo->bytes, setup.photo->aspect, services_.folders);
        const std::optional<JigsawFileSource> kept = co_await std::move(copying);
        if (!alive.alive()) co_return;
        if (!kept) {
            // The page may show something else by now; the cast then gives null and the message is
            // dropped.
            if (auto* view = qobject_cast<JigsawSetupView*>(shown_))
                view->showMessage(jigsawText(this, QStringLiteral("photo_failed")));
            co_return;
        }
        source = JigsawSource(*kept);
    } else if (setup.source) {
        source = JigsawSource(*setup.source);
    }
    if (!source) co_return;
    auto game = std::make_unique<JigsawLocalGame>(setup.pieces, setup.rotate, *source, *services_.clock, store());
    // play takes the ownership and leaves game empty. The raw pointer stays valid because play
    // keeps the object in game_.
    JigsawLocalGame* started = game.get();
    play(std::move(game));
    started->save();
}

// Makes the given game the current one. The old game is paused and retired before game_ is
// overwritten, since the frame on screen still points to it, and rebuild comes last because it
// builds from game_. The parameter already owns its game, so resetting saved_ cannot destroy it
// even when it came from there.
void JigsawSoloPage::play(std::unique_ptr<JigsawLocalGame> game)
{
    if (game_) game_->pause();
    saved_.reset();
    retire();
    game_ = std::move(game);
    game_->resume();
    if (services_.feedback) services_.feedback->play(GameCue::start, std::nullopt, 0.6);
    rebuild();
}

QCoro::Task<void> JigsawSoloPage::newPuzzle(bool ask)
{
    const LifeGuard::Watch alive = life_.watch();
    // Asks only when there is progress to lose: at least one piece placed and the puzzle unsolved.
    // A refusal leaves everything as it was.
    if (ask && game_ && game_->board().placed() > 0 && !game_->board().solved()) {
        auto asking = showGameConfirm(this, jigsawText(this, QStringLiteral("restart_body")),
                                      jigsawText(this, QStringLiteral("new_puzzle")),
                                      jigsawText(this, QStringLiteral("restart_confirm")), false);
        const bool confirmed = co_await std::move(asking);
        if (!alive.alive() || !confirmed) co_return;
    }
    // A solved game needs no clearing here, as finished has already done it.
    if (game_ && !game_->board().solved()) JigsawLocalGame::clearSaved(store());
    if (!alive.alive()) co_return;
    retire();
    saved_.reset();
    rebuild();
}

// Has to run before rebuild. The game becomes a child of the shown widget and is deleted with it
// when rebuild's deleteLater takes effect. With no shown widget it is deleted at once.
void JigsawSoloPage::retire()
{
    // The shown frame still reads the game until it goes.
    if (game_ && shown_) game_.release()->setParent(shown_);
    game_.reset();
}

void JigsawSoloPage::finished(std::shared_ptr<JigsawSprites> sprites)
{
    if (!game_) return;
    if (services_.feedback) services_.feedback->play(GameCue::win);
    // Cleared so that a solved puzzle is not offered for continuing. game_ itself stays, because
    // again reads its settings for the rematch.
    JigsawLocalGame::clearSaved(store());
    const JigsawBoard& board = game_->board();
    fireAndForget(showJigsawResult(this, game_->elapsedMs(), game_->drops(), [this] { again(); },
                                   [this] { fireAndForget(newPuzzle(false), "jigsaw new puzzle"); }, JigsawOutcome::solo,
                                   gameText(this, QStringLiteral("rematch")), jigsawText(this, QStringLiteral("solo_done")),
                                   jigsawText(this, QStringLiteral("new_puzzle")), std::move(sprites), board.rows() * board.cols()),
                  "jigsaw result");
}

void JigsawSoloPage::again()
{
    if (!game_) return;
    // The new game is fully built from the old one's settings before play is entered and retires
    // the old one.
    play(std::make_unique<JigsawLocalGame>(game_->pieces(), game_->rotate(), game_->source(), *services_.clock, store()));
}

// Replaces the page's content by state: the puzzle when there is a game, the setup when there is
// none and loading is over, otherwise nothing. Callers set game_, saved_ and loading_ first.
void JigsawSoloPage::rebuild()
{
    if (shown_) {
        // It may be the sender of the tap that got here: it goes once the tap is over.
        shown_->hide();
        layout()->removeWidget(shown_);
        shown_->deleteLater();
    }
    shown_ = nullptr;
    if (game_) {
        // The callbacks below hold this raw pointer. It stays valid after a change of game because
        // retire ties the old game's life to the widget that uses it.
        JigsawLocalGame* game = game_.get();
        auto build = [this, game](std::shared_ptr<JigsawSprites> sprites, QWidget* parent) -> QWidget* {
            JigsawFrame::Inputs in;
            in.title = jigsawText(this, QStringLiteral("jigsaw"));
            in.subtitle = jigsawSoloSubtitle(this, *game);
            in.model = game;
            in.sprites = sprites;
            in.clock = services_.clock;
            in.feedback = services_.feedback;
            in.elapsedMs = [game] { return game->elapsedMs(); };
            in.running = [game] { return game->running(); };
            in.store = services_.store;
            in.onRules = [this] { fireAndForget(showJigsawRules(this), "jigsaw rules"); };
            auto* fresh = gameSheetButton(jigsawText(this, QStringLiteral("new_puzzle")), QStringLiteral("jigsaw-new"), false, nullptr);
            connect(fresh, &QPushButton::clicked, this, [this] { fireAndForget(newPuzzle(true), "jigsaw new puzzle"); });
            in.action = fresh;
            // Held weakly, so that this callback does not keep the sprites alive; finished gets
            // null if they are already gone.
            in.onSolved = [this, shownSprites = std::weak_ptr<JigsawSprites>(sprites)] { finished(shownSprites.lock()); };
            return new JigsawFrame(std::move(in), parent);
        };
        // Leaving from here asks nothing: newPuzzle(false) clears an unsolved save and returns to
        // the setup.
        shown_ = new JigsawSpritesBuilder(*services_.images, game->source(), game->cut(), build,
                                          [this] { fireAndForget(newPuzzle(false), "jigsaw leave"); }, this);
    } else if (!loading_) {
        JigsawSetupView::Inputs in;
        in.mode = QStringLiteral("solo");
        in.pickPhoto = services_.pickPhoto;
        in.onStart = [this](JigsawSetup setup) { fireAndForget(startFrom(std::move(setup)), "jigsaw solo start"); };
        if (saved_) {
            JigsawLocalGame* saved = saved_.get();
            in.resumeCard = soloResumeCard(*saved, [this] {
                // Checked at the time of the tap, because the first tap moves the game out and a
                // second one would find it empty.
                if (saved_) play(std::move(saved_));
            }, this);
        }
        shown_ = new JigsawSetupView(std::move(in), this);
    }
    if (shown_) {
        layout()->addWidget(shown_);
        // Qt does not show a child added to an already visible parent by itself.
        shown_->show();
    }
}

} // namespace kavo::jigsaw
