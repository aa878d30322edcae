// The built Kavos program: closing its window ends it with 0, a second start brings the first
// forward and ends with 0, and a missing app.so ends it with 1.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built Kavos binary as a child process and judges it from outside, by its exit code and
// by what it writes to standard error. A test launches the program through start(), which gives it
// an offscreen display and the fixture's own runtime folder, then waits for a line of output or
// for the end of the process. Two processes started in one test share that folder, and through it
// the second start meets the first. The limit below applies to each single wait, not to a whole
// test.
constexpr int kTimeLimitMs = 30000;

class KavosProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtimeFolder.isValid()); }

    // Every test gets its own runtime folder, so its single-instance socket is its own.
    void start(QProcess& process, const QString& program = QStringLiteral(KAVOS_BIN), bool closeAfterFirstFrame = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
        // A value inherited from the calling shell would make a run that must stay open close
        // itself, so the variable is dropped first and set only on request.
        environment.remove(QStringLiteral("KAVOS_CLOSE_AFTER_FIRST_FRAME"));
        if (closeAfterFirstFrame) environment.insert(QStringLiteral("KAVOS_CLOSE_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setReadChannel(QProcess::StandardError); // what waitForReadyRead waits on
        process.start(program, {QStringLiteral("--some-argument")});
        ASSERT_TRUE(process.waitForStarted(kTimeLimitMs)) << process.errorString().toStdString();
    }

    // Reads the standard error of `process` until it holds `text`.
    static bool waitForOutput(QProcess& process, QByteArray& seen, const QByteArray& text)
    {
        // Reading drains the process's buffer, so the caller keeps `seen` between calls: text that
        // arrived earlier is found without waiting, and text split over two reads is still
        // matched. False means the limit passed or the process ended first.
        while (!seen.contains(text)) {
            if (!process.waitForReadyRead(kTimeLimitMs)) return false;
            seen += process.readAllStandardError();
        }
        return true;
    }

    static void expectCleanExit(QProcess& process, int code)
    {
        ASSERT_TRUE(process.waitForFinished(kTimeLimitMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // The message after << is evaluated only on a failure, so after a pass the output is still
        // there for the caller to read.
        EXPECT_EQ(process.exitCode(), code) << process.readAllStandardError().toStdString();
    }

    QTemporaryDir runtimeFolder;
};

} // namespace

TEST_F(KavosProgramTest, ClosingTheWindowEndsWithZero)
{
    QProcess kavos;
    start(kavos, QStringLiteral(KAVOS_BIN), true);
    expectCleanExit(kavos, 0);
    EXPECT_TRUE(kavos.readAllStandardError().contains("Kavos: main window shown"));
}

TEST_F(KavosProgramTest, SecondStartBringsTheFirstForwardAndEndsWithZero)
{
    QProcess first;
    start(first);
    QByteArray firstOutput;
    ASSERT_TRUE(waitForOutput(first, firstOutput, "Kavos: main window shown"));

    QProcess second;
    start(second);
    expectCleanExit(second, 0);
    EXPECT_FALSE(second.readAllStandardError().contains("main window shown"));

    EXPECT_TRUE(waitForOutput(first, firstOutput, "Kavos: brought forward by another start"));
    EXPECT_EQ(first.state(), QProcess::Running);
    // Started without the close variable, the first process would go on running; it is killed and
    // waited for so that it does not outlive the test.
    first.kill();
    first.waitForFinished(kTimeLimitMs);
}

TEST_F(KavosProgramTest, MissingApplicationProgramEndsWithOne)
{
    QTemporaryDir programFolder;
    // The copy sits alone in a new folder, so there is no data/app.so beside it; QFile::copy keeps
    // the permissions, so it can still be run.
    const QString copy = QDir(programFolder.path()).filePath(QStringLiteral("Kavos"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVOS_BIN), copy));
    QProcess kavos;
    start(kavos, copy);
    ASSERT_TRUE(kavos.waitForFinished(kTimeLimitMs));
    EXPECT_EQ(kavos.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kavos.exitCode(), 1);
    const QByteArray output = kavos.readAllStandardError();
    EXPECT_TRUE(output.contains("application program is missing")) << output.toStdString();
    EXPECT_TRUE(output.contains("data/app.so")) << output.toStdString();
}

TEST_F(KavosProgramTest, LeftoverSocketOfACrashedRunDoesNotBlockTheStart)
{
    // An empty plain file under the socket's name: the name is taken, but nothing answers behind
    // it.
    QFile leftover(QDir(runtimeFolder.path()).filePath(QStringLiteral("Kavos.SingleInstance")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QProcess kavos;
    start(kavos, QStringLiteral(KAVOS_BIN), true);
    expectCleanExit(kavos, 0);
    EXPECT_TRUE(kavos.readAllStandardError().contains("Kavos: main window shown"));
}
