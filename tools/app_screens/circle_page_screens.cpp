// The circle pages' named screens: the feed (with posts, empty, failed), a card's attachments, a card's
// inline comment box, the post page, the composer and its audience row, and the activity page, each over
// the circle routes of the tests' fake server.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "entry/kavo_private_chat_app.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/circle_composer.h"
#include "social/circle_detail_page.h"
#include "social/circle_feed_page.h"
#include "social/circle_post_view.h"
#include "social/circle_text_field.h"
#include "social/social_activity_page.h"
#include "social/social_controller.h"
#include "social/social_image.h"
#include "social/social_inline_comment.h"
#include "server/circle_routes.h"
#include "tests/support/fake_server.h"
#include "server/social_routes.h"
#include "verad/verad_navigator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// Shows the circle pages with real controllers and widgets against one loopback server that lives
// for the whole run. A screen first resets the circle routes and adds its posts or activity, then
// points the root's config at the server and signs in. Next it builds a controller and a page on
// top of it, pushes the page and waits on a condition, such as loading being over, before it fills
// fields or returns. The order matters because the pages load from the routes as soon as they are
// shown. Each controller belongs to a holder object that is handed to its page, so both go
// together.
struct CirclePagesServer {
    test::FakeServer server;
    // Built on server, so it has to be declared after it: members are initialised in the order of
    // declaration.
    kavo::server::SocialRoutes media{server};
    // Stays empty until freshCircle first needs it, and is then kept and reused.
    std::unique_ptr<kavo::server::CircleRoutes> circle;
    QNetworkAccessManager http;
};

// Draws a gradient from corner to corner with a translucent disc, all in proportion to the size.
// At 900 by 700 the disc is centred at 630, 245 with a radius of 144; at 360 by 280 it sits at
// 252, 98 with 57.6, so a preview looks like its full picture scaled down.
QByteArray circlePhotoBytes(QRgb from, QRgb to, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromRgb(from));
    gradient.setColorAt(1, QColor::fromRgb(to));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.7, height * 0.35), width * 0.16, width * 0.16);
    // The painter has to let go of the image before it is encoded, so that the drawing is complete
    // in it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Built on the first call and never deleted, so references to the server and its network manager
// stay valid until the process ends, whichever roots come and go in between.
CirclePagesServer& pagesServer()
{
    static CirclePagesServer* instance = [] {
        auto* made = new CirclePagesServer;
        const std::pair<const char*, std::pair<QRgb, QRgb>> photos[] = {
            {"m1", {0xFF2E86AB, 0xFFA8DADC}}, {"m2", {0xFFE76F51, 0xFFF4A261}}, {"m3", {0xFF2A9D8F, 0xFFE9C46A}},
            {"v1", {0xFF264653, 0xFF8AB17D}}};
        // Each id gets two addresses: m1 is served at /social/media/m1 and, smaller, at
        // /social/media/m1/preview. The posts below refer to these ids, so an attachment with
        // has_preview needs an entry in this table. The clip v1 also answers with a still picture.
        for (const auto& [id, colours] : photos) {
            const QString path = QStringLiteral("/social/media/") + QString::fromLatin1(id);
            made->media.serve(path, circlePhotoBytes(colours.first, colours.second, 900, 700));
            made->media.serve(path + QStringLiteral("/preview"), circlePhotoBytes(colours.first, colours.second, 360, 280));
        }
        made->server.route("GET", QStringLiteral("/social/capabilities"),
                           test::FakeReply::json(R"({"enabled":true,"circles":true,"game_hall":true})"));
        // One prefix covers the posts below this address, whatever id they carry, with an empty
        // object as the answer.
        made->server.routePrefix("POST", QStringLiteral("/social/activity/"),
                                 [](const test::FakeRequest&) { return test::FakeReply::json("{}"); });
        return made;
    }();
    return *instance;
}

// Fresh circle routes with the screens' people; the activity answers the events given.
kavo::server::CircleRoutes& freshCircle(const QByteArray& activity = R"({"events":[],"unread":0,"next":null})")
{
    CirclePagesServer& s = pagesServer();
    // One set of routes for the run (the server keeps its prefix routes), emptied for each screen.
    if (!s.circle) s.circle = std::make_unique<kavo::server::CircleRoutes>(s.server);
    kavo::server::CircleRoutes* fresh = s.circle.get();
    // The reset comes before the people are filled in and before the caller adds posts; done later
    // it would empty what the screen has just set up.
    fresh->reset();
    // Ties the token to the user me, who is therefore the viewer in these screens and the author
    // of posts added under that id.
    fresh->users = {{QStringLiteral("primary-token"), QStringLiteral("me")}};
    fresh->names = {{QStringLiteral("me"), QStringLiteral("Mei Lin")}, {QStringLiteral("c0"), QStringLiteral("Noor Haddad")},
                    {QStringLiteral("c1"), QStringLiteral("Kenji Sato")}, {QStringLiteral("c2"), QStringLiteral("Ana Lima")}};
    // Registered on each call, so the activity given for one screen is replaced by the default
    // when the next one passes none.
    s.server.route("GET", QStringLiteral("/social/activity"), test::FakeReply::json(activity));
    return *s.circle;
}

