// The ludo screens: the board of both rule sets from seeded local matches (four and two colours, turned,
// legacy), stacks, move previews, badges, frames of the animation scene mid-plan, the die and the plane
// tokens; and a match of four computers to watch in a window.
#include "game_screens.h"

#include "base/clock.h"
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_strings.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <numbers>

namespace kavo::tools {
namespace {

using namespace kavo::ludo;
using std::chrono::milliseconds;

// Keeps the order of the view's list, so a colour index from seatColours also picks the right name
// here.
QStringList colourNames(const LudoView& view)
{
    QStringList names;
    for (const std::string& name : view.colours) names << QString::fromStdString(name);
    return names;
}

int viewerTurns(const LudoView& view)
{
    // The viewer's colour (seat 0) sits bottom-left, where colour index 3 is drawn unturned.
    const int colour = view.seatColours.empty() ? 0 : view.seatColours[0];
    // The added 4 keeps the result in 0 to 3, since % can give a negative value in C++. Colour 0
    // gives 3 turns, colour 2 gives 1 and colour 3 gives 0; a colour of 5 would give -2, then 2.
    return ((3 - colour) % 4 + 4) % 4;
}

// Turns a parsed match view into what the board draws. Preview, ranks, retired seats and labels
// are not set here, so a caller that wants them fills them in afterwards.
LudoBoardInputs inputsOf(const LudoView& view)
{
    LudoBoardInputs in;
    in.rule = view.rule;
    in.colours = colourNames(view);
    in.seatColours = view.seatColours;
    // Holds colour indices, not seats. A match against one computer has two seats, so two of the
    // four colours are in play.
    in.inPlay = std::set<int>(view.seatColours.begin(), view.seatColours.end());
    in.quarterTurns = viewerTurns(view);
    in.legacy = !view.isV2;
    // The turn is a seat and may be absent; it has to go through colourOf because the board marks
    // a colour.
    if (view.turn) in.activeColour = view.colourOf(*view.turn);
    // An empty turn does not compare equal to 0, so between turns, and on another seat's turn, no
    // piece is marked movable. Two choices for the same piece end up as one entry.
    if (view.turn == 0)
        for (const LudoChoice& choice : view.choices) in.movable.insert(choice.piece);
    in.semanticsLabel = ludoTextFor(u"en", QStringLiteral("board_semantics"), {{QStringLiteral("turn"), QString()}});
    return in;
}

// A seeded match: three computers and seat 0 on auto-play, played for some steps.
struct SeededMatch {
    SeededMatch(Clock& clock, int computers, const char* rule, std::uint64_t seed, int steps)
        : game(computers, rule, clock, ludoSeededRandom(seed))
    {
        // Has to come before the loop: on auto-play, step() can move for seat 0 too, where it
        // would otherwise wait for a person's action.
        game.act(Json{{"type", "trust"}});
        // The work is done in the condition, so the body is empty. A false from step() ends the
        // loop early, and the position reached by then is the one shown.
        for (int i = 0; i < steps && game.step(); ++i) {
        }
    }
    [[nodiscard]] LudoView view() const { return LudoView::parse(game.view()); }
    LudoLocalGame game;
};

// Plain pointers that own nothing: showBoard creates both objects with the host as parent, so they
// must not be used after the host is gone.
struct ShownBoard {
    LudoScene* scene;
    LudoBoardView* view;
};

// One board view over its own scene in the host.
ShownBoard showBoard(QWidget& host, Clock& clock, const std::vector<LudoPieceView>& pieces, const std::vector<int>& seatColours,
                         LudoBoardInputs in, QLayout* into = nullptr)
{
    // The scene is made and given its pieces first because the view takes it by reference.
    auto* scene = new LudoScene(&host);
    scene->colours = seatColours;
    // Looks the key up under the "fx_" prefix and in fixed English, so the words in a picture do
    // not change with the user's language.
    scene->labelText = [](const QString& key) { return std::optional(ludoTextFor(u"en", QStringLiteral("fx_") + key)); };
    scene->snap(pieces);
    auto* view = new LudoBoardView(*scene, std::move(in), clock, &host);
    // A widget can have one layout. A caller that has already put a layout on the host must pass
    // it as "into"; without one, this function installs its own, which also means it can be called
    // just once per host that way.
    if (into != nullptr) into->addWidget(view);
    else {
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(view);
    }
    return {scene, view};
}

ShownBoard matchBoard(QWidget& host, GameScreenFixture& fixture, int computers, const char* rule, std::uint64_t seed,
                          int steps, const std::function<void(LudoBoardInputs&)>& change = {}, QLayout* into = nullptr)
{
    // The match lives only for this call. It is played to the wanted step, read once and dropped,
    // so the board is a still position that nothing advances.
    const SeededMatch match(fixture.clock, computers, rule, seed, steps);
    const LudoView view = match.view();
    LudoBoardInputs in = inputsOf(view);
    // Runs after inputsOf so that it can override derived values such as legacy or quarterTurns.
    // The test is needed because calling an empty std::function throws.
    if (change) change(in);
    return showBoard(host, fixture.clock, view.pieces, view.seatColours, std::move(in), into);
}

// The first position of a seeded match (seat 0 played by taking the first choice, rolling when it may)
// where seat 0 has a choice the test picks; that choice is previewed on it.
std::optional<std::pair<LudoView, LudoChoice>> findChoice(Clock& clock, const char* rule, std::uint64_t seed,
                                                        const std::function<bool(const LudoChoice&)>& wanted)
{
    // Auto-play is left off here, unlike in SeededMatch: seat 0 has to stop and offer its choices
    // so that they can be tested.
    LudoLocalGame game(3, rule, clock, ludoSeededRandom(seed));
    // The count bounds the search, as a match may go on for long without giving the wanted choice.
    for (int i = 0; i < 4000 && game.state().status == "playing"; ++i) {
        if (game.computerToMove()) {
            if (!game.step()) break;
            continue;
        }
        const LudoView view = LudoView::parse(game.view());
        // The choices are tested before any of them is played, so the returned view is the
        // position just before the move and the choice belongs to it.
        for (const LudoChoice& choice : view.choices)
            if (wanted(choice)) return std::make_pair(view, choice);
        // With neither a roll nor a choice to act on, the position would stay the same, so the
        // loop ends instead of spinning through its remaining rounds.
        if (view.canRoll) game.act(Json{{"type", "ludo_roll"}});
        else if (!view.choices.empty()) game.act(Json{{"type", "ludo_move"}, {"piece", view.choices.front().piece}});
        else break;
    }
    return std::nullopt;
}

// A board of a real position with the found choice previewed; false when none of forty seeds from the first
// gave one. The first is the seed known to give it, so a screen does not play the games before it each time.
bool previewBoard(QWidget& host, GameScreenFixture& f, const char* rule, std::uint64_t firstSeed,
                  const std::function<bool(const LudoChoice&)>& wanted)
{
    // A first seed of 30 tries 30 to 69. The host is touched only once a choice is found, so after
    // a false the caller can still build its own board on it.
    for (std::uint64_t seed = firstSeed; seed < firstSeed + 40; ++seed) {
        const auto found = findChoice(f.clock, rule, seed, wanted);
        if (!found) continue;
        LudoBoardInputs in = inputsOf(found->first);
        in.preview = found->second;
        showBoard(host, f.clock, found->first.pieces, found->first.seatColours, std::move(in));
        return true;
    }
    return false;
}

// Progress is counted per colour, so the same number for two colours need not be the same square.
// The boards below use values from -1, a plane in its base, up to 57.
LudoSpot spot(int colour, int piece, int progress)
{
    return LudoSpot::of(ludoPos(colour, piece, progress));
}

// Inputs for hand-placed pieces, with no match behind them. Seat n plays colour n, so one number
// serves as both in the boards that use this.
LudoBoardInputs plainInputs(const char* rule)
{
    LudoBoardInputs in;
    in.rule = rule;
    // A string_view need not end in a null character, so its length is passed along.
    for (std::string_view name : ludoColourNames(rule)) in.colours << QString::fromUtf8(name.data(), qsizetype(name.size()));
    in.seatColours = {0, 1, 2, 3};
    in.inPlay = {0, 1, 2, 3};
    // The same turn that viewerTurns gives for colour 0: (3 - 0) % 4 is 3.
    in.quarterTurns = 3;
    return in;
}

// Builds a move from progress values. The steps must not be empty, because the target is read from
// the last one and back() on an empty vector is undefined. Captures and the crash flag are left to
// the caller.
LudoChoice choiceOf(int colour, int piece, int from, std::vector<std::pair<int, const char*>> steps)
{
    LudoChoice choice;
    choice.piece = piece;
    choice.from = spot(colour, piece, from);
    for (const auto& [progress, via] : steps) choice.path.push_back({spot(colour, piece, progress), via});
    choice.to = choice.path.back().to;
    return choice;
}

// The plane tokens at three headings and three lifts, and dimmed.
class PlaneSheet final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = gameTokens(this).isDark();
        const char* names[] = {"red", "yellow", "blue", "green"};
        // The first row turns (0, π/2, π) and dims; the second lifts (0, 1, 3) over the resting point.
        const double headings[] = {0, std::numbers::pi / 2, std::numbers::pi, 0};
        // The centres fall at x = 60, 160, 260 and 360, within the 420 pixel width the screen is
        // registered with.
        for (int col = 0; col < 4; ++col)
            paintLudoPlane(p, QPointF(60 + col * 100, 90), ludoHue(QString::fromLatin1(names[col])), dark, 64, headings[col],
                           LudoPlaneStyle{1, col == 3, 0, 1});
        const double lifts[] = {0, 1, 3};
        for (int col = 0; col < 3; ++col)
            paintLudoPlane(p, QPointF(80 + col * 130, 380), ludoHue(QString::fromLatin1(names[col])), dark, 64, 0,
                           LudoPlaneStyle{1, false, lifts[col], 1});
    }
};

