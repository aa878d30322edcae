// Renders the profile picture screens in light and dark at 1x and 2x, one PNG per screen, look and ratio,
// so a person can look them over: "avatar-picker" (a preset selected), "avatar-picker-custom" (a picture of
// its own, with the button back to the preset), "profile-crop-avatar", "profile-crop-cover",
// "profile-crop-failed", "avatar-preview", "user-avatars" (preset, fallback, picture and broken picture at
// 36, 52 and 64) and "avatar-button" (the avatar at 64 and 52, the add-photo glyph, busy).
// Usage: profile_screens [out folder]  (writes <screen>-<light|dark>@<n>x.png). The 2x pass runs as a second
// process with QT_SCALE_FACTOR=2, so every view decodes and paints at the pixel ratio it is shown at.
#include "base/async.h"
#include "base/resource_work.h"
#include "platform/image_picker.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "profile/avatar_presets.h"
#include "profile/avatar_preview_page.h"
#include "profile/profile_avatar_button.h"
#include "profile/profile_avatar_picker.h"
#include "profile/profile_crop_page.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "tools/support/elapsed_clock.h"
#include "tools/support/widget_render.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

using namespace kavo;

namespace {

// A made-up photo: sky, sun, hills and a path, enough to see where a crop lands.
QImage samplePhoto(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(96, 160, 226));
    sky.setColorAt(0.6, QColor(250, 206, 150));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    p.drawEllipse(QPointF(size.width() * 0.68, size.height() * 0.34), size.height() * 0.09, size.height() * 0.09);
    const QColor hills[] = {QColor(92, 140, 96), QColor(58, 108, 72), QColor(38, 80, 56)};
    for (int i = 0; i < 3; ++i) {
        QPainterPath hill;
        const double base = size.height() * (0.58 + i * 0.12);
        hill.moveTo(0, base);
        hill.cubicTo(size.width() * 0.3, base - size.height() * 0.16, size.width() * 0.6, base + size.height() * 0.08,
                     size.width(), base - size.height() * 0.05);
        hill.lineTo(size.width(), size.height());
        hill.lineTo(0, size.height());
        p.setBrush(hills[i]);
        p.drawPath(hill);
    }
    p.setBrush(QColor(214, 190, 150));
    QPainterPath road;
    road.moveTo(size.width() * 0.46, size.height());
    road.cubicTo(size.width() * 0.5, size.height() * 0.85, size.width() * 0.56, size.height() * 0.8, size.width() * 0.52, size.height() * 0.72);
    road.lineTo(size.width() * 0.54, size.height() * 0.72);
    road.cubicTo(size.width() * 0.62, size.height() * 0.82, size.width() * 0.6, size.height() * 0.9, size.width() * 0.62, size.height());
    p.drawPath(road);
    return image;
}

// A pick that never ends: the button stays busy for its picture. Its own awaiter, because awaiting
// QTimer::timeout through qCoro binds the signal's private tag, which Qt passes as null, to a reference.
class EndlessPicker final : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(QWidget*) override
    {
        co_await Release{this};
        co_return std::nullopt;
    }
    // Ends the waiting picks at the next turn of the event loop.
    void release()
    {
        QTimer::singleShot(0, [waiting = std::exchange(waiting_, {})] {
            for (std::coroutine_handle<> handle : waiting) handle.resume();
        });
    }

private:
    struct Release {
        EndlessPicker* picker;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { picker->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };
    std::vector<std::coroutine_handle<>> waiting_;
};

std::shared_ptr<EndlessPicker> endlessPicker = std::make_shared<EndlessPicker>();

QString writeJpeg(const QString& path, const QImage& image)
{
    QImageWriter writer(path, "JPEG");
    writer.setQuality(88);
    writer.write(image);
    return path;
}

QString base64Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.write(image);
    return QString::fromLatin1(bytes.toBase64());
}

void pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void settleMedia(WorkerPools& workers)
{
    ResourceWorkQueue& queue = workers.mediaWork();
    pumpUntil([&queue] { return queue.running() == 0 && queue.waiting() == 0; });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The canvas behind a sample, in the theme scope's colours.
class Canvas final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* avatarsSheet()
{
    auto* sheet = new QWidget;
    auto* grid = new QGridLayout(sheet);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(10);
    const QString photo = base64Jpeg(samplePhoto({640, 480}));
    const QString broken = QString::fromLatin1(QByteArray("these bytes are no picture").toBase64());
    const struct {
        const char* label;
        std::optional<int> preset;
        std::optional<QString> image;
        const char* name;
    } kinds[] = {{"preset 4", 4, std::nullopt, "mei"},
                 {"from the name", std::nullopt, std::nullopt, "A"},
                 {"picture", 2, photo, "mei"},
                 {"broken picture", 2, broken, "mei"}};
    int column = 0;
    for (const auto& kind : kinds) {
        grid->addWidget(caption(QString::fromLatin1(kind.label)), 0, column, Qt::AlignCenter);
        int row = 1;
        for (const double size : {36.0, 52.0, 64.0})
            grid->addWidget(new UserAvatar(QString::fromLatin1(kind.name), size, kAvatarIconColor, kind.preset, kind.image), row++,
                            column, Qt::AlignCenter);
        ++column;
    }
    for (int n = 0; n < kAvatarPresetCount; ++n)
        grid->addWidget(new KavoPresetPortrait(n, 44), 4 + n / 4, n % 4, Qt::AlignCenter);
    return sheet;
}

struct Sample {
    const char* name;
    QSize size;
    std::function<QWidget*(const ScreenContext&, const QString& photo)> build;
    std::function<void(QWidget*)> settle;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    const bool secondPass = qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
    if (!secondPass) {
        QProcess twice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        twice.setProcessEnvironment(environment);
        twice.setProcessChannelMode(QProcess::ForwardedChannels);
        twice.start(QCoreApplication::applicationFilePath(), {out});
        if (!twice.waitForFinished(120'000) || twice.exitCode() != 0) return 1;
    }
    const double ratio = secondPass ? 2.0 : 1.0;
    QTemporaryDir folder;
    tools::ElapsedClock clock;

    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    services.openPreferences = [&folder] { return std::make_unique<Preferences>(folder.filePath(QStringLiteral("p.json"))); };
    AppState state(std::move(services), clock);
    state.lock().known = true;
    state.lock().unlocked = true;
    state.session().token = QStringLiteral("token");
    UserAccount user;
    user.id = QStringLiteral("u1");
    user.username = QStringLiteral("mei.lin");
    user.avatarPreset = 3;
    user.avatarImage = QString::fromLatin1(presetAvatarBytes(3).toBase64());
    state.session().user = user;
    const QString photo = writeJpeg(folder.filePath(QStringLiteral("photo.jpg")), samplePhoto({1600, 1200}));
    const QString photoText = base64Jpeg(samplePhoto({480, 480}).copy(60, 0, 360, 360));
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
    }

    const auto crop = [](ProfileCropKind kind, const QString& file) {
        return [kind, file](const ScreenContext& context, const QString&) -> QWidget* {
            const QString title = kind == ProfileCropKind::avatar ? QStringLiteral("Choose photo") : QStringLiteral("Showcase cover");
            return new ProfileCropPage({file, kind, title, QStringLiteral("Confirm"), QStringLiteral("Choose another image.")},
                                       context.clock, context.state.folders(), context.state.workers());
        };
    };
    const auto cropSettled = [&state](QWidget* widget) {
        auto* page = static_cast<ProfileCropPage*>(widget);
        pumpUntil([page] { return page->ready() || page->failed(); });
        settleMedia(state.workers());
    };
    const std::vector<Sample> samples{
        {"avatar-picker", {420, 300},
         [](const ScreenContext& context, const QString&) -> QWidget* {
             context.state.session().user->avatarPreset = 3;
             context.state.session().user->avatarImage = QString::fromLatin1(presetAvatarBytes(3).toBase64());
             return new ProfileAvatarPicker(context);
         },
         {}},
        {"avatar-picker-custom", {420, 300},
         [photoText](const ScreenContext& context, const QString&) -> QWidget* {
             context.state.session().user->avatarImage = photoText;
             return new ProfileAvatarPicker(context);
         },
         {}},
        {"profile-crop-avatar", {420, 720}, crop(ProfileCropKind::avatar, photo), cropSettled},
        {"profile-crop-cover", {420, 720}, crop(ProfileCropKind::cover, photo),
         [cropSettled](QWidget* widget) {
             cropSettled(widget);
             static_cast<ProfileCropPage*>(widget)->setZoom(1.5);
         }},
        {"profile-crop-failed", {420, 720}, crop(ProfileCropKind::avatar, broken), cropSettled},
        {"avatar-preview", {400, 620},
         [photoText](const ScreenContext& context, const QString&) -> QWidget* {
             return new AvatarPreviewPage(context, QStringLiteral("mei.lin"), photoText, 3);
         },
         [&state](QWidget*) { settleMedia(state.workers()); }},
        {"user-avatars", {460, 400}, [](const ScreenContext&, const QString&) { return avatarsSheet(); }, {}},
        {"avatar-button", {360, 110},
         [photoText](const ScreenContext& context, const QString&) -> QWidget* {
             context.state.session().user->avatarImage = photoText;
             auto* row = new QWidget;
             auto* layout = new QHBoxLayout(row);
             layout->setContentsMargins(20, 20, 20, 20);
             layout->setSpacing(24);
             layout->addWidget(new ProfileAvatarButton(context, 64, false));
             layout->addWidget(new ProfileAvatarButton(context, 52, false));
             layout->addWidget(new ProfileAvatarButton(context, 52, true));
             auto* busy = new ProfileAvatarButton(context, 52, false);
             layout->addWidget(busy);
             layout->addStretch(1);
             context.state.devices().imagePicker = endlessPicker;
             fireAndForget(busy->choose(), "the busy sample");
             return row;
         },
         {}},
    };

    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QStringLiteral("system"), 1.0);
    QTextStream print(stdout);
    for (const Sample& sample : samples) {
        for (const bool dark : {false, true}) {
            Canvas host;
            VeradThemeScope scope(&host, themes.forBrightness(dark));
            VeradNavigator navigator;
            const ScreenContext context{state, clock, navigator, {}};
            auto* layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget* shown = sample.build(context, photo);
            if (dynamic_cast<KavoPanel*>(shown)) {
                layout->setContentsMargins(16, 16, 16, 16);
                layout->addWidget(shown);
                layout->addStretch(1);
            } else {
                layout->addWidget(shown);
            }
            host.resize(sample.size);
            host.setAttribute(Qt::WA_DontShowOnScreen);
            host.show();
            if (sample.settle) sample.settle(shown);
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("%1-%2@%3x.png")
                                     .arg(QString::fromLatin1(sample.name), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(int(ratio));
            const QString path = QDir(out).filePath(name);
            if (!tools::renderWidget(host, ratio).save(path)) return 1;
            print << path << '\n';
            host.hide();
            endlessPicker->release();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }
    return 0;
}
