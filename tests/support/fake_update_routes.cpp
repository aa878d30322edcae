// The desktop update feed on the loopback fake server.
#include "tests/support/fake_update_routes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kavo::test {

QUrl updateFeedUri(const FakeServer& server)
{
    QUrl uri = server.origin();
    uri.setPath(kUpdateFeedPath);
    return uri;
}

QByteArray updateFeed(const QString& version, qint64 build, const QString& url)
{
    // QJsonObject keeps its keys sorted, so the text reads build, url, version whatever the order
    // of the inserts.
    QJsonObject feed;
    feed.insert(QStringLiteral("version"), version);
    feed.insert(QStringLiteral("build"), build);
    feed.insert(QStringLiteral("url"), url);
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

void serveUpdateFeed(FakeServer& server, const QByteArray& body, int status)
{
    // The body is not parsed here, so a malformed feed can be served as readily as a good one.
    server.route("GET", kUpdateFeedPath, FakeReply::json(body, status));
}

} // namespace kavo::test
