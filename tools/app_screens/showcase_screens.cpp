// The showcase's named screens: the own page with photos, the own page with drafts, another user's page on a
// tall and on a short window, the page's error row, the viewer, and the cover sheet; served by the tests'
// fake showcase routes.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "base/json.h"
#include "entry/kavo_private_chat_app.h"
#include "net/app_config.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "social/profile_showcase.h"
#include "social/showcase_presentation.h"
#include "tests/support/fake_server.h"
#include "tests/support/fake_showcase_routes.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// A soft two-colour gradient with a few round shapes, so a photo reads as a photo.
QByteArray photoBytes(QRgb from, QRgb to, QSize size)
{
    // RGB32 carries no alpha, which suits JPEG; the translucent white and black shapes below are
    // blended into the gradient while drawing.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromRgb(from));
    gradient.setColorAt(1, QColor::fromRgb(to));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    // Positions and radii are fractions of the size, so the same colours give the same picture at
    // every size. At 240x180 the circle stands at (168, 63) with a radius of 32.4.
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.35), size.height() * 0.18, size.height() * 0.18);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The outline starts at the bottom left corner and ends at the bottom right one, so the edge
    // that closes it runs along the bottom of the picture.
    QPolygonF hill;
    hill << QPointF(0, size.height()) << QPointF(size.width() * 0.35, size.height() * 0.55)
         << QPointF(size.width() * 0.6, size.height() * 0.8) << QPointF(size.width() * 0.85, size.height() * 0.5)
         << QPointF(size.width(), size.height() * 0.7) << QPointF(size.width(), size.height());
    painter.drawPolygon(hill);
    // Painting is ended before the image is read for encoding.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// One pair of colours yields both the small and the large picture of a photo; the id is what links
// the feed's item to the large one.
struct Photo {
    const char* id;
    QRgb from;
    QRgb to;
    const char* caption;
};

// The captions differ on purpose: a short one, none, and a long one. The loop in script has its
// upper bound of 3 from this table, so the two change together.
const Photo kPhotos[] = {
    {"p1", 0xFF6A8CAF, 0xFFE3C9A0, "Morning light over the harbour"},
    {"p2", 0xFF44617B, 0xFF9CC5A1, ""},
    {"p3", 0xFFB0574F, 0xFFF2D0A9, "Trail up to the ridge, before the rain came in"},
};

// The fake server of the run; each screen scripts it before its page loads.
struct ShowcaseServer {
    // The server stands before the routes because they are built on it; members are built in this
    // order and destroyed in reverse.
    test::FakeServer server;
    test::FakeShowcaseRoutes routes{server};
};

ShowcaseServer& showcaseServer()
{
    // Built on the first call and never deleted, so the screens of a run share it and what one
    // screen scripted is still there for the next. That is why script resets the failures.
    static auto* instance = new ShowcaseServer;
    return *instance;
}

Json profileOf(const QString& id, const QString& name, const QString& signature, bool cover)
{
    Json profile = test::FakeShowcaseRoutes::profile(id, name, signature);
    Json details = Json::object();
    details["age"] = 29;
    details["gender"] = "female";
    details["country"] = "Portugal";
    details["city"] = "Lisbon";
    profile["personal_details"] = details;
    profile["avatar_preset"] = 3;
    // JSON text cannot hold raw JPEG bytes, so the cover travels as base64. Without a cover
    // nothing is set here, and the profile keeps what the fake route's own builder gave it.
    if (cover) profile["cover_image"] = photoBytes(0xFF2E6B57, 0xFFB5D99C, {960, 420}).toBase64().toStdString();
    return profile;
}

