// One picture header read for the ratio cache: the ratio from the open file (the content deciding where
// the name's suffix is wrong, quarter turns applied), nothing read of what is not a regular file, and the
// open file's status telling a rewrite or a replacement apart from an untouched file.
#include "media/media_file_identity.h"
#include "media/picture_header_read.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kavo;
using namespace kavo::media;

namespace {

// Writes small files into a temporary folder and holds what the reader reports about them against
// tables of expected results. A read gives back three optionals, the status before, the ratio and
// the status after, and sameFile compares two statuses. The first two tests go through
// readPictureHeader, which opens the path itself. The last one opens the file on its own and calls
// openMediaFileIdentity twice on that descriptor, since the file has to change between the two
// statuses.
class PictureHeaderReadTest : public test::TempFolderTest {
protected:
    // A 40 × 30 picture in format, stored with the transformation in its header.
    QString picture(const QString& name, const char* format,
                    QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone)
    {
        // The name and the format are passed apart, so a test can store PNG content under a .jpg
        // name or leave the suffix out.
        const QString path = file(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QImageWriter writer(path, format);
        // Has to be set before the write. The pixels stay 40 wide and 30 high, so a quarter turn
        // gives the expected ratio only if the reader swaps the sides: 30 / 40 = 0.75 instead of
        // 1.33.
        writer.setTransformation(transformation);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a path.
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }
};

TEST_F(PictureHeaderReadTest, TheRatioComesFromTheOpenFileBetweenTwoEqualStatuses)
{
    struct Case {
        const char* name;
        QString path;
        std::optional<double> ratio;
    };
    const QString notAPicture = file(QStringLiteral("notes.jpg"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here");
    // QFile buffers what is written, so the text must be closed before the reader opens the same
    // path.
    text.close();
    const std::vector<Case> cases = {
        {"named by its format", picture(QStringLiteral("wide.jpg"), "JPEG"), 40.0 / 30.0},
        {"a PNG named .jpg", picture(QStringLiteral("png.jpg"), "PNG"), 40.0 / 30.0},
        {"no suffix", picture(QStringLiteral("plain"), "JPEG"), 40.0 / 30.0},
        {"a quarter-turned photo",
         picture(QStringLiteral("turned.jpg"), "JPEG", QImageIOHandler::TransformationRotate90), 30.0 / 40.0},
        {"not a picture", notAPicture, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureHeaderRead read = readPictureHeader(c.path);
        // Both statuses are required for the text file too: failing to find a picture empties the
        // ratio only.
        ASSERT_TRUE(read.before);
        ASSERT_TRUE(read.after);
        EXPECT_TRUE(read.before->sameFile(*read.after));
        EXPECT_TRUE(read.before->sameFile(*mediaFileIdentity(c.path)));
        // Compared first, so the ratio is dereferenced below only when both sides have one.
        ASSERT_EQ(read.ratio.has_value(), c.ratio.has_value());
        if (c.ratio) {
            EXPECT_DOUBLE_EQ(*read.ratio, *c.ratio);
        }
    }
}

TEST_F(PictureHeaderReadTest, NothingIsReadOfWhatIsNotARegularFile)
{
    // A folder can be opened read-only on Unix, so a successful open alone does not prove a
    // regular file.
    std::vector<QString> paths = {folder(), file(QStringLiteral("missing.jpg")), QString()};
#ifdef Q_OS_UNIX
    // A pipe nobody writes to must not hold the reader.
    const QString pipe = file(QStringLiteral("pipe.jpg"));
    // A blocking open of a pipe for reading waits until a writer comes, so a reader that opened it
    // that way would hang here instead of failing an expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    paths.push_back(pipe);
#endif
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const PictureHeaderRead read = readPictureHeader(path);
        EXPECT_FALSE(read.before);
        EXPECT_FALSE(read.ratio);
        EXPECT_FALSE(read.after);
    }
}

#ifdef Q_OS_UNIX
TEST_F(PictureHeaderReadTest, TheOpenFileShowsARewriteAndAReplacementUnderItsName)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> change;
        bool same;       // the open file's status is still the one taken at the open
        bool named;      // the open file still has a name
    };
    // Truncating keeps the same file under the name, with its length going from 10 to 34 bytes in
    // the rewrite case. The bytes are flushed when out goes out of scope, before the next status
    // is taken.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    const std::vector<Case> cases = {
        {"untouched", [](const QString&) {}, true, true},
        {"rewritten in place", [&](const QString& path) { write(path, "a longer picture written meanwhile"); }, false,
         true},
        {"replaced under its name",
         [&](const QString& path) {
             const QString other = path + QStringLiteral(".new");
             write(other, "another file");
             // The rename puts the new file under the name in one step. The old file lives on
             // through the open descriptor but has no name left, hence named is false.
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         },
         false, false},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("open.jpg"));
        write(path, "jpeg bytes");
        // Held open across the change: the descriptor is what still reaches the first file after
        // its name has gone.
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        const std::optional<MediaFileIdentity> opened = openMediaFileIdentity(descriptor, path);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(opened->sameFile(*mediaFileIdentity(path)));
        c.change(path);
        const std::optional<MediaFileIdentity> now = openMediaFileIdentity(descriptor, path);
        ::close(descriptor);
        EXPECT_EQ(now.has_value(), c.named);
        // No status counts as not the same, which is what the replaced and removed rows expect.
        EXPECT_EQ(now && now->sameFile(*opened), c.same);
        // Clears the name for the next case. After the removed case there is nothing left to
        // delete, and the result is ignored.
        QFile::remove(path);
    }
}
#endif

} // namespace