// Media addresses are made from the configured origin: the screens' server, set before the sign-in.
void useScreensOrigin(KavoPrivateChatApp& root)
{
    // Only the origin changes and the language is carried over. The trailing slash is stripped
    // just as in hubFor, so the root's config and the controller's clients name the server in the
    // same form.
    AppState& state = root.state();
    state.saveConfig(AppConfig(pagesServer().server.origin().toString(QUrl::StripTrailingSlash), state.config().language()));
}

// Builds a controller whose clients talk to the screens' server, and returns once its start has
// finished. The owner deletes it. The port keeps references to the root's state and clock, so the
// controller must not outlive the root.
SocialController* hubFor(KavoPrivateChatApp& root, QObject* owner)
{
    AppState& state = root.state();
    Clock& clock = state.clock();
    SocialPorts ports;
    ports.sessionApi = [&state, &clock](std::optional<QString> token) {
        ApiClient::Options options;
        options.config = AppConfig(pagesServer().server.origin().toString(QUrl::StripTrailingSlash), state.config().language());
        // The token is captured by value, so a client keeps the one it was made for.
        options.tokenSource = [token] { return token; };
        options.httpClient = &pagesServer().http;
        options.clock = &clock;
        return ApiClient(std::move(options));
    };
    auto* hub = new SocialController(state, std::move(ports), owner);
    QCoro::waitFor(hub->start());
    return hub;
}

// Runs the event loop in short slices until the condition holds or the bound passes, measured in
// real time and not by the app's clock. Running out of time is not reported: the caller goes on
// with whatever the page shows, so a condition that can never hold costs the full bound, five
// seconds by default.
void circlePageWaitFor(const std::function<bool()>& done, int boundMs = 5'000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    settle();
}

