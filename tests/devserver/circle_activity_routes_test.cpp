// The server's circle activity: a like on someone's post tells its author, and the author marking that
// event read stamps it with the server's time.
#include "base/json.h"
#include "server/circle_routes.h"
#include "server/route_table.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

// Calls the circle activity routes in process, without a network: ask finds the handler in the
// route table and runs it with a request built by hand. SetUp hands the virtual clock to circle
// and has it serve the activity routes, so the test decides what time the server stamps. The test
// lets one account like another's post, then moves the clock between two read marks and compares
// the stored times.
class CircleActivity : public ::testing::Test {
protected:
    void SetUp() override
    {
        circle.clock = &clock;
        circle.serveActivity();
    }
    server::Reply ask(const QByteArray& method, const QString& path, const QByteArray& token, const Json& body = Json::object())
    {
        const server::RouteTable::Route* route = table.findRoute(method, path);
        EXPECT_NE(route, nullptr) << path.toStdString();
        // EXPECT_NE does not stop the function, so a missing route yields a default reply here
        // instead of a null dereference.
        return route ? route->handler({method, path, {}, {{"Authorization", "Bearer " + token}}, dumpJson(body)}) : server::Reply{};
    }
    Json events(const QByteArray& token) { return parseJson(ask("GET", QStringLiteral("/social/activity"), token).body)["events"]; }

    VirtualClock clock;
    server::RouteTable table;
    server::CircleRoutes circle{table};
};

TEST_F(CircleActivity, AnEventMarkedReadCarriesTheServersTimeOfTheMark)
{
    const QString post = QString::fromStdString(circle.addPost(QStringLiteral("ana"), QStringLiteral("dunes")).value("id", ""));
    ASSERT_EQ(ask("POST", QStringLiteral("/social/posts/%1/mark").arg(post), "tok-ben", Json{{"enabled", true}}).status, 200);
    const Json told = events("tok-ana");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]["read_at"].is_null());

    // Ana reads it a while after it happened.
    clock.advance(std::chrono::hours(30));
    // Taken after the 30 hours have passed and before the mark, so it equals the stamp but differs
    // from created_at.
    const QString readAt = clock.now().toIso();
    const QString id = QString::fromStdString(told[0].value("id", ""));
    ASSERT_EQ(ask("POST", QStringLiteral("/social/activity/%1/read").arg(id), "tok-ana").status, 200);
    const Json read = events("tok-ana");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].value("read_at", ""), readAt.toStdString());
    EXPECT_NE(read[0].value("created_at", ""), readAt.toStdString());

    // A second mark keeps the first time.
    clock.advance(std::chrono::minutes(5));
    // Repeating the mark is no error: it answers 200 again and leaves read_at as it was, five
    // minutes behind the clock.
    ASSERT_EQ(ask("POST", QStringLiteral("/social/activity/%1/read").arg(id), "tok-ana").status, 200);
    EXPECT_EQ(events("tok-ana")[0].value("read_at", ""), readAt.toStdString());
}

} // namespace
} // namespace kavo::test
