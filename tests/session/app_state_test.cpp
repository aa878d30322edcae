// AppState: init on fresh, existing and damaged installations, a failing init, and the unlocked start.
#include "platform/clipboard.h"
#include "platform/haptics.h"
#include "platform/image_picker.h"
#include "platform/share_sheet.h"
#include "session/account_onboarding.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "texts/local_text.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The key the installation tests plant in the secret store before init; whether it is still there
// afterwards tells a wiped installation from a kept one.
const QString kLeftoverSecret = QStringLiteral("identity_private");

// With neither a preferences file nor a database (databaseExists starts false), init takes the
// folder for a new installation: the secret found in the store goes and the onboarding flags get
// their new-install values. The second state shares folder, store and fakes with the first, so it
// meets what the first init left behind.
TEST_F(AppStateTest, FreshFolderWipesLeftoverSecretsOnceAndStartsWithNewInstallDefaults)
{
    secrets->write(kLeftoverSecret, QStringLiteral("from an earlier installation"));
    AppState& state = makeState();
    runSync(state.init());

    EXPECT_FALSE(secrets->containsKey(kLeftoverSecret));
    EXPECT_FALSE(state.onboarding().readOnceEnabled);
    EXPECT_TRUE(state.onboarding().pushNotificationsEnabled);
    EXPECT_FALSE(state.onboarding().localPasswordIntroCompleted);
    EXPECT_TRUE(state.onboarding().defaultPushPromptPending);
    EXPECT_TRUE(state.startup().finished);
    EXPECT_FALSE(state.startup().failed);
    EXPECT_FALSE(state.locked());
    // No stored token: the session has started empty and the gate offers sign-in.
    EXPECT_TRUE(state.session().localSessionStarted);
    EXPECT_FALSE(state.session().restoringSession);
    // The fakes count over the whole test, so the resumes have to be read before the second state
    // runs its own init.
    EXPECT_EQ(localData->resumes, 1);
    EXPECT_EQ(crypto->resumes, 1);

    // The next start finds the defaults written and wipes nothing.
    secrets->write(kLeftoverSecret, QStringLiteral("this installation's"));
    // makeState replaces the state the fixture owns, which destroys the first one. The reference
    // taken above is dead from here on, hence the new name.
    AppState& again = makeState();
    runSync(again.init());
    EXPECT_TRUE(secrets->containsKey(kLeftoverSecret));
}

