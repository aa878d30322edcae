// The circle's named screens: the audience page with friends ticked, its friends-only form, the privacy
// page loaded from the fake server, a space's member search with its results, and the empty placeholder.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "entry/kavo_private_chat_app.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/circle_audience.h"
#include "social/circle_privacy.h"
#include "social/social_controller.h"
#include "social/social_member_search.h"
#include "social/social_pages.h"
#include "tests/support/fake_server.h"
#include "server/social_routes.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// The fake server the circle's pages talk to, for the whole run.
struct CircleServer {
    // Members are built in this order and routes takes server in its initializer, so server has to
    // stay above it.
    test::FakeServer server;
    kavo::server::SocialRoutes routes{server};
    QNetworkAccessManager http;
};

CircleServer& circleServer()
{
    // The lambda builds the instance on the first call and nothing deletes it, so the server, its
    // routes and the network manager are still there for pages and hubs torn down late. Later
    // calls return the same one.
    static CircleServer* instance = [] {
        auto* made = new CircleServer;
        made->routes.privacy = parseJson(QStringLiteral(
            R"({"hidden_from":["c1","c3"],"hidden_owners":[],"visible_days":30,"notify_posts":1,"notify_replies":0})"));
        // All three begin with "bo", the query showMemberSearch submits. The third has a username
        // but no display name and no avatar preset, so the list also covers a person with those
        // fields absent.
        made->routes.people = {
            parseJson(QStringLiteral(R"({"id":"u1","display_name":"Bora Kim","avatar_preset":2})")),
            parseJson(QStringLiteral(R"({"id":"u2","display_name":"Bo Andersson","avatar_preset":5})")),
            parseJson(QStringLiteral(R"({"id":"u3","username":"bongani"})")),
        };
        return made;
    }();
    return *instance;
}

// A hub over the fake server, owned by the page it serves (screens go before the state).
SocialController* hubFor(KavoPrivateChatApp& root, QObject* owner)
{
    AppState& state = root.state();
    Clock& clock = state.clock();
    SocialPorts ports;
    // Each call builds a client of its own around the token it is given. The lambda holds the
    // state and its clock by reference, which is why the hub has to go before the state.
    ports.sessionApi = [&state, &clock](std::optional<QString> token) {
        ApiClient::Options options;
        options.config = AppConfig(circleServer().server.origin().toString(QUrl::StripTrailingSlash), state.config().language());
        options.tokenSource = [token] { return token; };
        options.httpClient = &circleServer().http;
        options.clock = &clock;
        return ApiClient(std::move(options));
    };
    return new SocialController(state, std::move(ports), owner);
}

void push(KavoPrivateChatApp& root, QWidget* page, const QString& name)
{
    // pushPage is started without waiting for its result; finishTransition then ends the page
    // change, so callers go on with the page already in place.
    fireAndForget(root.navigator()->pushPage(page, name), "a circle screen");
    settle();
    root.navigator()->finishTransition();
}

void waitFor(const std::function<bool()>& done)
{
    // The limit counts passes, not time: after 500 of them the function returns normally, with no
    // sign that done() never held. The page is then left as it stands.
    for (int i = 0; i < 500 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    settle();
}

void showAudience(KavoPrivateChatApp& root, bool selectionOnly)
{
    signIn(root, false);
    // The hub needs an owner before the page exists, and the page needs the hub in its
    // constructor. The bare holder breaks that circle: it owns the hub first and becomes the
    // page's child below, so deleting the page takes holder and hub with it.
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    CircleAudience audience;
    audience.visibility = selectionOnly ? QStringLiteral("exclude") : QStringLiteral("include");
    audience.audienceIds = {QStringLiteral("c0"), QStringLiteral("c2")};
    auto* page = new CircleAudiencePage(*hub, audience, selectionOnly);
    holder->setParent(page);
    push(root, page, QStringLiteral("circle-audience"));
}

void showPrivacy(KavoPrivateChatApp& root)
{
    signIn(root, false);
    auto* holder = new QObject;
    SocialController* hub = hubFor(root, holder);
    auto* page = new CirclePrivacyPage(*hub);
    holder->setParent(page);
    push(root, page, QStringLiteral("circle-privacy"));
    // preferences() is empty until the page has its answer from the server, so returning earlier
    // would leave the form unloaded.
    waitFor([page] { return page->preferences().has_value(); });
}

// A plain page with its own hub, for the pieces that other pages host.
struct PlainPage {
    // The initializers run top to bottom, so page exists when the layout is installed on it. hub
    // stays null until the constructor has signed in.
    QWidget* page = new QWidget;
    QVBoxLayout* column = new QVBoxLayout(page);
    SocialController* hub = nullptr;
    explicit PlainPage(KavoPrivateChatApp& root)
    {
        signIn(root, false);
        column->setContentsMargins(0, 0, 0, 0);
        hub = hubFor(root, page);
    }
};

void showMemberSearch(KavoPrivateChatApp& root)
{
    const PlainPage plain(root);
    QWidget* page = plain.page;
    QVBoxLayout* column = plain.column;
    SocialController* hub = plain.hub;
    auto* search = new SocialMemberSearch(*hub, QStringLiteral("space-1"), page);
    column->addWidget(search);
    push(root, page, QStringLiteral("circle-member-search"));
    search->setQuery(QStringLiteral("bo"));
    search->submit();
    waitFor([search] { return !search->shownIds().isEmpty(); });
}

void showEmpty(KavoPrivateChatApp& root)
{
    const PlainPage plain(root);
    QWidget* page = plain.page;
    QVBoxLayout* column = plain.column;
    SocialController* hub = plain.hub;
    column->addWidget(new VeradPageHeader(circleText(root.state(), QStringLiteral("title")), {}, QString(), page));
    column->addWidget(new SocialEmpty(*hub, circleText(root.state(), QStringLiteral("empty")), [] {}, page), 1);
    push(root, page, QStringLiteral("social-empty"));
}

} // namespace

// emplace leaves an existing entry alone, so a name already in the map keeps its earlier fixture.
void addCircleScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures.emplace(QStringLiteral("circle-audience"), Fixture{{480, 760}, [](KavoPrivateChatApp& r) { showAudience(r, false); }});
    fixtures.emplace(QStringLiteral("circle-audience-select"),
                     Fixture{{480, 760}, [](KavoPrivateChatApp& r) { showAudience(r, true); }});
    fixtures.emplace(QStringLiteral("circle-privacy"), Fixture{{480, 760}, showPrivacy});
    fixtures.emplace(QStringLiteral("circle-member-search-space"), Fixture{{480, 760}, showMemberSearch});
    fixtures.emplace(QStringLiteral("social-empty"), Fixture{{480, 760}, showEmpty});
}

} // namespace app_screens
