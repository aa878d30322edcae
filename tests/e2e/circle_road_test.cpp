// The road of a circle moment between friends, each user in a production root of their own in this
// process over one fake server: Amy writes a moment in the composer of her circle tab, adds a picture from
// her album and shares it with Bob alone; Bob's circle tab shows it with the picture loaded from his media
// cache, Cat's shows nothing; Bob likes it and comments on it in the card's comment box; Amy's circle tab
// counts both, her activity page lists Bob's comment, and once her feed has shown her card with the like
// and the comment the count is gone.
#include "base/async.h"
#include "engine/linked_messengers.h"
#include "crypto/crypto_service.h"
#include "entry/app_features.h"
#include "entry/entry_gate.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_ports.h"
#include "home/home_screen.h"
#include "home/home_views.h"
#include "net/app_config.h"
#include "platform/folders.h"
#include "platform/image_picker.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "session/session_lifecycle.h"
#include "social/circle_composer.h"
#include "social/circle_feed_page.h"
#include "social/circle_post_view.h"
#include "social/circle_text_field.h"
#include "social/social_controller.h"
#include "social/social_image.h"
#include "social/social_inline_comment.h"
#include "tests/e2e/road_steps.h"
#include "tests/e2e/root_sign_in.h"
#include "tests/entry/root_fixture.h"
#include "server/circle_routes.h"
#include "tests/support/fake_contact_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "server/social_routes.h"
#include "tests/support/run_sync.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace kavo::test {
namespace {

const QColor kLake(30, 90, 200);

// One user's installation: its own folders, its own native side and its root.
struct Installation {
    Installation(QString id, QString name) : id(std::move(id)), name(std::move(name)) {}
    QString id;
    QString name;
    QByteArray token() const { return "token-" + id.toUtf8(); }
    engine::LinkedMessengers messengers;
    std::unique_ptr<KavoPrivateChatApp> root;
    QString publicKey;

    template <typename T = QWidget> T* shown(const QString& key) const
    {
        for (T* each : root->findChildren<T*>(key))
            if (each->isVisible()) return each;
        return nullptr;
    }
    [[nodiscard]] HomeScreen* home() const { return root->findChild<HomeScreen*>(QStringLiteral("home-screen")); }
    [[nodiscard]] SocialController* social() const
    {
        HomeScreen* screen = home();
        return screen && screen->social() ? screen->social()->socialController() : nullptr;
    }
    [[nodiscard]] CircleFeedPage* feed() const { return shown<CircleFeedPage>(QStringLiteral("circle-tab")); }
    // The count on the circle destination, -1 while it is not shown.
    [[nodiscard]] int circleCount() const
    {
        auto* destination = shown<VeradNavDestination>(QStringLiteral("circle-navigation"));
        return destination ? destination->item().count : -1;
    }
};

class CircleRoadTest : public RootTest {
protected:
    CircleRoadTest()
    {
        // Everyone's contact list holds the other two.
        server.route("GET", QStringLiteral("/contacts"), [this](const FakeRequest& request) {
            Json list = Json::array();
            for (const Installation* other : {&amy, &bob, &cat}) {
                if (request.header("Authorization") == "Bearer " + other->token()) continue;
                Json contact = FakeContactRoutes::contact(other->id, other->publicKey, other->id);
                contact["display_name"] = other->name.toStdString();
                list.push_back(contact);
            }
            Json reply = Json::object();
            reply["contacts"] = list;
            reply["showcase_updates"] = Json::object();
            return FakeReply::json(dumpJson(reply));
        });
        server.route("GET", QStringLiteral("/social/capabilities"),
                     FakeReply::json(R"({"enabled":true,"circles":true,"game_hall":true})"));
        circle.serveActivity();
        for (const Installation* each : {&amy, &bob, &cat}) {
            circle.users.insert(QString::fromUtf8(each->token()), each->id);
            circle.names.insert(each->id, each->name);
        }
    }

    void TearDown() override
    {
        for (Installation* each : {&cat, &bob, &amy})
            if (each->root) runSync(each->root->shutdown());
        cat.root.reset();
        bob.root.reset();
        amy.root.reset();
        RootTest::TearDown();
    }