// The opposite of the fresh folder: one sign of an earlier installation, whichever it is, must be
// enough to keep the secrets.
TEST_F(AppStateTest, EveryTraceOfAnEarlierInstallationKeepsTheSecrets)
{
    // databaseExists is what the local data port will answer; the other two decide what lies in
    // preferences.json before init. A row sets just one of the three, so no trace can hide behind
    // another.
    struct Case {
        const char* name;
        bool databaseExists;
        bool preferencesWritten;
        bool preferencesCorrupt;
    };
    const Case cases[] = {
        {"an account database", true, false, false},
        {"preferences without the install defaults", false, true, false},
        {"a corrupt preferences file", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, and the init of the row before may have left a preferences
        // file. If that file stayed, a later row could pass because of it and not because of its
        // own trace.
        QFile::remove(preferencesFile());
        secrets->write(kLeftoverSecret, QStringLiteral("keep me"));
        // Assigned in every row, so the first row's true does not leak into the two that follow.
        localData->databaseExists = c.databaseExists;
        if (c.preferencesWritten)
            writePreferences([](Preferences& p) { p.setString(QStringLiteral("language"), QStringLiteral("de")); });
        if (c.preferencesCorrupt) {
            // The file object ends with this block, and its destructor closes it. The broken text
            // is therefore on disk before init opens the file.
            QFile corrupt(preferencesFile());
            ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
            corrupt.write("{ not json");
        }
        AppState& state = makeState();
        runSync(state.init());
        EXPECT_TRUE(secrets->containsKey(kLeftoverSecret));
        // An upgrade keeps read-once on and counts the introduction and the push prompt as done.
        EXPECT_TRUE(state.onboarding().readOnceEnabled);
        EXPECT_FALSE(state.onboarding().pushNotificationsEnabled);
        EXPECT_TRUE(state.onboarding().localPasswordIntroCompleted);
        EXPECT_FALSE(state.onboarding().defaultPushPromptPending);
    }
}

// With the install defaults marked as written, init takes the values as stored. No
// interfaceFontFamily and no interfaceFontScale are among them, which is what the two interface
// font checks at the end rest on.
TEST_F(AppStateTest, ExistingInstallationLoadsItsPreferences)
{
    writePreferences([](Preferences& p) {
        p.setBool(QStringLiteral("install_defaults_v71"), true);
        p.setString(QStringLiteral("language"), QStringLiteral("ja"));
        p.setString(QStringLiteral("appearanceMode"), QStringLiteral("dark"));
        p.setString(QStringLiteral("app_visual_theme"), QStringLiteral("ocean"));
        // The map is kept as JSON text inside an ordinary string preference, so init has to parse
        // it a second time after reading the file.
        p.setString(QStringLiteral("conversationBubbleThemes"), QStringLiteral("{\"u1\":\"jade\"}"));
        p.setString(QStringLiteral("chatFontFamily"), QStringLiteral("serif"));
        p.setDouble(QStringLiteral("chatFontScale"), 1.2);
        p.setBool(QStringLiteral("readOnceEnabled"), true);
    });
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_EQ(state.config().language(), AppLanguage::ja);
    EXPECT_EQ(state.appearance().appearanceMode, AppearanceMode::dark);
    EXPECT_EQ(state.appearance().visualThemeName, QStringLiteral("ocean"));
    EXPECT_EQ(state.appearance().conversationBubbleThemes.value(QStringLiteral("u1")), QStringLiteral("jade"));
    // The interface font follows the chat font when it has no setting of its own.
    EXPECT_EQ(state.appearance().interfaceFontFamily, QStringLiteral("serif"));
    EXPECT_DOUBLE_EQ(state.appearance().interfaceFontScale, 1.2);
    EXPECT_TRUE(state.onboarding().readOnceEnabled);
}

// The rows fix the limits that init applies to stored values: scales end up between 0.85 and 1.5,
// and a family it does not know becomes "system". Out-of-range values are corrected, not refused.
TEST_F(AppStateTest, StoredFontsOutsideTheirRangeAreNormalised)
{
    struct Case {
        const char* name;
        QByteArray stored; // the preference members after the install defaults
        const char* chatFamily;
        double chatScale;
        const char* interfaceFamily;
        double interfaceScale;
    };
    // Following the chat font is for an absent interface setting only. In the first row nothing is
    // stored for the interface, so it gets the corrected chat values, "system" and 1.5. In the
    // last row "wingdings" is stored but unknown, so it becomes "system" and not the chat font's
    // "serif"; no scale is stored there at all, and both come out as 1.0.
    const Case cases[] = {
        {"too large and unknown", R"("chatFontFamily":"comic","chatFontScale":3.0)", "system", 1.5, "system", 1.5},
        {"too small, own interface font", R"("chatFontScale":0.2,"interfaceFontFamily":"lora","interfaceFontScale":9.5)",
         "system", 0.85, "lora", 1.5},
        {"unknown interface family", R"("chatFontFamily":"serif","interfaceFontFamily":"wingdings")", "serif", 1.0,
         "system", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile stored(preferencesFile());
        // Truncate drops what the previous row and its init left, so no font member survives from
        // one row to the next.
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The fixed part ends in a comma, so a row must hold at least one member and no comma at
        // its end. The last row, for example, gives an object of three members: the install mark
        // and the two families.
        stored.write(R"({"install_defaults_v71":true,)" + c.stored + "}");
        // The file object lives until the end of the loop body, so it has to be closed by hand:
        // bytes still in its buffer would be missing when init reads the file.
        stored.close();
        AppState& state = makeState();
        runSync(state.init());
        const AppearanceSlice& appearance = state.appearance();
        EXPECT_EQ(appearance.chatFontFamily, QString::fromLatin1(c.chatFamily));
        EXPECT_DOUBLE_EQ(appearance.chatFontScale, c.chatScale);
        EXPECT_EQ(appearance.interfaceFontFamily, QString::fromLatin1(c.interfaceFamily));
        EXPECT_DOUBLE_EQ(appearance.interfaceFontScale, c.interfaceScale);
    }
}

// One wrong value spoils the whole map: the entry of u1 is well formed, yet it is dropped together
// with the number under u2. An implementation that kept the good entries would fail here.
TEST_F(AppStateTest, BubbleThemesThatAreNotAnObjectOfTextsAreIgnored)
{
    writePreferences([](Preferences& p) {
        p.setString(QStringLiteral("conversationBubbleThemes"), QStringLiteral("{\"u1\":\"jade\",\"u2\":3}"));
    });
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_TRUE(state.appearance().conversationBubbleThemes.isEmpty());
}

// The error comes out of the openPreferences callback, which rethrows preferencesFailure. init
// both passes it on to its caller and records it in the startup slice, so both ways are checked.
TEST_F(AppStateTest, InitFailingPartWayShowsTheErrorAndStaysLocked)
{
    preferencesFailure = std::make_exception_ptr(StateError("Preferences file cannot be read"));
    secrets->write(kLeftoverSecret, QStringLiteral("keep me"));
    AppState& state = makeState();
    EXPECT_EQ(failureOf(state.init()), "StateError: Preferences file cannot be read");
    // finished is set after a failure too: it says that the attempt is over, while failed says how
    // it ended.
    EXPECT_TRUE(state.startup().finished);
    EXPECT_TRUE(state.startup().failed);
    EXPECT_FALSE(state.startup().errorText.isEmpty());
    // A start that broke off must not leave the app open, even though no app password is stored
    // here.
    EXPECT_TRUE(state.locked());
    EXPECT_FALSE(state.lock().unlocked);
    // Folder and database are as in the fresh-folder test, where the secret is wiped. Only the
    // failed opening differs, and it must keep the wipe from happening.
    EXPECT_TRUE(secrets->containsKey(kLeftoverSecret));

    // A retry that gets through ends like a normal start.
    preferencesFailure = nullptr;
    // The callback looks at preferencesFailure on every call, so clearing the member is enough and
    // the same state can be started again. The earlier failure must not stick to it.
    runSync(state.init());
    EXPECT_FALSE(state.startup().failed);
    EXPECT_FALSE(state.locked());
}

// A stored password hash is all it takes to start locked. The token is in the store as well, so
// the empty session shows that init held back and not that there was nothing to restore.
TEST_F(AppStateTest, AppPasswordStartsLockedWithoutReadingTheSession)
{
    markInstalled();
    secrets->write(QStringLiteral("app_lock_password_hash"), QStringLiteral("hash"));
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_TRUE(state.lock().appLockEnabled);
    EXPECT_TRUE(state.locked());
    EXPECT_FALSE(state.session().token);
    // An empty list means that not even loadCachedUser was called: no account data is read before
    // the password has been given.
    EXPECT_TRUE(account->calls.isEmpty());
    EXPECT_EQ(localData->resumes, 0);
}

// The restore needs two halves: the token from the secret store and the user from the account
// port. The next test leaves the second one out.
TEST_F(AppStateTest, StoredSessionIsRestoredAndBound)
{
    markInstalled();
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    account->cachedUser = user(QStringLiteral("u1"));
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_TRUE(state.signedIn());
    EXPECT_TRUE(state.session().localSessionStarted);
    // The whole list is compared, so the order counts: the account is bound before its contacts
    // are loaded, and sessionStarted comes last. refreshAccount is missing because the cached user
    // was enough. The extra parentheses keep the macro from splitting the braced list at its
    // commas.
    EXPECT_EQ(account->calls, (QStringList{"loadCachedUser", "bind u1", "loadContacts", "sessionStarted"}));
    // A signed-in first run still has the password introduction ahead.
    EXPECT_TRUE(AccountOnboarding::needsLocalPasswordIntroduction(state));
    AccountOnboarding::completeLocalPasswordIntroduction(state);
    EXPECT_FALSE(AccountOnboarding::needsLocalPasswordIntroduction(state));
}

// Neither cachedUser nor fetchedUser is set, so the account port has no user to offer from storage
// or from a refresh. init still ends normally; the failure shows in the session slice and in the
// status text.
TEST_F(AppStateTest, TokenWithoutObtainableUserFailsTheRestoreWithTheSocketText)
{
    markInstalled();
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_TRUE(state.session().sessionRestoreFailed);
    EXPECT_FALSE(state.session().restoringSession);
    // Compared with what the state's own texts make of the error, so the check does not depend on
    // the language the state runs in.
    EXPECT_EQ(state.status(), state.t().error(SocketError("Session restoration unavailable")));
}

TEST_F(AppStateTest, InitTurnsTheSendLogOnOnceWithItsFileInApplicationSupport)
{
    // Has to be set before makeState, which copies the pointer into the services.
    sendLog = std::make_shared<SendDiagnostics>(clock);
    AppState& state = makeState();
    runSync(state.init());
    // The start line may turn up after init has returned, so events are pumped until it is there.
    // The flush is awaited before the file is looked for.
    ASSERT_TRUE(pumpUntil([&] { return !sendLog->lines().isEmpty(); }));
    runSync(sendLog->flush());
    EXPECT_TRUE(sendLog->lines().first().endsWith(QStringLiteral(" start")));
    EXPECT_TRUE(QFile::exists(SendDiagnostics::logFileIn(folders().applicationSupport())));

    // A second init (the start-up error's retry) keeps the log running as it is.
    runSync(state.init());
    // Gives a second start line the chance to arrive. Without this step the count could be 1
    // merely because the line was still on its way.
    QCoreApplication::processEvents();
    runSync(sendLog->flush());
    EXPECT_EQ(sendLog->lines().size(), 1);
}

// The bind failure is a plain StateError, so its message is all that sets it apart from other
// failures. The wording used here has to stay in step with what the state recognises.
TEST_F(AppStateTest, NewerDatabaseIsExplainedInsteadOfAGenericError)
{
    markInstalled();
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    account->cachedUser = user(QStringLiteral("u1"));
    account->bindFailure = std::make_exception_ptr(
        StateError("Database /d/x.sqlite3 has version 25, newer than this program's 19; it is left untouched"));
    AppState& state = makeState();
    runSync(state.init());
    EXPECT_TRUE(state.session().sessionRestoreFailed);
    EXPECT_TRUE(state.session().localDataTooNew);
    EXPECT_FALSE(state.signedIn()); // nothing of the account opens over the unbound store
    EXPECT_EQ(state.status(), state.t().call(QStringLiteral("localDataTooNew")));
    // If the text were missing and the key itself came back, the comparison above would still hold
    // on both sides. This line rules that out.
    EXPECT_NE(state.status(), QStringLiteral("localDataTooNew"));
}

// While the app is hidden, init returns without starting the local session and leaves
// restoringSession on, so the start counts as still open and not as failed.
TEST_F(AppStateTest, StartInTheBackgroundRunsAgainOnResume)
{
    AppState& state = makeState();
    state.updateLifecycleState(AppLifecycleState::hidden);
    runSync(state.init());
    EXPECT_TRUE(state.session().restoringSession);
    EXPECT_FALSE(state.session().localSessionStarted);

    state.updateLifecycleState(AppLifecycleState::resumed);
    // Called and awaited here, so that the checks below look at a start that has run to its end.
    runSync(state.startUnlockedServicesSafely());
    EXPECT_FALSE(state.session().restoringSession);
    EXPECT_TRUE(state.session().localSessionStarted);
}

// The hook clears the unlocked caches while loadCachedUser is running, so the user arrives after
// the lock. The start has to notice this when it continues and must not sign in with what it has
// just read.
TEST_F(AppStateTest, LockDuringTheStartDropsTheRestoredSession)
{
    markInstalled();
    secrets->write(QStringLiteral("token"), QStringLiteral("t1"));
    account->cachedUser = user(QStringLiteral("u1"));
    // The hook must be in place before init, but the state it acts on does not exist yet. It
    // captures this pointer by reference, and the pointer has to be filled before init runs.
    AppState* target = nullptr;
    account->duringLoad = [&] { target->clearUnlockedCaches(); };
    AppState& state = makeState();
    target = &state;
    runSync(state.init());
    EXPECT_FALSE(state.session().token);
    EXPECT_FALSE(state.session().localSessionStarted);
    // A start cut short by a lock is no failed restore, so no error may be reported for it.
    EXPECT_FALSE(state.session().sessionRestoreFailed);
}

TEST_F(AppStateTest, LanguageChangeIsStoredAndDropsManualTranslations)
{
    AppState& state = makeState();
    runSync(state.init());
    state.translations().manualTranslations.insert(QStringLiteral("m1"), {QStringLiteral("hola"), 1, AppLanguage::en});
    int notified = 0;
    // Connected after init, so that signals of the start are not counted. The save touches the
    // configuration, the translations and the preferences, yet listeners are to hear of it once.
    QObject::connect(&state, &AppState::changed, [&] { ++notified; });
    state.saveConfig(state.config().copyWith(AppLanguage::fr));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(state.translations().manualTranslations.isEmpty());
    EXPECT_EQ(state.preferences()->getString(QStringLiteral("language")), QStringLiteral("fr"));
    EXPECT_EQ(state.t().language(), AppLanguage::fr);
}

// A frame callback is asked for before dispose and delivered after it, and dispose is called
// twice. The disposer must run for the first call only, and the late frame must do nothing.
TEST_F(AppStateTest, DisposeEndsFeatureServicesOnceAndDropsLaterFrames)
{
    AppState& state = makeState();
    runSync(state.init());
    int disposed = 0;
    state.addDisposer([&] { ++disposed; });
    bool ran = false;
    state.afterVisibleFrame([&] { ran = true; });
    state.dispose();
    state.dispose();
    // The fixture's afterFrame only collects callbacks, so the frame comes when this loop runs
    // them. Whatever the state queued has to check for itself that the state is gone.
    for (auto& frame : frames) frame();
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(state.disposed());
}

// Two programs in one process: each state reaches only the devices it was given, the desktop's for the rest.
TEST_F(AppStateTest, TwoStatesInOneProcessEachReachOnlyTheirOwnDevices)
{
    auto picker = std::make_shared<FixtureImagePicker>(QStringList{QStringLiteral("/pictures/a.jpg")});
    auto clipboard = std::make_shared<RecordingClipboard>();
    std::vector<HapticKind> fired;
    // The fixture's devices are copied into the services by makeState, so they have to be filled
    // in first.
    devices.imagePicker = picker;
    devices.clipboard = clipboard;
    devices.haptics = std::make_shared<Haptics>([&fired](HapticKind kind) { fired.push_back(kind); });
    AppState& mine = makeState();
    auto otherPicker = std::make_shared<FixtureImagePicker>();
    // Built by hand with folders and a picker only. The ports for local data, crypto and account
    // stay null, which will do here because init is not run on this state.
    AppStateServices services;
    services.folders = folders();
    services.devices.imagePicker = otherPicker;
    AppState other(std::move(services), clock);

    // A picker without pictures answers nothing, but the call still counts, so the two counters
    // below show which picker was asked.
    EXPECT_EQ(runSync(other.devices().imagePicker->pickImage(nullptr)), std::nullopt);
    EXPECT_EQ(runSync(mine.devices().imagePicker->pickImage(nullptr)), std::optional<QString>(QStringLiteral("/pictures/a.jpg")));
    EXPECT_EQ(picker->picks(), 1);
    EXPECT_EQ(otherPicker->picks(), 1);

    // The devices the second was not given are the desktop's, never the first one's fakes.
    EXPECT_NE(dynamic_cast<SystemClipboard*>(other.devices().clipboard.get()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopShareSheet*>(other.devices().shareSheet.get()), nullptr);
    // The second state fires first. If the two shared one Haptics, the list would hold error as
    // well as success.
    other.devices().haptics->fire(HapticKind::error);
    mine.devices().haptics->fire(HapticKind::success);
    EXPECT_EQ(fired, std::vector<HapticKind>{HapticKind::success});
    // The desktop's share sheet of the first copies a text to the first one's clipboard.
    runSync(mine.devices().shareSheet->shareText(nullptr, QRect(), QStringLiteral("hello")));
    // The first state was given a clipboard but no share sheet. The text can reach the recorder
    // only if the default sheet was built over that clipboard.
    EXPECT_EQ(clipboard->texts(), QStringList{QStringLiteral("hello")});
}

} // namespace
} // namespace kavo::test
