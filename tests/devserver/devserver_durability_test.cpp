// With a data folder the development server keeps what it acknowledged: every text it answered before a
// SIGTERM, a SIGINT or a SIGKILL is there after the program starts again over the same folder; and one
// program at a time holds a folder.
#include "tests/devserver/devserver_program.h"

#include <QTemporaryDir>

#include <string>

namespace kavo::test {
namespace {

// QStringLiteral accepts nothing but a literal, so KAVOS_DEVSERVER_PATH has to be a quoted string
// at compile time.
const QString program = QStringLiteral(KAVOS_DEVSERVER_PATH);

// One way for the program to end. The name becomes the last part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct Ending {
    const char* name;
    int signal;
};

class DevServerDurability : public ::testing::TestWithParam<Ending> {};

TEST_P(DevServerDurability, EveryAcknowledgedTextSurvivesTheEnd)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList arguments{QStringLiteral("--primary"), QStringLiteral("--password"), QStringLiteral("secret"),
                                QStringLiteral("--data"), folder.path()};
    DevServerProgram first(program, arguments);
    ASSERT_FALSE(first.start().isEmpty()) << first.output().toStdString();
    DevHttp http{[&] { return first.origin(); }};
    const DevServerProgram::SignedIn ana = first.signIn(http, QStringLiteral("ana"), QStringLiteral("secret"));
    const DevServerProgram::SignedIn ben = first.signIn(http, QStringLiteral("ben"), QStringLiteral("secret"));
    ASSERT_FALSE(ben.token.isEmpty());

    // Kept below the limit of 1000 in the sync at the end, so that one answer can hold them all.
    constexpr int texts = 300;
    int acknowledged = 0;
    for (int i = 0; i < texts; ++i) {
        // Each text has its own client id, because a repeated one would count as the same message
        // and leave fewer than 300 to find.
        const Json text{{"receiver_id", ben.id}, {"client_message_id", "c-" + std::to_string(i)}, {"ciphertext", "sealed"},
                        {"message_type", "text"}};
        if (http.call("POST", QStringLiteral("/messages/send"), ana.token, text).status == 200) ++acknowledged;
    }
    ASSERT_EQ(acknowledged, texts);
    // The signal follows the last answer at once, so a text that was acknowledged but not yet kept
    // would be missing below.
    const int code = first.stop(GetParam().signal);
    // SIGKILL cannot be handled, so the program has no say in its exit code then; the other two
    // must end in an orderly exit.
    if (GetParam().signal != SIGKILL) {
        EXPECT_EQ(code, 0) << first.output().toStdString();
    }

    DevServerProgram second(program, arguments);
    ASSERT_FALSE(second.start().isEmpty()) << second.output().toStdString();
    DevHttp again{[&] { return second.origin(); }};
    // Ben's token comes from the first run: the sign-in has to outlast the restart as well, or
    // this answers something other than 200.
    const DevHttp::Answer synced = again.call("GET", QStringLiteral("/messages/sync?limit=1000"), ben.token);
    ASSERT_EQ(synced.status, 200) << second.output().toStdString();
    // The exact count catches a text stored twice as well as one lost.
    EXPECT_EQ(synced.body.value("messages", Json::array()).size(), std::size_t(texts));
    second.stop(SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Endings, DevServerDurability,
                         ::testing::Values(Ending{"sigterm", SIGTERM}, Ending{"sigint", SIGINT}, Ending{"sigkill", SIGKILL}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST(DevServerDataFolder, ASecondProgramOnAFolderInUseIsRefusedWithAClearMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList arguments{QStringLiteral("--primary"), QStringLiteral("--data"), folder.path()};
    DevServerProgram first(program, arguments);
    ASSERT_FALSE(first.start().isEmpty()) << first.output().toStdString();
    DevServerProgram second(program, arguments);
    // An empty result from start() means the program did not come up, here because the first still
    // holds the folder.
    EXPECT_TRUE(second.start().isEmpty());
    EXPECT_TRUE(second.printed(QStringLiteral("is in use by another kavos_devserver"))) << second.output().toStdString();
    // A clean exit code here also shows that the refused second program did not bring the first
    // one down.
    EXPECT_EQ(first.stop(SIGTERM), 0);
    // Once the first has gone, the folder is free again.
    DevServerProgram third(program, arguments);
    EXPECT_FALSE(third.start().isEmpty()) << third.output().toStdString();
    EXPECT_EQ(third.stop(SIGINT), 0);
}

} // namespace
} // namespace kavo::test
