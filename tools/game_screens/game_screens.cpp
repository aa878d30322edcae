// game_screens OUT [--list] [--only a,b*] [--check [--known FILE] [--shard K/N]] [--check-faces] [--window NAME [ARGS...]]:
// renders the named game screens in light and dark at 1x and 2x, or, with --check, builds them in dark and lists the
// faults a person would see (screen_checks.h) and the seats' circles that show no picture or initials instead,
// failing on any that the known list (one "screen: fault" a line) does not hold, over every screen or the K-th of
// N equal shares of them; --check-faces alone checks the circles in light; or opens one in an ordinary window on
// the real clock to be played by hand.
#include "game_screens.h"
#include "screen_checks.h"

#include "appearance/emoji_font.h"
#include "base/clock.h"
#include "base/workers.h"
#include "games/chat/game_chat_registries.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "server/game_rooms_model.h"
#include "session/app_state.h"
#include "tools/support/widget_render.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractAnimation>
#include <QVariantAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineF>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

using namespace kavo;
using namespace kavo::tools;

namespace kavo::tools {

TimerId SteppedClock::schedule(std::chrono::microseconds delay, std::function<void()> fn)
{
    timers_.emplace(std::pair(monotonic_ + std::max<std::int64_t>(0, delay.count()), ++lastId_), std::move(fn));
    return lastId_;
}

void SteppedClock::cancel(TimerId id)
{
    std::erase_if(timers_, [id](const auto& item) { return item.first.second == id; });
}

void SteppedClock::advance(std::chrono::microseconds duration)
{
    const std::int64_t end = monotonic_ + duration.count();
    while (!timers_.empty() && timers_.begin()->first.first <= end) {
        auto it = timers_.begin();
        const std::int64_t due = it->first.first;
        wall_ = wall_.plusMicros(due - monotonic_);
        monotonic_ = due;
        std::function<void()> fn = std::move(it->second);
        timers_.erase(it);
        fn();
    }
    wall_ = wall_.plusMicros(end - monotonic_);
    monotonic_ = end;
}

std::map<QString, GameScreen>& registry()
{
    static std::map<QString, GameScreen> screens;
    return screens;
}

void GameScreens::add(const QString& name, GameScreen screen) { registry()[name] = std::move(screen); }
const std::map<QString, GameScreen>& GameScreens::all() { return registry(); }

} // namespace kavo::tools

namespace {

// The page a screen is built on: the theme's canvas.
class Page final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

Timestamp fixedWallTime()
{
    return Timestamp::fromMillis(QDateTime(QDate(2026, 5, 4), QTime(9, 30), QTimeZone::utc()).toMSecsSinceEpoch());
}

// A fault without its measure ("needs 79 px and has 69", "contrast 2.4"), which moves with the fonts of a machine.
QString faultKey(const QString& line)
{
    const QRegularExpression measure(QStringLiteral(R"(: (it needs|contrast) .*$)"));
    return QString(line).remove(measure);
}

bool picked(const QString& name, const QStringList& only)
{
    if (only.isEmpty()) return true;
    for (const QString& pattern : only) {
        if (pattern.endsWith(QLatin1Char('*')) ? name.startsWith(pattern.chopped(1)) : name == pattern) return true;
    }
    return false;
}

struct Fixture {
    explicit Fixture(Clock& clock)
        : games(clock, *workers)
    {
        AppStateServices services;
        services.workers = workers;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        // The screens find the registries and the feedback as the games module gives them.
        state->features().games = &games;
        state->features().gameChat = &chat;
        state->lock().known = true;
        state->lock().unlocked = true;
        state->session().token = QStringLiteral("primary-token");
        UserAccount me;
        me.id = QStringLiteral("me");
        me.username = QStringLiteral("mei.lin");
        state->session().user = me;
        for (const auto& [id, name] : {std::pair("c0", "Noor Haddad"), std::pair("c1", "Kenji Sato")}) {
            Contact contact;
            contact.id = QString::fromLatin1(id);
            contact.displayName = QString::fromUtf8(name);
            contact.username = QString::fromUtf8(name).section(QLatin1Char(' '), 0, 0).toLower();
            state->contacts().contacts.append(contact);
        }
        state->contacts().contactsKnown = true;
    }
    QTemporaryDir folder;
    // The program's pools: the state's and the games'.
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
    GameServices games;
    GameChatRegistries chat;
    std::unique_ptr<AppState> state;
};

} // namespace

