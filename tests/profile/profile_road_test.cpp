// The avatar button's photo road against the fake "/users/profile": a picked fixture picture, framed on
// the crop page and confirmed, ends as the avatar the server echoes; cancelled picks and crops, a lock
// during the crop and unconfirmed echoes upload nothing or adopt nothing, and no crop file is left.
// Also the media access guard and the avatar chooser's selection.
#include "base/json.h"
#include "base/resource_work.h"
#include "media/external_media_access.h"
#include "platform/image_picker.h"
#include "profile/avatar_presets.h"
#include "profile/profile_avatar_button.h"
#include "profile/profile_avatar_picker.h"
#include "profile/profile_crop.h"
#include "profile/profile_crop_page.h"
#include "profile/profile_picture_ports.h"
#include "profile/profile_routes.h"
#include "session/profile_settings.h"
#include "tests/profile/picture_fixtures.h"
#include "tests/session/session_fakes.h"
#include "tests/support/pump_until.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Echoes the posted fields as the account, with the id and picture changed when asked.
FakeServer::Handler echo(const char* id = "u1", std::optional<std::string> picture = std::nullopt)
{
    // The handler keeps the id as a bare pointer, so callers must pass a literal or other text
    // that outlives the route. The picture is copied.
    return [id, picture](const FakeRequest& request) {
        Json user = parseJson(request.body);
        user["id"] = id;
        user["username"] = "ann";
        // Without a replacement the posted avatar_image stays in the reply, which is what makes
        // the echo a confirming one.
        if (picture) user["avatar_image"] = *picture;
        Json reply = Json::object();
        reply["user"] = user;
        return FakeReply::json(QByteArray::fromStdString(reply.dump()));
    };
}

// A test calls ready(), sets the server route, queues a photo in the picker and makes the button.
// It then holds the task of choose() while it drives the crop page, and runs that task to its end.
class PhotoRoadTest : public SessionTest {
protected:
    AppState& ready()
    {
        // A loop calls ready() once for each case, so whatever the last case built goes first.
        reset();
        AppState& state = start();
        signIn();
        // The user exists only after signIn(). The name is the one echo() answers with.
        state.session().user->username = QStringLiteral("ann");
        profile = std::make_unique<ProfileSettings>(state, *lifecycle, profilePictures(*workers));
        // The state gets a bare pointer and the fixture keeps the ownership, so reset() has to
        // clear it before the object goes.
        state.features().profileSettings = profile.get();
        navigator = std::make_unique<VeradNavigator>();
        navigator->resize(420, 720);
        context = std::make_unique<ScreenContext>(ScreenContext{state, clock, *navigator, {}});
        // A plain page at the bottom of the stack, so that popping the crop page has somewhere to
        // return to.
        navigator->define(QStringLiteral("/"), [](const QVariant&) { return new QWidget; });
        profile::registerRoutes(*navigator, *context);
        (void)navigator->pushNamed(QStringLiteral("/"));
        static_cast<QWidget*>(navigator.get())->show();
        picker = std::make_shared<FixtureImagePicker>();
        // The button reaches the picker through the state; the fixture shares it to queue photos
        // and count picks.
        state.devices().imagePicker = picker;
        return state;
    }

    // What ready() built, gone before the state it reaches.
    void reset()
    {
        // Users go before what they use: the button and the navigator's pages were built with the
        // context, so the context follows them.
        button.reset();
        navigator.reset();
        context.reset();
        // On the first call no state has been started yet, hence the check. Later the pointer is
        // cleared before the settings behind it are freed.
        if (state_) state_->features().profileSettings = nullptr;
        profile.reset();
        // uploads() counts the recorded requests, so each case has to start from none.
        server.clearRequests();
    }

    void TearDown() override
    {
        // The base class ends the state, so everything that refers to it must be gone before, and
        // media work still on the pools is waited for in between.
        reset();
        EXPECT_TRUE(settleMediaWork(*workers));
        SessionTest::TearDown();
    }

    QString photo()
    {
        return writeFile(folder(), QStringLiteral("picked.jpg"), encoded(halvesPicture({1200, 900}), "JPEG", 85));
    }

    // The crop page once its picture size is known, or nullptr.
    ProfileCropPage* cropPage()
    {
        // Two things are awaited: the crop page has to become the current one, which needs the
        // running transition finished on each round, and it has to know its picture size before it
        // can be confirmed.
        const bool shown = pumpUntil([&] {
            navigator->finishTransition();
            auto* page = qobject_cast<ProfileCropPage*>(navigator->currentPage());
            return page && page->ready();
        });
        // Looked up again after the wait, so no page pointer is carried out of the lambda.
        return shown ? qobject_cast<ProfileCropPage*>(navigator->currentPage()) : nullptr;
    }

