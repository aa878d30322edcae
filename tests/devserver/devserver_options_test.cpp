// The command line of the development server, parsed and as the program answers it.
#include "tools/kavos_devserver/dev_options.h"

#include "base/errors.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using devserver::DevOptions;
using devserver::parseDevOptions;

// Parses argument lists in-process, with no server started: first the defaults and accepted
// values, then a table of lists that must throw.
TEST(DevServerOptions, PortAndPasswordAreReadOrRefused)
{
    const DevOptions none = parseDevOptions({});
    EXPECT_EQ(none.port, 8787);
    EXPECT_FALSE(none.password);
    const DevOptions both = parseDevOptions({QStringLiteral("--password"), QStringLiteral("pw"),
                                             QStringLiteral("--port"), QStringLiteral("0")});
    // 0 and 65535 are the two ends of the accepted range; the refused list holds their neighbours,
    // -1 and 65536.
    EXPECT_EQ(both.port, 0);
    EXPECT_EQ(both.password, QStringLiteral("pw"));
    EXPECT_EQ(parseDevOptions({QStringLiteral("--port"), QStringLiteral("65535")}).port, 65535);
    EXPECT_FALSE(none.primary);
    EXPECT_TRUE(parseDevOptions({QStringLiteral("--primary"), QStringLiteral("--port"), QStringLiteral("0")}).primary);
    EXPECT_FALSE(none.dataFolder);
    EXPECT_EQ(parseDevOptions({QStringLiteral("--primary"), QStringLiteral("--data"), QStringLiteral("state")}).dataFolder,
              QStringLiteral("state"));
    EXPECT_FALSE(none.turn);
    EXPECT_TRUE(parseDevOptions({QStringLiteral("--primary"), QStringLiteral("--turn")}).turn);
    EXPECT_FALSE(none.everyoneContacts);
    EXPECT_TRUE(parseDevOptions({QStringLiteral("--primary"), QStringLiteral("--everyone-contacts")}).everyoneContacts);

    // Each entry is one whole argument list. "+80" and " 80" name a number within range, so they
    // are refused for their form, not their size. An option followed by `QString()` has an empty
    // value, a separate case from an option that ends the list with no value.
    const QStringList refused[] = {
        {QStringLiteral("--port"), QStringLiteral("abc")}, {QStringLiteral("--port"), QStringLiteral("65536")},
        {QStringLiteral("--port"), QStringLiteral("-1")},  {QStringLiteral("--port"), QStringLiteral("+80")},
        {QStringLiteral("--port"), QStringLiteral(" 80")}, {QStringLiteral("--port"), QString()},
        {QStringLiteral("--port")},                        {QStringLiteral("--password"), QString()},
        {QStringLiteral("--verbose")},                     {QStringLiteral("--primary"), QStringLiteral("--data"), QString()},
        {QStringLiteral("--primary"), QStringLiteral("--data")},
        // The linked road keeps nothing of its own to restore.
        {QStringLiteral("--data"), QStringLiteral("state")},
        // Its calls are the primary road's.
        {QStringLiteral("--turn")},
        // Its accounts are the primary road's too.
        {QStringLiteral("--everyone-contacts")},
    };
    // The joined arguments name the failing entry; an empty value shows only as a trailing space.
    for (const QStringList& args : refused)
        EXPECT_THROW((void)parseDevOptions(args), ArgumentError) << args.join(u' ').toStdString();
}

TEST(DevServerOptions, TheProgramRefusesABadPortAndPrintsThePasswordItTakes)
{
    QProcess bad;
    // "80x" starts with a valid number, so a parser that stopped at the first non-digit would let
    // it through.
    bad.start(QStringLiteral(KAVOS_DEVSERVER_PATH), {QStringLiteral("--port"), QStringLiteral("80x")});
    ASSERT_TRUE(bad.waitForFinished(10000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("--port needs a number from 0 to 65535"));

    QProcess good;
    // Port 0 lets the system pick a free port, so runs do not collide. "pw 1" is one list element
    // and reaches the program as one argument despite its space.
    good.start(QStringLiteral(KAVOS_DEVSERVER_PATH),
               {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"), QStringLiteral("pw 1")});
    ASSERT_TRUE(good.waitForStarted());
    // Output comes in pieces, so it is gathered before searching. The loop stops at "listening
    // on", so the password line must be printed by then. A wait that times out or a program that
    // exits also ends it.
    QByteArray printed;
    while (!printed.contains("listening on") && good.waitForReadyRead(10000)) printed += good.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("password for every account: pw 1")) << printed.toStdString();
    good.closeWriteChannel(); // the end of its input ends the server
    ASSERT_TRUE(good.waitForFinished(10000));
    EXPECT_EQ(good.exitCode(), 0);
}

// Two commands pasted at once are both answered, the second without waiting for more input.
TEST(DevServerOptions, TheProgramAnswersEveryCommandOfOneWrite)
{
    QProcess server;
    server.start(QStringLiteral(KAVOS_DEVSERVER_PATH), {QStringLiteral("--primary"), QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray printed;
    while (!printed.contains("listening on") && server.waitForReadyRead(10000)) printed += server.readAllStandardOutput();
    // The input stays open until both answers are checked, so its closing cannot be what releases
    // the second command.
    server.write("users\nrooms\n");
    // The answers may come in either order or in one read. If the second is held back, the wait
    // gives up after ten seconds and the checks below fail.
    while (!(printed.contains("no one has signed in") && printed.contains("no rooms yet")) && server.waitForReadyRead(10000))
        printed += server.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("no one has signed in")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("no rooms yet")) << printed.toStdString();
    server.closeWriteChannel();
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitCode(), 0);
}

} // namespace
} // namespace kavo::test