// Until every shown picture of the page came from the cache (or failed), for at most 20 s.
void waitForPictures(QWidget* page)
{
    // The pictures are looked up again on each pass, so ones created meanwhile count too. Hidden
    // ones are passed over and cannot hold up the wait. A page without pictures is done at once,
    // so this must be called after the content has arrived.
    circlePageWaitFor([page] {
        for (const SocialImage* image : page->findChildren<SocialImage*>())
            if (image->isVisible() && image->display() == SocialImage::Display::loading) return false;
        return true;
    }, 20'000);
}

// The push is started without waiting for its task; settling lets the page appear, and the
// transition is then ended by hand so that it is not caught halfway. The navigator is used
// unchecked, so the callers sign in first.
void push(KavoPrivateChatApp& root, QWidget* page, const QString& name)
{
    fireAndForget(root.navigator()->pushPage(page, name), "a circle page screen");
    settle();
    root.navigator()->finishTransition();
}

Json extra(const char* json) { return parseJson(QByteArray(json)); }

// The order of the posts is part of the data: the replies address the puzzle post as p2, the
// second one added, and the inline comment and detail screens open the same id. A post put in
// front of it would send them elsewhere.
void friendsPosts(kavo::server::CircleRoutes& circle)
{
    circle.addPost(QStringLiteral("me"), QStringLiteral("Sunday market haul 🍅"),
                   extra(R"({"attachments":[{"id":"m3","mime":"image/jpeg","name":"market.jpg","has_preview":1}],"visibility":"include","audience_ids":["c0","c2"]})"));
    Json& talk = circle.addPost(QStringLiteral("c1"), QStringLiteral("Finally finished the 1000-piece puzzle. Who wants to help with the next one?"));
    // The reference points into the routes' own data, so the likes are set before another post is
    // added. With me among the likers, the viewer has liked this post.
    talk["likers"] = Json::array({"c0", "me"});
    circle.addReply(QStringLiteral("p2"), QStringLiteral("c0"), QStringLiteral("That sky looks impossible, well done!"));
    circle.addReply(QStringLiteral("p2"), QStringLiteral("c2"), QStringLiteral("Count me in <3"));
    circle.addPost(QStringLiteral("c0"), QStringLiteral("Weekend by the sea"),
                   extra(R"({"attachments":[{"id":"m1","mime":"image/jpeg","has_preview":1},{"id":"m2","mime":"image/jpeg","has_preview":1}]})"));
}

// Expects the circle routes to be filled already, since the page starts loading once it is shown.
// Returns the page after its first load and its visible pictures are done, or their time is up, so
// callers can go straight to its cards.
CircleFeedPage* showFeed(KavoPrivateChatApp& root)
{
    useScreensOrigin(root);
    signIn(root, false);
    // The page needs the controller in its constructor, so the controller needs an owner before
    // there is a page. Once the holder becomes the page's child, the controller is deleted along
    // with the page's children, after the page's own destructor body has run.
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    auto* page = new CircleFeedPage(*hub, true);
    holder->setParent(page);
    // As the home's circle destination: the first page of its navigator, with no way back.
    auto* tab = new QWidget;
    auto* inner = new VeradNavigator(tab);
    auto* fill = new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(inner);
    fireAndForget(inner->pushPage(page, QStringLiteral("circle")), "the circle tab");
    push(root, tab, QStringLiteral("circle-feed"));
    // push ended only the root navigator's transition; the one inside the tab has its own.
    inner->finishTransition();
    // Pictures exist only once the cards do, so the feed is awaited first.
    circlePageWaitFor([page] { return !page->loading(); });
    waitForPictures(page);
    return page;
}

void feedScreen(KavoPrivateChatApp& root)
{
    friendsPosts(freshCircle());
    showFeed(root);
}

void emptyFeedScreen(KavoPrivateChatApp& root)
{
    freshCircle();
    showFeed(root);
}

void failedFeedScreen(KavoPrivateChatApp& root)
{
    freshCircle();
    // Set after the routes are made and before the page is shown, so that the very first load is
    // the one answered with 503 and the detail text.
    pagesServer().server.route("GET", QStringLiteral("/social/circles/feed"),
                               test::FakeReply::json(R"({"detail":"Service down"})", 503));
    showFeed(root);
}

void attachmentsScreen(KavoPrivateChatApp& root)
{
    kavo::server::CircleRoutes& circle = freshCircle();
    // Two pictures, a clip and a document share one post. The document has no preview, so the card
    // must present it without a picture, and the literal tags in the text show how the card treats
    // markup.
    circle.addPost(QStringLiteral("c2"), QStringLiteral("Trip photos, the clip from the ferry and the plan <b>as promised</b>"),
                   extra(R"({"attachments":[{"id":"m1","mime":"image/jpeg","has_preview":1},{"id":"v1","mime":"video/mp4","name":"ferry.mp4","has_preview":1},{"id":"m2","mime":"image/jpeg","has_preview":1},{"id":"f1","mime":"application/pdf","name":"itinerary-final-version-2025.pdf"}]})"));
    showFeed(root);
}

void inlineCommentScreen(KavoPrivateChatApp& root)
{
    friendsPosts(freshCircle());
    CircleFeedPage* page = showFeed(root);
    CirclePostView* card = page->card(QStringLiteral("p2"));
    // Without the card or its box the screen stays the plain feed.
    if (!card || !card->inlineBox()) return;
    // Built by hand with the reply's id and the author's display name, since no comment object is
    // at hand in the feed.
    Json target = Json::object();
    target["id"] = "r3";
    target["author"] = Json::object();
    target["author"]["display_name"] = "Noor Haddad";
    card->inlineBox()->open(target);
    settle();
    // Typed after the box has opened and settled, so that opening it cannot overwrite the text.
    card->inlineBox()->field()->setText(QStringLiteral("Saturday works for me"));
    settle();
}

void detailScreen(KavoPrivateChatApp& root)
{
    friendsPosts(freshCircle());
    useScreensOrigin(root);
    signIn(root, false);
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    auto* page = new CircleDetailPage(*hub, QStringLiteral("p2"));
    holder->setParent(page);
    push(root, page, QStringLiteral("circle-detail"));
    // The comments can be read only after the post has arrived and loading has ended. If there are
    // none, no reply is started.
    circlePageWaitFor([page] { return page->post().has_value() && !page->loading(); });
    if (!page->comments().empty()) page->replyTo(page->comments().front());
    // The reply row above the box, once the box has laid out.
    circlePageWaitFor([page] {
        auto* target = page->findChild<QWidget*>(QStringLiteral("circle-comment-target"));
        return target && target->isVisible() && !page->loading();
    });
}

// Leaves an empty composer on screen for the caller to fill. It waits for no load of its own; the
// push has already settled.
CircleComposerPage* showComposer(KavoPrivateChatApp& root)
{
    freshCircle();
    useScreensOrigin(root);
    signIn(root, false);
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    auto* page = new CircleComposerPage(*hub);
    holder->setParent(page);
    push(root, page, QStringLiteral("circle-composer"));
    return page;
}

// The name is fixed, so a later run overwrites the same file in the temporary directory. The path
// is returned even if the file could not be opened.
QString photoFile(const QString& name, QRgb from, QRgb to)
{
    const QString path = QDir::temp().filePath(QStringLiteral("kavos-screens-") + name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(circlePhotoBytes(from, to, 640, 480));
    return path;
}

void composerScreen(KavoPrivateChatApp& root)
{
    CircleComposerPage* page = showComposer(root);
    page->caption()->setText(QStringLiteral("First swim of the year, the water was freezing"));
    // The first two paths are pictures written just before. The third names a file that is not
    // created here and has an upper-case ending, so the composer has only its name to go by.
    page->addFiles({photoFile(QStringLiteral("lake.jpg"), 0xFF1D3557, 0xFF457B9D),
                    photoFile(QStringLiteral("shore.jpg"), 0xFFE9C46A, 0xFFF4A261), QStringLiteral("/nowhere/jump.MP4")});
    settle();
}

void audienceRowScreen(KavoPrivateChatApp& root)
{
    CircleComposerPage* page = showComposer(root);
    page->caption()->setText(QStringLiteral("Only for the book club"));
    // The audience is set directly, with no picker opened: visibility include and three chosen
    // ids, for the row to sum up.
    page->setAudience(CircleAudience{QStringLiteral("include"), {QStringLiteral("c0"), QStringLiteral("c2"), QStringLiteral("c3")}});
    settle();
}

void activityScreen(KavoPrivateChatApp& root)
{
    // The numbers agree with each other: three of the four events have no read time, which makes
    // unread 3, and the counts by kind, 2 and 1, add up to it. The next marker is the id of the
    // last event.
    freshCircle(R"({"events":[
        {"id":"e1","kind":"reply","circle":1,"post_id":"p1","read_at":null},
        {"id":"e2","kind":"like","circle":1,"post_id":"p1","read_at":null},
        {"id":"e3","kind":"space_invite","space_kind":"channel","space_title":"Night owls","read_at":"2025-03-01T10:00:00Z"},
        {"id":"e4","kind":"mention","space_kind":"community","space_title":"Book club","read_at":null}],
        "unread":3,"unread_by_kind":{"channel":2,"community":1},"next":"e4"})");
    useScreensOrigin(root);
    signIn(root, false);
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    auto* page = new SocialActivityPage(*hub);
    holder->setParent(page);
    push(root, page, QStringLiteral("social-activity"));
    // Waits for exactly four events, so the number has to change with the list above; otherwise
    // the wait runs to its bound.
    circlePageWaitFor([hub] { return hub->events().size() == 4; });
}

} // namespace