// Has to run before openOn, whose page load reads these routes. It replaces the answer for this
// user only; answers scripted for other users stay.
void script(const QString& userId, const QString& name, bool cover, int photos = 3)
{
    test::FakeShowcaseRoutes& routes = showcaseServer().routes;
    Json items = Json::array();
    // The second bound keeps the index inside kPhotos: 1 gives just p1, while 5 would still give
    // three photos.
    for (int n = 0; n < photos && n < 3; ++n) {
        const Photo& photo = kPhotos[n];
        items.push_back(test::FakeShowcaseRoutes::item(QString::fromLatin1(photo.id), photoBytes(photo.from, photo.to, {240, 180}),
                                                       QString::fromUtf8(photo.caption)));
        // The large picture is stored under the photo's id, apart from the item. Both sizes are
        // 4:3 (240x180 and 1200x900), so nothing shifts when the large one takes the small one's
        // place.
        routes.images[QString::fromLatin1(photo.id)] =
            QString::fromLatin1(photoBytes(photo.from, photo.to, {1200, 900}).toBase64());
    }
    routes.showcases[userId] = test::FakeShowcaseRoutes::answer(
        items, 4, profileOf(userId, name, QStringLiteral("Film photos, long walks, better coffee."), cover));
    // Drops failures left by an earlier screen; a screen that wants one must therefore set it
    // after this call.
    routes.failingShowcases.clear();
}

// Polls until the condition holds or four seconds have passed. A timeout is not reported: the
// caller goes on with whatever the page shows by then.
void showcaseWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 4000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
    // These rounds run even when the condition held at once, so that work queued by the last
    // change, such as layout and repainting, is handled before the caller continues.
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
}

