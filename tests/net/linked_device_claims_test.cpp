// Device claims of tokens and the routes a linked computer may call.
#include "net/linked_device_claims.h"

#include "base/json.h"
#include "tests/net/net_test_support.h"

#include <gtest/gtest.h>

namespace kavo::test {

namespace {
// Builds tokens of three dot-separated parts around chosen claims, to test how
// LinkedDeviceClaims::of reads them and which routes a linked computer may then use. A token
// either yields a full set of claims or none; the endpoint name comes from its session id. The
// route tests need no token: they pass method and path straight to the rule functions.
QString tokenWith(const QByteArray& claimsJson)
{
    const QByteArray middle = claimsJson.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(middle) + QStringLiteral(".sig");
}
} // namespace

// Stands outside the unnamed namespace because the shared test header declares it and other test
// files link to it. The session id goes into the JSON unescaped, so it must not hold quotes or
// backslashes.
QString linkedToken(const QString& sessionId)
{
    return tokenWith(R"({"scope":"device-auth-v2","sub":"u1","sid":")" + sessionId.toUtf8() +
                     R"(","did":"inst-7","exp":1767225600})");
}

TEST(LinkedDeviceClaims, ReadsALinkedComputerToken)
{
    const auto claims = LinkedDeviceClaims::of(linkedToken());
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->subject, QStringLiteral("u1"));
    EXPECT_EQ(claims->endpoint(), QStringLiteral("d:0f8fad5b-d9cb-469f-a165-70867728950e"));
    // The claim counts seconds and the expiry milliseconds: 1767225600 * 1000.
    EXPECT_EQ(claims->expiry.millis(), 1767225600000LL);
}

TEST(LinkedDeviceClaims, MalformedOrPrimaryTokensHaveNoClaims)
{
    // Lacks only the session id and the expiry, so each case built on it can spoil one of them and
    // leave the rest valid.
    const QByteArray good = R"("scope":"device-auth-v2","sub":"u1","did":"i")";
    // Beside wrong part counts and claims that are not an object, each case breaks one rule: the
    // expiry is a whole JSON number, the session id a lower-case version 4 UUID ("369f" is version
    // 3). 99999999999999999 seconds is whole, but times 1000 it no longer fits 64 bits. The "\n"
    // in the last case is a JSON escape and turns into a real newline only when parsed.
    const QString cases[] = {
        QStringLiteral("a.b"),
        QStringLiteral("a.b.c.d"),
        QStringLiteral("x.!!notbase64!!.y"),
        tokenWith("[1,2]"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":"1767225600"})"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":1.5})"),
        tokenWith(R"({"scope":"other","sub":"u1","did":"i","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":1})"),
        tokenWith(R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":1})"),
        tokenWith("{" + good + R"(,"sid":"0F8FAD5B-D9CB-469F-A165-70867728950E","exp":1})"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-369f-a165-70867728950e","exp":1})"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":1e300})"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-469f-a165-70867728950e","exp":99999999999999999})"),
        tokenWith("{" + good + R"(,"sid":"0f8fad5b-d9cb-469f-a165-70867728950e\n","exp":1})"),
    };
    for (const QString& token : cases) EXPECT_FALSE(LinkedDeviceClaims::of(token)) << token.toStdString();
    EXPECT_FALSE(LinkedDeviceClaims::of(std::nullopt));
    EXPECT_FALSE(LinkedDeviceClaims::of(QString()));
}

TEST(LinkedDeviceClaims, ManyTokensStillAnswerCorrectly)
{
    for (int i = 0; i < 12; ++i) {
        // Two padded digits complete the last UUID group to twelve characters, giving the endings
        // 00 to 11.
        const QString sid = QStringLiteral("0f8fad5b-d9cb-469f-a165-7086772895%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(LinkedDeviceClaims::of(linkedToken(sid))) << i;
        EXPECT_FALSE(LinkedDeviceClaims::of(QStringLiteral("primary-%1").arg(i)));
    }
    // After 24 other tokens, with and without claims in turn, the answer must still belong to the
    // token asked about.
    EXPECT_EQ(LinkedDeviceClaims::of(linkedToken())->sessionId, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
}

TEST(LinkedDeviceClaims, EndpointNames)
{
    EXPECT_FALSE(isLinkedDeviceEndpoint(u"p"));
    EXPECT_FALSE(isLinkedDeviceEndpoint(u"d:"));
    EXPECT_TRUE(isLinkedDeviceEndpoint(u"d:0f8fad5b-d9cb-469f-b165-70867728950e"));
    // The fourth group of such a UUID starts with 8, 9, a or b, so "c" is refused.
    EXPECT_FALSE(isLinkedDeviceEndpoint(u"d:0f8fad5b-d9cb-469f-c165-70867728950e"));
    // In Perl-style patterns "$" also matches before a final newline, so the whole text has to be
    // matched.
    EXPECT_FALSE(isLinkedDeviceEndpoint(u"d:0f8fad5b-d9cb-469f-b165-70867728950e\n"));
    EXPECT_FALSE(isLinkedDeviceEndpoint(u"\nd:0f8fad5b-d9cb-469f-b165-70867728950e"));
}

TEST(LinkedDeviceRoutes, RuleTable)
{
    struct Case {
        const char* method;
        const char16_t* path;
        bool allowed;
    };
    // Device routes are open to methods such as PUT and DELETE, while "/contacts" is open to GET
    // but not to POST. A name must end at a slash or at the end of the path, hence "/devicesx"
    // fails. A raw newline is refused anywhere in a segment, but "%0A" is three ordinary
    // characters and passes.
    const Case cases[] = {
        {"DELETE", u"/devices/abc", true},
        {"GET", u"/devices", true},
        {"PUT", u"/auth/devices/refresh", true},
        {"get", u"/users/me", true},
        {"GET", u"/contacts", true},
        {"GET", u"/contacts/requests", true},
        {"GET", u"/blocks", true},
        {"POST", u"/contacts", false},
        {"GET", u"/contacts/u2/capabilities", true},
        {"GET", u"/contacts/u2/capabilities/more", false},
        {"GET", u"/keys/u2", true},
        {"GET", u"/keys/u2/old", false},
        {"GET", u"/keys/a\n", false},
        {"GET", u"/keys/a\n/old", false},
        {"GET", u"/contacts/u2/capabilities\n", false},
        {"GET", u"/contacts/u\n2/capabilities", false},
        {"GET", u"/keys/a%0A", true},
        {"POST", u"/contacts/preview", true},
        {"POST", u"/contacts/reject", true},
        {"GET", u"/groups", false},
        {"GET", u"/contacts/", false},
        {"GET", u"/devicesx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkedDeviceMayRequest(c.method, QStringView(c.path)), c.allowed)
            << c.method << " " << QString::fromUtf16(c.path).toStdString();
}

TEST(LinkedDeviceRoutes, PublicPaths)
{
    EXPECT_TRUE(linkedDevicePublicPath(u""));
    EXPECT_TRUE(linkedDevicePublicPath(u"/"));
    EXPECT_TRUE(linkedDevicePublicPath(u"/public/terms"));
    EXPECT_FALSE(linkedDevicePublicPath(u"/publicity"));
    // The slash belongs to the prefix: without it "/publicity" would be public as well.
    EXPECT_FALSE(linkedDevicePublicPath(u"/public"));
}

} // namespace kavo::test
