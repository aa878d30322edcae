// The development server run as a program: a scripted operator approves the code and sends as the phone,
// and a headless Kavos signs in, receives the copy and signs out.
#include "platform/secret_store.h"
#include "session/secure_store_keys.h"
#include "texts/local_text.h"
#include "tests/linked/linked_fixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class LinkedDevServer : public LinkedTest {
protected:
    void TearDown() override
    {
        LinkedTest::TearDown();
        if (devServer.state() != QProcess::NotRunning) {
            devServer.closeWriteChannel(); // end of input ends the server
            if (!devServer.waitForFinished(5000)) devServer.kill();
        }
    }

    // The first capture of the pattern in what the server printed, once it has printed it.
    QString awaitLine(const QString& pattern)
    {
        const QRegularExpression expression(pattern);
        QRegularExpressionMatch match;
        const bool seen = pumpUntil([&] {
            output += devServer.readAllStandardOutput();
            match = expression.match(QString::fromUtf8(output));
            return match.hasMatch();
        });
        EXPECT_TRUE(seen) << pattern.toStdString() << " in " << output.toStdString();
        return seen ? match.captured(1) : QString();
    }

    void tell(const QString& line) { devServer.write((line + QLatin1Char('\n')).toUtf8()); }

    // Starts the server with the password "secret" and points the state at it.
    void startDevServer()
    {
        devServer.start(QStringLiteral(KAVOS_DEVSERVER_PATH),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"), QStringLiteral("secret")});
        ASSERT_TRUE(devServer.waitForStarted());
        const QString origin = awaitLine(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        ASSERT_FALSE(origin.isEmpty());
        state_->saveConfig(AppConfig(origin, AppLanguage::en));
    }

    QProcess devServer;
    QByteArray output;
};

TEST_F(LinkedDevServer, SignsInAHeadlessKavosThatReceivesFromThePhoneAndSignsOut)
{
    startDevServer();

    runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("secret"), QStringLiteral("Desk")));
    ASSERT_TRUE(controller->pairing().has_value());
    const QString code = awaitLine(QStringLiteral("pairing code (\\d{6})"));
    EXPECT_EQ(code, controller->pairing()->pairingCode);
    tell(QStringLiteral("approve ") + code);
    awaitLine(QStringLiteral("(approved)"));
    ASSERT_TRUE(advanceAndSettle(std::chrono::seconds(2)));
    ASSERT_TRUE(pumpUntil([&] { return state_->session().localSessionStarted; }));
    ASSERT_TRUE(controller->active());
    EXPECT_EQ(secrets->read(secure_keys::token), state_->session().token);
    EXPECT_EQ(state_->session().user->id, QStringLiteral("dev-user"));

    // The phone writes to a contact; the computer receives its sealed copy.
    tell(QStringLiteral("send pat hello from the phone"));
    const QString messageId = awaitLine(QStringLiteral("queued (dev-m\\d+)"));
    ASSERT_TRUE(pumpUntil([&] {
        runSync(controller->syncDevices());
        return bool(stored(messageId));
    }));
    const store::MessageRecord message = stored(messageId);
    EXPECT_EQ(message->body(), QStringLiteral("hello from the phone"));
    EXPECT_TRUE(message->fromMe);
    EXPECT_EQ(message->peerId, QStringLiteral("pat"));

    runSync(lifecycle->logout());
    awaitLine(QStringLiteral("(signed out)"));
    EXPECT_FALSE(state_->session().token.has_value());
}

TEST_F(LinkedDevServer, AWrongPasswordShowsTheSignInText)
{
    startDevServer();
    try {
        runSync(controller->startDesktopLogin(QStringLiteral("mia"), QStringLiteral("guess"), QStringLiteral("Desk")));
        ADD_FAILURE() << "signed in with a wrong password";
    } catch (const std::exception& failure) {
        EXPECT_EQ(LocalText(AppLanguage::en).error(failure), QStringLiteral("Invalid username or password."));
    }
    EXPECT_FALSE(controller->pairing().has_value());
}

} // namespace
} // namespace kavo::test
