// The screens of the game shell's pieces: bars, sheets, clocks, the coach tip, the animations, covers.
#include "game_screens.h"

#include "base/async.h"
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_clock_view.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_now.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_color.h"
#include "verad/verad_text_fit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using std::chrono::milliseconds;

// A round picture with an initial, standing in for a seat's avatar.
class Initial final : public QWidget {
public:
    // The fixed square makes the ellipse in paintEvent a circle. The colour is read with its
    // alpha, so callers have to write the top byte: 0xFF0EA5E9 is opaque, while 0x000EA5E9 would
    // paint nothing. No parent is taken here, so the widget is unowned until something adopts it.
    Initial(QString letter, QRgb color) : letter_(std::move(letter)), color_(color) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Without this the disc would get an outline in the painter's default pen. The pen is set
        // again before the letter, because drawText draws with the pen and not with the brush.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(color_));
        p.drawEllipse(QRectF(rect()));
        p.setPen(Qt::white);
        p.setFont(veradPlainFont(16, 700));
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
    QRgb color_;
};

// Constructing the layout with host installs it there, and a widget holds only one layout, so a
// sample calls this once per host. Widgets added to the result become children of host.
QVBoxLayout* column(QWidget& host, int margin = 16, int spacing = 12)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// The remaining time is stamped with the fixture clock's present reading, so a running clock
// counts down from the moment its sample is built. The view has to be given that same clock, or
// reference and reading would not match. With own left false the feedback pointer stays null.
GameClockState clockState(const GameScreenFixture& fixture, std::int64_t millis, bool running, bool own = false)
{
    GameClockState state;
    state.remainingMillis = millis;
    state.reference = gameNow(fixture.clock);
    state.running = running;
    state.feedback = own ? &fixture.feedback : nullptr;
    return state;
}

QWidget* caption(const QString& text, QWidget* parent)
{
    // The colour goes in as a function of the tokens instead of a finished value, so the label can
    // pick it from whichever theme it is shown in.
    auto* label = new GameLineText(text, 12, 500, [](const VeradTokens& t) { return t.inkMuted; }, parent);
    return label;
}

void topBars(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    // Empty braces pass no handler at all, while the [] {} of the next bar is a real handler that
    // does nothing. The two bars thus show the least and the fullest set of arguments.
    layout->addWidget(new GameTopBar(QStringLiteral("Chess"), {}, {}, {}, &host));
    layout->addWidget(new GameTopBar(QStringLiteral("Chess"), QStringLiteral("vs Computer · Level 3"), [] {}, [] {}, &host));
    // The extra button belongs to this inner widget alone. The first two bars are children of
    // host, outside it, and so serve as the plain comparison.
    auto* scoped = new QWidget(&host);
    auto* inner = new QVBoxLayout(scoped);
    inner->setContentsMargins(0, 0, 0, 0);
    // The list holds builders, not finished buttons: a widget can sit under one parent only, so
    // each call makes a new button for the parent it is given.
    auto extras = std::make_shared<const std::vector<GameElementBuilder>>(std::vector<GameElementBuilder>{
        [](QWidget* parent) -> QWidget* {
            return new GameIconButton(VeradGlyph::video, QStringLiteral("Video with players"),
                                      [](const VeradTokens& t) { return t.accent; }, [] {}, parent);
        }});
    new GameTopBarExtras(scoped, extras);
    inner->addWidget(new GameTopBar(QStringLiteral("Xiangqi with a very long room title that cuts"),
                                    QStringLiteral("Playing · 2/2"), [] {}, [] {}, scoped));
    layout->addWidget(scoped);
    // The stretch takes the spare height, which keeps the bars packed at the top at their own
    // heights instead of being spread over the host. The other column samples end the same way.
    layout->addStretch();
}

