// Fuzzes the desktop update feed. The first byte picks what the rest is: 0 a feed, read as the maker's
// feed and as a feed served from this computer; 1 a download address judged by the address rule. An offer
// is only ever a newer build at an address the rule accepts: https on the download domain, or a local
// address that a local feed offered.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "session/desktop_update.h"

namespace {

using namespace kavo;

const QString kDomain = QStringLiteral("downloads.kavo.example");
constexpr qint64 kInstalled = 41;

const QUrl& makersFeed()
{
    static const QUrl uri(QStringLiteral("https://updates.kavo.example/kavos/windows/latest.json"));
    return uri;
}

const QUrl& localFeed()
{
    static const QUrl uri(QStringLiteral("http://127.0.0.1:8787/kavos/windows/latest.json"));
    return uri;
}

bool onTheDomain(const QUrl& url)
{
    const QString host = url.host().toLower();
    return url.scheme().toLower() == u"https" && (host == kDomain || host.endsWith(u'.' + kDomain));
}

void judgeAddress(const QUrl& url)
{
    if (acceptableDownloadUrl(url, makersFeed(), kDomain))
        fuzz::check(onTheDomain(url), "the maker's feed offers only https on the download domain");
    if (acceptableDownloadUrl(url, localFeed(), kDomain))
        fuzz::check(onTheDomain(url) || isLoopbackUri(url), "a local feed adds only local addresses");
}

void readFeed(const Json& feed, const QUrl& from)
{
    const std::optional<DesktopUpdate> offer = parseDesktopUpdate(feed, kInstalled, from, kDomain);
    if (!offer) return;
    fuzz::check(offer->build > kInstalled, "an offer is a newer build");
    fuzz::check(acceptableDownloadUrl(offer->url, from, kDomain), "an offered address passes the rule");
    fuzz::check(!offer->url.hasFragment() && offer->url.userInfo().isEmpty(), "an offer has no fragment or user");
    judgeAddress(offer->url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    if (data[0] % 2) {
        judgeAddress(QUrl(QString::fromUtf8(rest), QUrl::StrictMode));
        judgeAddress(QUrl(QString::fromUtf8(rest), QUrl::TolerantMode));
        return 0;
    }
    fuzz::refusesCleanly([&] {
        const Json feed = parseJson(rest);
        readFeed(feed, makersFeed());
        readFeed(feed, localFeed());
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\0') + R"({"version":"2.13.0","build":42,"url":"https://downloads.kavo.example/Kavos-2.13.0.exe"})",
        QByteArray(1, '\0') + R"({"version":"2.13.0","build":43,"url":"http://localhost:8787/Kavos.exe"})",
        QByteArray(1, '\0') + R"({"version":"9999.0.1","build":1e3,"url":"https://cdn.downloads.kavo.example/x#frag"})",
        QByteArray(1, '\0') + fuzz::tooDeepJson(),
        QByteArray("\x01https://user@downloads.kavo.example/Kavos.exe"),
        QByteArray("\x01https://downloads.kavo.example.evil.example/Kavos.exe"),
        QByteArray("\x01HTTPS://XN--DOWNLOADS.kavo.example/%2e%2e/Kavos.exe"),
        QByteArray("\x01http://[::1]:8080/Kavos.exe"),
    };
}