namespace kavo::tools {

Json catalogueGame(const char* id)
{
    for (const Json& g : gameserver::GameRoomsModel::catalogue())
        if (g["id"] == id) return g;
    return Json::object();
}

namespace {

// One pass of the event loop and the frames; true when an event was handled. With nothing to handle it
// yields the processor for a moment instead of spinning, so a screen waiting on its fake server leaves the
// machine to the suites beside it.
bool runOnce()
{
    const bool handled = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    VeradFrames::pump();
    if (!handled) QThread::msleep(1);
    return handled;
}

void finishFrames()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        VeradFrames::pump();
    }
}

} // namespace

void waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < 5000) runOnce();
    finishFrames();
}

void settle()
{
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 250 && elapsed.elapsed() < 5000)
        if (runOnce()) quiet.restart();
    finishFrames();
}

} // namespace kavo::tools

namespace {

// A seat's face shows something: its picture, robot or initials are not one flat colour across its middle.
bool showsAFace(QWidget* face)
{
    if (face == nullptr || face->width() < 8 || face->height() < 8) return false;
    const QImage image = face->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const double radius = 0.35 * std::min(image.width(), image.height());
    std::optional<QRgb> first;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius) continue;
            const QRgb pixel = image.pixel(x, y);
            if (!first) first = pixel;
            const int distance = std::abs(qRed(pixel) - qRed(*first)) + std::abs(qGreen(pixel) - qGreen(*first)) +
                                 std::abs(qBlue(pixel) - qBlue(*first)) + std::abs(qAlpha(pixel) - qAlpha(*first));
            if (distance > 60) ++differing;
        }
    return differing >= 6;
}

// Every seat's circle shown on the screen holds a face that shows something; the missing ones are named.
int checkFaces(QWidget& host, const QString& name, int& circles)
{
    int missing = 0;
    for (QWidget* widget : host.findChildren<QWidget*>()) {
        if (!gameIsSeatAvatar(widget) || !widget->isVisibleTo(&host)) continue;
        ++circles;
        if (showsAFace(gameSeatAvatarFace(widget))) continue;
        ++missing;
        QTextStream(stderr) << name << ": a seat's circle shows no face (" << widget->metaObject()->className() << " "
                            << widget->objectName() << " in " << (widget->parentWidget() ? widget->parentWidget()->objectName() : QString())
                            << ")\n";
    }
    return missing;
}

