// The send log: ring size, file size cap, ordered writes, loading, and the error and id summaries.
#include "model/send_diagnostics.h"

#include "base/api_exception.h"
#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kavo;

namespace {

class SendDiagnosticsTest : public test::TempFolderTest {
protected:
    [[nodiscard]] QString logFile() const { return SendDiagnostics::logFileIn(folder()); }

    [[nodiscard]] QStringList fileLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        return lines;
    }

    static QString textOf(const QString& line) { return line.mid(24); }

    test::VirtualClock clock;
};

} // namespace

TEST_F(SendDiagnosticsTest, RecordsNothingUntilEnabled)
{
    SendDiagnostics log(clock);
    log.record(QStringLiteral("early"));
    EXPECT_TRUE(log.lines().isEmpty());
    runSync(log.enable(std::nullopt));
    log.record(QStringLiteral("late"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(textOf(log.lines()[0]), QStringLiteral("late"));
}

TEST_F(SendDiagnosticsTest, LinesStartWithLocalMillisecondTime)
{
    clock.setWallTime(Timestamp::parse(u"2024-05-06T07:08:09.123456Z"));
    SendDiagnostics log(clock);
    runSync(log.enable(std::nullopt));
    log.record(QStringLiteral("start"));
    const QString expected =
        clock.now().toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + " start";
    EXPECT_EQ(log.text(), expected);
    EXPECT_EQ(log.lines()[0].indexOf(u' '), 23);
}

TEST_F(SendDiagnosticsTest, KeepsTheLast400LinesInMemoryAndFile)
{
    SendDiagnostics log(clock);
    runSync(log.enable(logFile()));
    for (int i = 0; i < 401; ++i) log.record(QStringLiteral("line %1").arg(i));
    runSync(log.flush());
    ASSERT_EQ(log.lines().size(), 400);
    EXPECT_EQ(textOf(log.lines().front()), QStringLiteral("line 1"));
    EXPECT_EQ(textOf(log.lines().back()), QStringLiteral("line 400"));
    EXPECT_FALSE(log.text().endsWith(u'\n'));
    // The file got every line, in record order.
    const QStringList file = fileLines();
    ASSERT_EQ(file.size(), 401);
    for (int i = 0; i < 401; ++i) EXPECT_EQ(textOf(file[i]), QStringLiteral("line %1").arg(i));
}

TEST_F(SendDiagnosticsTest, LoadsAnExistingLogBeforeNewLines)
{
    {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 500; ++i) file.write(QStringLiteral("old %1\n%2").arg(i).arg(i % 7 == 0 ? "\n  \n" : "").toUtf8());
    }
    SendDiagnostics log(clock);
    auto enabling = log.enable(logFile());
    log.record(QStringLiteral("during load")); // recording is on before the file has been read
    runSync(std::move(enabling));
    log.record(QStringLiteral("after"));
    runSync(log.flush());
    ASSERT_EQ(log.lines().size(), 400);
    EXPECT_EQ(log.lines()[0], QStringLiteral("old 102"));
    EXPECT_EQ(log.lines()[397], QStringLiteral("old 499"));
    EXPECT_EQ(textOf(log.lines()[398]), QStringLiteral("during load"));
    EXPECT_EQ(textOf(log.lines()[399]), QStringLiteral("after"));
    EXPECT_EQ(textOf(fileLines().back()), QStringLiteral("after"));
}

TEST_F(SendDiagnosticsTest, FileNeverGrowsPastItsCap)
{
    SendDiagnostics log(clock);
    runSync(log.enable(logFile()));
    const QString filler(300, u'x');
    bool rewritten = false;
    qint64 previous = 0;
    for (int i = 0; i < 1200; ++i) {
        log.record(QStringLiteral("%1 %2").arg(i).arg(filler));
        runSync(log.flush());
        const qint64 size = QFileInfo(logFile()).size();
        ASSERT_LE(size, SendDiagnostics::maxFileBytes) << "after record " << i;
        if (size < previous) {
            rewritten = true;
            // A rewrite holds exactly the ring's lines.
            EXPECT_EQ(fileLines(), log.lines());
        }
        previous = size;
    }
    EXPECT_TRUE(rewritten);
}

TEST_F(SendDiagnosticsTest, RewritesAnOversizedFileWithTheRing)
{
    {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line(99, 'y');
        while (file.size() <= SendDiagnostics::maxFileBytes) file.write(line + '\n');
    }
    SendDiagnostics log(clock);
    runSync(log.enable(logFile()));
    log.record(QStringLiteral("next"));
    runSync(log.flush());
    EXPECT_EQ(log.lines().size(), 400);
    EXPECT_EQ(fileLines(), log.lines());
}

TEST_F(SendDiagnosticsTest, ALineRecordedDuringTheLoadKeepsTheHistoryAtTheCap)
{
    {
        QFile file(logFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line(99, 'y');
        while (file.size() + 2 * (line.size() + 1) <= SendDiagnostics::maxFileBytes) file.write(line + '\n');
    }
    SendDiagnostics log(clock);
    auto enabling = log.enable(logFile());
    log.record(QString(200, u'z')); // takes the file past its cap before the old lines are in the ring
    runSync(std::move(enabling));
    runSync(log.flush());
    ASSERT_EQ(log.lines().size(), 400);
    EXPECT_EQ(log.lines()[0], QString(99, u'y'));
    EXPECT_EQ(fileLines(), log.lines());
}

TEST_F(SendDiagnosticsTest, MissingFolderLeavesTheRingWorking)
{
    SendDiagnostics log(clock);
    runSync(log.enable(folder() + QStringLiteral("/missing/send_diagnostics.log")));
    log.record(QStringLiteral("still here"));
    runSync(log.flush());
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(SendDiagnosticsDescribe, SummarisesErrors)
{
    EXPECT_EQ(SendDiagnostics::describe(ApiException("two   words\n", 404)), QStringLiteral("ApiException(404: two words)"));
    EXPECT_EQ(SendDiagnostics::describe(ApiException("refused")), QStringLiteral("ApiException(-: refused)"));
    EXPECT_EQ(SendDiagnostics::describe(StateError("App locked")), QStringLiteral("StateError(App locked)"));
    EXPECT_EQ(SendDiagnostics::describe(SocketError("reset")), QStringLiteral("SocketError(-)"));
    EXPECT_EQ(SendDiagnostics::describe(TimeoutError("late")), QStringLiteral("TimeoutError"));
    EXPECT_EQ(SendDiagnostics::describe(std::make_exception_ptr(FormatError("x"))), QStringLiteral("FormatError"));
    EXPECT_EQ(SendDiagnostics::describe(std::runtime_error("x")), QStringLiteral("std::runtime_error"));

    const std::string long120(120, 'm');
    EXPECT_EQ(SendDiagnostics::describe(StateError(long120)),
              QStringLiteral("StateError(") + QString(80, u'm') + QStringLiteral("…)"));
    EXPECT_EQ(SendDiagnostics::describe(StateError(std::string(80, 'm'))),
              QStringLiteral("StateError(") + QString(80, u'm') + QStringLiteral(")"));
}

TEST(SendDiagnosticsTag, HashesIdsIntoSevenBase36Digits)
{
    EXPECT_EQ(SendDiagnostics::tag(QString()), QStringLiteral("-"));
    EXPECT_EQ(SendDiagnostics::tag(QStringLiteral("abc")), QStringLiteral("07aigaz"));
    for (const char* id : {"a", "user-123", "日本", "a much longer identifier of a message"})
        EXPECT_EQ(SendDiagnostics::tag(QString::fromUtf8(id)).size(), 7) << id;
    EXPECT_NE(SendDiagnostics::tag(QStringLiteral("a")), SendDiagnostics::tag(QStringLiteral("b")));
}