void playerBars(QWidget& host, GameScreenFixture& fixture)
{
    QVBoxLayout* layout = column(host, 16, 10);
    auto* active = new GamePlayerBar(QStringLiteral("Noor Haddad"), new Initial(QStringLiteral("N"), 0xFF0EA5E9), &host);
    active->setSubtitle(QStringLiteral("White · your move"));
    active->setActive(true);
    layout->addWidget(active);
    auto* thinking = new GamePlayerBar(QStringLiteral("Computer"), new Initial(QStringLiteral("C"), 0xFF64748B), &host);
    thinking->setSubtitle(QStringLiteral("Level 4"));
    thinking->setThinking(true);
    layout->addWidget(thinking);
    // The hard case for width: a very long name with the active and the thinking state switched on
    // together, and no subtitle.
    auto* both = new GamePlayerBar(QStringLiteral("Maximilian Alexander von Hohenberg-Schwarzenfeld"),
                                   new Initial(QStringLiteral("M"), 0xFFE11D48), &host);
    both->setActive(true);
    both->setThinking(true);
    layout->addWidget(both);
    auto* timed = new GamePlayerBar(QStringLiteral("Kenji Sato"), new Initial(QStringLiteral("K"), 0xFF16A34A), &host);
    timed->setSubtitle(QStringLiteral("Black"));
    timed->setBelow(caption(QStringLiteral("Captured: 2 pawns"), timed));
    // The bar has to exist before its caption and clock, as both are created with it as parent.
    // 184'000 ms is 3 minutes 4 seconds, counted from the fixture clock's reading at build time.
    timed->setTrailing(new GameClockView(fixture.clock, [] {}, clockState(fixture, 184'000, true), timed));
    timed->setActive(true);
    layout->addWidget(timed);
    layout->addStretch();
}

void actionBars(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    // Undo has an empty handler where its neighbours have one that does nothing, so the row holds
    // an action with nothing to call beside ones that can be pressed. Resign is the one entry here
    // with the flag set to true.
    layout->addWidget(new GameActionBar({{VeradGlyph::refresh, QStringLiteral("Flip"), [] {}, false, {}},
                                         {VeradGlyph::reply, QStringLiteral("Undo"), {}, false, {}},
                                         {VeradGlyph::people, QStringLiteral("Offer draw"), [] {}, false, {}},
                                         {VeradGlyph::flag, QStringLiteral("Resign"), [] {}, true, {}}},
                                        &host));
    layout->addWidget(new GameActionBar({{VeradGlyph::play, QStringLiteral("Play again"), [] {}, false, {}},
                                         {VeradGlyph::leave, QStringLiteral("Leave"), {}, false, {}}},
                                        &host));
    layout->addStretch();
}

void spectator(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    layout->addWidget(new GameSpectatorBar(QStringLiteral("You are watching this game"),
                                           {gameSpectatorAction(VeradGlyph::help, QStringLiteral("Rules"), [] {}),
                                            gameSpectatorAction(VeradGlyph::leave, QStringLiteral("Leave"), [] {})},
                                           &host));
    // The alignment keeps the chip at its own width; without it the column would stretch it across
    // the host.
    layout->addWidget(new GameSpectatorChip(QStringLiteral("Watching"), &host), 0, Qt::AlignLeft);
    layout->addStretch();
}

// The sheet as the pages open it: a rematch, and back to where the game was opened.
void resultSheet(QWidget& host, GameResultKind kind, const QString& reason)
{
    // The sheet is started and not waited for, so the builder returns while the sheet is still up,
    // and the player's answer is dropped. Both handlers do nothing. The two button texts are
    // looked up through host, whereas the move count and the reason are literal sample text.
    fireAndForget(showGameResult(&host, QStringLiteral("42 moves"), kind, [] {}, [] {}, gameText(&host, QStringLiteral("rematch")),
                                 reason, gameText(&host, QStringLiteral("back"))),
                  "the result sample");
}

void clocks(QWidget& host, GameScreenFixture& fixture)
{
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    // Each row is one state of the clock. The first two share 184'000 ms, so running is all that
    // differs between them. The others are 9.4 s, 8 s, 17.3 s, 1 h 2 min 5 s (3'725'000 ms) and
    // half a second past zero, which covers a negative remainder.
    const struct {
        const char* label;
        std::int64_t millis;
        bool running;
    } rows[] = {{"running", 184'000, true},  {"stopped", 184'000, false},     {"warning, running", 9'400, true},
                {"warning, stopped", 8'000, false}, {"tenths", 17'300, false}, {"over an hour", 3'725'000, false},
                {"out of time", -500, false}};
    int row = 0;
    for (const auto& item : rows) {
        grid->addWidget(caption(QString::fromLatin1(item.label), &host), row, 0);
        grid->addWidget(new GameClockView(fixture.clock, [] {}, clockState(fixture, item.millis, item.running), &host), row, 1, Qt::AlignLeft);
        ++row;
    }
    // After seven entries row is 7, the first empty row. It and the empty column 2 take all the
    // spare space, so the captions and clocks stay together in the top left corner.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
}

void coachTip(QWidget& host, GameScreenFixture&)
{
    // Both objects are static because the tip gets a function returning a reference to the
    // preferences and may call it after this builder has returned. The folder comes first: the
    // preferences need its path, and statics are destroyed in reverse order, so the directory is
    // removed last.
    static QTemporaryDir folder;
    static Preferences preferences(folder.filePath(QStringLiteral("tips.json")));
    // The preferences are shared by all builds of this sample in one process. Clearing them drops
    // whatever an earlier build stored, such as a tip marked as seen, so each build starts from
    // the same state.
    preferences.clear();
    QVBoxLayout* layout = column(host, 0, 0);
    layout->addWidget(new GameCoachTip(QStringLiteral("chess"), gameText(&host, QStringLiteral("tip_chess")),
                                       [] () -> Preferences& { return preferences; }, &host));
    layout->addStretch();
}

void thinkingDots(QWidget& host, GameScreenFixture&)
{
    QVBoxLayout* layout = column(host);
    // The colours are taken from host's tokens once, at build time. The first two dots differ in
    // colour and slightly in size; the third doubles both numbers of the first, 5 and 1.5 becoming
    // 10 and 3.
    const VeradTokens& t = gameTokens(&host);
    layout->addWidget(new GameThinkingDots(t.accent, 5, 1.5, &host));
    layout->addWidget(new GameThinkingDots(t.ink, 4.5, 1.5, &host));
    layout->addWidget(new GameThinkingDots(t.accent, 10, 3, &host));
    layout->addStretch();
}

// The confetti frame at a fixed progress.
class ConfettiFrame final : public QWidget {
public:
    // Progress is a constructor argument and never advances, so a repaint at the same size asks
    // for the same moment of the animation.
    ConfettiFrame(double t, QWidget* parent) : QWidget(parent), t_(t) { setMinimumSize(200, 240); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const VeradTokens& tokens = gameTokens(this);
        // The order matters: the fill would cover the confetti if it came later, and the label is
        // drawn last to stay readable over the pieces. The tokens are fetched on every paint, so a
        // repaint uses the current theme.
        p.fillRect(rect(), QColor::fromRgba(tokens.surface));
        paintGameConfetti(p, t_, QSizeF(size()));
        p.setPen(QColor::fromRgba(tokens.inkMuted));
        p.setFont(veradPlainFont(12, 500));
        p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignBottom | Qt::AlignLeft, QStringLiteral("t = %1").arg(t_));
    }

private:
    double t_;
};

void confetti(QWidget& host, GameScreenFixture&)
{
    auto* row = new QHBoxLayout(&host);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    for (const double t : {0.2, 0.5, 0.9}) row->addWidget(new ConfettiFrame(t, &host));
}

void covers(QWidget& host, GameScreenFixture& fixture)
{
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(6);
    const VeradTokens& tokens = fixture.theme.tokens;
    // The lambda captures locals by reference, which is fine only because it is called within this
    // function and never stored. The filter is passed as a pointer, null for none, so a filter
    // given here must not be a temporary.
    const auto cover = [&](VeradGameArtKind kind, VeradGameTone tone, QSize size, const GameArtFilter* filter) {
        auto* art = new VeradGameArt(kind, tokens.gameColors(tone), size.height(), 12, filter, &host);
        art->followTone(tone);
        art->setFixedSize(size);
        return art;
    };
    for (int i = 0; i < kVeradGameArtKindCount; ++i) {
        const VeradGameArtKind kind = veradGameArtKindAt(i);
        int column = 0;
        // The tones are made from the numbers 0 to 4, so the enum has to keep five valid values
        // from zero upwards; a sixth would not show up here. The column counter then carries on
        // from 5 for the special covers, giving nine per row.
        for (int tone = 0; tone < 5; ++tone)
            grid->addWidget(cover(kind, static_cast<VeradGameTone>(tone), {160, 90}, nullptr), i, column++);
        grid->addWidget(cover(kind, VeradGameTone::board, {160, 90}, &GameArtFilter::grey()), i, column++);
        grid->addWidget(cover(kind, VeradGameTone::casual, {240, 120}, nullptr), i, column++);
        grid->addWidget(cover(kind, VeradGameTone::cards, {60, 120}, nullptr), i, column++);
        // The 120 pixel covers set the row height. A fixed-size widget without alignment is
        // centred in its cell, as the 90 pixel ones are; this small square is held to the top edge
        // instead.
        grid->addWidget(cover(kind, VeradGameTone::mahjong, {40, 40}, nullptr), i, column++, Qt::AlignTop);
    }
}

} // namespace

// Nothing is built here: each entry pairs a name with a size, a builder and a duration, and the
// builder runs only when it is called with a host and a fixture. The builders are local to this
// source, so this function is the way to reach them. Only the win sheet and the thinking dots give
// a duration, 600 and 300 ms.
void addShellScreens()
{
    GameScreens::add(QStringLiteral("game-top-bar"), {{420, 260}, topBars, {}});
    GameScreens::add(QStringLiteral("game-player-bars"), {{420, 330}, playerBars, {}});
    GameScreens::add(QStringLiteral("game-action-bar"), {{420, 180}, actionBars, {}});
    GameScreens::add(QStringLiteral("game-spectator"), {{420, 150}, spectator, {}});
    // A builder receives just the host and the fixture, so the kind and the reason are fixed in a
    // small lambda. The lambdas capture nothing and therefore hold no lifetime to watch.
    GameScreens::add(QStringLiteral("game-result-win"),
                     {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                          resultSheet(host, GameResultKind::win, QStringLiteral("Checkmate"));
                      }, milliseconds(600)});
    GameScreens::add(QStringLiteral("game-result-lose"),
                     {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                          resultSheet(host, GameResultKind::lose, QStringLiteral("Resignation"));
                      }, {}});
    GameScreens::add(QStringLiteral("game-result-draw"),
                     {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                          resultSheet(host, GameResultKind::draw, QStringLiteral("Threefold repetition"));
                      }, {}});
    // The texts go in as body, action label, then question, which is not the order they are read
    // in on a dialog; swapping them would still compile, since all three are strings.
    GameScreens::add(QStringLiteral("game-confirm"),
                     {{420, 560}, [](QWidget& host, GameScreenFixture&) {
                          fireAndForget(showGameConfirm(&host, QStringLiteral("The current game will be lost."),
                                                        QStringLiteral("New game"), QStringLiteral("Start a new game?")),
                                        "the confirm sample");
                      }, {}});
    // The same dialog with the last argument set to true, which the plain confirm leaves at its
    // default. Its texts come from the shared keys instead of literals.
    GameScreens::add(QStringLiteral("game-confirm-destructive"),
                     {{420, 560}, [](QWidget& host, GameScreenFixture&) {
                          fireAndForget(showGameConfirm(&host, gameText(&host, QStringLiteral("resign_body")),
                                                        gameText(&host, QStringLiteral("resign")),
                                                        gameText(&host, QStringLiteral("resign_confirm")), true),
                                        "the confirm sample");
                      }, {}});
    GameScreens::add(QStringLiteral("game-settings"),
                     {{420, 560}, [](QWidget& host, GameScreenFixture& fixture) {
                          fireAndForget(showGameSettings(&host, fixture.feedback), "the settings sample");
                      }, {}});
    GameScreens::add(QStringLiteral("spectator-result"),
                     {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                          fireAndForget(showSpectatorResult(&host, QStringLiteral("58 moves"), false, QStringLiteral("Leave room"),
                                                            [] {}, QStringLiteral("by checkmate"), QStringLiteral("White wins"),
                                                            QStringLiteral("Keep watching")),
                                        "the spectator sample");
                      }, {}});
    GameScreens::add(QStringLiteral("game-clocks"), {{360, 400}, clocks, {}});
    GameScreens::add(QStringLiteral("coach-tip"), {{420, 140}, coachTip, {}});
    GameScreens::add(QStringLiteral("thinking-dots"), {{200, 110}, thinkingDots, milliseconds(300)});
    // The size follows from the frames: three at 200 wide, two gaps of 12 and two margins of 16
    // need 656 of the 672 pixels, and 240 plus both margins is exactly 272. A larger minimum size
    // or another frame needs a larger screen here.
    GameScreens::add(QStringLiteral("confetti"), {{672, 272}, confetti, {}});
    GameScreens::add(QStringLiteral("game-covers"), {{1340, 2070}, covers, {}});
}

} // namespace kavo::tools