// Registers builders without running them: no match is played until a screen is opened. The last
// field of an entry is how long the screen's clock runs before the picture.
void addStaticBoards()
{
    const QSize board(520, 520);
    GameScreens::add(QStringLiteral("ludo-board-flight"),
                     {board, [](QWidget& host, GameScreenFixture& f) { matchBoard(host, f, 3, "flight", 11, 60); }, {}});
    GameScreens::add(QStringLiteral("ludo-board-ludo"),
                     {board, [](QWidget& host, GameScreenFixture& f) { matchBoard(host, f, 3, "ludo", 12, 70); }, {}});
    GameScreens::add(QStringLiteral("ludo-board-two-players"),
                     {board, [](QWidget& host, GameScreenFixture& f) { matchBoard(host, f, 1, "flight", 13, 40); }, {}});
    // The match itself is an ordinary one; the flag is forced afterwards, over the value inputsOf
    // took from the view.
    GameScreens::add(QStringLiteral("ludo-board-legacy"), {board, [](QWidget& host, GameScreenFixture& f) {
                                                               matchBoard(host, f, 3, "flight", 14, 50,
                                                                          [](LudoBoardInputs& in) { in.legacy = true; });
                                                           }, {}});
    GameScreens::add(QStringLiteral("ludo-board-turned"), {{980, 500}, [](QWidget& host, GameScreenFixture& f) {
                                                               // Created here and handed to matchBoard, as two
                                                               // boards share the host and neither may install a
                                                               // layout of its own.
                                                               auto* row = new QHBoxLayout(&host);
                                                               row->setContentsMargins(12, 12, 12, 12);
                                                               // Both boards replay the same seed for the same
                                                               // number of steps, so they show one position and
                                                               // differ only in the turn. The value is captured by
                                                               // copy because it changes with the loop.
                                                               for (int turns : {1, 3})
                                                                   matchBoard(host, f, 3, "ludo", 15, 60,
                                                                              [turns](LudoBoardInputs& in) { in.quarterTurns = turns; }, row);
                                                           }, {}});
}

