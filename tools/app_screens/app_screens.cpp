// Renders named screens of the real root, built offscreen over the production stores in a temporary folder
// at a fixed wall time, and writes <name>-<light|dark>@<1|2>x.png for each.
// Usage: app_screens [out folder] [--list] [--only a,b]
#include "runner/common/desktop_channel.h"
#include "appearance/emoji_font.h"
#include "base/clock.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "home/v2_empty.h"
#include "home/v2_state_page.h"
#include "messaging/message_hints.h"
#include "model/chat_message.h"
#include "net/app_config.h"
#include "platform/dark_preference.h"
#include "platform/folders.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/desktop_update.h"
#include "texts/local_text.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "app_screens_fixture.h"
#include "conversation_kit_screens.h"
#include "attachment_screens.h"
#include "gallery_screens.h"
#include "media_screens.h"
#include "reader_screens.h"
#include "message_row_screens.h"
#include "translation_screens.h"
#include "voice_screens.h"
#include "contact_screens.h"
#include "tests/support/fake_server.h"
#include "tests/support/fake_update_routes.h"
#include "tools/kavos_devserver/dev_server.h"
#include "tools/support/widget_render.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <map>
#include <memory>

using namespace kavo;
using namespace app_screens;

namespace {

// A clock stopped at one wall time whose timers never fire: the render shows one still moment.
class StillClock final : public Clock {
public:
    // Gives 4 May 2026, 09:30 UTC on each call, so times shown on a screen come out the same in
    // every run and the fixtures can place messages relative to this moment.
    Timestamp now() const override
    {
        return Timestamp::fromMillis(QDateTime(QDate(2026, 5, 4), QTime(9, 30), QTimeZone::utc()).toMSecsSinceEpoch());
    }
    // A span measured on this clock is zero, which is why the waits in this program count real
    // time with QElapsedTimer instead.
    std::int64_t monotonicMicros() const override { return 0; }
    // Drops the callback and hands out a fresh id, starting at 1. Work that waits for one of these
    // timers stays pending for the whole render.
    TimerId schedule(std::chrono::microseconds, std::function<void()>) override { return ++lastId_; }
    void cancel(TimerId) override {}

private:
    TimerId lastId_ = 0;
};

// Stands in for the system's dark setting. main sets it before the root is built, so each root
// sees one value from its first frame to its last.
struct FixedDark final : DarkPreference {
    bool dark = false;
    [[nodiscard]] bool prefersDark() const override { return dark; }
};

} // namespace