    // The installation's root over the stores of its own standard folders, past init.
    void install(Installation& user)
    {
        KavoPrivateChatApp::Setup setup =
            KavoPrivateChatApp::productionSetup(clock, StandardFolders(QDir(folder()).filePath(user.id)));
        setup.darkPreference = dark;
        setup.messenger = &user.messengers.appSide();
        setup.startInit = false;
        setup.services.devices.imagePicker = picker_;
        user.root = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        user.root->setWindowTitle(user.name);
        user.root->resize(480, 760);
        user.root->show();
        QCoreApplication::processEvents();
        runSync(user.root->state().init());
        user.root->state().saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        user.publicKey = runSync(user.root->features()->kernel().crypto.ensurePublicKey());
        contactRoutes.setKey(user.id, user.publicKey);
        inbox.addToken(user.token());
    }

    // The stored primary session of the installation's user, started, past the local password's offer,
    // at home with its social controller.
    void signIn(Installation& user)
    {
        ASSERT_NO_FATAL_FAILURE(signInStoredPrimary(*user.root, user.token(), this->user(user.id)));
        AppState& state = user.root->state();
        ASSERT_TRUE(settleUntil([&] { return user.social() != nullptr && user.social()->circlesEnabled(); }));
        // The contacts come with the session's first refresh.
        ASSERT_TRUE(laterUntil([&] { return state.contacts().contacts.size() == 2; }, 30));
    }

    // Turns the event loop until the condition holds, the clock moving by no more than the real time the
    // turns took (the transitions and animations run on it); false after `seconds` on the clock.
    [[nodiscard]] bool until(const std::function<bool()>& condition, int seconds = 30)
    {
        constexpr std::chrono::milliseconds step{50};
        const auto holds = [&] {
            VeradFrames::pump();
            // What the program's own loop deletes as it turns (popped pages).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        };
        for (int waited = 0; waited < seconds * 1000; waited += int(step.count())) {
            if (pumpUntil(holds, int(step.count()))) return true;
            clock.advance(step);
        }
        return holds();
    }

    // Moves the virtual clock a second at a time, the loop turning a little after each, until the
    // condition holds; false after `seconds` on the clock.
    [[nodiscard]] bool laterUntil(const std::function<bool()>& condition, int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            if (pumpUntil([&] {
                    VeradFrames::pump();
                    return condition();
                }, 40))
                return true;
            clock.advance(std::chrono::seconds(1));
        }
        return until(condition);
    }

    // Presses the button once it shows, enabled: a card is laid out again when its post changes (a like
    // lands), and on a slow machine the press may come while it is.
    void press(const Installation& user, const QString& key)
    {
        QAbstractButton* button = nullptr;
        const bool ready = until([&] {
            button = user.shown<QAbstractButton>(key);
            return button != nullptr && button->isEnabled();
        }, 10);
        ASSERT_NE(button, nullptr) << user.id.toStdString() << ": " << key.toStdString();
        ASSERT_TRUE(ready) << user.id.toStdString() << ": " << key.toStdString() << " stays disabled";
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The user's circle destination, its first load landed.
    CircleFeedPage* openCircle(const Installation& user)
    {
        EXPECT_TRUE(until([&] { return user.shown(QStringLiteral("circle-navigation")) != nullptr; }));
        press(user, QStringLiteral("circle-navigation"));
        CircleFeedPage* page = nullptr;
        EXPECT_TRUE(until([&] {
            page = user.feed();
            return page && page->active() && !page->loading();
        })) << user.id.toStdString();
        return page;
    }

    // A picture in the user's album: the lake's blue.
    QString albumPicture()
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(kLake);
        const QString path = QDir(folder()).filePath(QStringLiteral("lake.jpg"));
        EXPECT_TRUE(picture.save(path, "JPEG", 90));
        return path;
    }

    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
    }

    FakeServer server;
    FakeLinkedRoutes linked{server};
    FakeContactRoutes contactRoutes{server};
    server::InboxRoutes inbox{server};
    server::SocialRoutes media{server};
    server::CircleRoutes circle{server, &media};
    Installation amy{QStringLiteral("amy"), QStringLiteral("Amy Park")};
    Installation bob{QStringLiteral("bob"), QStringLiteral("Bob Reyes")};
    Installation cat{QStringLiteral("cat"), QStringLiteral("Cat Moreau")};

private:
    std::shared_ptr<FixtureImagePicker> picker_ = std::make_shared<FixtureImagePicker>();

protected:
    FixtureImagePicker& picker() { return *picker_; }
};

