// Read-once defaults per account, the one-time hand-over of the older shared values, and the per-account
// chat backgrounds with their own hand-over.
#include "platform/preferences.h"
#include "session/chat_backgrounds.h"
#include "session/read_once_preferences.h"
#include "tests/session/app_state_fakes.h"
#include "tests/session/session_fakes.h"
#include "tests/support/run_sync.h"
#include "texts/local_text.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class ReadOnceTest : public AppStateTest {
protected:
    void withSharedValues(bool enabled, int seconds)
    {
        writePreferences([&](Preferences& p) {
            p.setBool(QStringLiteral("readOnceEnabled"), enabled);
            p.setInt(QStringLiteral("readOnceDurationSeconds"), seconds);
        });
    }
    [[nodiscard]] Preferences stored() const { return Preferences(preferencesFile()); }
};

TEST_F(ReadOnceTest, VisibleSecondsSnapToTheList)
{
    const std::pair<std::int64_t, int> cases[] = {{10, 7},   {20, 15},        {45, 30},      {0, 3},
                                                  {-5, 3},   {1800, 1800},    {100000, 86400}, {40000, 43200}};
    for (const auto& [given, snapped] : cases) EXPECT_EQ(normalizeReadOnceVisibleSeconds(given), snapped) << given;
}

TEST_F(ReadOnceTest, KeyIsTheHashOfTheAccountId)
{
    EXPECT_EQ(readOncePreferenceKey(QStringLiteral("abc")),
              QStringLiteral("readOnce.account.ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST_F(ReadOnceTest, OlderValuesGoToTheAccountRestoredAtTheFirstStartOnly)
{
    withSharedValues(true, 15);
    Preferences& preferences = *initialisedState().preferences();
    EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("A"), true), (ReadOnceChoice{true, 15}));
    EXPECT_EQ(preferences.getString(QStringLiteral("readOnceLegacyOwner")), readOncePreferenceKey(QStringLiteral("A")));
    EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("B"), false), (ReadOnceChoice{false, 7}));
    // The owner is recorded once: a later restore of B does not take the values over.
    EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("B"), true), (ReadOnceChoice{false, 7}));
}

TEST_F(ReadOnceTest, FirstBindingByANewSignInAssignsTheOlderValuesToNobody)
{
    withSharedValues(true, 15);
    Preferences& preferences = *initialisedState().preferences();
    EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("A"), false), (ReadOnceChoice{false, 7}));
    EXPECT_EQ(preferences.getString(QStringLiteral("readOnceLegacyOwner")), QStringLiteral("__unassigned__"));
    EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("A"), true), (ReadOnceChoice{false, 7}));
}

TEST_F(ReadOnceTest, StoredChoiceOfAnAccount)
{
    const std::pair<const char*, ReadOnceChoice> cases[] = {
        {"[true,15]", {true, 15}},  {"[true,\"15\"]", {false, 7}}, {"[1,15]", {false, 7}},
        {"[true,20]", {true, 15}},  {"[true,15,1]", {false, 7}},   {"not json", {false, 7}},
        {"[false,86401]", {false, 86400}},
    };
    for (const auto& [text, choice] : cases) {
        SCOPED_TRACE(text);
        withSharedValues(true, 30);
        Preferences& preferences = *initialisedState().preferences();
        preferences.setString(readOncePreferenceKey(QStringLiteral("A")), QString::fromLatin1(text));
        // Even the owner of the older values reads its own key once it has one.
        EXPECT_EQ(loadReadOncePreference(preferences, QStringLiteral("A"), true), choice);
        EXPECT_EQ(preferences.getString(readOncePreferenceKey(QStringLiteral("A"))), QString::fromLatin1(text));
        QFile::remove(preferencesFile());
    }
}

TEST_F(ReadOnceTest, SettersStoreUnderTheSignedInAccountElseTheSharedKeys)
{
    AppState& state = initialisedState();
    setReadOnceDurationSeconds(state, 10);
    EXPECT_TRUE(state.onboarding().readOnceEnabled);
    EXPECT_EQ(stored().getInt(QStringLiteral("readOnceDurationSeconds")), 7);
    EXPECT_EQ(stored().getBool(QStringLiteral("readOnceEnabled")), true);

    state.session().token = QStringLiteral("tok");
    state.session().user = user(QStringLiteral("A"));
    int notified = 0;
    QObject::connect(&state, &AppState::changed, [&] { ++notified; });
    setReadOnceDurationSeconds(state, 3600);
    setReadOnceEnabled(state);
    EXPECT_EQ(stored().getString(readOncePreferenceKey(QStringLiteral("A"))), QStringLiteral("[false,3600]"));
    EXPECT_EQ(stored().getInt(QStringLiteral("readOnceDurationSeconds")), 7);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(state.onboarding().readOnceSeconds, 3600);

    applyReadOncePreferenceOf(state, QStringLiteral("A"), false);
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
    EXPECT_EQ(state.onboarding().readOnceSeconds, 3600);
}

TEST_F(ReadOnceTest, SecondsLabels)
{
    const LocalText english(AppLanguage::en);
    EXPECT_EQ(readOnceSecondsLabel(english, 1800), QStringLiteral("30 min"));
    EXPECT_EQ(readOnceSecondsLabel(english, 7200), QStringLiteral("2 hr"));
    EXPECT_EQ(readOnceSecondsLabel(english, 90), QStringLiteral("90s"));
}

