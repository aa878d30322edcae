// The play field on the virtual clock: gestures by pointer events, the camera's limits, the tray and its
// drops, the painters' numbers, the frame's notices, whole puzzles solved by pointer and by keys, and an
// online room's held groups.
#include "base/worker_pools.h"
#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_online_model.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_playfield_views.h"

#include "tests/support/run_sync.h"
#include "verad/verad_animation_driver.h"
#include "tests/support/virtual_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace kavo::jigsaw {
namespace {

using std::chrono::milliseconds;

// An opaque ramp from corner to corner covers the whole image, so no undefined pixel is left and
// pieces from different places look different. Its 4 to 3 shape is that of the local game's art
// source.
QImage fieldPicture()
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, 400, 300);
    ramp.setColorAt(0, QColor(40, 90, 160));
    ramp.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(image.rect(), ramp);
    return image;
}

// Delivers the event at once, so its effects can be checked on return. The position is in the
// widget's own coordinates and may lie outside it, as it does for a real drag that the pressed
// widget keeps receiving.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a press without a release, straight to the given widget. The focus plays no part, so a
// test about focus has to look up the focused widget itself.
void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// Holds a shown play field over either a local game (make) or an online model (makeOnline), with
// time standing still until a test moves the clock. In a fresh board piece p is group p + 1, and
// group 0 means that the piece is fixed in its place. Poses are offsets of the whole picture, so
// {0, 0, 0} is home for every piece.
class JigsawFieldTest : public ::testing::Test {
protected:
    // Call it once in a test, after setting `reduced`, which is read here. The game is replaced
    // before the field, and a field from an earlier call would still hold the old game's pointer.
    void make(int pieces, bool rotate, QSize size = {1000, 700})
    {
        game = std::make_unique<JigsawLocalGame>(pieces, rotate, JigsawArtSource{"land_sea", 1, {4, 3}}, clock, nullptr, 31u);
        sprites = runSync(JigsawSprites::build(pools, game->cut(), fieldPicture()));
        JigsawPlayfield::Inputs in;
        in.model = game.get();
        in.sprites = sprites;
        in.clock = &clock;
        in.reduceMotion = reduced;
        in.onSolved = [this] { ++solved; };
        in.onNotice = [this](const QString& text) { notices.push_back(text); };
        field = std::make_unique<JigsawPlayfield>(std::move(in));
        field->resize(size);
        field->show();
        // Lets the events posted by resizing and showing run, so the tray and table have their
        // places before a test asks for coordinates.
        QCoreApplication::processEvents();
    }

    // Moves the clock first and then runs the events this has posted. The usual 400 ms let a
    // piece's flight or turn end before its position is read.
    void settle(int ms = 400)
    {
        clock.advance(milliseconds(ms));
        QCoreApplication::processEvents();
    }

    // Puts a tray piece on the table with a tap and answers its group.
    int tapOut(int piece)
    {
        field->trayTap(piece);
        settle();
        // The answer is piece + 1 for a lone piece on the table, and would be 0 if the tap had put
        // it in its place.
        return game->board().pieces()[std::size_t(piece)];
    }

    // Takes the piece's present centre, so call it again after a move or a camera change. The
    // piece has to be one the field can place, because the optional is read unchecked.
    QPointF screenOf(int piece) const { return field->toScreen(field->current(piece)->centre); }

    QWidget* table() const { return field->table(); }
    QWidget* trayWidget() const { return field->tray(); }

    // Drags a tray piece out by pointer events and lets it go where its pose is the given one.
    void dragOut(int piece, QPointF worldPose)
    {
        // The slot is given in the field's coordinates, while the events go to the tray widget, so
        // the tray's corner is taken off.
        const QPointF slot = *field->traySlotCentre(piece) - field->trayRect().topLeft();
        sendMouse(trayWidget(), QEvent::MouseButtonPress, slot, Qt::LeftButton);
        // Twelve pixels towards the table, left from a side tray and up from a bottom one, turn
        // the press into a drag.
        const QPointF across = field->tray()->atSide() ? QPointF(-12, 0) : QPointF(0, -12);
        sendMouse(trayWidget(), QEvent::MouseMove, slot + across, Qt::LeftButton);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(field->drag().has_value());
        const int cols = game->cut().cols();
        const int r = game->cut().rotations()[std::size_t(piece)];
        // With the pose at the origin this is the piece's centre relative to its pose, for the
        // turn it has in the tray.
        const JigsawTablePoint c = jigsawPieceCentre(cols, piece, JigsawPose{0, 0, r});
        // The pointer is placed 420 table units below the wanted centre, because a piece dragged
        // out of the tray rides above it. In a table four columns wide, piece 5 upright has its
        // home centre at (1500, 1500), so the pointer goes to (1500, 1920).
        const QPointF target = field->toScreen(worldPose + QPointF(c.x, c.y) + QPointF(0, 420)) - field->trayRect().topLeft();
        sendMouse(trayWidget(), QEvent::MouseMove, target, Qt::LeftButton);
        sendMouse(trayWidget(), QEvent::MouseButtonRelease, target, Qt::NoButton);
        settle();
    }

    // Taps a loose piece on the table.
    void tapOn(int piece, std::int64_t time)
    {
        const QPointF at = screenOf(piece);
        field->pointerDown(0, at);
        // The time handed over decides whether two taps make a double tap and is independent of
        // the clock, so callers space their taps a second apart.
        field->pointerUp(0, at, time);
        settle();
    }

