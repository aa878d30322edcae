// The desktop's dark preference: GTK_THEME first, then the GTK settings files, then KDE's colour scheme.
#include "platform/dark_preference.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Writes desktop settings files into a temporary folder and asks DesktopDarkPreference, built over
// that folder and a GTK_THEME text, whether dark is preferred. A new reader is built for each
// question, so nothing read earlier carries over.
class DarkPreferenceTest : public TempFolderTest {
protected:
    [[nodiscard]] bool dark(const QString& gtkTheme = {}) const
    {
        return DesktopDarkPreference(folder(), gtkTheme).prefersDark();
    }
};

TEST_F(DarkPreferenceTest, NothingSaidIsLight)
{
    EXPECT_FALSE(dark());
}

TEST_F(DarkPreferenceTest, EachSourceIsReadInItsOrder)
{
    struct Case {
        const char* name;
        const char* gtk4;
        const char* gtk3;
        const char* kde;
        const char* gtkTheme;
        bool expected;
    };
    // A source that names a theme decides even when the answer is light: Adwaita in the GTK 3 file
    // beats KDE's BreezeDark, and Adwaita in GTK_THEME beats a GTK 3 file asking for dark. A null
    // entry means that file is not written.
    const Case cases[] = {
        {"gtk 3 asks for dark", nullptr, "[Settings]\ngtk-application-prefer-dark-theme=1\n", nullptr, "", true},
        {"gtk 3 dark theme name", nullptr, "[Settings]\ngtk-theme-name=Adwaita-dark\n", nullptr, "", true},
        {"gtk 3 light theme", nullptr, "[Settings]\ngtk-theme-name=Adwaita\n", "[General]\nColorScheme=BreezeDark\n", "", false},
        {"gtk 4 before gtk 3", "[Settings]\ngtk-application-prefer-dark-theme=true\n",
         "[Settings]\ngtk-theme-name=Adwaita\n", nullptr, "", true},
        {"kde dark scheme", nullptr, nullptr, "[General]\nColorScheme=BreezeDark\n", "", true},
        {"kde light scheme", nullptr, nullptr, "[General]\nColorScheme=BreezeLight\n", "", false},
        {"GTK_THEME light variant wins", nullptr, "[Settings]\ngtk-application-prefer-dark-theme=1\n", nullptr,
         "Adwaita", false},
        {"GTK_THEME dark variant", nullptr, nullptr, nullptr, "Adwaita:dark", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the dark gtk-4.0 file of the fourth case would still be there for the light
        // KDE scheme and turn its result dark.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (c.gtk4) write(QStringLiteral("gtk-4.0/settings.ini"), c.gtk4);
        if (c.gtk3) write(QStringLiteral("gtk-3.0/settings.ini"), c.gtk3);
        if (c.kde) write(QStringLiteral("kdeglobals"), c.kde);
        EXPECT_EQ(dark(QString::fromLatin1(c.gtkTheme)), c.expected);
    }
}

} // namespace
} // namespace kavo::test