// Qt times an animation that starts while none runs from the wall time that passed since the last one ran
// (the driver stopped, its timer measures the pause): an animation running through the whole screen keeps
// the driver going, so every animation's time is the stepped clock's alone, on any machine and after any
// screen before it.
std::unique_ptr<QVariantAnimation> keepDriving(VeradClockAnimationDriver& driver)
{
    auto driving = std::make_unique<QVariantAnimation>();
    driving->setStartValue(0.0);
    driving->setEndValue(1.0);
    driving->setDuration(1000);
    driving->setLoopCount(-1);
    driving->start();
    // Admitted and ticked once now, so the next frame's step is the clock's.
    for (int round = 0; round < 2; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    driver.advance();
    return driving;
}

int openWindow(const QString& name, const QStringList& arguments, VeradAppThemes& themes)
{
    const auto it = GameScreens::all().find(name);
    if (it == GameScreens::all().end()) {
        QTextStream(stderr) << "no screen named " << name << "\n";
        return 1;
    }
    Fixture fixture(systemClock());
    Page window;
    window.setWindowTitle(name);
    new VeradThemeScope(&window, themes.light(), systemClock());
    new VeradOverlayHost(&window);
    window.resize(it->second.size);
    GameScreenFixture screen{*fixture.state, fixture.games.feedback, fixture.games, fixture.chat, systemClock(), *themes.light(), arguments};
    it->second.build(window, screen);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application exists, which is when its arguments are not there yet.
    const bool windowed = std::any_of(argv, argv + argc, [](const char* argument) { return std::strcmp(argument, "--window") == 0; });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !windowed) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window's repaint waits a few milliseconds of wall time by default, so what a paint sets going (a
    // glow started once the board is shown) would start at a step of the clock that depends on the machine:
    // repaints come at the next turn of the event loop instead.
    if (!windowed) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    registerEmojiFallback();
    addShellScreens();
    addChessScreens();
    addXiangqiScreens();
    addDraughtsScreens();
    addDraughtsPiecesScreens();
    addDraughtsAiScreens();
    addDraughtsOnlineScreens();
    addGomokuScreens();
    addGoScreens();
    addHexScreens();
    addReversiScreens();
    addChineseCheckersScreens();
    addChineseCheckersAiScreens();
    addChineseCheckersOnlineScreens();
    addGomokuAiScreens();
    addGoAiScreens();
    addGoOnlineScreens();
    addReversiAiScreens();
    addHexAiScreens();
    addConnect4Screens();
    addRoomScreens();
    addBoardRoomScreens();
    addHallScreens();
    addClassicScreens();
    addGameChatScreens();
    addTacitScreens();
    addTacitOnlineScreens();
    addCardScreens();
    addDoudizhuOnlineScreens();
    addPaodekuaiScreens();
    addPdkOnlineScreens();
    addGuandanScreens();
    addGuandanOnlineScreens();
    addRiichiScreens();
    addRiichiOnlineScreens();
    addRiichiWayInScreens();
    addMatch3Screens();
    addMatch3SoloScreens();
    addMatch3ChallengeScreens();
    addMatch3CoverScreens();
    addMatch3RulesScreens();
    addLudoScreens();
    addLudoTableScreens();
    addLudoRoomScreens();
    addJigsawScreens();
    addJigsawGalleryScreens();
    addJigsawSetupScreens();
    addJigsawSoloScreens();
    addJigsawOnlineScreens();
    QString out = QStringLiteral(".");
    QStringList only;
    QString window;
    QStringList windowArguments;
    bool list = false;
    bool check = false;
    bool checkingFaces = false;
    QString knownFile;
    int shard = 0;
    int shards = 1;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--list")) list = true;
        else if (args[i] == QLatin1String("--check")) check = true;
        else if (args[i] == QLatin1String("--check-faces")) checkingFaces = true;
        else if (args[i] == QLatin1String("--known") && i + 1 < args.size()) knownFile = args[++i];
        else if (args[i] == QLatin1String("--shard") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(QLatin1Char('/'));
            shard = parts.value(0).toInt() - 1;
            shards = std::max(1, parts.value(1).toInt());
            if (shard < 0 || shard >= shards) {
                QTextStream(stderr) << "--shard takes K/N with 1 <= K <= N\n";
                return 2;
            }
        }
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--window") && i + 1 < args.size()) {
            window = args[++i];
            // The rest belongs to the screen (a level file, say).
            windowArguments = args.mid(i + 1);
            break;
        } else if (args[i].startsWith(QLatin1Char('-'))) {
            // An option it does not know (--help among them) is no folder to render into.
            QTextStream(stderr) << "usage: game_screens OUT [--list] [--only a,b*] [--check [--known FILE] [--shard K/N]] [--check-faces] [--window NAME [ARGS...]]\n";
            return args[i] == QLatin1String("--help") ? 0 : 2;
        } else out = args[i];
    }
    if (list) {
        for (const auto& [name, screen] : GameScreens::all()) QTextStream(stdout) << name << "\n";
        return 0;
    }
    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    if (!window.isEmpty()) return openWindow(window, windowArguments, themes);

    if (!check && !checkingFaces) QDir().mkpath(out);
    QSet<QString> known;
    if (!knownFile.isEmpty()) {
        QFile list(knownFile);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream(stderr) << "cannot read " << knownFile << "\n";
            return 2;
        }
        for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) known.insert(faultKey(line.trimmed()));
    }
    int failures = 0;
    int screens = 0;
    int circles = 0;
    int index = -1;
    for (const auto& [name, screen] : GameScreens::all()) {
        if (!picked(name, only)) continue;
        if (++index % shards != shard) continue;
        ++screens;
        for (const bool dark : {false, true}) {
            // What the check finds does not depend on the theme, except the contrast it measures in dark.
            if (check && !dark) continue;
            if (checkingFaces && !check && dark) continue;
            if (check) QTextStream(stderr) << "checking " << name << "\n";
            SteppedClock clock(fixedWallTime());
            VeradClockAnimationDriver driver(clock, std::chrono::milliseconds(16));
            const std::unique_ptr<QVariantAnimation> driving = keepDriving(driver);
            {
                Fixture fixture(clock);
                const std::shared_ptr<const VeradAppTheme> theme = dark ? themes.dark() : themes.light();
                Page host;
                new VeradThemeScope(&host, theme, clock);
                new VeradOverlayHost(&host);
                host.resize(screen.size);
                host.show();
                GameScreenFixture shown{*fixture.state, fixture.games.feedback, fixture.games, fixture.chat, clock, *theme, {}};
                screen.build(host, shown);
                QCoreApplication::processEvents();
                VeradFrames::pump();
                // Step through the animations in frames, to the named moment or until all have ended.
                const std::int64_t until = screen.at ? screen.at->count() : 2600;
                for (std::int64_t t = 0; t < until; t += 16) {
                    clock.advance(std::chrono::milliseconds(std::min<std::int64_t>(16, until - t)));
                    QCoreApplication::processEvents();
                    // What a step set going off the clock (a job on the workers, a reply on its way) is over before
                    // the next step, however busy the machine.
                    const auto quiet = [&fixture, &shown] {
                        fixture.workers->drain();
                        return fixture.workers->idle() && !(shown.answering && shown.answering());
                    };
                    QElapsedTimer waited;
                    waited.start();
                    while (!quiet() && waited.elapsed() < 5000)
                        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) QThread::msleep(1);
                }
                VeradFrames::pump();
                QCoreApplication::processEvents();
                if (check) {
                    // Animations on the wall clock end now, so what is read does not depend on the machine's speed.
                    for (QAbstractAnimation* running : host.findChildren<QAbstractAnimation*>())
                        if (running->state() == QAbstractAnimation::Running && running->totalDuration() > 0)
                            running->setCurrentTime(running->totalDuration());
                    QCoreApplication::processEvents();
                    for (const QString& fault : screenFaults(host)) {
                        const QString line = name + QStringLiteral(": ") + fault;
                        if (known.contains(faultKey(line))) continue;
                        QTextStream(stdout) << line << "\n";
                        ++failures;
                    }
                }
                if (check || checkingFaces) failures += checkFaces(host, name, circles);
                for (const double ratio : {1.0, 2.0}) {
                    if (check || checkingFaces) break;
                    const QString file = QDir(out).filePath(QStringLiteral("%1-%2@%3x.png")
                                                                .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                                .arg(int(ratio)));
                    if (!renderWidget(host, ratio).save(file)) {
                        QTextStream(stderr) << "cannot write " << file << "\n";
                        ++failures;
                    } else {
                        QTextStream(stdout) << file << "\n";
                    }
                }
                // A computer's turn the page left behind thinks on the program's workers or waits on this
                // clock: it ends here, as stale, instead of staying suspended once the clock is gone.
                fixture.workers->drain();
            }
            for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
            clock.advance(std::chrono::minutes(1));
            QCoreApplication::processEvents();
        }
    }
    if (checkingFaces)
        QTextStream(stdout) << screens << " screens, " << circles << " seat circles, " << failures << " without a face\n";
    return failures == 0 ? 0 : 1;
}
