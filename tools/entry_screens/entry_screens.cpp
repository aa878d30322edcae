// Renders the entry screens (loading, the sign-in placeholder, offline, a database of a newer version, the
// start-up error, the sign-in screen under the network notice) in light and dark, and writes one PNG sheet
// per pixel ratio, so a person can look them over.
// Usage: entry_screens [out folder]  (writes entry_screens@1x.png and entry_screens@2x.png)
#include "base/clock.h"
#include "entry/entry_gate.h"
#include "entry/entry_screens.h"
#include "entry/global_notice_frame.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace kavo;

namespace {

constexpr QSize kScreen(360, 520);

// Timers fire at once: the loading spinner is past its delay.
class ElapsedClock final : public Clock {
public:
    Timestamp now() const override { return systemClock().now(); }
    std::int64_t monotonicMicros() const override { return 0; }
    TimerId schedule(std::chrono::microseconds, std::function<void()> fn) override
    {
        fn();
        return ++lastId_;
    }
    void cancel(TimerId) override {}

private:
    TimerId lastId_ = 0;
};

struct Sample {
    const char* name;
    std::function<QWidget*(AppState&, Clock&)> build;
};

QImage render(QWidget& widget, double ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir folder;
    ElapsedClock clock;

    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    services.openPreferences = [&folder] { return std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json"))); };
    AppState state(std::move(services), clock);

    const std::vector<Sample> samples{
        {"loading", [](AppState&, Clock& c) { return makeLoadingScreen(c); }},
        {"sign-in", [](AppState& s, Clock&) { return makePlaceholder(EntryScreen::signIn, s); }},
        {"offline", [](AppState& s, Clock&) { return makeOfflineScreen(s, [] {}); }},
        {"newer database", [](AppState& s, Clock&) {
             s.session().localDataTooNew = true;
             QWidget* page = makeOfflineScreen(s, [] {});
             s.session().localDataTooNew = false;
             return page;
         }},
        {"start-up error", [](AppState& s, Clock&) { return makeStartupErrorScreen(s, [] {}); }},
        {"network notice", [](AppState& s, Clock&) {
             s.session().networkUnavailable = true;
             s.keyNotices().contactKeyChanged = true;
             return static_cast<QWidget*>(new GlobalNoticeFrame(s, makePlaceholder(EntryScreen::signIn, s)));
         }},
    };

    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    for (const double ratio : {1.0, 2.0}) {
        const int columns = int(samples.size());
        QImage sheet((QSizeF(kScreen.width() * columns, kScreen.height() * 2) * ratio).toSize(), QImage::Format_ARGB32);
        sheet.setDevicePixelRatio(ratio);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int row = 0; row < 2; ++row) {
            QWidget host;
            VeradThemeScope scope(&host, themes.forBrightness(row == 1));
            host.resize(kScreen);
            for (int column = 0; column < columns; ++column) {
                QWidget* screen = samples[std::size_t(column)].build(state, clock);
                screen->setParent(&host);
                screen->setGeometry(QRect(QPoint(), kScreen));
                screen->show();
                host.show();
                QCoreApplication::processEvents();
                painter.drawImage(QPointF(column * kScreen.width(), row * kScreen.height()), render(*screen, ratio));
                delete screen;
            }
        }
        painter.end();
        const QString file = QDir(out).filePath(QStringLiteral("entry_screens@%1x.png").arg(int(ratio)));
        if (!sheet.save(file)) {
            QTextStream(stderr) << "cannot write " << file << "\n";
            return 1;
        }
        QTextStream(stdout) << file << "\n";
    }
    return 0;
}