    void makeButton()
    {
        button = std::make_unique<ProfileAvatarButton>(*context, 52, false);
    }

    // A folder that was never made also lists as empty.
    [[nodiscard]] QStringList crops() const { return QDir(profileCropFolder(folders())).entryList(QDir::Files); }
    [[nodiscard]] int uploads() const { return server.count("POST", QStringLiteral("/users/profile")); }

    std::unique_ptr<ProfileSettings> profile;
    std::unique_ptr<VeradNavigator> navigator;
    std::unique_ptr<ScreenContext> context;
    std::unique_ptr<ProfileAvatarButton> button;
    std::shared_ptr<FixtureImagePicker> picker;
};

TEST_F(PhotoRoadTest, AConfirmedPhotoBecomesTheAvatarAndOnlyAConfirmingEchoIsAdopted)
{
    // A reply is adopted only if both the account id and the picture match what was sent. Each
    // failing case changes just one of the two.
    const struct {
        const char* name;
        FakeServer::Handler reply;
        bool adopted;
    } cases[] = {
        {"confirmed", echo(), true},
        {"another account", echo("u2"), false},
        {"another picture", echo("u1", std::string("b3RoZXI=")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = ready();
        server.route("POST", QStringLiteral("/users/profile"), c.reply);
        picker->queue(photo());
        makeButton();

        // A QCoro task starts at once and runs to its first wait, so the button is already busy
        // when choose() returns. The task must be kept, since the rest of the road continues in
        // it.
        QCoro::Task<void> road = button->choose();
        EXPECT_TRUE(button->busy());
        ProfileCropPage* page = cropPage();
        ASSERT_NE(page, nullptr);
        // Confirming lets the waiting road go on; running the task then covers the crop, the
        // upload and the handling of the reply.
        page->confirm();
        runSync(std::move(road));

        EXPECT_FALSE(button->busy());
        // The refused echoes count one upload too: the picture is sent in every case and only the
        // adoption differs.
        EXPECT_EQ(uploads(), 1);
        // A missing field becomes an empty string, which decodes to no image and fails the size
        // check instead of crashing.
        const QString sent = jsonString(parseJson(server.requests().back().body)["avatar_image"]).value_or(QString());
        const QImage uploaded = decoded(QByteArray::fromBase64(sent.toLatin1()));
        EXPECT_EQ(uploaded.size(), QSize(320, 320));
        if (c.adopted) {
            EXPECT_EQ(state.session().user->avatarImage, sent);
            // A success confirmation leaves the status line empty.
            EXPECT_TRUE(state.status().isEmpty());
        } else {
            // The account had no picture before, so an unconfirmed echo has to leave it without
            // one.
            EXPECT_EQ(state.session().user->avatarImage, std::nullopt);
            EXPECT_EQ(state.status(), state.t().error(FormatError("Avatar was not saved")));
        }
        // The crop file is removed whether or not the server confirmed.
        EXPECT_TRUE(crops().isEmpty());
        EXPECT_TRUE(navigator->currentName() != profileCropRoute());
    }
}

TEST_F(PhotoRoadTest, ACancelledPickOrCropUploadsNothingAndLeavesNoFile)
{
    ready();
    server.route("POST", QStringLiteral("/users/profile"), echo());
    makeButton();
    runSync(button->choose()); // the picker has nothing: a cancelled pick
    // Shows that the picker was really asked, so the missing upload comes from its empty answer.
    EXPECT_EQ(picker->picks(), 1);
    EXPECT_FALSE(button->busy());

    // The same button is used again: a cancelled pick must leave it ready for the next one.
    picker->queue(photo());
    QCoro::Task<void> road = button->choose();
    ASSERT_NE(cropPage(), nullptr);
    // Leaving the page without confirming counts as a cancelled crop, and the waiting road still
    // has to finish.
    navigator->pop();
    runSync(std::move(road));
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(crops().isEmpty());
    EXPECT_FALSE(button->busy());
}

TEST_F(PhotoRoadTest, ALockDuringTheCropDeletesTheFileAndUploadsNothing)
{
    AppState& state = ready();
    server.route("POST", QStringLiteral("/users/profile"), echo());
    state.lock().appLockEnabled = true;
    picker->queue(photo());
    makeButton();
    QCoro::Task<void> road = button->choose();
    ProfileCropPage* page = cropPage();
    ASSERT_NE(page, nullptr);
    // The lock falls after the photo was picked and before the confirmation, so the road has to
    // check access again after the crop and not just at its start.
    state.lock().unlocked = false;
    page->confirm();
    runSync(std::move(road));
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(crops().isEmpty());
}

TEST_F(PhotoRoadTest, TheMediaGuardRefuses)
{
    AppState& state = ready();
    // The answer lives in the lambda object and not in the coroutine's frame, so the returned
    // function has to stay alive while its task runs.
    const auto pick = [](std::optional<QString> answer) {
        return std::function<QCoro::Task<std::optional<QString>>()>(
            [answer]() -> QCoro::Task<std::optional<QString>> { co_return answer; });
    };
    // In the background the pick is refused even though the app lock has not been turned on.
    state.lock().foreground = false;
    EXPECT_EQ(failureOf(media::withExternalMediaAccess<std::optional<QString>>(state, pick(std::nullopt))),
              "StateError: App must be unlocked before selecting media");
    state.lock().foreground = true;
    // Now in the foreground but locked: the other condition alone leads to the same message.
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    EXPECT_EQ(failureOf(media::withExternalMediaAccess<std::optional<QString>>(state, pick(std::nullopt))),
              "StateError: App must be unlocked before selecting media");
    state.lock().unlocked = true;

    // Without a native side a pick behind the app password runs without a hand-off; a result that comes
    // back into another session is refused.
    Gate gate;
    // Starts as true, so the later check for false passes only if the pick ran and stored the real
    // value.
    bool markedDuringPick = true;
    // Captures by reference, so the gate, the flag and this function are all declared before the
    // task that uses them.
    std::function<QCoro::Task<std::optional<QString>>()> held = [&]() -> QCoro::Task<std::optional<QString>> {
        markedDuringPick = state.lock().mediaHandoffRunning;
        co_await gate.wait();
        co_return QStringLiteral("/picked.png");
    };
    // Runs up to the gate at once, so the flag is already written on the next line while the pick
    // itself is still open.
    QCoro::Task<std::optional<QString>> first = media::withExternalMediaAccess<std::optional<QString>>(state, held);
    EXPECT_FALSE(markedDuringPick);
    // A second sign-in replaces the session while the pick waits, and the path returned after the
    // gate opens belongs to the earlier one.
    signIn(QStringLiteral("tok-2"));
    gate.open();
    EXPECT_EQ(failureOf(std::move(first)), "StateError: App access changed before selecting media");
    // The failed access must not stay marked as active; the pick that follows succeeds.
    EXPECT_FALSE(media::ExternalMediaAccess::active(state));
    EXPECT_EQ(runSync(media::withExternalMediaAccess<std::optional<QString>>(state, pick(QStringLiteral("/a.png")))),
              QStringLiteral("/a.png"));
}

TEST_F(PhotoRoadTest, TheChooserShowsThePresetOrTheCustomPicture)
{
    AppState& state = ready();
    const QString preset3 = QString::fromLatin1(presetAvatarBytes(3).toBase64());
    // The picture is compared with the bytes of the chosen preset. Preset 3's picture under preset
    // 3 is no custom one, but under preset 2 it is, and then no preset is selected, shown as -1.
    // An account without a picture shows its preset.
    const struct {
        const char* name;
        int preset;
        std::optional<QString> image;
        bool custom;
        int selected;
    } cases[] = {
        {"preset 3 with its picture", 3, preset3, false, 3},
        {"the same picture as preset 2", 2, preset3, true, -1},
        {"no picture", 5, std::nullopt, false, 5},
        {"a photo", 1, QString::fromLatin1(encoded(solidPicture({30, 30}), "PNG").toBase64()), true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.session().user->avatarPreset = c.preset;
        state.session().user->avatarImage = c.image;
        // A new chooser for each case, made after the account was changed.
        ProfileAvatarPicker chooser(*context);
        EXPECT_EQ(chooser.custom(), c.custom);
        EXPECT_EQ(chooser.selectedPreset(), c.selected);
        // The chooser itself is never shown, so isVisible() would be false in every case.
        // isVisibleTo() tells whether the button would appear along with it.
        EXPECT_EQ(chooser.findChild<QWidget*>(QStringLiteral("avatar-use-preset"))->isVisibleTo(&chooser), c.custom);
    }
}

} // namespace
} // namespace kavo::test
