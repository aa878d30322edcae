// Fuzzes the request paths: the bytes as a method line and a sent path for the route checks, and as
// segments for the path builder. A built path is safe, reads back to its segments, and a user's key or
// capability route built from any id stays open to a linked computer.
#include "fuzz/fuzz_harness.h"
#include "net/api_path.h"
#include "net/linked_device_claims.h"

#include <QUrl>

namespace {

using namespace kavo;

bool safe(const QString& path)
{
    try {
        requireSafeRequestPath(path);
        return true;
    } catch (const ArgumentError&) {
        return false;
    }
}

void segmentChecks(const QString& segment)
{
    QString encoded;
    try {
        encoded = apiPathSegment(segment);
    } catch (const ArgumentError&) {
        return;
    }
    fuzz::check(!encoded.contains(QLatin1Char('/')), "an encoded segment holds no slash");
    fuzz::check(QUrl::fromPercentEncoding(encoded.toUtf8()) == segment, "segment round trip");
    const QString keys = apiPath({u"keys", segment});
    const QString capabilities = apiPath({u"contacts", segment, u"capabilities"});
    fuzz::check(safe(keys) && safe(capabilities), "a built path is safe");
    fuzz::check(linkedDeviceMayRequest("GET", keys) && linkedDeviceMayRequest("get", capabilities),
                "a linked computer may read any user's keys and capabilities");
    fuzz::check(!linkedDeviceMayRequest("POST", keys), "a key route is read only");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArray method = lineEnd < 0 ? QByteArray("GET") : bytes.left(lineEnd);
    const QString path = QString::fromUtf8(lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1));
    const bool pathSafe = safe(path);
    (void)linkedDevicePublicPath(path);
    (void)linkedDeviceMayRequest(method, path);
    if (pathSafe && !path.isEmpty()) fuzz::check(path.startsWith(QLatin1Char('/')), "a safe path is absolute");
    segmentChecks(path);
    for (const QString& segment : path.split(QLatin1Char('/'))) segmentChecks(segment);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    return {
        "GET\n" + apiPath({u"keys", u"u 1/x"}).toUtf8(),
        "GET\n" + apiPath({u"contacts", u"b\u00f6b", u"capabilities"}).toUtf8(),
        "POST\n" + apiPath({u"contacts", u"request"}).toUtf8(),
        "DELETE\n" + apiPath({u"devices", u"d:0f8fad5b-d9cb-469f-a165-70867728950e"}).toUtf8(),
        "GET\n/public/" + apiPathSegment(u"%2e%2E").toUtf8() + "?q=" + formEncodedQuery({{"a b", "\u00e9"}}).toUtf8(),
    };
}
