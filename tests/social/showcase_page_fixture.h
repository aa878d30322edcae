// The showcase pages in a window: a navigator with an overlay host over the signed-in state, the fake
// showcase routes, animations and frames on the test's clock, and pictures to list.
#pragma once

#include "social/profile_showcase.h"
#include "social/showcase_presentation.h"
#include "tests/social/showcase_fixture.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>

#include <memory>

namespace kavo::test {

class ShowcasePageFixture : public ShowcaseFixture {
protected:
    void SetUp() override
    {
        ShowcaseFixture::SetUp();
        driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(1));
        addContact(QStringLiteral("a"), QStringLiteral("Anna"));
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        navigator = new VeradNavigator(window.get());
        navigator->resize(window->size());
        navigator->define(QStringLiteral("home"), [](const QVariant&) { return new QWidget; });
        navigator->pushNamed(QStringLiteral("home"));
        host = new VeradOverlayHost(window.get());
        host->resize(window->size());
        window->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        driver.reset();
        ShowcaseFixture::TearDown();
    }

    // A small picture of the colour, encoded as PNG.
    static QByteArray picture(QRgb colour = 0xFF3366CC, QSize size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    [[nodiscard]] ScreenContext screen() { return ScreenContext{*state, clock, *navigator, {}}; }

    // Pushes the user's page and lets its first load answer.
    ProfileShowcasePage& openPage(const QString& userId)
    {
        openProfileShowcase(navigator, screen(), userId);
        settle();
        auto* page = qobject_cast<ProfileShowcasePage*>(navigator->currentPage());
        EXPECT_TRUE(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->loading(); }));
        settle();
        return *page;
    }
    // Lets transitions and replies end.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            clock.advance(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
    }
    // Draws the next frame: the callbacks waiting for it run.
    void pumpFrame()
    {
        std::vector<std::function<void()>> due;
        due.swap(frames);
        for (auto& callback : due) callback();
        QCoreApplication::processEvents();
    }
    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // Presses the confirm button of the open dialog once it shows.
    bool answerDialog(bool yes)
    {
        const QString key = yes ? QStringLiteral("verad-dialog-confirm") : QStringLiteral("verad-dialog-cancel");
        if (!pumpUntil([&] { return find<QAbstractButton>(key) && find<QAbstractButton>(key)->isVisible(); })) return false;
        find<QAbstractButton>(key)->click();
        settle();
        return true;
    }

    std::unique_ptr<VeradClockAnimationDriver> driver;
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    VeradOverlayHost* host = nullptr;
};

} // namespace kavo::test