    // Presses a loose group's piece and drags it so that the group's pose becomes the given one.
    void dragGroupTo(int piece, QPointF pose)
    {
        // Read before the press, since the piece moves with the pointer afterwards.
        const QPointF at = screenOf(piece);
        const int group = game->board().pieces()[std::size_t(piece)];
        const JigsawPose now = *game->board().poseOf(group);
        sendMouse(table(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        // Eight pixels pass the six that lift a group, so the next move already carries it.
        sendMouse(table(), QEvent::MouseMove, at + QPointF(8, 0), Qt::LeftButton);
        // Only the difference of the poses is added to the grabbed point, so it does not matter
        // where the group was taken. From (-2200, 500) to (0, 0) the pointer travels (2200, -500)
        // in table units. The group's turn stays as it is.
        const QPointF target = field->toScreen(field->toWorld(at) + (pose - QPointF(now.x, now.y)));
        sendMouse(table(), QEvent::MouseMove, target, Qt::LeftButton);
        sendMouse(table(), QEvent::MouseButtonRelease, target, Qt::NoButton);
        settle();
    }

    // A 4 x 4 room of two seats with piece 2 loose on the table as group 3, held by seat 1 when asked.
    Json roomPosition(bool held) const
    {
        const JigsawCut cut(4, 4, 5);
        Json p{{"family", "jigsaw"}, {"v", 1}, {"rows", 4}, {"cols", 4}, {"seed", 5}, {"mode", "coop"},
               {"players", Json::array({Json{{"placed", 0}}, Json{{"placed", 0}}})},
               {"board", jigsawDrop(JigsawBoard::fresh(cut), 3, {-2500, 1500, 0}, false).board.toJson()},
               {"server_now", clock.now().millis()}};
        // The entry gives group 3, seat 1 and the end of the hold a minute ahead. The tests move
        // the clock by far less, so the hold ends by a new position and not by its time.
        if (held) p["held"] = Json::array({Json::array({3, 1, clock.now().millis() + 60'000})});
        return p;
    }

    // The field over an online room's model as seat 0; its actions are kept in `sent`.
    void makeOnline()
    {
        // No real room answers: an action is stored and reported as accepted, and the position
        // changes only through the model itself or a further apply. The solved callback and
        // `reduced` are not wired here.
        online = std::make_unique<JigsawOnlineModel>(
            0, [](const std::string&) {},
            [this](Json action) -> QCoro::Task<bool> {
                sent.push_back(std::move(action));
                co_return true;
            },
            clock);
        online->setHolders({JigsawHolder{QStringLiteral("Me"), jigsawSeatColors[0], {}},
                            JigsawHolder{QStringLiteral("Ada"), jigsawSeatColors[1], {}}});
        // The position brings rows, columns and seed, so it has to be applied before the sprites
        // are built from the model's cut.
        online->apply(roomPosition(true), 1);
        sprites = runSync(JigsawSprites::build(pools, online->cut(), fieldPicture()));
        JigsawPlayfield::Inputs in;
        in.model = online.get();
        in.sprites = sprites;
        in.clock = &clock;
        in.onNotice = [this](const QString& text) { notices.push_back(text); };
        field = std::make_unique<JigsawPlayfield>(std::move(in));
        field->resize(1000, 700);
        field->show();
        QCoreApplication::processEvents();
    }

    std::vector<JigsawHolderBadge*> shownBadges() const
    {
        std::vector<JigsawHolderBadge*> shown;
        // The field's list can contain hidden badges, so only the visible ones count as shown.
        for (JigsawHolderBadge* badge : field->badges())
            if (badge->isVisible()) shown.push_back(badge);
        return shown;
    }

    // Members are destroyed in reverse order, so the field goes before the sprites, the pools and
    // the models, and the clock goes last. Keep this order, since the field and the models are
    // given pointers or references to members declared above them.
    test::VirtualClock clock;
    std::unique_ptr<JigsawOnlineModel> online;
    std::vector<Json> sent;
    std::unique_ptr<JigsawLocalGame> game;
    WorkerPools pools;
    std::shared_ptr<JigsawSprites> sprites;
    std::unique_ptr<JigsawPlayfield> field;
    int solved = 0;
    // Taken over by make() when it builds the field; a later change has no effect on that field.
    bool reduced = false;
    std::vector<QString> notices;
};

// The suite carries the name of the class under test while the fixture keeps a name of its own.
#define JIGSAWPLAYFIELD_CASE(name) GTEST_TEST_(JigsawPlayfield, name, JigsawFieldTest, ::testing::internal::GetTypeId<JigsawFieldTest>())

JIGSAWPLAYFIELD_CASE(TheTrayStandsAtTheSideOfAWideFieldAndAlongTheBottomOtherwise)
{
    const struct {
        QSizeF field;
        bool side;
        double extent;
    } cases[] = {{{900, 800}, false, 112}, {{1000, 700}, true, 170}, {{800, 600}, true, 156}, {{2000, 1000}, true, 220}};
    for (const auto& c : cases) {
        EXPECT_EQ(jigsawTrayAtSide(c.field), c.side) << c.field.width();
        EXPECT_DOUBLE_EQ(jigsawTrayExtent(c.field), c.extent) << c.field.width();
    }
}

JIGSAWPLAYFIELD_CASE(TurnsRunTheShortWayRound)
{
    // Turns count in quarters. From 3 to 0 the short way is one quarter on, through 4, so halfway
    // reads 3.5 and not 1.5.
    const JigsawXf half = JigsawXf::lerp({{0, 0}, 3}, {{100, 0}, 0}, 0.5);
    EXPECT_DOUBLE_EQ(half.rot, 3.5);
    EXPECT_DOUBLE_EQ(half.centre.x(), 50);
    // The end is -1 and not 3, the same turn reached backwards: the result is not brought back
    // into 0 to 3.
    EXPECT_DOUBLE_EQ(JigsawXf::lerp({{0, 0}, 0}, {{0, 0}, 3}, 1).rot, -1);
}

JIGSAWPLAYFIELD_CASE(APressLiftsAfterSixPixelsAndNotBefore)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    const QPointF at = screenOf(piece);
    field->pointerDown(0, at);
    ASSERT_TRUE(field->drag().has_value());
    // The limit itself belongs to lifting: 5.9 pixels leave the press a possible tap, 6.0 make it
    // a drag.
    field->pointerMove(0, at + QPointF(5.9, 0));
    EXPECT_FALSE(field->drag()->lifted);
    field->pointerMove(0, at + QPointF(6, 0));
    EXPECT_TRUE(field->drag()->lifted);
    field->pointerUp(0, at + QPointF(6, 0), 1000);
    EXPECT_FALSE(field->drag().has_value());
}

JIGSAWPLAYFIELD_CASE(ASecondFingerTurnsAnUnliftedPressIntoAPinch)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    const QPointF at = screenOf(piece);
    field->pointerDown(1, at);
    // The first press has not lifted its piece, so it is given up and both fingers steer the
    // camera.
    field->pointerDown(2, at + QPointF(100, 0));
    EXPECT_FALSE(field->drag().has_value());
    const double before = field->zoom();
    field->pointerMove(2, at + QPointF(150, 0));
    // The fingers go from 100 to 150 pixels apart, which is a factor of 1.5 unless the largest
    // zoom cuts it off.
    EXPECT_NEAR(field->zoom(), std::min(before * 1.5, field->maxZoom()), 1e-9);
    // Both fingers have to be up again, or the next press would count as a further finger of the
    // pinch.
    field->pointerUp(2, at, 10);
    field->pointerUp(1, at, 20);
    // A lifted drag ignores a second finger.
    field->pointerDown(3, screenOf(piece));
    field->pointerMove(3, screenOf(piece) + QPointF(10, 0));
    field->pointerDown(4, QPointF(50, 50));
    EXPECT_TRUE(field->drag().has_value());
}

JIGSAWPLAYFIELD_CASE(TheWheelZoomsAboutThePointerWithinTheLimits)
{
    make(12, false);
    const double fit = field->zoom();
    // A positive amount zooms out. A hundred units give 1.0018 to the power -100, about 0.84 of
    // the zoom, unless the smallest zoom is reached first.
    field->scroll(QPointF(300, 300), 100);
    EXPECT_NEAR(field->zoom(), std::max(fit * std::pow(1.0018, -100), field->minZoom()), 1e-9);
    // Back to the starting zoom without moving the clock, so that the next step is again measured
    // from the fit.
    field->fit(false);
    field->scroll(QPointF(300, 300), -100);
    EXPECT_NEAR(field->zoom(), fit * std::pow(1.0018, 100), 1e-9);
    // Forty steps of about 1.2 each would multiply the zoom more than a thousandfold, so the limit
    // is surely reached; twice as many then lead down to the other limit.
    for (int i = 0; i < 40; ++i) field->scroll(QPointF(300, 300), -100);
    EXPECT_DOUBLE_EQ(field->zoom(), field->maxZoom());
    for (int i = 0; i < 80; ++i) field->scroll(QPointF(300, 300), 100);
    EXPECT_DOUBLE_EQ(field->zoom(), field->minZoom());
}

// The table's still layers come from one kept image; after each change of what they show, the kept
// image matches a fresh paint, and an unchanged table draws without painting.
JIGSAWPLAYFIELD_CASE(TheKeptBackdropFollowsTheThemeTheGhostTheCameraTheCanvasAndTheDensity)
{
    make(12, false);
    JigsawBackdrop backdrop;
    // Paints one view either through the kept image or straight. Both ways use the same canvas and
    // density, so any difference comes from a kept image that is out of date.
    const auto paintOnce = [&](bool dark, QSizeF canvas, double ratio, bool kept) {
        // The image is sized in device pixels: a canvas of 800 by 700 at density 2 needs 1600 by
        // 1400. Setting the ratio lets the painters go on working in logical units.
        QImage image((canvas * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (kept)
            backdrop.draw(painter, jigsawBackdropKey(painter, *field, dark, canvas),
                          [&](QPainter& art) { paintJigsawBackdrop(art, *field, dark, canvas); });
        else
            paintJigsawBackdrop(painter, *field, dark, canvas);
        painter.end();
        return image;
    };
    const auto check = [&](const char* step, bool dark, QSizeF canvas, double ratio) {
        EXPECT_EQ(paintOnce(dark, canvas, ratio, true), paintOnce(dark, canvas, ratio, false)) << step;
    };
    // The steps build on each other: each changes a single thing from the one before, while the
    // kept image still shows the earlier state. If the key left that thing out, the old image
    // would be drawn and the comparison would fail.
    check("first", false, {800, 700}, 2);
    {
        QImage image(1600, 1400, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        // Same theme, canvas, density and camera as the first step, so the key matches and draw
        // answers false, meaning that nothing was painted.
        EXPECT_FALSE(backdrop.draw(painter, jigsawBackdropKey(painter, *field, false, {800, 700}), [](QPainter&) {}));
    }
    check("dark", true, {800, 700}, 2);
    field->setSwitches(false, true, false);
    check("ghost", true, {800, 700}, 2);
    field->scroll(QPointF(300, 300), -100);
    check("camera", true, {800, 700}, 2);
    check("canvas", true, {760, 700}, 2);
    check("density", true, {760, 700}, 1);
}

// The settled pieces come from a second kept image over the layers: drawn from it they match the layers
// and pieces painted straight, and a new placement, theme or canvas alone paints it anew.
JIGSAWPLAYFIELD_CASE(TheKeptSettledPiecesMatchAFreshPaintAndFollowThePlacementsTheThemeAndTheCanvas)
{
    make(12, false);
    JigsawBackdrop backdrop;
    // `painted` is filled only on the kept way and tells whether the image had to be painted anew.
    const auto paintOnce = [&](bool dark, QSizeF canvas, const QByteArray& pieces, bool kept, bool* painted = nullptr) {
        QImage image((canvas * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const auto layers = [&](QPainter& art) { paintJigsawBackdrop(art, *field, dark, canvas); };
        // The pieces stand for what the bytes place: a stroked disc where they say.
        const auto piecesPainter = [&](QPainter& art) {
            art.setRenderHint(QPainter::Antialiasing, true);
            art.setPen(QPen(Qt::darkRed, 3.5));
            // The colour is partly transparent, so pieces drawn twice or over the wrong layers
            // would change the blend and show up in the comparison.
            art.setBrush(QColor(40, 120, 200, 180));
            // The number of bytes moves the disc: "a" puts its centre at 101.3 and "ab" at 102.3,
            // so an image kept for other placements cannot match.
            art.drawEllipse(QPointF(100.3 + pieces.size(), 80.7), 33.2, 21.6);
        };
        if (kept) {
            const bool fresh =
                backdrop.drawSettled(painter, jigsawBackdropKey(painter, *field, dark, canvas), pieces, layers, piecesPainter);
            if (painted != nullptr) *painted = fresh;
        } else {
            layers(painter);
            piecesPainter(painter);
        }
        painter.end();
        return image;
    };
    // One thing changes from row to row, which shows that the placements, the theme and the canvas
    // are each enough alone to cause a new painting.
    const struct {
        const char* step;
        bool dark;
        QSizeF canvas;
        QByteArray pieces;
    } steps[] = {{"first", false, {800, 700}, "a"}, {"placements", false, {800, 700}, "ab"}, {"theme", true, {800, 700}, "ab"},
                 {"canvas", true, {760, 700}, "ab"}};
    for (const auto& step : steps) {
        bool painted = false;
        EXPECT_EQ(paintOnce(step.dark, step.canvas, step.pieces, true, &painted), paintOnce(step.dark, step.canvas, step.pieces, false))
            << step.step;
        EXPECT_TRUE(painted) << step.step;
        // The same view a second time has to match as well, but now without painting.
        EXPECT_EQ(paintOnce(step.dark, step.canvas, step.pieces, true, &painted), paintOnce(step.dark, step.canvas, step.pieces, false))
            << step.step;
        EXPECT_FALSE(painted) << step.step;
    }
}

// A drop changes what the table's settled pieces show: the table painted over a kept image equals one
// painted afresh after it.
JIGSAWPLAYFIELD_CASE(ADropRepaintsTheKeptTable)
{
    make(12, false);
    // A copy, because each drop takes a piece out of the game's own tray.
    const std::vector<int> tray = game->board().tray();
    const auto t = jigsawTable(game->cut().rows(), game->cut().cols());
    JigsawBackdrop kept;
    const auto table = [&](JigsawBackdrop& backdrop) {
        QImage image(2000, 1400, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintJigsawTable(painter, *field, false, QSizeF(1000, 700), backdrop);
        painter.end();
        return image;
    };
    for (int i = 0; i < 2; ++i) {
        // The table's left and top edges plus 600, and 1900 further right for the second piece,
        // which keeps the two apart so that they do not join.
        game->drop(tray[std::size_t(i)] + 1, {t[0] + 600 + 1900 * i, t[1] + 600, 0});
        // A second is enough for the landing to end, so that the piece counts among the settled
        // ones.
        clock.advance(std::chrono::seconds(1));
        // In the first round the kept image is empty too, so both paint. The second round is the
        // real check: there the kept image still shows one piece and has to be painted anew for
        // two.
        JigsawBackdrop fresh;
        EXPECT_EQ(table(kept), table(fresh)) << i;
    }
}

JIGSAWPLAYFIELD_CASE(ADoubleTapZoomsInAtFitAndBackToTheFitElsewhere)
{
    make(12, false);
    const double fit = field->fitZoom();
    // The two taps are 299 ms and about 27 pixels apart, which still makes a double tap. These
    // times are arguments of the calls and owe nothing to the clock.
    field->pointerDown(0, QPointF(40, 40));
    field->pointerUp(0, QPointF(40, 40), 1000);
    field->pointerDown(0, QPointF(60, 58));
    field->pointerUp(0, QPointF(60, 58), 1299);
    EXPECT_NEAR(field->zoom(), std::min(2 * fit, field->maxZoom()), 1e-9);
    // The pair starts 1701 ms after the last tap, so it cannot join up with it. The way back to
    // the fit takes time, hence the settling.
    field->pointerDown(0, QPointF(60, 58));
    field->pointerUp(0, QPointF(60, 58), 3000);
    field->pointerDown(0, QPointF(60, 58));
    field->pointerUp(0, QPointF(60, 58), 3299);
    settle(600);
    EXPECT_NEAR(field->zoom(), fit, 1e-9);
    // 300 ms apart is no double tap.
    field->pointerDown(0, QPointF(60, 58));
    field->pointerUp(0, QPointF(60, 58), 5000);
    field->pointerDown(0, QPointF(60, 58));
    field->pointerUp(0, QPointF(60, 58), 5300);
    EXPECT_NEAR(field->zoom(), fit, 1e-9);
}

JIGSAWPLAYFIELD_CASE(DraggingIntoTheLeftBandScrollsTheTableAndKeepsTheGroupUnderThePointer)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    const QPointF at = screenOf(piece);
    field->pointerDown(0, at);
    // Lifts the piece first, since only a lifted drag scrolls at the edge.
    field->pointerMove(0, at + QPointF(10, 0));
    field->pointerMove(0, QPointF(20, 300));
    EXPECT_DOUBLE_EQ(field->edgeVelocityX(), 540);
    const QPointF pan = field->pan();
    settle(100);
    EXPECT_GT(field->pan().x(), pan.x());
    const QPointF world = field->drag()->world;
    // While the table scrolls, the pointer stands still, so the group's place in the world has to
    // change by as much. The grabbed point, world plus grabOffset, must still fall on (20, 300).
    EXPECT_NEAR((field->toScreen(world + field->drag()->grabOffset) - QPointF(20, 300)).manhattanLength(), 0, 1e-6);
    // Over the tray the scrolling has to stop, or the table would run on while a piece is being
    // put back.
    field->pointerMove(0, field->trayRect().center());
    EXPECT_DOUBLE_EQ(field->edgeVelocityX(), 0);
}

JIGSAWPLAYFIELD_CASE(ALongDragPingsItsHoldEveryTwentySeconds)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    const QPointF at = screenOf(piece);
    field->pointerDown(0, at);
    field->pointerMove(0, at + QPointF(10, 0));
    const std::int64_t first = field->drag()->holdPing;
    // One millisecond past twenty seconds. The ping is stamped with the time at which it is
    // noticed, hence 20001 and not 20000 in the check.
    clock.advance(milliseconds(20001));
    field->pointerMove(0, at + QPointF(20, 0));
    EXPECT_EQ(field->drag()->holdPing, first + 20001);
}

JIGSAWPLAYFIELD_CASE(ASinglePieceGoesBackToTheTrayAndAGroupIsRaisedByTheTraysHeight)
{
    // This size puts the tray along the bottom.
    make(12, false, {900, 800});
    const int piece = game->board().tray().front();
    const int group = tapOut(piece);
    ASSERT_GT(group, 0);
    const QPointF at = screenOf(piece);
    field->pointerDown(0, at);
    field->pointerMove(0, at + QPointF(10, 0));
    field->pointerMove(0, field->trayRect().center());
    field->pointerUp(0, field->trayRect().center(), 100);
    // The piece came from the front of the tray and is put back at its end, again as its own group
    // of piece + 1 and without a pose.
    EXPECT_EQ(game->board().tray().back(), piece);
    EXPECT_EQ(game->board().pieces()[std::size_t(piece)], piece + 1);
    EXPECT_FALSE(game->board().poseOf(piece + 1).has_value());
}

JIGSAWPLAYFIELD_CASE(ATapPutsATrayPieceOnAFreeSpotOutsideTheBoard)
{
    make(12, false);
    // Zooming out brings enough free table into view around the board for a spot to be found
    // there.
    for (int i = 0; i < 3; ++i) field->scroll(QPointF(400, 350), 100);
    // Read before the tap, because the piece laid there takes the spot.
    const QPointF spot = field->freeSpot();
    // The spot has to keep 420 units from the board on every side, so a piece laid down there does
    // not cover its edge.
    const QRectF avoid = field->boardWorld().adjusted(-420, -420, 420, 420);
    EXPECT_FALSE(avoid.contains(spot));
    const int piece = game->board().tray().front();
    tapOut(piece);
    EXPECT_NEAR(field->current(piece)->centre.x(), spot.x(), 1);
    EXPECT_NEAR(field->current(piece)->centre.y(), spot.y(), 1);
    // Zoomed in so far that the view holds no spot: right of the board.
    field->resize(300, 250);
    // At the largest zoom this small view has no room for a spot, so the fixed fallback beside the
    // board's upper right corner is given.
    for (int i = 0; i < 40; ++i) field->scroll(QPointF(100, 100), -100);
    EXPECT_EQ(field->freeSpot(), QPointF(field->boardWorld().right() + 700, field->boardWorld().top() + 500));
}

JIGSAWPLAYFIELD_CASE(AGroupPushedPastTheEdgeIsClampedOntoIt)
{
    make(12, false);
    const QRectF table = field->tableWorld();
    const JigsawPose pose = field->clamped(1, 0, -1e6, -1e6);
    // Group 1 is piece 0, whose centre lies 500 units from its pose in both directions. The centre
    // may reach the table's edge but not pass it, so half the piece can hang over.
    EXPECT_EQ(pose.x + 500, int(table.left()));
    EXPECT_EQ(pose.y + 500, int(table.top()));
}

JIGSAWPLAYFIELD_CASE(FourTapsBringARotatingGroupBackToItsFirstPose)
{
    make(12, true);
    const int piece = game->board().tray().front();
    const int group = tapOut(piece);
    const JigsawPose first = *game->board().poseOf(group);
    // Each tap is a quarter turn, so four come back to the start. The times lie a second apart,
    // since closer taps could be read as a double tap. Comparing the whole pose also shows that
    // the turns do not shift the piece.
    for (int i = 0; i < 4; ++i) tapOn(piece, 1000 + i * 1000);
    EXPECT_EQ(*game->board().poseOf(group), first);
}

JIGSAWPLAYFIELD_CASE(ASolveByTheModelIsReportedOnceAfterTheFlourish)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    // No group has this number, and the refused drop must not raise a notice.
    game->drop(999, {0, 0, 0});
    EXPECT_TRUE(notices.empty());
    // A solved game refuses everything: the tray does not react.
    for (const int p : std::vector<int>(game->board().tray())) game->drop(p + 1, {0, 0, 0});
    game->drop(piece + 1, {0, 0, 0});
    ASSERT_TRUE(game->board().solved());
    // The report waits for the flourish, which is over within 2100 ms; the further three seconds
    // show that it does not come twice.
    settle(2100);
    EXPECT_EQ(solved, 1);
    settle(3000);
    EXPECT_EQ(solved, 1);
}

// The confetti of a solved puzzle flies over the table, never over the tray's text beside it.
JIGSAWPLAYFIELD_CASE(TheConfettiOfASolvedPuzzleStaysOffTheTray)
{
    make(12, false);
    const int piece = game->board().tray().front();
    tapOut(piece);
    for (const int p : std::vector<int>(game->board().tray())) game->drop(p + 1, {0, 0, 0});
    game->drop(piece + 1, {0, 0, 0});
    ASSERT_TRUE(game->board().solved());
    // Long enough for the confetti to be in flight, and well before the flourish ends.
    settle(900);
    const QImage look = field->grab().toImage();
    const double ratio = look.devicePixelRatio();
    // The grabbed image is in device pixels, so the tray's rectangle is scaled by the ratio. It is
    // rounded outwards, so a pixel cut by the tray's edge counts as tray.
    const QRect tray = QRectF(field->trayRect().topLeft() * ratio, field->trayRect().size() * ratio).toAlignedRect();
    int onTray = 0, onTable = 0;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x) {
            const QColor c = look.pixelColor(x, y);
            // The confetti's colours are the only saturated ones beside the picture's.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 120) continue;
            ++(tray.contains(x, y) ? onTray : onTable);
        }
    EXPECT_GT(onTable, 0);
    EXPECT_EQ(onTray, 0);
}

TEST(JigsawPainters, TheClockReadsMinutesThenHours)
{
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {{0, "0:00"},          {65432, "1:05"},          {3599999, "59:59"},   {3600000, "1:00:00"},
                 {36000000, "10:00:00"}, {359999000, "99:59:59"}, {999999999, "99:59:59"}, {-5, "0:00"}};
    // Parts of a second are dropped, so 65432 ms read 1:05 and 3599999 ms still read 59:59. A
    // negative time reads as zero, and what lies beyond 99:59:59 stays there.
    for (const auto& c : cases) EXPECT_EQ(jigsawClock(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(JigsawPainters, TheProgressBarAndToolButtonsChangeOverTheirTimes)
{
    test::VirtualClock clock;
    VeradClockAnimationDriver animations(clock, std::chrono::milliseconds(1));
    // Goes one millisecond at a time and runs the events after each, so the animations get their
    // frames along the way instead of one jump.
    const auto run = [&clock](int ms) {
        for (int i = 0; i < ms; ++i) {
            clock.advance(milliseconds(1));
            QCoreApplication::processEvents();
        }
    };
    JigsawProgressBar bar;
    bar.resize(320, 30);
    bar.show();
    bar.setValues(10, 40, 0);
    EXPECT_DOUBLE_EQ(bar.shownValue(), 0.25) << "the first value at once";
    // The share goes from 10 of 40 to 30 of 40, so halfway lies at 0.5. The tolerance allows for
    // the frame on which the animation starts.
    bar.setValues(30, 40, 1000);
    run(90);
    EXPECT_NEAR(bar.shownValue(), 0.5, 0.03) << "linear: halfway at 90 of 180 ms";
    // With the 90 ms before it this makes 210, past the 180 ms of the change, so the end value has
    // to be exact.
    run(120);
    EXPECT_DOUBLE_EQ(bar.shownValue(), 0.75);

    JigsawToolButton tool(VeradGlyph::eye, QStringLiteral("Picture"));
    tool.resize(40, 34);
    tool.show();
    EXPECT_DOUBLE_EQ(tool.shownActive(), 0);
    tool.setActive(true);
    run(50);
    EXPECT_NEAR(tool.shownActive(), 0.5, 0.05);
    run(70);
    EXPECT_DOUBLE_EQ(tool.shownActive(), 1);
    tool.setActive(false);
    run(120);
    EXPECT_DOUBLE_EQ(tool.shownActive(), 0);
}

TEST(JigsawPainters, ConfettiIsTheSameFromFrameToFrame)
{
    // Two calls with the same progress and size must agree, so a repaint cannot make the confetti
    // jump about; no state may carry over between calls.
    EXPECT_EQ(jigsawConfetti(0.4, {800, 600}), jigsawConfetti(0.4, {800, 600}));
    EXPECT_EQ(jigsawConfetti(0.4, {800, 600}).size(), 90u);
    EXPECT_NE(jigsawConfetti(0.4, {800, 600})[0].at, jigsawConfetti(0.5, {800, 600})[0].at);
    // Late in the flight the pieces fade: at 0.85 this one has about half of the full alpha of
    // 255.
    EXPECT_EQ(qAlpha(jigsawConfetti(0.85, {800, 600})[3].colour), 128);
}

TEST(JigsawPainters, AnAppearingPieceSpringsFromSeventyPercent)
{
    EXPECT_NEAR(jigsawAppearScale(0), 0.7, 1e-9);
    EXPECT_NEAR(jigsawAppearScale(1), 1.0, 1e-9);
    double peak = 0;
    // Sampled in hundredths, the scale has to pass 1 on its way from 0.7 to 1, which is the
    // spring's overshoot.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, jigsawAppearScale(i / 100.0));
    EXPECT_GT(peak, 1.0);
}

JIGSAWPLAYFIELD_CASE(APlacedPieceFlashesForFourHundredTwentyMilliseconds)
{
    make(12, false);
    const int piece = game->board().tray().front();
    // Read before the drag, because dragOut moves the clock by 400 ms only after the drop.
    const std::int64_t dropped = field->now();
    dragOut(piece, QPointF(0, 0));
    EXPECT_EQ(game->board().pieces()[std::size_t(piece)], 0);
    // The flash starts 120 ms after the drop and is dropped 520 ms after its start.
    ASSERT_TRUE(field->flashes().contains(piece));
    EXPECT_EQ(field->flashes().at(piece), dropped + 120);
    // The flash lives until 120 + 520 = 640 ms after the drop. At 400 ms it was still there; with
    // these 300 it is 700 ms and gone.
    settle(300);
    EXPECT_TRUE(field->flashes().empty());
}

JIGSAWPLAYFIELD_CASE(WithReducedMotionPiecesJumpAndTheFlashIsShort)
{
    // Has to be set before make(), which hands it to the field.
    reduced = true;
    make(12, false);
    const int piece = game->board().tray().front();
    field->trayTap(piece);
    // Checked without settling: no flight may even have begun.
    EXPECT_TRUE(field->animations().empty());
    const std::int64_t dropped = field->now();
    const int next = game->board().tray().front();
    const QPointF slot = *field->traySlotCentre(next);
    field->trayStart(next, slot);
    const int cols = game->cut().cols();
    // The home centre of the piece, 1000 units to a column and row, with the pointer again 420
    // units below it.
    field->trayMove(field->toScreen(QPointF((next % cols) * 1000.0 + 500, (next / cols) * 1000.0 + 500 + 420)));
    field->trayEnd();
    ASSERT_EQ(game->board().pieces()[std::size_t(next)], 0);
    EXPECT_TRUE(field->animations().empty());
    // The piece is in its place at once, so the flash starts at the drop itself and not 120 ms
    // later.
    EXPECT_EQ(field->flashes().at(next), dropped);
}

TEST(JigsawFrame, TheNoticeKeepsClearOfTheSideTray)
{
    // The margins are the side tray's widths: 17 % of 1200 is 204, while 2000 and 900 meet the
    // limits of 220 and 156. At 700 by 650 the tray lies at the bottom, so nothing is kept free.
    EXPECT_DOUBLE_EQ(jigsawNoticeMargin({1200, 600}), 204);
    EXPECT_DOUBLE_EQ(jigsawNoticeMargin({2000, 800}), 220);
    EXPECT_DOUBLE_EQ(jigsawNoticeMargin({900, 700}), 156);
    EXPECT_DOUBLE_EQ(jigsawNoticeMargin({700, 650}), 0);
}

TEST(JigsawFrame, ALaterNoticeReplacesTheFirstAndLivesItsOwnTime)
{
    test::VirtualClock clock;
    JigsawNotices notices(clock);
    notices.show(QStringLiteral("one"));
    clock.advance(milliseconds(1000));
    notices.show(QStringLiteral("two"));
    EXPECT_EQ(notices.current(), QStringLiteral("two"));
    // A notice lives 2200 ms from its own start. Had the first one's end still counted, the second
    // would have vanished after 1200 ms.
    clock.advance(milliseconds(2199));
    EXPECT_TRUE(notices.current().has_value());
    clock.advance(milliseconds(1));
    EXPECT_FALSE(notices.current().has_value());
}

// Whole puzzles of twelve pieces, solved by the mouse (upright, and turned by taps first) and by keys alone:
// each a suite of its own, so that CTest runs them beside each other and the other cases.
class JigsawPuzzleSolving : public JigsawFieldTest {
protected:
    // Runs one whole game with the mouse. Upright pieces go straight home; turned ones are laid
    // aside first, because a tap turns only a piece on the table.
    void solveByDrags(bool rotate)
    {
        solved = 0;
        make(12, rotate);
        // One spot serves for all turned pieces, since each is taken home before the next one
        // comes out.
        int spotX = -2200;
        for (const int piece : std::vector<int>(game->board().tray())) {
            const int r = game->cut().rotations()[std::size_t(piece)];
            if (r == 0) {
                dragOut(piece, QPointF(0, 0));
            } else {
                // Out to the table's left, turned by taps until upright, then home.
                dragOut(piece, QPointF(spotX, 500));
                std::int64_t time = 10000;
                // Rotations are quarter turns, so three taps at most make the piece upright. The
                // group stays loose meanwhile, which is why its pose can be read unchecked.
                while (game->board().poseOf(game->board().pieces()[std::size_t(piece)])->rot != 0) {
                    tapOn(piece, time);
                    time += 1000;
                }
                dragGroupTo(piece, QPointF(0, 0));
            }
            EXPECT_EQ(game->board().pieces()[std::size_t(piece)], 0) << piece << " rotate " << rotate;
        }
        ASSERT_TRUE(game->board().solved()) << rotate;
        settle(2100);
        EXPECT_EQ(solved, 1);
        EXPECT_FALSE(game->running());
    }
    void solveByKeys()
    {
        // By keys alone, the same twelve pieces: Enter in the tray, then Shift and the arrows home, then Enter.
        solved = 0;
        make(12, false);
        // The game's time has to run for the later check that it stops with the solution.
        game->resume();
        trayWidget()->setFocus();
        while (!game->board().tray().empty()) {
            const auto selected = field->tray()->selected();
            // Without a selection the piece at the front is the one that Enter is expected to
            // take.
            const int piece = selected ? *selected : game->board().tray().front();
            sendKey(trayWidget(), Qt::Key_Return);
            settle(50);
            const int group = game->board().pieces()[std::size_t(piece)];
            // Group 0 means that the piece is already in its place, so there is nothing left to
            // move.
            if (group == 0) continue;
            const JigsawPose pose = *game->board().poseOf(group);
            ASSERT_EQ(field->keyboardGroup(), group);
            // Shift and an arrow move 250 units, and home is the origin. A pose of x = -2200 gives
            // 8.8, so nine steps right, ending 50 units too far. Rounding leaves at most 125 units
            // on each axis, which the final Enter has to snap.
            const int steps[2] = {int(std::lround(-pose.x / 250.0)), int(std::lround(-pose.y / 250.0))};
            for (int i = 0; i < std::abs(steps[0]); ++i) sendKey(table(), steps[0] > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::ShiftModifier);
            for (int i = 0; i < std::abs(steps[1]); ++i) sendKey(table(), steps[1] > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
            sendKey(table(), Qt::Key_Return);
            settle(50);
            ASSERT_EQ(game->board().pieces()[std::size_t(piece)], 0) << piece;
        }
        ASSERT_TRUE(game->board().solved());
        settle(2100);
        EXPECT_EQ(solved, 1);
        EXPECT_FALSE(game->running());
        // Time passes after the solution, yet the game's own count must stay where it was.
        const std::int64_t stopped = game->elapsedMs();
        settle(5000);
        EXPECT_EQ(game->elapsedMs(), stopped);
    }
};

// TEST_F would name the suite after the fixture. Naming it by hand lets three suites share one
// fixture, whose type id has to be passed along.
GTEST_TEST_(JigsawPlayfieldPuzzles, SolvesAPuzzle, JigsawPuzzleSolving, ::testing::internal::GetTypeId<JigsawPuzzleSolving>())
{
    solveByDrags(false);
}

GTEST_TEST_(JigsawPlayfieldTurnedPuzzles, SolvesAPuzzleOfTurnedPieces, JigsawPuzzleSolving,
            ::testing::internal::GetTypeId<JigsawPuzzleSolving>())
{
    solveByDrags(true);
}

GTEST_TEST_(JigsawPlayfieldKeyPuzzles, SolvesAPuzzleByKeys, JigsawPuzzleSolving, ::testing::internal::GetTypeId<JigsawPuzzleSolving>())
{
    solveByKeys();
}

JIGSAWPLAYFIELD_CASE(EnterInTheTrayHandsTheKeysToThePieceItLaidOnTheTable)
{
    // Keys go where the focus is: after Enter has taken a piece out of the tray, Shift and the arrows
    // move that piece and Enter puts it down, without a Tab in between.
    make(12, false);
    game->resume();
    trayWidget()->setFocus();
    settle(50);
    // Asks the window anew on each call, so every key goes to the widget that has the focus at
    // that moment.
    const auto focused = [&] { return field->window()->focusWidget(); };
    ASSERT_EQ(focused(), trayWidget());
    const int piece = game->board().tray().front();
    sendKey(focused(), Qt::Key_Return);
    settle(50);
    const int group = game->board().pieces()[std::size_t(piece)];
    ASSERT_NE(group, 0);
    ASSERT_EQ(field->keyboardGroup(), group);
    const JigsawPose laid = *game->board().poseOf(group);
    EXPECT_EQ(focused(), table());
    sendKey(focused(), Qt::Key_Left, Qt::ShiftModifier);
    sendKey(focused(), Qt::Key_Left, Qt::ShiftModifier);
    sendKey(focused(), Qt::Key_Return);
    settle(50);
    const std::optional<JigsawPose> put = game->board().poseOf(group);
    ASSERT_TRUE(put.has_value());
    // Two steps of 250 units to the left, with the height unchanged.
    EXPECT_EQ(put->x, laid.x - 500);
    EXPECT_EQ(put->y, laid.y);
    EXPECT_EQ(game->board().tray().size(), 11u) << "the second Enter put the piece down instead of taking another";
}

JIGSAWPLAYFIELD_CASE(TrayPiecesAndLooseGroupsAreNamedForAssistiveTools)
{
    make(12, false);
    // Maps the id of each visible item to its spoken name. In the tray the id is the piece, on the
    // table it is the group.
    const auto namesOf = [](const std::vector<JigsawPieceItem*>& items) {
        std::map<int, QString> names;
        for (const JigsawPieceItem* item : items)
            if (item->isVisible()) names[item->id()] = item->accessibleName();
        return names;
    };
    EXPECT_EQ(field->tray()->accessibleName(), u"Tray · 12 left");
    const std::map<int, QString> tray = namesOf(field->tray()->items());
    ASSERT_FALSE(tray.empty());
    // Rows and columns are spoken from one, while pieces count from zero: with four columns, piece
    // 5 is row 2, column 2.
    for (const auto& [piece, name] : tray)
        EXPECT_EQ(name, QStringLiteral("piece row %1, column %2").arg(piece / game->cut().cols() + 1).arg(piece % game->cut().cols() + 1));
    for (const JigsawPieceItem* item : field->tray()->items()) {
        // The items exist for assistive tools only, so presses must pass through to the widget
        // behind and the focus must not stop at them.
        EXPECT_TRUE(item->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(item->focusPolicy(), Qt::NoFocus);
    }

    // Pieces 0 and 1 dropped side by side join into one group, named by its count; piece 5 lies alone.
    ASSERT_TRUE(game->drop(1, {-1500, 2500, 0}));
    ASSERT_TRUE(game->drop(2, {-1500, 2500, 0}));
    ASSERT_TRUE(game->drop(6, {1500, 2500, 0}));
    settle();
    const int pair = game->board().pieces()[0];
    ASSERT_EQ(game->board().pieces()[1], pair);
    const std::map<int, QString> groups = namesOf(field->groupItems());
    EXPECT_EQ(groups, (std::map<int, QString>{{pair, "2 pieces"}, {6, "piece row 2, column 2"}}));
    EXPECT_EQ(field->tray()->accessibleName(), u"Tray · 9 left");
    for (const JigsawPieceItem* item : field->groupItems())
        if (item->isVisible() && item->id() == 6) {
            EXPECT_TRUE(item->geometry().contains(screenOf(5).toPoint()));
        }
    EXPECT_FALSE(namesOf(field->tray()->items()).contains(5));
}

// Over an online room: a group another player holds shows the holder's badge above it and refuses a
// press with a notice; the badge follows the camera and goes with the hold; a tray tap goes to the room.
JIGSAWPLAYFIELD_CASE(AHeldGroupShowsItsHoldersBadgeAndRefusesAPress)
{
    makeOnline();
    const std::vector<JigsawHolderBadge*> shown = shownBadges();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->holder().name, u"Ada");
    EXPECT_TRUE(shown[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Piece 2 is group 3, the one held by seat 1.
    const QPointF centre = field->toScreen(field->current(2)->centre);
    const QPoint disc = shown[0]->pos() + QPoint(JigsawHolderBadge::kMargin, JigsawHolderBadge::kMargin);
    // The widget is larger than its disc by the margin. The disc starts 15 pixels left of the
    // piece's centre and 30 above its top edge, which lies half a piece, 500 units times the zoom,
    // above the centre.
    EXPECT_EQ(disc, QPointF(centre.x() - 15, centre.y() - field->zoom() * 500 - 30).toPoint());

    field->pointerDown(0, centre);
    EXPECT_FALSE(field->drag().has_value());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], u"Ada is holding this piece");
    // Ends the refused press, so that the scrolling below happens with no pointer down.
    field->pointerUp(0, centre, 100);

    // The badge follows the camera.
    field->scroll(QPointF(200, 200), -100);
    QCoreApplication::processEvents();
    const QPointF moved = field->toScreen(field->current(2)->centre);
    EXPECT_EQ(shownBadges().at(0)->pos() + QPoint(JigsawHolderBadge::kMargin, JigsawHolderBadge::kMargin),
              QPointF(moved.x() - 15, moved.y() - field->zoom() * 500 - 30).toPoint());

    // The same board without the hold: the piece still lies there, so only the end of the hold can
    // have taken the badge away.
    online->apply(roomPosition(false), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownBadges().empty());
}

JIGSAWPLAYFIELD_CASE(ATrayTapOnAnOnlineTableGoesToTheRoom)
{
    makeOnline();
    const int piece = field->trayPieces().front();
    field->trayTap(piece);
    clock.advance(milliseconds(400));
    QCoreApplication::processEvents();
    const std::vector<int> tray = online->board().tray();
    // No new position has come from a room, so the model has to show the drop on its own board as
    // soon as it is sent.
    EXPECT_EQ(std::find(tray.begin(), tray.end(), piece), tray.end());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["type"], "drop");
    EXPECT_EQ(sent.back()["gid"], piece + 1);
}

TEST(JigsawPainters, TheHolderBadgeShowsTheFirstGraphemeOfTheName)
{
    const struct {
        QString name;
        QString initial;
    } cases[] = {{"", "?"}, {"Ada", "A"}, {QStringLiteral("E\u0301va"), QStringLiteral("E\u0301")},
                 {QStringLiteral("\U0001F469\u200D\U0001F680 crew"), QStringLiteral("\U0001F469\u200D\U0001F680")}};
    // A grapheme can take several code units: a letter with its combining accent, or an emoji
    // joined from two. Cutting after the first unit would lose the accent or split a surrogate
    // pair. An empty name gives a question mark.
    for (const auto& c : cases) EXPECT_EQ(JigsawHolderBadge::initialOf(c.name), c.initial) << c.name.toStdString();
}

} // namespace
} // namespace kavo::jigsaw
