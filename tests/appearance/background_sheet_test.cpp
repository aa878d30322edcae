// The conversation background chooser: what it shows with and without a picture, the checks after a pick,
// the reset and the results it closes with.
#include "appearance/views/conversation_background_sheet.h"
#include "base/errors.h"
#include "session/chat_backgrounds.h"
#include "settings/verad_settings_row.h"
#include "tests/appearance/appearance_views_fixture.h"
#include "tests/support/run_sync.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Stores a picked picture as a copy beside it.
struct CopyingBackgrounds final : ChatBackgroundFiles {
    // The copy's name carries the peer, so one picture picked for two conversations gives two
    // files: pick.png for bob becomes pick.png.bob.stored.png. QFile::copy does not overwrite, so
    // a repeated call returns the path of the first copy.
    QCoro::Task<QString> persist(QString pickedFile, QString peerId) override
    {
        const QString copy = pickedFile + QStringLiteral(".") + peerId + QStringLiteral(".stored.png");
        QFile::copy(pickedFile, copy);
        co_return copy;
    }
    void remove(const QString& path) override { QFile::remove(path); }
};

class BackgroundSheet : public AppearanceViewsTest {
protected:
    // The features receive the address of the fixture's own file store, so the state must not use
    // it after the fixture is gone. The paths are loaded for the account "me".
    AppState& ready()
    {
        AppState& state = signedInStarted();
        state.features().chatBackgroundFiles = &files;
        loadChatBackgroundPaths(state, QStringLiteral("me"));
        return state;
    }
    // Writes a real 300 by 200 picture. QImage::save picks the format from the suffix, so the name
    // has to end in one that Qt can write.
    QString picture(const QString& name) const
    {
        const QString path = file(name);
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(0x3366AA));
        image.save(path);
        return path;
    }
    // Capturing pickers by reference works because showView() calls the factory before it returns.
    // The result callback outlives that call, so it captures the fixture and appends to results,
    // where a test sees every close in order.
    ConversationBackgroundSheet* sheet(AppState& state, bool inlineShown, BackgroundPickers pickers = {})
    {
        return showView<ConversationBackgroundSheet>(state, 500, [this, inlineShown, &pickers](const ScreenContext& context) {
            return new ConversationBackgroundSheet(context, bob(), inlineShown, pickers,
                                                   [this](std::optional<QString> result) { results.push_back(result); });
        });
    }
    static Contact bob()
    {
        Contact contact;
        contact.id = QStringLiteral("bob");
        return contact;
    }
    // Pickers that answer at once with the given path. The meanwhile function runs inside the
    // pick, before the path is returned, and so stands for whatever happens to the state while a
    // dialog or the camera is open. An empty function is skipped.
    static BackgroundPickers library(std::function<void(AppState&)> meanwhile, QString path)
    {
        BackgroundPickers pickers;
        pickers.choosePicture = [meanwhile, path](QWidget*, AppState& state) -> QCoro::Task<std::optional<QString>> {
            if (meanwhile) meanwhile(state);
            co_return std::optional<QString>(path);
        };
        pickers.takePhoto = [meanwhile, path](QWidget*, AppState& state) -> QCoro::Task<std::optional<PickedMediaFile>> {
            if (meanwhile) meanwhile(state);
            co_return std::optional<PickedMediaFile>(PickedMediaFile{path, QStringLiteral("image/png"), QStringLiteral("photo.png")});
        };
        return pickers;
    }
    // isVisibleTo() tells whether the widget would show if the window did, so the check does not
    // depend on the window being on screen. A missing widget and a hidden one both count as not
    // shown.
    [[nodiscard]] bool shows(const char* key) const
    {
        const QWidget* found = window_->findChild<QWidget*>(QString::fromLatin1(key));
        return found && found->isVisibleTo(window_.get());
    }

    // The state's features point here from ready() on.
    CopyingBackgrounds files;
    std::vector<std::optional<QString>> results;
};

TEST_F(BackgroundSheet, WithoutAPictureOnlyTheChoicesShow)
{
    AppState& state = ready();
    sheet(state, false);
    EXPECT_TRUE(shows("background-title"));
    EXPECT_TRUE(shows("background-camera"));
    EXPECT_TRUE(shows("background-gallery"));
    EXPECT_FALSE(shows("background-preview"));
    EXPECT_FALSE(shows("background-reset"));
    // The same chooser shown inline leaves out its title.
    sheet(state, true);
    EXPECT_FALSE(shows("background-title"));
}

