// The same roads over the same files, judged by exiftool when it is installed: it finds a position in every
// file before, and none in what any road answers, nor in the pictures embedded in it (thumbnails, cover art).
#include "tests/media/location_roads.h"
#include "tests/support/temp_folder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// One exiftool for a whole case, given its commands on its input (-stay_open): each command's answer ends
// at the "{ready}" line, so the Perl program starts once a case instead of four times for every file.
class Exiftool final {
public:
    explicit Exiftool(const QString& tool)
    {
        process_.start(tool, {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"), QStringLiteral("-")});
        process_.waitForStarted(-1);
    }
    ~Exiftool()
    {
        process_.write("-stay_open\nFalse\n");
        process_.closeWriteChannel();
        process_.waitForFinished(-1);
    }
    Exiftool(const Exiftool&) = delete;
    Exiftool& operator=(const Exiftool&) = delete;

    // What exiftool writes to its output for the arguments (binary for -b).
    QByteArray run(const QStringList& arguments)
    {
        QByteArray command;
        for (const QString& argument : arguments) command += argument.toUtf8() + '\n';
        process_.write(command + "-execute\n");
        const QByteArray ready = "{ready}\n";
        QByteArray answer;
        while (!answer.endsWith(ready) && process_.waitForReadyRead(60'000)) answer += process_.readAllStandardOutput();
        if (answer.endsWith(ready)) answer.chop(ready.size());
        return answer;
    }

private:
    QProcess process_;
};

// Every tag exiftool reads from the file that names a position or comes from XMP, one per line. The
// file system's own lines (its folder and name, which hold random letters) are not the file's tags.
QString positionTags(Exiftool& tool, const QString& path)
{
    const QRegularExpression located(QStringLiteral("^\\[(GPS|XMP[^\\]]*)\\]|GPS|Location|ISO6709|Coordinates"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString all = QString::fromUtf8(tool.run({QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-s"),
                                                    QStringLiteral("-n"), QStringLiteral("-ee"), path}));
    QStringList found;
    for (const QString& line : all.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("[System]")) && located.match(line).hasMatch()) found.push_back(line.trimmed());
    return found.join(u'\n');
}

// The position tags of the file and of each picture embedded in it.
QString positionTagsWithin(Exiftool& tool, const QString& path, const QString& scratch)
{
    QString found = positionTags(tool, path);
    for (const char* embedded : {"ThumbnailImage", "CoverArt", "PreviewImage"}) {
        const QByteArray picture = tool.run({QStringLiteral("-b"), QStringLiteral("-") + QString::fromLatin1(embedded), path});
        if (picture.isEmpty()) continue;
        const QString inner = positionTags(tool, writeBytes(scratch, picture));
        if (!inner.isEmpty()) found += u'\n' + QString::fromLatin1(embedded) + QStringLiteral(": ") + inner;
    }
    return found.trimmed();
}

class LocationRoadsSlowTest : public TempFolderTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationRoadsSlowTest, ExiftoolFindsNoPositionInWhatAnyRoadAnswers)
{
    const QString path = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (path.isEmpty()) GTEST_SKIP() << "exiftool is not installed";
    Exiftool tool(path);
    const LocationCase& c = GetParam();
    const QString source = writeBytes(file(QString::fromLatin1(c.name)), c.bytes());
    const QString scratch = file(QStringLiteral("embedded"));
    EXPECT_FALSE(positionTagsWithin(tool, source, scratch).isEmpty()) << "exiftool sees the position before";
    for (const RoadResult& road : runRoads(c, source, folder())) {
        ASSERT_TRUE(road.file) << road.road << " wrote nothing";
        EXPECT_EQ(positionTagsWithin(tool, *road.file, scratch), QString()) << road.road;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LocationRoadsSlowTest, ::testing::ValuesIn(locationCases()), locationCaseName);

} // namespace
} // namespace kavo::test