namespace app_screens {

// Lets the store's worker replies land and the frames run. The turns wait a little for events: a load
// still on a worker when its root is gone would resume into freed services.
void settle()
{
    // Events come first and the pump second in each turn, so changes made by a reply are picked up
    // by the frame step that follows. The number of turns is fixed: a step that depends on slower
    // work needs a wait on a condition, as waitFor does.
    for (int turn = 0; turn < 8; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
}

// Brings the root to a signed-in state without a server by writing the session directly. The
// linked flag decides the token's form, and introduced decides whether the password introduction
// counts as done; passing false is how the password-introduction screen is reached.
void signIn(KavoPrivateChatApp& root, bool linked, bool introduced)
{
    AppState& state = root.state();
    UserAccount me;
    me.id = QStringLiteral("me");
    me.username = QStringLiteral("mei.lin");
    // A linked computer's token carries the device claims (header.claims.signature, claims unsigned here).
    const QByteArray claims = QByteArrayLiteral(R"({"scope":"device-auth-v2","sub":"me","did":"screens-device",)"
                                                R"("sid":"0b7e7a4c-3c1d-4a2b-9f10-1234567890ab","exp":4000000000})");
    // The claims are base64url without trailing equals signs, the form a token's parts take. The
    // exp claim, 4000000000 seconds, lies in the year 2096, well after the stopped clock's 2026,
    // so the token has not run out at the screens' time.
    state.session().token = linked ? QString::fromLatin1("e30." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".c2ln")
                                   : QStringLiteral("primary-token");
    state.session().user = me;
    state.onboarding().localPasswordIntroCompleted = introduced;
    // Blocks, with events running, until the account is bound. The token and user are set before
    // this, and the contacts are added only after it.
    QCoro::waitFor(root.sessionLifecycle().bindLocalAccount(me));
    addScreenContacts(state);
    // The fields above are plain writes, so this single call announces all three slices together,
    // once the state is complete.
    state.notifyFeatureChange(StateSlice::session | StateSlice::contacts | StateSlice::onboarding);
}

// Gives the contacts the ids c0 to c4 in list order, and the fixtures address them by these ids:
// c0 is Noor and c2 is Ana. The list is appended to and not cleared, so a second call on the same
// root would add the same ids again.
void addScreenContacts(AppState& state)
{
    const QStringList names = {QStringLiteral("Noor Haddad"), QStringLiteral("Kenji Sato"), QStringLiteral("Ana Lima"),
                               QStringLiteral("Lukas Weber"), QStringLiteral("Chloé Martin")};
    for (int i = 0; i < names.size(); ++i) {
        Contact contact;
        contact.id = QStringLiteral("c%1").arg(i);
        // The username is the first word in lower case, so "Noor Haddad" becomes "noor".
        contact.username = names[i].section(QLatin1Char(' '), 0, 0).toLower();
        contact.displayName = names[i];
        state.contacts().contacts.append(contact);
    }
    state.contacts().contactsKnown = true;
}

// Messages the peers' phones sent, stored as the receive loop stores them, then the hints read.
void receive(KavoPrivateChatApp& root, const std::map<QString, int>& unread)
{
    store::LocalStore& store = root.features()->keyPins().store();
    // Counts across all peers, so message ids stay unique and times keep rising from one peer to
    // the next.
    int n = 0;
    for (const auto& [peer, count] : unread)
        for (int i = 0; i < count; ++i) {
            // Each message is a minute later than the one before. With two from c0 and one from
            // c2, n runs 1, 2, 3 and the times are 29, 28 and 27 minutes before 09:30, that is
            // 09:01, 09:02 and 09:03. The thirtieth would fall on the clock's own time, and
            // further ones after it.
            const Timestamp at = root.state().clock().now().plusMillis(-60'000LL * (30 - ++n));
            // Each save is waited for, so all the messages are in the store before the hints are
            // read from it. With an empty map nothing is saved, yet the reload and the settling
            // below still take place.
            QCoro::waitFor(store.messages().saveMessage(
                ChatMessage(QStringLiteral("m%1").arg(n), peer, false, QStringLiteral("hello"), at, QStringLiteral("received"), false)));
        }
    if (MessageHints* hints = root.state().features().messageHints) (void)QCoro::waitFor(hints->reloadMessageHints(true));
    settle();
}

// Finds the home by its object name. The result is null while the root shows no home, as on the
// sign-in form, so callers check it.
HomeScreen* homeOf(KavoPrivateChatApp& root)
{
    return root.findChild<HomeScreen*>(QStringLiteral("home-screen"));
}

} // namespace app_screens

namespace {

// Lets the colour and transition animations, which run on the screen's timer, reach their ends.
void letAnimationsEnd()
{
    // Measures 400 ms of real time, because the root's own clock stands still and could never end
    // this loop.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 400) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
}

// The global notices at once: the server unreachable, the own key mismatching and a contact's key changed.
void raiseNotices(KavoPrivateChatApp& root)
{
    // Expects a signed-in root. The three flags are written first and announced together, so the
    // picture has the notices side by side and not one after another.
    AppState& state = root.state();
    state.session().networkUnavailable = true;
    state.keyNotices().ownKeyMismatch = true;
    state.keyNotices().contactKeyChanged = true;
    state.notifyFeatureChange(StateSlice::session | StateSlice::keyNotices);
    letAnimationsEnd();
}

// The loopback feed offering a newer build, and the checker the home's update bar reads.
struct UpdateOffer {
    // Declared before the checker and therefore destroyed after it: the checker reads its feed
    // from this server and must not outlive it.
    test::FakeServer server;
    std::unique_ptr<DesktopUpdateChecker> checker;

    explicit UpdateOffer(Clock& clock)
    {
        // The route is in place before the checker exists, so even its first request finds the
        // feed.
        test::serveUpdateFeed(server, test::updateFeed(QStringLiteral("2.14.0"), 214, QStringLiteral("http://127.0.0.1:9/kavos-setup.exe")));
        // The last argument answers 213 while the feed names build 214, one higher, which makes
        // the offer count as newer. With equal numbers there would be no update to show.
        checker = std::make_unique<DesktopUpdateChecker>(clock, DesktopUpdateSettings{test::updateFeedUri(server), QStringLiteral("kavos.app")},
                                                         []() -> QCoro::Task<qint64> { co_return qint64(213); });
    }
};

// A fixture that could not reach its screen makes the run fail.
int fixtureFailures = 0;
// Reports the reason and lets the run go on: the picture is still taken and the other screens
// still render, but main ends with 1. It returns void so that a fixture can leave with "return
// fixtureFailed(...)".
void fixtureFailed(const char* why)
{
    QTextStream(stderr) << why << "\n";
    ++fixtureFailures;
}

// Runs the event loop, for at most five seconds, until the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    // Real time again, since the root's clock does not advance. The condition is tested before any
    // event runs, so one that already holds costs no wait.
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
    // Asked once more, so a condition met by the very last batch of events still counts as met.
    // The condition is therefore called repeatedly and must have no side effects.
    return condition();
}

// The sign-in form typed in and sent to an in-process development server, which hands out one fixed code;
// the screen shows it waiting for the phone.
void showPairingCode(KavoPrivateChatApp& root)
{
    // Static because the root goes on talking to the server after this function returns, until the
    // pictures are taken and the root has shut down.
    static std::unique_ptr<devserver::DevServer> server;
    // Microseconds become whole seconds, and the value is captured by copy, so the server's time
    // stands still at the same moment as the root's.
    const std::int64_t now = root.state().clock().now().micros() / 1'000'000;
    server = std::make_unique<devserver::DevServer>([](const QString&) {}, [now] { return now; }, QStringLiteral("letmein"));
    // Ties the server's end to the root's: it goes when the root is destroyed, and the dark render
    // then starts with a server of its own.
    QObject::connect(&root, &QObject::destroyed, [] { server.reset(); });
    server->relay().setPairingCodes([] { return QStringLiteral("482913"); });
    if (server->listen() == 0) return fixtureFailed("the development server found no free port");
    // main has saved a configuration with another server address before the fixture runs. This one
    // replaces it, so the sign-in below reaches the development server.
    root.state().saveConfig(AppConfig(server->origin(), AppLanguage::en));
    settle();
    // Looks the field up anew on each use instead of keeping a pointer, since the form may not
    // exist yet when the lookup is made.
    const auto field = [&root](const char* key) { return root.findChild<QLineEdit*>(QString::fromLatin1(key)); };
    if (!waitFor([&] { return field("desktop-login-username") != nullptr; })) return fixtureFailed("no sign-in form");
    field("desktop-login-username")->setText(QStringLiteral("mei.lin"));
    field("desktop-login-password")->setText(QStringLiteral("letmein"));
    field("desktop-login-device-name")->setText(QStringLiteral("Studio PC"));
    root.findChild<QPushButton*>(QStringLiteral("desktop-login-submit"))->click();
    // Existing is not enough: the code's widget must also be visible, or the picture could show
    // the form still on its way to the code.
    if (!waitFor([&root] {
            auto* code = root.findChild<QWidget*>(QStringLiteral("desktop-pairing-code"));
            return code && code->isVisible();
        }))
        fixtureFailed("the pairing code did not show");
    letAnimationsEnd();
}

// Opens c0's conversation in the home. Needs signIn first, because it takes the front of the
// contact list, which must not be empty. The push is brought to its end so that the picture does
// not catch it halfway.
void openFirst(KavoPrivateChatApp& root)
{
    settle();
    if (HomeScreen* home = homeOf(root)) {
        Contact contact = root.state().contacts().contacts.front();
        home->openConversation(HomeItem(contact), false);
    }
    settle();
    if (root.navigator()) root.navigator()->finishTransition();
}

// Gathers every screen by name, as a window size and the steps that lead to it. Nothing is
// rendered here: the steps are only stored, and main runs them once per theme, each time on a new
// root.
std::map<QString, Fixture> fixtures()
{
    const std::map<QString, int> unread{{QStringLiteral("c0"), 2}, {QStringLiteral("c2"), 1}};
    std::map<QString, Fixture> all = {
        {QStringLiteral("sign-in"), {{480, 720}, [](KavoPrivateChatApp&) {}}},
        {QStringLiteral("pairing-code"), {{480, 720}, showPairingCode}},
        {QStringLiteral("password-introduction"), {{480, 720}, [](KavoPrivateChatApp& r) { signIn(r, true, false); }}},
        {QStringLiteral("home-compact"), {{480, 760}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
         }}},
        {QStringLiteral("home-medium"), {{720, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
         }}},
        {QStringLiteral("home-two-pane"), {{1100, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
         }}},
        {QStringLiteral("home-two-pane-selected"), {{1100, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
             openFirst(r);
         }}},
        {QStringLiteral("home-single-pane-conversation"), {{480, 760}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
             // The conversation is opened while the window is wide and the window is narrowed
             // afterwards, so the picture shows what the home makes of an open conversation once
             // only one pane fits.
             r.resize(1100, 720);
             openFirst(r);
             r.resize(480, 760);
         }}},
        {QStringLiteral("home-primary"), {{1100, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, false);
             receive(r, unread);
         }}},
        {QStringLiteral("home-notices"), {{1100, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
             raiseNotices(r);
         }}},
        {QStringLiteral("home-update-bar"), {{1100, 720}, [unread](KavoPrivateChatApp& r) {
             // Static because the home reads the checker after this function has returned. The
             // next render replaces the offer with a new one, and main clears the root's pointer
             // to it before shutting the root down.
             static std::unique_ptr<UpdateOffer> offer;
             offer = std::make_unique<UpdateOffer>(r.state().clock());
             // Set before signing in, so the checker is already there when the home is built.
             r.state().features().desktopUpdates = offer->checker.get();
             signIn(r, true);
             receive(r, unread);
             QElapsedTimer waited;
             waited.start();
             // The feed is fetched over a real connection, so the loop waits for the result, for
             // about five seconds at most. After that the picture is taken with whatever the home
             // shows.
             while (!offer->checker->update() && waited.elapsed() < 5000)
                 QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
             settle();
         }}},
        {QStringLiteral("loading"), {{480, 720}, [](KavoPrivateChatApp&) {}, false}},
        {QStringLiteral("state-page"), {{720, 720}, [unread](KavoPrivateChatApp& r) {
             signIn(r, true);
             receive(r, unread);
             AppState& state = r.state();
             auto* page = new V2StatePage(state, QStringLiteral("newRequests"), [] {
                 return new V2Empty(QStringLiteral("No contact requests yet."));
             }, true);
             // The push is started and not waited for; finishTransition below brings the page to
             // its final place.
             fireAndForget(r.navigator()->pushPage(page, QStringLiteral("/contacts/requests")), "the state page");
             state.setStatus(state.t().call(QStringLiteral("networkError")));
             settle();
             r.navigator()->finishTransition();
         }}},
    };
    // Each of these functions adds its screens to the same map. One that assigns by index, as
    // addAppearanceScreens does, replaces an entry that already has the name.
    addSettingsScreens(all);
    addConversationScreens(all);
    addLinkedComputerScreens(all);
    addProfileScreens(all);
    addNotificationScreens(all);
    addPersonalScreens(all);
    addAppearanceScreens(all);
    addConversationActionScreens(all);
    addChatListScreens(all);
    addHistorySearchScreens(all);
    addMediaSendScreens(all);
    addCircleScreens(all);
    addCirclePageScreens(all);
    addTaskScreens(all);
    addShowcaseScreens(all);
    addCallScreens(all);
    addGroupCallScreens(all);
    addGroupPageScreens(all);
    addGroupsScreens(all);
    // emplace keeps an existing entry, so a name taken above wins over a kit screen of the same
    // name. The loop variable is copied into the step, because the container it comes from is gone
    // when the step runs.
    for (const auto& [name, screen] : tools::conversationKitScreens())
        all.emplace(name, Fixture{screen.size, [screen = screen](KavoPrivateChatApp& r) { tools::showKitScreen(r, screen); }});
    std::map<QString, tools::RowScreen> rows = tools::messageRowScreens();
    // merge moves over only the names that rows does not have yet, so among these groups the
    // earlier one keeps a shared name.
    rows.merge(tools::translationScreens());
    rows.merge(tools::mediaScreens());
    rows.merge(tools::galleryScreens());
    rows.merge(tools::readerScreens());
    rows.merge(tools::attachmentScreens());
    rows.merge(tools::voiceScreens());
    rows.merge(tools::contactScreens());
    for (const auto& [name, screen] : rows)
        all.emplace(name, Fixture{screen.size, [screen = screen](KavoPrivateChatApp& r) {
                        // A row screen's builder also needs the app state, which a kit screen's
                        // does not, so it is wrapped here. The state is held by reference, as it
                        // belongs to the root being rendered, while the screen is copied because
                        // rows ends with this function.
                        AppState& state = r.state();
                        tools::showKitScreen(r, tools::KitScreen{screen.size, [&state, screen](QWidget& sheet) { screen.build(sheet, state); }});
                    }});
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin. A value
    // already in the environment is kept, so the screens can also be rendered on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The installed program's version, as its package carries it where no runner answers.
    QApplication::setApplicationVersion(QString::fromLatin1(kavo::runner::kVersionName));
    registerEmojiFallback();
    QString out = QStringLiteral(".");
    QStringList only;
    bool list = false;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The order of the tests matters: a trailing --only without a value fails the second test,
        // falls through to the unknown options and ends with the usage text and 2. Of several
        // folders the last one counts.
        if (args[i] == QLatin1String("--list")) list = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[i].startsWith(QLatin1Char('-'))) {
            // An option it does not know (--help among them) is no folder to render into.
            QTextStream(stderr) << "usage: app_screens [out folder] [--list] [--only a,b]\n";
            return args[i] == QLatin1String("--help") ? 0 : 2;
        } else out = args[i];
    }
    const std::map<QString, Fixture> all = fixtures();
    // Lists after the fixtures are gathered but before any folder or root is made. The names come
    // out sorted, as the map keeps them.
    if (list) {
        for (const auto& [name, fixture] : all) QTextStream(stdout) << name << "\n";
        return 0;
    }
    QDir().mkpath(out);
    int failures = 0;
    for (const auto& [name, fixture] : all) {
        // Names are compared whole: "home" does not select "home-compact".
        if (!only.isEmpty() && !only.contains(name)) continue;
        for (const bool dark : {false, true}) {
            // A fresh installation per screen, so nothing of one fixture shows in the next.
            QTemporaryDir folder;
            // The folder, the clock and the setup are declared outside the inner block, so they
            // outlive the root, which holds on to the clock and keeps its stores in the folder.
            StillClock clock;
            KavoPrivateChatApp::Setup setup = KavoPrivateChatApp::productionSetup(clock, StandardFolders(folder.path()));
            auto preference = std::make_shared<FixedDark>();
            preference->dark = dark;
            setup.darkPreference = preference;
            // The root does not start its own init. It is run below, and only for fixtures that
            // want it, which lets the loading screen show the root before its init.
            setup.startInit = false;
            // Last of the setup's changes, so a fixture can replace anything set above. It has to
            // happen here, as the setup is moved into the root next.
            if (fixture.prepare) fixture.prepare(setup);
            {
                KavoPrivateChatApp root(std::move(setup));
                root.resize(fixture.size);
                root.show();
                if (fixture.initialised) {
                    QCoro::waitFor(root.state().init());
                    // Every initialised screen starts with the same server address and in English,
                    // whatever the language of the machine.
                    root.state().saveConfig(AppConfig(QStringLiteral("http://127.0.0.1:9"), AppLanguage::en));
                }
                settle();
                fixture.drive(root);
                // The drive may have left the window at another size, so the fixture's size is set
                // again and the layout gets time to follow.
                root.resize(fixture.size);
                settle();
                if (root.navigator()) root.navigator()->finishTransition();
                settle();
                for (const double ratio : {1.0, 2.0}) {
                    const QString file = QDir(out).filePath(QStringLiteral("%1-%2@%3x.png")
                                                                .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                                .arg(int(ratio)));
                    // A picture that cannot be written is counted and the run continues, so one
                    // bad file does not cost the others.
                    if (!tools::renderWidget(root, ratio).save(file)) {
                        QTextStream(stderr) << "cannot write " << file << "\n";
                        ++failures;
                    } else {
                        QTextStream(stdout) << file << "\n";
                    }
                }
                settle();
                // The update checker belongs to the fixture and not to the root, so the root lets
                // go of it before its shutdown.
                root.state().features().desktopUpdates = nullptr;
                // Waited for while the root still exists, and followed by another settling, so
                // that late replies land before the services they would resume into are destroyed.
                QCoro::waitFor(root.shutdown());
                settle();
            }
        }
    }
    // Both counts matter: failures holds pictures that were not written, fixtureFailures screens
    // that were not reached although their picture may exist.
    return failures == 0 && fixtureFailures == 0 ? 0 : 1;
}