void addPlacedBoards()
{
    const QSize board(520, 520);
    GameScreens::add(QStringLiteral("ludo-board-stacks"), {board, [](QWidget& host, GameScreenFixture& f) {
        LudoBoardInputs in = plainInputs("flight");
        // Piece 1 of the active colour 0 lies in the stack of three at progress 10, so this shows
        // a movable plane inside a stack.
        in.movable = {1};
        in.activeColour = 0;
        const std::vector<LudoPieceView> pieces{
            {0, 0, spot(0, 0, 10)}, {0, 1, spot(0, 1, 10)}, {0, 2, spot(0, 2, 10)},             // three
            {1, 0, spot(1, 0, 5)},  {1, 1, spot(1, 1, 5)},                                     // two
            {2, 0, spot(2, 0, 20)}, {2, 1, spot(2, 1, 20)}, {2, 2, spot(2, 2, 20)}, {2, 3, spot(2, 3, 20)}, // four
            {0, 3, spot(0, 3, -1)}, {1, 2, spot(1, 2, -1)}, {1, 3, spot(1, 3, 54)},
            {3, 0, spot(3, 0, -1)}, {3, 1, spot(3, 1, -1)}, {3, 2, spot(3, 2, 0)}, {3, 3, spot(3, 3, 57)}};
        showBoard(host, f.clock, pieces, in.seatColours, in);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-board-preview-fly"), {board, [](QWidget& host, GameScreenFixture& f) {
        // The fly step and the shot may stand anywhere in their lists, but one choice must have
        // both.
        const auto shootingFlight = [](const LudoChoice& choice) {
            bool fly = false;
            for (const LudoPathStep& step : choice.path) fly = fly || step.via == "fly";
            bool shot = false;
            for (const LudoCaptured& captured : choice.captured) shot = shot || captured.how == "shot";
            return fly && shot;
        };
        // On success the board is already in the host, so the builder must stop here. The position
        // below is the fallback for when none of the seeds gives such a move.
        if (previewBoard(host, f, "flight", 30, shootingFlight)) return;
        LudoBoardInputs in = plainInputs("flight");
        // Four steps take the plane from 15 to 19, the flight to 31 and the jump to 35, which
        // choiceOf makes the target.
        LudoChoice fly = choiceOf(0, 0, 15, {{16, "step"}, {17, "step"}, {18, "step"}, {19, "step"}, {31, "fly"}, {35, "jump"}});
        // Seat, piece and spot must match the entry for this plane in the pieces below, or the
        // mark and the plane would part.
        fly.captured.push_back({2, 1, spot(2, 1, 53), "shot"});
        in.preview = fly;
        in.movable = {0};
        in.activeColour = 0;
        const std::vector<LudoPieceView> pieces{{0, 0, spot(0, 0, 15)}, {2, 1, spot(2, 1, 53)}, {1, 0, spot(1, 0, 8)},
                                                {0, 1, spot(0, 1, -1)}, {0, 2, spot(0, 2, -1)}, {0, 3, spot(0, 3, -1)}};
        showBoard(host, f.clock, pieces, in.seatColours, in);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-board-preview-crash"), {board, [](QWidget& host, GameScreenFixture& f) {
        // A crash with an empty path is passed over, since the preview needs a route to show.
        if (previewBoard(host, f, "flight", 3, [](const LudoChoice& choice) { return choice.crash && !choice.path.empty(); })) return;
        LudoBoardInputs in = plainInputs("flight");
        LudoChoice crash = choiceOf(0, 0, 20, {{21, "step"}, {22, "step"}, {23, "step"}});
        // Worked out from colour 0's progress and reused for both planes of colour 1, which puts
        // them exactly on the square where the mover's path ends.
        const LudoSpot stack = spot(0, 0, 23);
        crash.captured = {{1, 0, stack, "crash"}, {1, 1, stack, "crash"}};
        crash.crash = true;
        // Replaces the target choiceOf took from the last step: the path still ends at 23, but the
        // plane itself goes back to its base.
        crash.to = spot(0, 0, -1);
        in.preview = crash;
        in.movable = {0};
        in.activeColour = 0;
        const std::vector<LudoPieceView> pieces{{0, 0, spot(0, 0, 20)}, {1, 0, stack}, {1, 1, stack}};
        showBoard(host, f.clock, pieces, in.seatColours, in);
    }, {}});
    GameScreens::add(QStringLiteral("ludo-board-badges"), {{980, 500}, [](QWidget& host, GameScreenFixture& f) {
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(12, 12, 12, 12);
        for (int board = 0; board < 2; ++board) {
            LudoBoardInputs in = plainInputs("ludo");
            if (board == 0) in.ranks = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
            else {
                // Together with the next line this covers the four cases: seat 0 is retired, seat
                // 1 ranked, seat 2 both, and seat 3 neither.
                in.ranks = {{1, 1}, {2, 2}};
                in.retired = {0, 2};
            }
            // Assigns the whole map, so it has to come before the rank labels are added to it.
            in.labels = {{QStringLiteral("retired"), ludoTextFor(u"en", QStringLiteral("retired"))}};
            for (int n = 1; n <= 4; ++n)
                in.labels[QStringLiteral("rank_%1").arg(n)] = ludoTextFor(u"en", QStringLiteral("home_n"), {{QStringLiteral("n"), 4}});
            // A ranked seat has its four planes at 57, which is why the labels say 4. An unranked
            // seat has them at 12, 13, 14 and 15, spread out so that they do not stack.
            std::vector<LudoPieceView> pieces;
            for (int seat = 0; seat < 4; ++seat)
                for (int piece = 0; piece < 4; ++piece)
                    pieces.push_back({seat, piece, in.ranks.count(seat) ? spot(seat, piece, 57) : spot(seat, piece, 12 + piece)});
            showBoard(host, f.clock, pieces, in.seatColours, in, row);
        }
    }, {}});
}

