// The desktop's request to leave animations out: the GTK settings files first, then KDE's animation speed.
#include "platform/motion_preference.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using MotionPreferenceTest = TempFolderTest;

// Writes the settings files of each case into the temporary folder and asks a new reader about
// them; the test after it keeps one reader across a write instead.
TEST_F(MotionPreferenceTest, EachSourceIsReadInItsOrder)
{
    struct Case {
        const char* name;
        const char* gtk4;
        const char* gtk3;
        const char* kde;
        bool expected;
    };
    // The result is true when animations are to be left out. A GTK file that sets
    // gtk-enable-animations decides either way, even against KDE's factor of 0, while one that
    // only names a theme passes the question on. The factor fast is not a number and counts as no
    // request.
    const Case cases[] = {
        {"nothing said", nullptr, nullptr, nullptr, false},
        {"gtk 3 animations off", nullptr, "[Settings]\ngtk-enable-animations=false\n", nullptr, true},
        {"gtk 3 animations off as 0", nullptr, "[Settings]\ngtk-enable-animations=0\n", nullptr, true},
        {"gtk 3 animations on over kde's 0", nullptr, "[Settings]\ngtk-enable-animations=true\n", "[KDE]\nAnimationDurationFactor=0\n", false},
        {"gtk 4 before gtk 3", "[Settings]\ngtk-enable-animations=0\n", "[Settings]\ngtk-enable-animations=1\n", nullptr, true},
        {"a gtk file silent on animations", nullptr, "[Settings]\ngtk-theme-name=Adwaita\n", "[KDE]\nAnimationDurationFactor=0\n", true},
        {"kde at normal speed", nullptr, nullptr, "[KDE]\nAnimationDurationFactor=1\n", false},
        {"kde's factor unreadable", nullptr, nullptr, "[KDE]\nAnimationDurationFactor=fast\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the gtk-4.0 file of the fifth case would make the last two come out true.
        // Removing a file that is not there merely returns false.
        for (const char* relative : {"gtk-4.0/settings.ini", "gtk-3.0/settings.ini", "kdeglobals"}) QFile::remove(file(QLatin1String(relative)));
        if (c.gtk4) write(QStringLiteral("gtk-4.0/settings.ini"), c.gtk4);
        if (c.gtk3) write(QStringLiteral("gtk-3.0/settings.ini"), c.gtk3);
        if (c.kde) write(QStringLiteral("kdeglobals"), c.kde);
        EXPECT_EQ(DesktopMotionPreference(folder()).reducesMotion(), c.expected);
    }
}

TEST_F(MotionPreferenceTest, AChangeOfTheSettingIsSeenAtTheNextReading)
{
    const DesktopMotionPreference preference(folder());
    // Read once before the file exists: a reader that kept this result would fail the second
    // check.
    EXPECT_FALSE(preference.reducesMotion());
    write(QStringLiteral("gtk-3.0/settings.ini"), "[Settings]\ngtk-enable-animations=false\n");
    EXPECT_TRUE(preference.reducesMotion());
}

} // namespace
} // namespace kavo::test
