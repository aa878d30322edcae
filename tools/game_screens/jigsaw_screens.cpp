// The jigsaw screens: the landscapes, thumbnails, sprite sheets, the builder's states, the puzzle frame in
// its moments, the notice, and a puzzle to solve by hand in a window.
#include "tools/game_screens/game_screens.h"

#include "base/async.h"
#include "base/workers.h"
#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield_views.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_services.h"
#include "tools/game_screens/vs_computer_screens.h"

#include <QBuffer>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {

namespace {

using namespace kavo::jigsaw;

// What a jigsaw screen keeps for as long as its host lives.
class JigsawScreenKeep final : public QObject {
public:
    // The host becomes the QObject parent, so callers create a keep with new and never delete it:
    // the loader and the sprites go when the host deletes its children.
    JigsawScreenKeep(QObject* host, WorkerPools& workers, JigsawImages::ChatPort chat = {})
        : QObject(host), images(workers, std::move(chat))
    {
    }
    JigsawImages images;
    std::shared_ptr<JigsawSprites> sprites;
};

// Runs the asynchronous load and cut to their end before returning, so a screen can be built in
// one straight pass. The result also stays in the keep. It is null when the picture could not be
// loaded or the waiting rounds ran out, and callers have to cope with that.
std::shared_ptr<JigsawSprites> jigsawScreenSprites(JigsawScreenKeep& keep, const JigsawSource& source, const JigsawCut& cut)
{
    // Two layers tell three states apart: an empty optional means still working, a null pointer
    // inside means the load failed, and a pointer means the sprites are ready. The shared pointer
    // lets the coroutine write its answer even after this function has stopped waiting.
    auto done = std::make_shared<std::optional<std::shared_ptr<JigsawSprites>>>();
    // The lambda captures nothing, because its closure is gone once this function returns while
    // the coroutine may still be suspended. Source, cut and done are taken by value and live in
    // the coroutine's frame; images is a reference, so the keep has to outlive the run.
    auto run = [](JigsawImages& images, JigsawSource source, JigsawCut cut,
                  std::shared_ptr<std::optional<std::shared_ptr<JigsawSprites>>> done) -> QCoro::Task<void> {
        // The task is held in a local for the whole wait, so the coroutine keeps its own share in
        // the load while it is suspended.
        const SharedTask<JigsawImages::Picture> load = images.load(source);
        auto joined = load.join();
        const JigsawImages::Picture picture = co_await std::move(joined);
        // Storing a null pointer still fills the outer optional, so a failed load ends the wait at
        // once instead of using up all the rounds.
        if (!picture) {
            *done = std::shared_ptr<JigsawSprites>();
            co_return;
        }
        auto building = JigsawSprites::build(images.workers(), cut, *picture);
        std::shared_ptr<JigsawSprites> sprites = co_await std::move(building);
        *done = sprites;
    };
    // From here the coroutine reports only through done; the text names the task.
    fireAndForget(run(keep.images, source, cut, done), "jigsaw screen sprites");
    // A desert of 6000 grains and 48 bevelled pieces take a few seconds in a debug build.
    for (int round = 0; round < 12 && !done->has_value(); ++round) waitFor([done] { return done->has_value(); });
    // A run that never finished and a run that failed both become null here.
    keep.sprites = done->value_or(nullptr);
    return keep.sprites;
}

// A wait that never ends: the screen shows the state before it.
struct JigsawScreenNever {
    // False makes co_await suspend every time instead of going straight on.
    bool await_ready() const noexcept { return false; }
    // The handle is dropped, so nothing can resume the coroutine, and whatever awaits its result
    // stays in its waiting state.
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    // Not reached, but co_await needs it in order to compile.
    void await_resume() const noexcept {}
};

// Plain pointers for the caller to drive the screen with. They own nothing, so they are not for
// deleting.
struct JigsawFrameScreen {
    JigsawLocalGame* game = nullptr;
    JigsawFrame* frame = nullptr;
};

// Builds the game, then the sprites from its cut, then the frame around both, and lays it all out
// before returning. Callers can therefore drag pieces and click tools straight away, with tray
// slots and screen positions already worked out.
JigsawFrameScreen jigsawFrameScreen(QWidget& host, GameScreenFixture& f, const QString& art, int pieces, bool rotate,
                                    std::uint32_t seed)
{
    auto* keep = new JigsawScreenKeep(&host, f.games.workers);
    const JigsawSource source = JigsawArtSource{art.toStdString(), 7, {4, 3}};
    // The null pointer stands where the solo screens pass their preferences, so this game is given
    // no store for its progress.
    auto* game = new JigsawLocalGame(pieces, rotate, source, f.clock, nullptr, seed, std::nullopt, 0, 0, keep);
    // The sprites have to come from the game's own cut, or the drawn pieces would not match the
    // board; that is why the game is made first.
    const auto sprites = jigsawScreenSprites(*keep, source, game->cut());
    JigsawFrame::Inputs in;
    in.title = jigsawText(&host, QStringLiteral("jigsaw"));
    in.model = game;
    in.sprites = sprites;
    in.clock = &f.clock;
    in.feedback = &f.feedback;
    // Time and running state are asked of the game through callbacks, so the frame sees the
    // present value and not one copied while the screen was built.
    in.elapsedMs = [game] { return game->elapsedMs(); };
    in.running = [game] { return game->running(); };
    // The rules and settings handlers do nothing here; the screens show the frame alone.
    in.onRules = [] {};
    in.onSettings = [] {};
    // The written return type matters: without it the lambda would return a Preferences by value
    // and not a reference to the shared one.
    in.store = [] () -> Preferences& { return screenPreferences(); };
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // The inputs are moved into the frame, so they must not be read after this line.
    auto* frame = new JigsawFrame(std::move(in), &host);
    layout->addWidget(frame);
    game->resume();
    // Qt would otherwise lay the host out only later, from the event loop. Activating the layout
    // gives the frame its size now; the play field then arranges itself within that size, and the
    // pending events are handled last. Turned round, the field would be arranged for a stale size.
    host.layout()->activate();
    frame->playfield()->layout();
    QCoreApplication::processEvents();
    return {game, frame};
}

// Lets the harness's clock move on, so earlier moves settle before the next.
void jigsawScreenWait(GameScreenFixture& f, int ms)
{
    // Only a stepped clock can be pushed forward; with any other clock the function returns at
    // once without waiting.
    if (auto* stepped = dynamic_cast<SteppedClock*>(&f.clock))
        for (int t = 0; t < ms; t += 16) {
            // Time moves in steps of 16 ms with events handled after each, so animations pass
            // through their stages instead of jumping to the end. The total rounds up to a whole
            // step: 600 ms takes 38 steps, which is 608 ms.
            stepped->advance(std::chrono::milliseconds(16));
            QCoreApplication::processEvents();
        }
}

// Drags a tray piece onto its home through the field's tray moves.
void jigsawScreenPlace(JigsawPlayfield& field, int piece)
{
    const int cols = field.model().cut().cols();
    // A piece may have no slot centre to offer; the drag then starts from the middle of the tray.
    const auto slot = field.traySlotCentre(piece);
    field.trayStart(piece, slot.value_or(field.trayRect().center()));
    // A cell is 1000 world units wide and high, and 500 leads to its centre. With 8 columns, piece
    // 10 lies in column 2 of row 1, so its centre is (2500, 1500) and the pointer goes to (2500,
    // 1920). The added 420 must stay equal to the one in jigsawScreenLoose.
    const QPointF home((piece % cols) * 1000.0 + 500, (piece / cols) * 1000.0 + 500 + 420);
    // The home is in world units while the tray moves take screen points, so it is converted with
    // the field's present view.
    field.trayMove(field.toScreen(home));
    field.trayEnd();
}

// The same drag as jigsawScreenPlace, but to a centre the caller picks in world units. The picture
// spans x from 0 to cols * 1000, so a negative x lies to its left and a larger one to its right.
void jigsawScreenLoose(JigsawPlayfield& field, int piece, QPointF worldCentre)
{
    const auto slot = field.traySlotCentre(piece);
    field.trayStart(piece, slot.value_or(field.trayRect().center()));
    field.trayMove(field.toScreen(worldCentre + QPointF(0, 420)));
    field.trayEnd();
}

// Shows a corner of the piece atlas above the same corner of the shadow sheet, three cells wide
// and two high, to check how the sheets were cut.
class JigsawSheetsView final : public QWidget {
public:
    JigsawSheetsView(std::shared_ptr<JigsawSprites> sprites, QWidget* parent) : QWidget(parent), sprites_(std::move(sprites)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Drawn before the null test, so a failed cut leaves a plain grey page; under the sheets
        // the grey shows through their transparent parts.
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (!sprites_) return;
        // The pitch is the distance between cells in the sheet. At a pitch of 100 this part is 300
        // by 200 pixels and is drawn at 180 by 120.
        const QRectF atlasPart(0, 0, 3 * sprites_->geometry().pitch, 2 * sprites_->geometry().pitch);
        p.drawPixmap(QRectF(10, 10, atlasPart.width() * 0.6, atlasPart.height() * 0.6), sprites_->atlas(), atlasPart);
        const QRectF shadowPart(0, 0, 3 * sprites_->geometry().shadowPitch, 2 * sprites_->geometry().shadowPitch);
        // The top edge lies 20 pixels below the end of the atlas part, which begins at 10. The
        // shadow scale is twice the atlas scale, so a shadow pitch half as large comes out at the
        // same size on screen.
        p.drawPixmap(QRectF(10, 30 + atlasPart.height() * 0.6, shadowPart.width() * 1.2, shadowPart.height() * 1.2),
                     sprites_->shadows(), shadowPart);
    }

private:
    // May be null, when the picture failed to load or the wait ran out.
    std::shared_ptr<JigsawSprites> sprites_;
};

// Only registers the screens; each lambda runs later, when its screen is opened, and so captures
// nothing from here. The seeds are fixed except in jigsaw-play.
void addJigsawFrames()
{
    GameScreens::add(QStringLiteral("jigsaw-frame-start"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         jigsawFrameScreen(host, f, QStringLiteral("land_mountains"), 48, false, 21);
                     }, std::chrono::milliseconds(50)});
    // The play field itself is 900 x 800 below the frame's bars and tip.
    GameScreens::add(QStringLiteral("jigsaw-frame-tray-bottom"), {{900, 950}, [](QWidget& host, GameScreenFixture& f) {
                         jigsawFrameScreen(host, f, QStringLiteral("land_sea"), 48, true, 22);
                     }, std::chrono::milliseconds(50)});
    GameScreens::add(QStringLiteral("jigsaw-frame-mid"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_forest"), 48, false, 23);
                         JigsawPlayfield& field = *s.frame->playfield();
                         const int cols = s.game->cut().cols();
                         // Fills a corner of the picture: three pieces of the top row and the
                         // first two of the row below.
                         for (const int piece : {0, 1, 2, cols, cols + 1}) jigsawScreenPlace(field, piece);
                         // Two neighbours that join on the table.
                         jigsawScreenLoose(field, 2 * cols + 4, QPointF(-1500, 1500));
                         // This piece is the right-hand neighbour of the one before, and their
                         // centres are 1000 units apart, exactly one cell, so they meet as they do
                         // in the picture.
                         jigsawScreenLoose(field, 2 * cols + 5, QPointF(-500, 1500));
                         jigsawScreenLoose(field, 3 * cols + 6, QPointF(cols * 1000 + 1200, 800));
                         jigsawScreenLoose(field, 4 * cols + 2, QPointF(cols * 1000 + 1300, 2600));
                         // Lets the drops above settle, so that the next placement is the only
                         // fresh one.
                         jigsawScreenWait(f, 600);
                         jigsawScreenPlace(field, cols + 2);
                         // Read after the placements, because those pieces have left the tray.
                         const int lifted = field.model().board().tray().front();
                         field.trayStart(lifted, field.traySlotCentre(lifted).value_or(QPointF()));
                         // No trayEnd follows, so the piece stays in the hand. The point is
                         // already in screen coordinates and needs no toScreen.
                         field.trayMove(QPointF(420, 300));
                     }, std::chrono::milliseconds(260)});
    GameScreens::add(QStringLiteral("jigsaw-frame-edges-only"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_city"), 12, false, 24);
                         const int cols = s.game->cut().cols();
                         const int rows = s.game->cut().rows();
                         for (int piece = 0; piece < rows * cols; ++piece) {
                             const int r = piece / cols, c = piece % cols;
                             // True for the border only. In a cut of 3 rows by 4 columns, pieces 5
                             // and 6 are the ones left in the tray.
                             if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) jigsawScreenPlace(*s.frame->playfield(), piece);
                         }
                         // Clicked after the border is placed, so the filter meets a tray with no
                         // edge pieces left.
                         s.frame->tool(QStringLiteral("jigsaw-edges"))->click();
                     }});
    GameScreens::add(QStringLiteral("jigsaw-frame-ghost-preview"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_desert"), 48, false, 25);
                         s.frame->tool(QStringLiteral("jigsaw-ghost"))->click();
                         s.frame->tool(QStringLiteral("jigsaw-preview"))->click();
                     }});
    GameScreens::add(QStringLiteral("jigsaw-frame-zoomed"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_mountains"), 48, true, 26);
                         JigsawPlayfield& field = *s.frame->playfield();
                         // The front of the tray is read anew for each tap, since a tapped piece
                         // leaves the tray and another takes its place.
                         for (int piece = 0; piece < 6; ++piece) field.trayTap(field.model().board().tray().front());
                         // The position read below should be the one where the piece comes to
                         // rest, not a point on its way.
                         jigsawScreenWait(f, 500);
                         const int loose = field.model().board().members(field.model().board().groups().front().id).front();
                         const QPointF at = field.toScreen(field.current(loose)->centre);
                         // Each step uses the screen point found before the first, so the zoom
                         // stays aimed at one spot.
                         for (int i = 0; i < 4; ++i) field.scroll(at, -120);
                     }});
    GameScreens::add(QStringLiteral("jigsaw-frame-solved"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_sea"), 12, false, 27);
                         // Goes through each piece in index order; the last drop completes the
                         // puzzle.
                         for (int piece = 0; piece < s.game->cut().count(); ++piece) jigsawScreenPlace(*s.frame->playfield(), piece);
                     }, std::chrono::milliseconds(900)});
    // A puzzle to solve by hand: --window jigsaw-play [art id] [piece count] [rotate].
    GameScreens::add(QStringLiteral("jigsaw-play"), {{1200, 800}, [](QWidget& host, GameScreenFixture& f) {
                         // These defaults hold when no arguments are given.
                         QString art = QStringLiteral("land_mountains");
                         int pieces = 48;
                         bool rotate = false;
                         for (const QString& a : f.arguments) {
                             bool number = false;
                             const int n = a.toInt(&number);
                             // Arguments may come in any order and a later one replaces an earlier
                             // one of its kind. Whole numbers are held to 4 to 400, so 2 gives 4
                             // and 1000 gives 400; any word other than the rotate ones is taken as
                             // the art id.
                             if (number) pieces = std::clamp(n, 4, 400);
                             else if (a == QLatin1String("rotate") || a == QLatin1String("--rotate")) rotate = true;
                             else art = a;
                         }
                         // The clock, cut to 32 bits, serves as the seed, so it differs from one
                         // start to the next.
                         jigsawFrameScreen(host, f, art, pieces, rotate, std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
                     }});
    GameScreens::add(QStringLiteral("jigsaw-notice"), {{1000, 700}, [](QWidget& host, GameScreenFixture& f) {
                         const auto s = jigsawFrameScreen(host, f, QStringLiteral("land_forest"), 48, false, 28);
                         s.frame->notices().show(jigsawText(&host, QStringLiteral("cannot_drop")));
                     }, std::chrono::milliseconds(400)});
}

