// Paths from caller text and the form query.
#include "net/api_path.h"

#include "base/errors.h"

#include <gtest/gtest.h>

namespace kavo {

// Covers the three steps from caller text to a sent address: apiPath encodes segments into a path,
// requireSafeRequestPath checks a finished path, and formEncodedQuery writes the query.
TEST(ApiPath, EncodesEachSegment)
{
    EXPECT_EQ(apiPath({u"keys", u"a b/c?d#e%"}), QStringLiteral("/keys/a%20b%2Fc%3Fd%23e%25"));
    EXPECT_EQ(apiPath({u"devices", u"media", u"m-1_x.y~z"}), QStringLiteral("/devices/media/m-1_x.y~z"));
    EXPECT_EQ(apiPath({u"blocks", u"ü"}), QStringLiteral("/blocks/%C3%BC"));
    // Three dots are an ordinary name; only one or two dots would move the route.
    EXPECT_EQ(apiPath({u"x", u"..."}), QStringLiteral("/x/..."));
}

TEST(ApiPath, RefusesSegmentsThatChangeTheRoute)
{
    for (const char16_t* bad : {u".", u"..", u""}) EXPECT_THROW((void)apiPath({u"keys", QStringView(bad)}), ArgumentError);
}

TEST(ApiPath, SentPathsMayNotHoldDotSegments)
{
    // "%2e%2E" decodes to "..", so encoded dots count in either letter case.
    for (const char* bad : {"/devices/../groups", "/devices/%2e%2E/groups", "/a/./b", "/a/%2E", "relative"})
        EXPECT_THROW(requireSafeRequestPath(QString::fromLatin1(bad)), ArgumentError) << bad;
    for (const char* good : {"", "/", "/keys/a%2Fb", "/devices/...", "/a/.b"})
        EXPECT_NO_THROW(requireSafeRequestPath(QString::fromLatin1(good))) << good;
}

TEST(ApiPath, FormQuery)
{
    // A space becomes "+", so a real plus must be sent as "%2B".
    EXPECT_EQ(formEncodedQuery({{"q", "a b&c=d+e"}, {"n", "ü~"}}), QStringLiteral("q=a+b%26c%3Dd%2Be&n=%C3%BC~"));
    EXPECT_EQ(formEncodedQuery({}), QString());
}

} // namespace kavo