TEST_F(BackgroundSheet, APickedPictureIsStoredAndClosesTheSheet)
{
    AppState& state = ready();
    ConversationBackgroundSheet* view = sheet(state, false, library({}, picture(QStringLiteral("pick.png"))));
    runSync(view->chooseBackground(ConversationBackgroundSheet::Source::library));
    ASSERT_TRUE(chatBackgroundPathFor(state, QStringLiteral("bob")).has_value());
    // Comparing the whole list also catches a sheet that reports its result twice.
    EXPECT_EQ(results, (std::vector<std::optional<QString>>{QStringLiteral("chatBackgroundUpdated")}));
}

TEST_F(BackgroundSheet, APictureShowsItsPreviewAndTheResetGoesBackToTheDefault)
{
    AppState& state = ready();
    // Stored without going through a sheet, so results is still empty when the reset is tapped and
    // holds the reset's answer alone.
    runSync(setChatBackgroundFor(state, files, QStringLiteral("bob"), picture(QStringLiteral("old.png"))));
    ConversationBackgroundSheet* view = sheet(state, false);
    EXPECT_TRUE(shows("background-preview"));
    EXPECT_TRUE(view->previewShown());
    EXPECT_TRUE(shows("background-reset"));
    find(QStringLiteral("background-reset"))->tap();
    settle();
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("bob")), std::nullopt);
    EXPECT_EQ(results, (std::vector<std::optional<QString>>{QStringLiteral("chatBackgroundRemoved")}));
}

TEST_F(BackgroundSheet, APickThatComesBackIntoAnotherSessionOrALockStoresNothing)
{
    // Each case changes the state during the pick while the picker still returns a valid path. The
    // chooser therefore has to check session, account and lock after the picker comes back; a
    // check made only before opening it would let these picks through.
    struct Case {
        const char* name;
        ConversationBackgroundSheet::Source source;
        std::function<void(AppState&)> meanwhile;
    };
    const Case cases[] = {
        {"signed out", ConversationBackgroundSheet::Source::library, [](AppState& s) { s.session().token.reset(); }},
        {"another account", ConversationBackgroundSheet::Source::library,
         [](AppState& s) { s.session().user->id = QStringLiteral("someone-else"); }},
        {"locked while the camera was open", ConversationBackgroundSheet::Source::camera,
         [](AppState& s) {
             s.lock().appLockEnabled = true;
             s.lock().unlocked = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's window goes before ready() makes the next state, so that its widgets
        // do not live on beside a state they were not built for.
        window_.reset();
        results.clear();
        AppState& state = ready();
        ConversationBackgroundSheet* view = sheet(state, false, library(c.meanwhile, picture(QStringLiteral("pick.png"))));
        runSync(view->chooseBackground(c.source));
        EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("bob")), std::nullopt);
        // The pick is dropped silently: the sheet neither closes nor shows an error, and it is no
        // longer busy.
        EXPECT_TRUE(results.empty());
        EXPECT_FALSE(view->busy());
        EXPECT_EQ(view->errorText(), std::nullopt);
    }
}

TEST_F(BackgroundSheet, AFailedPickShowsItsErrorAndStaysOpen)
{
    AppState& state = ready();
    BackgroundPickers pickers;
    pickers.choosePicture = [](QWidget*, AppState&) -> QCoro::Task<std::optional<QString>> {
        throw StateError("App must be unlocked before selecting media");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of being kept in the task and thrown where the task is awaited.
        co_return std::nullopt;
    };
    ConversationBackgroundSheet* view = sheet(state, false, pickers);
    runSync(view->chooseBackground(ConversationBackgroundSheet::Source::library));
    EXPECT_TRUE(view->errorText().has_value());
    EXPECT_TRUE(shows("background-error"));
    EXPECT_FALSE(view->busy());
    EXPECT_TRUE(results.empty());
}

TEST_F(BackgroundSheet, ADeletedFileLeavesThePreviewEmptyAndTheResetShown)
{
    AppState& state = ready();
    runSync(setChatBackgroundFor(state, files, QStringLiteral("bob"), picture(QStringLiteral("gone.png"))));
    // Removes the file alone and leaves the stored path. The preview has nothing to load, while
    // the reset depends on the path and stays available to clear it.
    QFile::remove(*chatBackgroundPathFor(state, QStringLiteral("bob")));
    ConversationBackgroundSheet* view = sheet(state, true);
    EXPECT_FALSE(view->previewShown());
    EXPECT_TRUE(shows("background-reset"));
}

} // namespace
} // namespace kavo::test