void addJigsawPieces()
{
    GameScreens::add(QStringLiteral("jigsaw-art-landscapes"), {{1200, 620}, [](QWidget& host, GameScreenFixture&) {
                         auto* grid = new QGridLayout(&host);
                         grid->setSpacing(6);
                         int column = 0;
                         // Each landscape takes two grid columns, a 4:3 view and beside it a 3:4
                         // one, with a row for each seed; the third landscape fills columns 4 and
                         // 5.
                         for (const char* id : {"land_mountains", "land_sea", "land_city", "land_forest", "land_desert"}) {
                             int row = 0;
                             for (const std::int64_t seed : {3, 4}) {
                                 auto* wide = new JigsawArtView(QString::fromLatin1(id), seed, &host);
                                 wide->setFixedSize(160, 120);
                                 grid->addWidget(wide, row, column * 2, Qt::AlignTop);
                                 auto* tall = new JigsawArtView(QString::fromLatin1(id), seed, &host);
                                 tall->setFixedSize(90, 120);
                                 grid->addWidget(tall, row, column * 2 + 1, Qt::AlignTop);
                                 ++row;
                             }
                             auto* name = new QLabel(jigsawArtName(&host, QString::fromLatin1(id)), &host);
                             // Row 2 follows the two seed rows, and the name spans both columns of
                             // its landscape. Another seed would need this row and the stretch row
                             // below moved down.
                             grid->addWidget(name, 2, column * 2, 1, 2, Qt::AlignTop);
                             ++column;
                         }
                         // The pictures and their names keep together at the top; the rest of the page stays free.
                         grid->setRowStretch(3, 1);
                     }});
    GameScreens::add(QStringLiteral("jigsaw-thumbnails"), {{720, 200}, [](QWidget& host, GameScreenFixture& f) {
                         // The chat port answers at once with no bytes, so the chat photo below
                         // shows how a thumbnail looks without its picture.
                         auto* keep = new JigsawScreenKeep(&host, f.games.workers, [](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
                             co_return std::nullopt;
                         });
                         auto* row = new QHBoxLayout(&host);
                         for (const char* id : {"land_sea", "land_city", "land_desert"}) {
                             auto* thumb = new JigsawThumbnail(JigsawArtSource{id, 9, {4, 3}}, keep->images, &host);
                             thumb->setFixedSize(160, 120);
                             row->addWidget(thumb);
                         }
                         auto* photo = new JigsawThumbnail(JigsawChatSource{"gone", "m", {4, 3}}, keep->images, &host);
                         photo->setFixedSize(160, 120);
                         row->addWidget(photo);
                     }});
    GameScreens::add(QStringLiteral("jigsaw-sprites"), {{760, 900}, [](QWidget& host, GameScreenFixture& f) {
                         auto* keep = new JigsawScreenKeep(&host, f.games.workers);
                         const JigsawSource source = JigsawArtSource{"land_mountains", 5, {4, 3}};
                         // 6 rows by 8 columns make 48 pieces. The call returns only when the cut
                         // is done or given up, and the view accepts null.
                         const auto sprites = jigsawScreenSprites(*keep, source, JigsawCut(6, 8, 99));
                         auto* layout = new QVBoxLayout(&host);
                         layout->setContentsMargins(0, 0, 0, 0);
                         layout->addWidget(new JigsawSheetsView(sprites, &host));
                     }});
    // Registers one builder screen. The port and the maker are copied into the lambda, because it
    // runs after this function has returned.
    const auto builderScreen = [](const char* name, JigsawImages::ChatPort chat, JigsawSpritesBuilder::Maker maker) {
        GameScreens::add(QString::fromLatin1(name), {{700, 500}, [chat, maker](QWidget& host, GameScreenFixture& f) {
                             auto* keep = new JigsawScreenKeep(&host, f.games.workers, chat);
                             auto* layout = new QVBoxLayout(&host);
                             layout->addWidget(new JigsawSpritesBuilder(keep->images, JigsawChatSource{"p", "m", {4, 3}},
                                                                        JigsawCut(3, 4, 1), {}, [] {}, &host, maker));
                         }});
    };
    // A photo that never arrives, a cut that never ends, a photo that is gone.
    builderScreen("jigsaw-loading", [](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
        co_await JigsawScreenNever{};
        // Not reached; it gives the coroutine its result type.
        co_return std::nullopt;
    }, {});
    builderScreen("jigsaw-cutting", [](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
        // 64 by 48 has the 4:3 shape named in the source. The bytes are a real PNG, so the photo
        // loads and the builder goes on to the cutting.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        co_return bytes;
    }, [](JigsawCut, QImage) -> QCoro::Task<std::shared_ptr<JigsawSprites>> {
        // This stands in for the real cut and holds the builder at that stage.
        co_await JigsawScreenNever{};
        co_return std::shared_ptr<JigsawSprites>();
    });
    // The answer comes at once and is empty, so no cut begins and the maker can be left empty.
    builderScreen("jigsaw-image-failed", [](QString, QString) -> QCoro::Task<std::optional<QByteArray>> {
        co_return std::nullopt;
    }, {});
}

} // namespace

void addJigsawScreens()
{
    addJigsawPieces();
    addJigsawFrames();
}

} // namespace kavo::tools
