// The development server's primary road hands out a plain token without linked-device claims: a build
// without the development sign-in option refuses it and stays signed out.
#include "tests/linked/linked_fixture.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

class DevPrimarySignIn : public LinkedTest {};

TEST_F(DevPrimarySignIn, TheDefaultBuildRefusesATokenWithoutClaims)
{
    QStringList log;
    devserver::DevServer server([&log](const QString& line) { log << line; }, [this] { return clock.now().millis() / 1000; },
                                QStringLiteral("secret"), devserver::DevRoad::primary);
    server.setPairingCodes([] { return QStringLiteral("135790"); });
    ASSERT_NE(server.listen(), 0);
    state_->saveConfig(AppConfig(server.origin(), AppLanguage::en));

    runSync(controller->startDesktopLogin(QStringLiteral("ana"), QStringLiteral("secret"), QStringLiteral("Desk")));
    ASSERT_TRUE(controller->pairing().has_value());
    EXPECT_EQ(controller->pairing()->pairingCode, QStringLiteral("135790"));
    server.command(QStringLiteral("approve 135790"));
    ASSERT_TRUE(log.last().startsWith(QStringLiteral("approved ana")));
    clock.advance(controller->pairing()->pollInterval);
    ASSERT_TRUE(pumpUntil([&] { return controller->pairing() && controller->pairing()->status != DesktopPairingStatus::waiting; }));
    EXPECT_EQ(controller->pairing()->status, DesktopPairingStatus::failed);
    EXPECT_FALSE(state_->session().token);
    EXPECT_FALSE(state_->signedIn());
}

} // namespace
} // namespace kavo::test