// These screens snap the pieces to the position before a move, queue the move and let the clock
// run part of the way, so the picture falls inside the animation. The mover's place in the pieces
// must equal the start of its move.
void addSceneFrames()
{
    const QSize board(520, 520);
    GameScreens::add(QStringLiteral("ludo-scene-fly-mid"), {board, [](QWidget& host, GameScreenFixture& f) {
        LudoBoardInputs in = plainInputs("flight");
        in.activeColour = 0;
        const std::vector<LudoPieceView> pieces{{0, 0, spot(0, 0, 19)}, {2, 1, spot(2, 1, 53)}, {1, 0, spot(1, 0, 8)}};
        const ShownBoard shown = showBoard(host, f.clock, pieces, in.seatColours, in);
        LudoMoveEvent move;
        // Assigning through the base reference fills the part of the event that is a LudoChoice
        // and leaves its other fields at their defaults.
        static_cast<LudoChoice&>(move) = choiceOf(0, 0, 19, {{31, "fly"}});
        move.captured.push_back({2, 1, spot(2, 1, 53), "shot"});
        shown.scene->enqueue(LudoViewEvent{1, 0, move});
    }, milliseconds(420)});
    GameScreens::add(QStringLiteral("ludo-scene-knockback-mid"), {board, [](QWidget& host, GameScreenFixture& f) {
        LudoBoardInputs in = plainInputs("ludo");
        in.activeColour = 1;
        // Shared by the waiting plane and the capture; it is also where the mover's three steps
        // from 9 end.
        const LudoSpot target = spot(1, 0, 12);
        const std::vector<LudoPieceView> pieces{{1, 0, spot(1, 0, 9)}, {2, 2, target}};
        const ShownBoard shown = showBoard(host, f.clock, pieces, in.seatColours, in);
        LudoMoveEvent move;
        static_cast<LudoChoice&>(move) = choiceOf(1, 0, 9, {{10, "step"}, {11, "step"}, {12, "step"}});
        move.captured.push_back({2, 2, target, "hit"});
        shown.scene->enqueue(LudoViewEvent{1, 1, move});
    }, milliseconds(760)});
}

