// The Linux host's icon: every size of the Windows icon group, in the brand mark's indigo (not the teal of
// older tray images), and the main window carries it.
#include "engine/engine_project.h"
#include "runner/portable/host_window.h"
#include "runner/portable/kavos_icon.h"
#include "runner/portable/tray_icon.h"

#include <QImage>

#include <gtest/gtest.h>

using kavo::runner::kavosIcon;

namespace {

class NoTray final : public kavo::runner::TrayIcon {
public:
    bool isAvailable() const override { return false; }
    void setListener(kavo::runner::TrayIconListener*) override {}
    void show(const QString&, const QString&, const QString&) override {}
    bool isShown() const override { return false; }
    void remove() override {}
    void showMessage(const QString&, const QString&) override {}
};

} // namespace

TEST(KavosIcon, HasEverySizeInTheMarksColour)
{
    const QIcon icon = kavosIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // A point on the tile beside the glyph: the accent of the mark, blue well above red and green.
        const QColor tile = image.pixelColor(size / 5, size / 2);
        EXPECT_EQ(tile.alpha(), 255);
        EXPECT_GT(tile.blue(), tile.red() + 60);
        EXPECT_GT(tile.blue(), tile.green() + 60);
        EXPECT_GT(tile.red(), tile.green() - 10);
    }
}

TEST(KavosIcon, TheMainWindowHasItForTheTaskbar)
{
    NoTray tray;
    const kavo::runner::HostWindow window(kavo::engine::EngineProject::inFolder("data"), tray);
    ASSERT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().pixmap(QSize(32, 32)).toImage(), kavosIcon().pixmap(QSize(32, 32)).toImage());
}