// Feed and composer are each registered twice with the same driver, at 520 and at 1200 wide, so
// that only the layout differs between the two. As emplace ignores a key that is already there,
// the names must be unique across all the groups that share this map.
void addCirclePageScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("circle-feed"), Fixture{{520, 900}, feedScreen});
    fixtures.emplace(QStringLiteral("circle-feed-wide"), Fixture{{1200, 900}, feedScreen});
    fixtures.emplace(QStringLiteral("circle-feed-empty"), Fixture{{520, 760}, emptyFeedScreen});
    fixtures.emplace(QStringLiteral("circle-feed-error"), Fixture{{520, 760}, failedFeedScreen});
    fixtures.emplace(QStringLiteral("circle-post-attachments"), Fixture{{520, 760}, attachmentsScreen});
    fixtures.emplace(QStringLiteral("circle-post-inline-comment"), Fixture{{520, 900}, inlineCommentScreen});
    fixtures.emplace(QStringLiteral("circle-detail"), Fixture{{520, 900}, detailScreen});
    fixtures.emplace(QStringLiteral("circle-composer"), Fixture{{520, 800}, composerScreen});
    fixtures.emplace(QStringLiteral("circle-composer-wide"), Fixture{{1200, 800}, composerScreen});
    fixtures.emplace(QStringLiteral("circle-composer-audience-row"), Fixture{{520, 700}, audienceRowScreen});
    fixtures.emplace(QStringLiteral("social-activity"), Fixture{{520, 760}, activityScreen});
}

} // namespace app_screens