void addDiceAndPlanes()
{
    GameScreens::add(QStringLiteral("ludo-dice"), {{620, 420}, [](QWidget& host, GameScreenFixture& f) {
        auto* grid = new QGridLayout(&host);
        grid->setContentsMargins(16, 16, 16, 16);
        const int sizes[] = {34, 60, 86};
        for (int row = 0; row < 3; ++row)
            for (int face = 1; face <= 6; ++face) {
                // Every die gets its own notifier, because the state is set there and a shared one
                // would show the same face on all.
                auto* die = new LudoDieNotifier(&host);
                die->set(LudoDieState{face, false, 0});
                grid->addWidget(new LudoDice(die, sizes[row], std::nullopt, {}, false, {}, &host), row, face - 1, Qt::AlignCenter);
            }
        // Dimmed, with glow, mid-tumble and mid-bounce.
        const auto add = [&](LudoDieState state, std::optional<QColor> glow, bool dim, int col) {
            // The notifier is returned so that a caller can change the die after it is on the
            // grid.
            auto* die = new LudoDieNotifier(&host);
            die->set(state);
            grid->addWidget(new LudoDice(die, 86, glow, {}, dim, {}, &host), 3, col, Qt::AlignCenter);
            return die;
        };
        add({6, false, 0}, std::nullopt, true, 0);
        add({3, false, 0}, std::nullopt, true, 1);
        add({5, false, 0}, QColor::fromRgba(ludoHue(QStringLiteral("blue")).base), false, 2);
        add({std::nullopt, true, 4}, std::nullopt, false, 3);
        // Starts tumbling without a face; the timer below gives it one, and that change starts the
        // settling.
        LudoDieNotifier* bouncing = add({std::nullopt, true, 9}, std::nullopt, false, 4);
        // Becomes null if the host is closed before the timer fires, so the callback then does
        // nothing.
        QPointer<LudoDieNotifier> alive(bouncing);
        // 200 ms into the 340 ms settle when the picture is taken: the first bounce.
        f.clock.schedule(std::chrono::milliseconds(1000), [alive] {
            if (alive) alive->set(LudoDieState{4, false, 9});
        });
    }, milliseconds(1200)});
    GameScreens::add(QStringLiteral("ludo-planes"), {{420, 440}, [](QWidget& host, GameScreenFixture&) {
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // Made without a parent; the layout hands it to the host, which then owns it.
        layout->addWidget(new PlaneSheet);
    }, {}});
}