// Stores pictures as plain copies in the test folder, one fresh name per call.
struct FakeBackgroundFiles final : ChatBackgroundFiles {
    explicit FakeBackgroundFiles(QString folder) : folder(std::move(folder)) { QDir().mkpath(this->folder); }
    QCoro::Task<QString> persist(QString pickedFile, QString peerId) override
    {
        const QString target = QDir(folder).filePath(peerId + QLatin1Char('_') + QString::number(++made) + ".jpg");
        QFile::copy(pickedFile, target);
        co_return target;
    }
    void remove(const QString& path) override
    {
        if (!path.trimmed().isEmpty()) QFile::remove(path);
    }
    QString folder;
    int made = 0;
};

class ChatBackgroundTest : public ReadOnceTest {
protected:
    QString picture(const QString& name)
    {
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("jpeg");
        return path;
    }
    [[nodiscard]] QStringList storedPictures() const { return QDir(files.folder).entryList(QDir::Files); }

    FakeBackgroundFiles files{file(QStringLiteral("profile_media"))};
};

TEST_F(ChatBackgroundTest, NewBackgroundReplacesTheOldFileAndResetRemovesIt)
{
    AppState& state = initialisedState();
    loadChatBackgroundPaths(state, QStringLiteral("A"));
    const QString picked = picture(QStringLiteral("picked.png"));
    runSync(setChatBackgroundFor(state, files, QStringLiteral("p1"), picked));
    runSync(setChatBackgroundFor(state, files, QStringLiteral("p1"), picked));
    EXPECT_EQ(storedPictures(), QStringList{QStringLiteral("p1_2.jpg")});
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), QDir(files.folder).filePath(QStringLiteral("p1_2.jpg")));
    EXPECT_TRUE(stored().contains(chatBackgroundPreferenceKey(QStringLiteral("A"))));
    EXPECT_EQ(state.status(), QString());

    resetChatBackgroundFor(state, files, QStringLiteral("p1"));
    EXPECT_TRUE(storedPictures().isEmpty());
    EXPECT_FALSE(stored().contains(chatBackgroundPreferenceKey(QStringLiteral("A"))));
    // Resetting a conversation without a background still settles the preference.
    resetChatBackgroundFor(state, files, QStringLiteral("p9"));
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p9")), std::nullopt);
}

TEST_F(ChatBackgroundTest, EntriesOfMissingFilesAreDroppedAtLoad)
{
    const QString kept = picture(QStringLiteral("kept.jpg"));
    const QString key = chatBackgroundPreferenceKey(QStringLiteral("A"));
    struct Case {
        const char* name;
        QString stored;
        std::optional<QString> after; // none: the preference is gone
    };
    const Case cases[] = {
        {"one of two gone", QStringLiteral(R"({"p1":"%1","p2":"/gone.jpg"})").arg(kept), QStringLiteral(R"({"p1":"%1"})").arg(kept)},
        {"the only one gone", QStringLiteral(R"({"p2":"/gone.jpg","p3":""})"), std::nullopt},
        {"not an object", QStringLiteral("[1]"), std::nullopt},
        {"all there", QStringLiteral(R"({"p1":"%1"})").arg(kept), QStringLiteral(R"({"p1":"%1"})").arg(kept)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePreferences([&](Preferences& p) { p.setString(key, c.stored); });
        AppState& state = initialisedState();
        loadChatBackgroundPaths(state, QStringLiteral("A"));
        EXPECT_EQ(stored().getString(key), c.after);
        EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")).has_value(), c.after.has_value());
    }
}

TEST_F(ChatBackgroundTest, OlderSharedMapGoesOnlyToTheAccountThatOwnsTheOlderValues)
{
    const QString kept = picture(QStringLiteral("kept.jpg"));
    writePreferences([&](Preferences& p) {
        p.setString(QStringLiteral("chat_background_paths_v2"), QStringLiteral(R"({"p1":"%1"})").arg(kept));
    });
    AppState& state = initialisedState();
    (void)loadReadOncePreference(*state.preferences(), QStringLiteral("A"), true);

    loadChatBackgroundPaths(state, QStringLiteral("B"));
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), std::nullopt);
    loadChatBackgroundPaths(state, QStringLiteral("A"));
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), kept);
    EXPECT_FALSE(stored().contains(QStringLiteral("chat_background_paths_v2")));

    // After the session ends nothing shows, and B's own map stays its own.
    clearChatBackgroundPaths(state);
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), std::nullopt);
    EXPECT_THROW(runSync(setChatBackgroundFor(state, files, QStringLiteral("p1"), kept)), StateError);
    loadChatBackgroundPaths(state, QStringLiteral("B"));
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), std::nullopt);
}

class AccountBindingTest : public SessionTest {};

TEST_F(AccountBindingTest, BindingAnAccountBindsItsPreferencesAndTheEndOfTheSessionForgetsThem)
{
    writePreferences([](Preferences& p) {
        p.setBool(QStringLiteral("readOnceEnabled"), true);
        p.setInt(QStringLiteral("readOnceDurationSeconds"), 30);
        p.setString(QStringLiteral("chat_background_paths_v2"), QStringLiteral(R"({"p1":"%1"})").arg(QDir::tempPath()));
    });
    AppState& state = start();
    signIn();
    runSync(lifecycle->bindLocalAccount(state.session().user.value(), true));
    EXPECT_TRUE(state.onboarding().readOnceEnabled);
    EXPECT_EQ(state.onboarding().readOnceSeconds, 30);
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), QDir::tempPath());

    runSync(lifecycle->clearSession(QString()));
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
    EXPECT_EQ(chatBackgroundPathFor(state, QStringLiteral("p1")), std::nullopt);
}

} // namespace
} // namespace kavo::test
