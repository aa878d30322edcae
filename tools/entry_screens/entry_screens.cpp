// Renders the entry screens (loading, offline, a database of a newer version, the start-up error, the
// sign-in form alone and under the network notice, the pairing view waiting, offline and ended, the lock
// screen, the app password sheet) in light, dark and right-to-left, and writes one PNG sheet per pixel ratio
// and one PNG per screen, look and ratio, so a person can look them over.
// Usage: entry_screens [out folder]  (writes entry_screens@1x.png, entry_screens@2x.png and
// <screen>-<light|dark|rtl>@<n>x.png)
#include "base/clock.h"
#include "entry/app_lock_port.h"
#include "entry/app_lock_screen.h"
#include "entry/change_app_password_sheet.h"
#include "entry/desktop_login_screen.h"
#include "entry/desktop_pairing_port.h"
#include "entry/entry_gate.h"
#include "entry/entry_layout.h"
#include "entry/entry_screens.h"
#include "entry/global_notice_frame.h"
#include "home/loading_screen.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"
#include "tools/support/elapsed_clock.h"
#include "tools/support/widget_render.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace kavo;

namespace {

// The size of one screen in logical pixels; the pixel ratio is applied separately, so a 2x picture
// is 800 by 1440 pixels.
constexpr QSize kScreen(400, 720);

using tools::ElapsedClock;

// A pairing that stays as the sample sets it.
class StillPairing final : public DesktopPairingPort {
public:
    // Finishes at once and leaves shown alone, so a submitted form starts no pairing.
    QCoro::Task<void> startDesktopLogin(QString, QString, QString) override { co_return; }
    void cancelDesktopLogin() override { shown.reset(); }
    [[nodiscard]] std::optional<DesktopPairing> pairing() const override { return shown; }
    [[nodiscard]] QString hostName() const override { return QStringLiteral("studio-pc"); }
    // Open to signInScreen, which fills it before the login screen is built on this port.
    std::optional<DesktopPairing> shown;
};

// A lock that refuses every password and changes nothing. Its attempt counts are fixed at 2 of 3,
// so the screens built on it come out the same on each run.
class StillLock final : public AppLockPort {
public:
    QCoro::Task<bool> unlockApp(QString) override { co_return false; }
    QCoro::Task<void> setupAppPassword(QString) override { co_return; }
    QCoro::Task<bool> changeAppPassword(QString, QString) override { co_return false; }
    QCoro::Task<bool> turnOffAppPassword(QString) override { co_return false; }
    [[nodiscard]] int attemptsLeft() const override { return 2; }
    [[nodiscard]] int attemptsAllowed() const override { return 3; }
};

// Builds the same pairing each time except for its status; only a status other than waiting brings
// a message. The expiry is made from a local date and time, so its clock time reads the same in
// whatever time zone the tool runs.
DesktopPairing samplePairing(DesktopPairingStatus status)
{
    DesktopPairing pairing;
    pairing.pendingToken = QStringLiteral("pending");
    pairing.pairingCode = QStringLiteral("482913");
    pairing.expiry = Timestamp::fromMillis(QDateTime(QDate(2026, 5, 4), QTime(9, 5)).toMSecsSinceEpoch());
    pairing.triesLeft = 3;
    pairing.status = status;
    if (status != DesktopPairingStatus::waiting) pairing.message = QStringLiteral("The sign-in was rejected on the phone.");
    return pairing;
}

// Builds the login screen on a pairing that is already in place, or on none, in which case the
// form is filled in. The screen is returned without a parent and belongs to the caller.
QWidget* signInScreen(AppState& state, std::optional<DesktopPairing> shown)
{
    auto pairing = std::make_shared<StillPairing>();
    pairing->shown = std::move(shown);
    auto* screen = new DesktopLoginScreen(state, pairing);
    // The parameter has been moved from, so the test reads the port's copy. findChild returns null
    // for an unknown object name, so these names have to stay the same as those in
    // DesktopLoginScreen.
    if (!pairing->shown) {
        screen->findChild<QLineEdit*>(QStringLiteral("desktop-login-username"))->setText(QStringLiteral("mei.lin"));
        screen->findChild<QLineEdit*>(QStringLiteral("desktop-login-password"))->setText(QStringLiteral("secret"));
    }
    return screen;
}

// The sheet on a page of its own, as the settings page shows it.
class SheetPage final : public QWidget {
public:
    SheetPage(AppState& state, bool skip)
    {
        auto* layout = new EntryLayout(true, this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(layout);
        // An empty function stands for "no skipping". The lambda does nothing either, but it makes
        // onSkip non-empty, and that is the difference the sheet can see.
        std::function<void()> onSkip;
        if (skip) onSkip = [] {};
        auto* sheet = new ChangeAppPasswordSheet(state, std::make_shared<StillLock>(), {}, onSkip);
        layout->addWidget(sheet);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is looked up at each paint and not in the constructor, because the page is
        // built before main puts it under the host that carries the theme.
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// One column of the sheet. build runs once per look and ratio, six times in all, and returns a new
// widget without a parent each time, which main deletes after its picture is taken. name becomes
// part of the file name.
struct Sample {
    const char* name;
    std::function<QWidget*(AppState&, Clock&)> build;
};

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that. A value given from outside is kept, which lets the tool run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // Removed with its contents when main returns. It is declared before state, so it is destroyed
    // after it and the preferences file keeps its folder for as long as state lives; the lambda
    // below also holds it by reference.
    QTemporaryDir folder;
    ElapsedClock clock;

    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    services.openPreferences = [&folder] { return std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json"))); };
    AppState state(std::move(services), clock);

    // The order here is the order of the columns from left to right. The builders share one
    // AppState, so what one of them sets in it is seen by the builders that run later unless it is
    // set back.
    const std::vector<Sample> samples{
        {"loading", [](AppState&, Clock& c) { return new LoadingScreen(c); }},
        {"sign-in", [](AppState& s, Clock&) { return signInScreen(s, std::nullopt); }},
        {"sign-in-error", [](AppState& s, Clock&) {
             // The text stays set through construction and the click, and is cleared afterwards so
             // that it does not turn up in the next samples.
             s.setStatusText(QStringLiteral("Too many failed attempts. Local private data was erased on this device."));
             QWidget* screen = signInScreen(s, std::nullopt);
             // signInScreen has filled in both fields; emptying the password makes the click
             // submit a form with a user name only.
             screen->findChild<QLineEdit*>(QStringLiteral("desktop-login-password"))->clear();
             screen->findChild<QPushButton*>(QStringLiteral("desktop-login-submit"))->click();
             s.setStatusText(QString());
             return screen;
         }},
        {"pairing-waiting", [](AppState& s, Clock&) { return signInScreen(s, samplePairing(DesktopPairingStatus::waiting)); }},
        {"pairing-ended", [](AppState& s, Clock&) { return signInScreen(s, samplePairing(DesktopPairingStatus::rejected)); }},
        {"pairing-offline", [](AppState& s, Clock&) {
             DesktopPairing pairing = samplePairing(DesktopPairingStatus::waiting);
             // Only this count sets the sample apart from pairing-waiting; the status is still
             // waiting.
             pairing.unreachablePolls = 2;
             return signInScreen(s, pairing);
         }},
        {"lock", [](AppState& s, Clock&) {
             // The text is present just while the lock screen is being constructed, and is then
             // taken back for the samples that follow.
             s.setStatusText(QStringLiteral("App password is incorrect."));
             QWidget* screen = new AppLockScreen(s, std::make_shared<StillLock>());
             s.setStatusText(QString());
             return screen;
         }},
        {"app-password-set", [](AppState& s, Clock&) { return static_cast<QWidget*>(new SheetPage(s, true)); }},
        {"app-password-change", [](AppState& s, Clock&) {
             // The flag is on only during construction. It and the absent skip action are the two
             // differences from app-password-set.
             s.lock().appLockEnabled = true;
             QWidget* page = new SheetPage(s, false);
             s.lock().appLockEnabled = false;
             return page;
         }},
        {"offline", [](AppState& s, Clock&) { return makeOfflineScreen(s, [] {}); }},
        {"newer database", [](AppState& s, Clock&) {
             // The page comes from the same function as the offline sample; this flag, set only
             // during the call, is what makes it the other page.
             s.session().localDataTooNew = true;
             QWidget* page = makeOfflineScreen(s, [] {});
             s.session().localDataTooNew = false;
             return page;
         }},
        {"start-up error", [](AppState& s, Clock&) { return makeStartupErrorScreen(s, [] {}); }},
        {"network notice", [](AppState& s, Clock&) {
             s.session().networkUnavailable = true;
             s.keyNotices().contactKeyChanged = true;
             return static_cast<QWidget*>(new GlobalNoticeFrame(s, signInScreen(s, std::nullopt)));
         }},
    };

    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    for (const double ratio : {1.0, 2.0}) {
        const int columns = int(samples.size());
        // The index is the row number, and the host below goes by the same numbers: row 1 takes
        // the dark theme and row 2 the right-to-left direction. The three have to change together.
        const QString looks[] = {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("rtl")};
        // Thirteen samples of 400 by 720 in three rows make 5200 by 2160 pixels at ratio 1 and
        // 10400 by 4320 at ratio 2.
        QImage sheet((QSizeF(kScreen.width() * columns, kScreen.height() * 3) * ratio).toSize(), QImage::Format_ARGB32);
        // From here on the painter works in logical units, so the positions below are not
        // multiplied by the ratio.
        sheet.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels until it is filled.
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int row = 0; row < 3; ++row) {
            // Each row gets a fresh host. The theme scope is declared after it and therefore goes
            // away first, while the host it points to still exists.
            QWidget host;
            VeradThemeScope scope(&host, themes.forBrightness(row == 1));
            // The right-to-left row is light, as a reader of Arabic or Hebrew would see it.
            host.setLayoutDirection(row == 2 ? Qt::RightToLeft : Qt::LeftToRight);
            host.resize(kScreen);
            for (int column = 0; column < columns; ++column) {
                QWidget* screen = samples[std::size_t(column)].build(state, clock);
                // Under the host the screen comes within reach of its theme and layout direction.
                // setParent also hides a widget, which is why show has to follow.
                screen->setParent(&host);
                screen->setGeometry(QRect(QPoint(), kScreen));
                screen->show();
                host.show();
                // Lets the pending layout and style events run, so that the picture shows the
                // finished arrangement.
                QCoreApplication::processEvents();
                const QImage shot = tools::renderWidget(*screen, ratio);
                // Column 3 of row 1, for example, goes to (1200, 720) in logical units.
                painter.drawImage(QPointF(column * kScreen.width(), row * kScreen.height()), shot);
                const QString single = QDir(out).filePath(QStringLiteral("%1-%2@%3x.png")
                                                              .arg(QString::fromLatin1(samples[std::size_t(column)].name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                                                   looks[row])
                                                              .arg(int(ratio)));
                if (!shot.save(single)) {
                    QTextStream(stderr) << "cannot write " << single << "\n";
                    return 1;
                }
                // Deleting the screen also takes it out of the host, so the next sample is alone
                // there and the host does not delete it a second time.
                delete screen;
            }
        }
        // The painter has to let go of the sheet before the sheet is saved.
        painter.end();
        const QString file = QDir(out).filePath(QStringLiteral("entry_screens@%1x.png").arg(int(ratio)));
        if (!sheet.save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        // The path is printed only after the sheet has been written, so stdout lists finished
        // sheets.
        QTextStream(stdout) << file << "\n";
    }
    return 0;
}