TEST_F(CircleRoadTest, AMomentForBobAloneReachesHisFeedWithItsPictureAndHisLikeAndCommentReachAmy)
{
    for (Installation* each : {&amy, &bob, &cat}) install(*each);
    for (Installation* each : {&amy, &bob, &cat}) ASSERT_NO_FATAL_FAILURE(signIn(*each));

    // Amy writes her moment in the composer of her circle tab.
    CircleFeedPage* amysFeed = openCircle(amy);
    ASSERT_NE(amysFeed, nullptr);
    press(amy, QStringLiteral("publish-circle"));
    ASSERT_TRUE(until([&] { return amy.shown<CircleComposerPage>(QStringLiteral("circle-composer")) != nullptr; }));
    auto* composer = amy.shown<CircleComposerPage>(QStringLiteral("circle-composer"));
    QTest::keyClicks(composer->caption(), QStringLiteral("First swim of the year"));
    picker().queueMedia({PickedMediaFile{albumPicture(), QStringLiteral("image/jpeg"), QStringLiteral("lake.jpg")}});
    press(amy, QStringLiteral("circle-choose-album"));
    ASSERT_TRUE(until([&] { return composer->attachments().size() == 1 && !composer->picking(); }));

    // Only Bob may see it.
    press(amy, QStringLiteral("circle-visibility"));
    ASSERT_TRUE(until([&] { return amy.shown(QStringLiteral("circle-audience-page")) != nullptr; }));
    press(amy, QStringLiteral("circle-audience-include"));
    ASSERT_TRUE(until([&] { return amy.shown(QStringLiteral("circle-friend-bob")) != nullptr; }));
    press(amy, QStringLiteral("circle-friend-bob"));
    press(amy, QStringLiteral("confirm-circle-audience"));
    ASSERT_TRUE(until([&] { return amy.shown<CircleComposerPage>(QStringLiteral("circle-composer")) == composer; }));
    EXPECT_EQ(composer->audience(), (CircleAudience{QStringLiteral("include"), {QStringLiteral("bob")}}));

    press(amy, QStringLiteral("send-circle-post"));
    ASSERT_TRUE(until([&] { return amy.feed() == amysFeed && !amysFeed->loading() && amysFeed->posts().size() == 1; }))
        << circle.posts.size() << " posts on the server";
    ASSERT_EQ(circle.posts.size(), 1u);
    const QString post = QString::fromStdString(circle.posts.front().value("id", std::string()));
    const Json& sent = circle.received.at(QStringLiteral("post")).front();
    EXPECT_EQ(sent.value("body", std::string()), "First swim of the year");
    EXPECT_EQ(sent.value("visibility", std::string()), "include");
    EXPECT_EQ(sent.value("audience_ids", Json()), Json::array({"bob"}));
    ASSERT_EQ(media.uploaded.size(), 1);
    const QString mediaId = media.uploaded.firstKey();
    EXPECT_TRUE(media.previews.contains(mediaId));
    EXPECT_NE(amysFeed->card(post), nullptr);
    // Amy goes back to her chats.
    press(amy, QStringLiteral("chats-navigation"));
    ASSERT_TRUE(until([&] { return amy.feed() == nullptr; }));

    // Bob's feed shows it, the picture out of his media cache; Cat's feed is empty.
    CircleFeedPage* bobsFeed = openCircle(bob);
    ASSERT_NE(bobsFeed, nullptr);
    ASSERT_EQ(bobsFeed->posts().size(), 1u);
    CirclePostView* bobsCard = bobsFeed->card(post);
    ASSERT_NE(bobsCard, nullptr);
    SocialImage* picture = nullptr;
    ASSERT_TRUE(until([&] {
        picture = bobsCard->findChild<SocialImage*>(QStringLiteral("social-image-") + mediaId);
        return picture && picture->isVisible() && picture->display() != SocialImage::Display::loading;
    }));
    ASSERT_EQ(picture->display(), SocialImage::Display::picture);
    ASSERT_TRUE(picture->holdsLease());
    EXPECT_TRUE(near(picture->picture().pixelColor(picture->picture().rect().center()), kLake));
    const QImage drawn = picture->grab().toImage();
    EXPECT_TRUE(near(drawn.pixelColor(drawn.rect().center()), kLake));
    int bobsFetches = 0;
    for (const FakeRequest& request : server.requests())
        if (request.path.startsWith(QStringLiteral("/social/media/") + mediaId) && request.header("Authorization") == "Bearer " + bob.token())
            ++bobsFetches;
    EXPECT_GT(bobsFetches, 0);

    CircleFeedPage* catsFeed = openCircle(cat);
    ASSERT_NE(catsFeed, nullptr);
    EXPECT_TRUE(catsFeed->posts().empty());
    EXPECT_NE(cat.shown(QStringLiteral("circle-feed-empty")), nullptr);

    // Bob likes it and comments in the card's box.
    press(bob, QStringLiteral("circle-like-") + post);
    ASSERT_TRUE(until([&] { return circle.received.count(QStringLiteral("mark")) == 1; }));
    press(bob, QStringLiteral("circle-comment-button-") + post);
    QWidget* field = nullptr;
    ASSERT_TRUE(until([&] { return (field = bob.shown(QStringLiteral("inline-comment-") + post)) != nullptr; }, 10));
    QTest::keyClicks(field, QStringLiteral("Brave! How cold was it?"));
    press(bob, QStringLiteral("send-inline-comment-") + post);
    ASSERT_TRUE(until([&] { return circle.replies.size() == 1 && !bobsCard->inlineBox()->sending(); }));
    EXPECT_EQ(circle.replies.front().value("body", std::string()), "Brave! How cold was it?");
    const QString comment = QString::fromStdString(circle.replies.front().value("id", std::string()));
    ASSERT_TRUE(until([&] {
        bobsCard = bobsFeed->card(post);
        return bobsCard && bob.shown(QStringLiteral("circle-preview-comment-") + comment) != nullptr;
    }));

    // Amy's circle tab counts the like and the comment once her activity refreshes.
    ASSERT_TRUE(laterUntil([&] { return amy.circleCount() == 2; }, 40)) << amy.circleCount();

    // Her activity page (opened as a notification of the circle opens it) lists Bob's comment.
    HomeScreen* home = amy.home();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(HomeViews::of(amy.root->state()).deepOpens.socialActivityPage);
    const ScreenContext context{amy.root->state(), clock, *amy.root->navigator(), {}};
    QWidget* activity = HomeViews::of(amy.root->state()).deepOpens.socialActivityPage(context, home->social());
    ASSERT_NE(activity, nullptr);
    QPointer<QWidget> activityPage(activity);
    fireAndForget(amy.root->navigator()->pushPage(activity, QStringLiteral("kavos-social-activity")), "the activity page");
    ASSERT_TRUE(until([&] { return amy.social()->events().size() == 2 && amy.shown(QStringLiteral("social-activity")) != nullptr; }));
    QStringList kinds;
    for (const Json& event : amy.social()->events()) {
        kinds << QString::fromStdString(event.value("kind", std::string()));
        EXPECT_EQ(event.value("post_id", Json()), Json(post.toStdString()));
        EXPECT_EQ(event.value("actor_id", Json()), Json("bob"));
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("reply"), QStringLiteral("reaction")}));
    const QString replyEvent = QString::fromStdString(amy.social()->events().front().value("id", std::string()));
    auto* tile = amy.shown(QStringLiteral("social-activity-") + replyEvent);
    ASSERT_NE(tile, nullptr);
    QStringList texts;
    for (const QLabel* label : tile->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Circles"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Replied to you"))) << texts.join(u'|').toStdString();
    amy.root->navigator()->pop();
    ASSERT_TRUE(until([&] { return activityPage.isNull() || !activityPage->isVisible(); }));

    // Her circle tab shows her card with Bob's like and comment; having seen it, the count is gone.
    amysFeed = openCircle(amy);
    ASSERT_NE(amysFeed, nullptr);
    CirclePostView* amysCard = amysFeed->card(post);
    ASSERT_NE(amysCard, nullptr);
    ASSERT_TRUE(until([&] { return amy.shown(QStringLiteral("circle-preview-comment-") + comment) != nullptr; }));
    auto* likes = amy.shown<QLabel>(QStringLiteral("circle-likes-") + post);
    ASSERT_NE(likes, nullptr);
    EXPECT_TRUE(likes->text().contains(bob.name)) << likes->text().toStdString();
    auto* said = amy.shown<QLabel>(QStringLiteral("circle-preview-body-") + comment);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(), QStringLiteral("Brave! How cold was it?"));
    auto* like = amy.shown<QAbstractButton>(QStringLiteral("circle-like-") + post);
    ASSERT_NE(like, nullptr);
    EXPECT_EQ(like->text(), QStringLiteral("Like 1"));
    ASSERT_TRUE(until([&] { return amy.circleCount() == 0; })) << amy.circleCount();
    EXPECT_EQ(circle.received.at(QStringLiteral("read")).size(), 2u);
}

} // namespace
} // namespace kavo::test