// A match of four computers on one board at real speed: a step after each idle scene, its events played.
void addReplay()
{
    // The picture is taken at 100 ms, before the first step at 420 ms, so a still shows the
    // starting position and the play is seen only in a window.
    GameScreens::add(QStringLiteral("ludo-board-replay"), {{760, 560}, [](QWidget& host, GameScreenFixture& f) {
        // Lives on the heap under the host because the timers go on using it after this builder
        // has returned.
        auto* game = new LudoLocalGame(3, "flight", f.clock, ludoSeededRandom(2026), &host);
        game->act(Json{{"type", "trust"}});
        const LudoView first = LudoView::parse(game->view());
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(12, 12, 12, 12);
        const ShownBoard shown = showBoard(host, f.clock, first.pieces, first.seatColours, inputsOf(first), row);
        LudoScene* scene = shown.scene;
        LudoBoardView* board = shown.view;
        auto* dice = new QVBoxLayout;
        for (int seat = 0; seat < 4; ++seat) {
            const int colour = first.colourOf(seat);
            const QColor glow = QColor::fromRgba(ludoHue(QString::fromStdString(first.colours[std::size_t(colour)])).base);
            // Reads the scene's own die for the seat, so the dice change along with the events the
            // scene plays.
            dice->addWidget(new LudoDice(&scene->die(seat), 60, glow, {}, false, {}, &host));
        }
        row->addLayout(dice);
        // The highest event number already on the board. Events in the first view are part of the
        // position just shown, so they count as seen and are not played again. It is shared
        // because the step outlives this function.
        auto seen = std::make_shared<std::int64_t>(0);
        for (const LudoViewEvent& event : first.events) *seen = std::max(*seen, event.seq);
        QPointer<LudoBoardView> alive(board);
        Clock* clock = &f.clock;
        auto step = std::make_shared<std::function<void()>>();
        // The step refers to itself weakly; a strong reference inside its own function would be a
        // cycle that is never freed.
        std::weak_ptr<std::function<void()>> again = step;
        *step = [alive, game, scene, seen, clock, again] {
            // The order matters: the board is checked first because the game and the scene go away
            // with the same host. The step is taken last, once the match is known to be running.
            if (!alive || game->state().status != "playing" || !game->step()) return;
            const LudoView view = LudoView::parse(game->view());
            scene->colours = view.seatColours;
            for (const LudoViewEvent& event : view.events) {
                // A view can repeat events from earlier ones. With 7 seen, a list of 6, 7 and 8
                // queues just 8.
                if (event.seq <= *seen) continue;
                *seen = event.seq;
                scene->enqueue(event);
            }
            alive->setInputs(inputsOf(view));
            // If the step queued nothing to animate, the scene is still idle and there is no end
            // of an animation to wait for, so the next step is scheduled from here. Otherwise
            // onIdle does it, which keeps a single step pending.
            if (const auto next = again.lock(); next && scene->idle())
                clock->schedule(std::chrono::milliseconds(420), [next] { (*next)(); });
        };
        // The scene keeps the step alive; each idle scene schedules the next one.
        scene->onIdle = [clock, step] { clock->schedule(std::chrono::milliseconds(420), [step] { (*step)(); }); };
        // Starts the chain; the later steps follow from onIdle or from the step itself.
        clock->schedule(std::chrono::milliseconds(420), [step] { (*step)(); });
    }, milliseconds(100)});
}

} // namespace

// The one function here that is visible outside; it has to be called before the ludo screens can
// be found by name.
void addLudoScreens()
{
    addStaticBoards();
    addPlacedBoards();
    addSceneFrames();
    addDiceAndPlanes();
    addReplay();
}

} // namespace kavo::tools