// The order matters: sign in, point the config at the fake server, and only then open the page, so
// that its requests go to the loopback. Returns null when the page on top is not a showcase page,
// which callers check before using it.
ProfileShowcasePage* openOn(KavoPrivateChatApp& root, const QString& userId)
{
    signIn(root, false);
    AppState& state = root.state();
    state.saveConfig(AppConfig(showcaseServer().server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    settle();
    openProfileShowcase(root.navigator(), ScreenContext{state, state.clock(), *root.navigator(), {}}, userId);
    settle();
    root.navigator()->finishTransition();
    auto* page = qobject_cast<ProfileShowcasePage*>(root.navigator()->currentPage());
    if (!page) return nullptr;
    // Tiles are looked up only once loading is over, and afresh in each round. A page without
    // tiles passes at once, because all_of is true for an empty list; the error screen relies on
    // no tile being required.
    showcaseWaitFor([page] {
        if (page->loading()) return false;
        const QList<ShowcaseFeedImage*> tiles = page->findChildren<ShowcaseFeedImage*>();
        return std::all_of(tiles.begin(), tiles.end(), [](ShowcaseFeedImage* tile) { return tile->showsFullSize(); });
    });
    return page;
}

void showOwn(KavoPrivateChatApp& root)
{
    script(QStringLiteral("me"), QStringLiteral("Mei Lin"), true);
    openOn(root, QStringLiteral("me"));
}

void showOwnDrafts(KavoPrivateChatApp& root)
{
    // Only one photo is published here, which leaves room in the feed for the two drafts.
    script(QStringLiteral("me"), QStringLiteral("Mei Lin"), true, 1);
    ProfileShowcasePage* page = openOn(root, QStringLiteral("me"));
    if (!page) return;
    // Static, so the files outlast this function and the page can still read them while it is on
    // show; the directory is removed when the program exits.
    static QTemporaryDir files;
    QList<PickedMediaFile> picked;
    const QRgb colours[][2] = {{0xFF7A5C9E, 0xFFF0C8A0}, {0xFF3F7F8C, 0xFFE8E0B0}};
    for (int n = 0; n < 2; ++n) {
        const QString path = QDir(files.path()).filePath(QStringLiteral("draft%1.jpg").arg(n));
        QImage image;
        // The picker hands out file paths, not bytes, so each generated picture is written to disk
        // first.
        image.loadFromData(photoBytes(colours[n][0], colours[n][1], {1200, 900}));
        image.save(path, "JPEG", 90);
        picked << PickedMediaFile{path, QStringLiteral("image/jpeg"), QFileInfo(path).fileName()};
    }
    auto picker = std::make_shared<FixtureImagePicker>();
    picker->queueMedia(picked);
    // A reference to the installed picker's slot, not a copy: the exchange below swaps the fixture
    // in, and assigning through the same reference later puts the former picker back.
    std::shared_ptr<ImagePicker>& installed = root.state().devices().imagePicker;
    const std::shared_ptr<ImagePicker> previous = std::exchange(installed, picker);
    bool done = false;
    // The page and the flag are passed as parameters because a coroutine keeps copies of those in
    // its frame. Captures would live in the temporary lambda, which is gone after this statement
    // while the coroutine may still be suspended.
    fireAndForget([](ProfileShowcasePage* p, bool* d) -> QCoro::Task<void> {
        co_await p->choose();
        *d = true;
    }(page, &done), "the screen's drafts");
    // The former picker goes back only after this wait, since choose needs the queued one until it
    // finishes.
    showcaseWaitFor([&done] { return done; });
    installed = previous;
    // The drafts stand after the published photo: the list shows them.
    if (auto* feed = page->findChild<QScrollArea*>(QStringLiteral("showcase-feed"))) {
        feed->verticalScrollBar()->setValue(feed->verticalScrollBar()->maximum());
        settle();
    }
}

void showOther(KavoPrivateChatApp& root)
{
    // Two fixtures use this function, a tall and a short window; they differ in nothing but size.
    script(QStringLiteral("c2"), QStringLiteral("Ana Lima"), true);
    openOn(root, QStringLiteral("c2"));
}

void showError(KavoPrivateChatApp& root)
{
    script(QStringLiteral("c1"), QStringLiteral("Kenji Sato"), false);
    // Set after script, which empties this set.
    showcaseServer().routes.failingShowcases = {QStringLiteral("c1")};
    openOn(root, QStringLiteral("c1"));
}

void showViewer(KavoPrivateChatApp& root)
{
    script(QStringLiteral("c2"), QStringLiteral("Ana Lima"), true);
    ProfileShowcasePage* page = openOn(root, QStringLiteral("c2"));
    if (!page) return;
    // The id must be one of those scripted from kPhotos, as the viewer's picture is served under
    // it.
    page->openViewer(QStringLiteral("p1"));
    settle();
    root.navigator()->finishTransition();
    auto* viewer = qobject_cast<ShowcaseViewer*>(root.navigator()->currentPage());
    // The null test comes first, so a missing viewer ends the wait instead of being dereferenced.
    showcaseWaitFor([viewer] { return !viewer || viewer->hasPicture(); });
}

void showCoverSheet(KavoPrivateChatApp& root)
{
    script(QStringLiteral("me"), QStringLiteral("Mei Lin"), true);
    ProfileShowcasePage* page = openOn(root, QStringLiteral("me"));
    if (!page) return;
    // The edit is started but not awaited: the screen needs the sheet open, not the edit finished.
    // The wait therefore looks for the sheet's object name under the root.
    fireAndForget(page->editCover(), "the screen's cover sheet");
    showcaseWaitFor([&root] { return root.findChild<QWidget*>(QStringLiteral("showcase-cover-sheet")) != nullptr; });
}

} // namespace

// The map's emplace leaves an existing entry alone, so a name used twice would keep its first
// fixture.
void addShowcaseScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("showcase-own"), Fixture{{480, 900}, showOwn});
    fixtures.emplace(QStringLiteral("showcase-own-drafts"), Fixture{{480, 900}, showOwnDrafts});
    fixtures.emplace(QStringLiteral("showcase-other"), Fixture{{480, 900}, showOther});
    fixtures.emplace(QStringLiteral("showcase-short-window"), Fixture{{820, 460}, showOther});
    fixtures.emplace(QStringLiteral("showcase-error"), Fixture{{480, 760}, showError});
    fixtures.emplace(QStringLiteral("showcase-viewer"), Fixture{{480, 760}, showViewer});
    fixtures.emplace(QStringLiteral("showcase-cover-sheet"), Fixture{{480, 900}, showCoverSheet});
}

} // namespace app_screens
