// The contact screens over a signed-in AppState, its contact book on the fake contact routes, a themed
// window with its overlay host, the recording share sheet and a recorder of card sends.
#pragma once

#include "contacts/contact_screen_services.h"
#include "platform/share_sheet.h"
#include "tests/session/contact_fixture.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

namespace kavo::test {

// A preview answer: the profile with its fields, the cover and the items as given.
inline Json previewOf(const QString& id, const QString& username, const QString& display = {}, const QString& signature = {})
{
    Json profile = FakeContactRoutes::contact(id, {}, username);
    if (!display.isEmpty()) profile["display_name"] = display.toStdString();
    if (!signature.isEmpty()) profile["profile_signature"] = signature.toStdString();
    Json answer = Json::object();
    answer["profile"] = profile;
    answer["items"] = Json::array();
    return answer;
}

// A small picture as base64, in a colour.
inline std::string pictureBase64(QRgb color, QSize size = {24, 24})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

inline Json showcaseItem(const QString& id, const QString& kind = QStringLiteral("image"))
{
    Json item = Json::object();
    item["id"] = id.toStdString();
    item["thumbnail"] = pictureBase64(0xFF3366AA);
    item["kind"] = kind.toStdString();
    return item;
}

struct CardSend {
    QString contactId;
    QString text;
    bool readOnce = false;
};

class ContactScreensTest : public ContactTest {
protected:
    void SetUp() override
    {
        ContactTest::SetUp();
        begin();
        state_->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        ContactScreenPorts ports;
        ports.book = book.get();
        ports.session = lifecycle.get();
        ports.shareSheet = shares;
        ports.sendText = [this](Contact contact, QString text, bool readOnce) -> QCoro::Task<void> {
            sends.push_back({contact.id, text, readOnce});
            if (sendFailure) throw StateError("Send failed");
            co_return;
        };
        new ContactScreenServices(*state_, std::move(ports));
        window.resize(480, 760);
        QApplication::setStyle(style());
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        theme = new VeradThemeScope(&window, themes.forBrightness(false), clock);
        host = new VeradOverlayHost(&window);
        window.show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        drain();
        delete host;
        host = nullptr;
        ContactTest::TearDown();
    }

    // Lets the requests still under way (the refreshes a request or an answer starts) end while their
    // clock and client are there: a reply that lands after the test would resume into freed services.
    void drain()
    {
        server.releaseHeld();
        std::size_t seen = server.requests().size();
        for (int quiet = 0, round = 0; quiet < 3 && round < 50; ++round) {
            QElapsedTimer real;
            real.start();
            while (real.elapsed() < 30) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            quiet = server.requests().size() == seen ? quiet + 1 : 0;
            seen = server.requests().size();
        }
    }

    static QStyle* style()
    {
        static QStyle* shared = new VeradStyle;
        return shared;
    }

    void useDark(bool dark) { theme->setTheme(themes.forBrightness(dark)); }

    // Overlays come up or go on the virtual clock and the frames run.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            clock.advance(std::chrono::milliseconds(400));
            QCoreApplication::processEvents();
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
    }

    // Until the condition holds, with the frames and the clock running.
    bool settleUntil(const std::function<bool()>& condition)
    {
        // The clock keeps pace with real time, so a request the loopback server answers in real time never
        // meets its time limit on the virtual clock first.
        QElapsedTimer real;
        real.start();
        qint64 advanced = 0;
        return pumpUntil([&] {
            if (const qint64 now = real.elapsed(); now > advanced) {
                clock.advance(std::chrono::milliseconds(now - advanced));
                advanced = now;
            }
            QCoreApplication::processEvents();
            VeradFrames::pump();
            return condition();
        });
    }

    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return window.findChild<T*>(key);
    }

    void click(const QString& key)
    {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
    }

    // The window at 1x and 2x into KAVO_SCREEN_SHOTS, when it names a folder.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KAVO_SCREEN_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        for (const double ratio : {1.0, 2.0}) {
            QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            window.render(&image);
            image.save(QDir(folder).filePath(QStringLiteral("%1@%2x.png").arg(name).arg(int(ratio))));
        }
    }

    int requests(const QByteArray& method, const QString& path) const { return server.count(method, path); }

    VeradClockAnimationDriver driver{clock, std::chrono::milliseconds(1)};
    VeradAppThemes themes;
    QWidget window;
    VeradThemeScope* theme = nullptr;
    VeradOverlayHost* host = nullptr;
    std::shared_ptr<RecordingShareSheet> shares = std::make_shared<RecordingShareSheet>();
    std::vector<CardSend> sends;
    bool sendFailure = false;
    std::vector<HapticKind> haptics;
};

} // namespace kavo::test
