// The licences of what Kavos ships: the built-in texts the build gathered (the required libraries and the
// fonts among them), the index's errors, the paragraphs, and the road from the about section to one text.
#include "base/errors.h"
#include "settings/frontend_settings_screen.h"
#include "settings/software_licenses.h"
#include "settings/software_licenses_page.h"
#include "settings/verad_settings_paragraph.h"
#include "tests/settings/settings_pages_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace kavo::test {
namespace {

// The pointer leads into the caller's vector, so it holds only while that vector lives unchanged.
// The source must match exactly, the first match wins, and a source that is not listed gives null.
const SoftwareLicense* named(const std::vector<SoftwareLicense>& licenses, const QString& source)
{
    const auto found = std::find_if(licenses.begin(), licenses.end(), [&](const SoftwareLicense& l) { return l.source == source; });
    return found == licenses.end() ? nullptr : &*found;
}

// ASSERT_TRUE returns from the function it stands in, which is why this helper is void. A failed
// open marks the test as failed, but the calling test still runs on. The file closes when the
// helper returns, so its bytes are on disk before a reader opens it.
void write(const QDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SoftwareLicenses, TheBuiltInTextsHoldTheRequiredLibrariesAndTheFonts)
{
    const std::vector<SoftwareLicense> licenses = readSoftwareLicenses();
    // The libraries every build links, whose packages the build cannot be without.
    struct Case {
        const char* source;
        const char* words;
    };
    // Each source is looked up exactly, while its words are sought in the text in any case.
    for (const Case& c : {Case{"libqt6core6", "Qt"}, Case{"libssl3", "OpenSSL"}, Case{"libsqlite3-0", "SQLite"},
                          Case{"nlohmann-json3-dev", "nlohmann"}, Case{"libqcoro6core0", "QCoro"},
                          Case{"fonts/KavoNunito.LICENSE", "Open Font License"}}) {
        const SoftwareLicense* license = named(licenses, QString::fromLatin1(c.source));
        // The lines below dereference the pointer, so a missing licence has to end the test here.
        ASSERT_NE(license, nullptr) << c.source;
        EXPECT_FALSE(license->label.isEmpty());
        EXPECT_TRUE(license->text.contains(QString::fromLatin1(c.words), Qt::CaseInsensitive)) << c.source;
    }
}

TEST(SoftwareLicenses, ABadIndexIsAFormatErrorNamingItsLine)
{
    struct Case {
        const char* index;
        const char* message;
    };
    for (const Case& c : {Case{"", "lists no licences"}, Case{"Qt\tlibqt6core6\n", "line 1"},
                          Case{"Qt\tlibqt6core6\tone.txt\nQt\tlibqt6core6\t../one.txt\n", "line 2"},
                          Case{"Qt\tlibqt6core6\tmissing.txt\n", "cannot be read"},
                          Case{"Qt\tlibqt6core6\tempty.txt\n", "empty text"}}) {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        write(dir, QStringLiteral("index.tsv"), c.index);
        write(dir, QStringLiteral("one.txt"), "Permission is granted.");
        // A space and a line break count as an empty text, not only a file of zero bytes.
        write(dir, QStringLiteral("empty.txt"), " \n");
        try {
            (void)readSoftwareLicenses(folder.path());
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test by itself.
            ADD_FAILURE() << c.index;
        } catch (const FormatError& error) {
            EXPECT_TRUE(QString::fromStdString(error.message()).contains(QString::fromLatin1(c.message), Qt::CaseInsensitive))
                << error.message();
        }
    }
    // A missing folder gives the same error type as a bad index, so a caller has one type to
    // handle.
    EXPECT_THROW((void)readSoftwareLicenses(QStringLiteral("/nonexistent-licences")), FormatError);
}

TEST(SoftwareLicenses, ParagraphsSplitAtBlankAndDotLines)
{
    // The single space that starts a continued line is dropped. The two blank lines in a row make
    // one split and no empty paragraph, and the line holding only a dot parts MIT from Permission.
    EXPECT_EQ(licenseParagraphs(QStringLiteral("Files: *\n Copyright: A\n\n\nLicense: MIT\n .\n Permission\n")),
              (std::vector<QString>{QStringLiteral("Files: *\nCopyright: A"), QStringLiteral("License: MIT"),
                                    QStringLiteral("Permission")}));
    // Text made only of separators gives an empty list, on which front() and back() must not be
    // called.
    EXPECT_TRUE(licenseParagraphs(QStringLiteral(" \n.\n")).empty());
}

using SoftwareLicensesPageTest = SettingsPagesTest;

TEST_F(SoftwareLicensesPageTest, TheAboutSectionOpensTheListAndARowItsText)
{
    AppState& state = signedIn();
    show<FrontendSettingsScreen>(state, [](const ScreenContext& c) { return new FrontendSettingsScreen(c, V2SettingsSection::about); });
    find(QStringLiteral("about-licenses"))->tap();
    settle();
    auto* list = find<SoftwareLicensesPage>(QStringLiteral("software-licenses-page"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(navigator_->depth(), 3);
    ASSERT_FALSE(list->licenses().empty());
    // A copy, so the comparison below does not depend on the list page once another page is open.
    const SoftwareLicense first = list->licenses().front();
    find(QStringLiteral("license-0"))->tap();
    settle();
    auto* text = find<SoftwareLicenseTextPage>(QStringLiteral("software-license-text-page"));
    ASSERT_NE(text, nullptr);
    QString shown;
    // The text is spread over several widgets that share one object name, so they are joined
    // before searching.
    for (const auto* paragraph : text->findChildren<VeradSettingsParagraph*>(QStringLiteral("license-text")))
        shown += paragraph->text() + QStringLiteral("\n\n");
    // Finding the first and the last paragraph shows that the text was not cut off on its way to
    // the page.
    EXPECT_TRUE(shown.contains(licenseParagraphs(first.text).front()));
    EXPECT_TRUE(shown.contains(licenseParagraphs(first.text).back()));
}

TEST_F(SoftwareLicensesPageTest, TextsThatCannotBeReadShowWhyAndNoRows)
{
    AppState& state = signedIn();
    show<SoftwareLicensesPage>(state, [](const ScreenContext& c) {
        // The page takes its reader as a function, so the failing read from the index test can be
        // put in place of the built-in texts.
        return new SoftwareLicensesPage(c, [] { return readSoftwareLicenses(QStringLiteral("/nonexistent-licences")); });
    });
    auto* why = find<VeradSettingsParagraph>(QStringLiteral("licenses-unavailable"));
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->text(), QStringLiteral("The license texts could not be read."));
    EXPECT_EQ(find(QStringLiteral("license-0")), nullptr);
}

} // namespace
} // namespace kavo::test
