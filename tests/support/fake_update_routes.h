// The desktop update feed on the loopback fake server.
#pragma once

#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace kavo::test {

inline const QString kUpdateFeedPath = QStringLiteral("/kavos/windows/latest.json");

// The feed's address on the fake server.
[[nodiscard]] QUrl updateFeedUri(const FakeServer& server);
// A feed document with the three members.
[[nodiscard]] QByteArray updateFeed(const QString& version, qint64 build, const QString& url);
// Serves the feed body with a status from now on.
void serveUpdateFeed(FakeServer& server, const QByteArray& body, int status = 200);

} // namespace kavo::test
