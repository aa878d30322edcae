// The tests' scripting over the server's edit, recall, conversation delete and notification cancellation
// routes: sessions named by their token, refusals per path, the bodies that arrived, and resolved ids
// added to every cancellation answer.
#pragma once

#include "base/json.h"
#include "server/edit_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/scripted_routes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace kavo::test {

class FakeEditRoutes final : public server::EditRoutes {
public:
    explicit FakeEditRoutes(FakeServer& server);

    // A session whose user is named by the token itself.
    void addSession(const QByteArray& token) { EditRoutes::addSession(token, QString::fromUtf8(token)); }
    // The next requests to the path are refused with this status and detail.
    void refuseNext(const QString& path, int status, const QByteArray& detail, int times = 1);

    // The bodies that reached each path (refused ones included), in order.
    [[nodiscard]] std::vector<Json> bodies(const QString& path) const;
    // The edit reply's "edited_at".
    const QString editedAt = unclockedEditTime;
    // Listed as resolved in every cancellation answer, asked for or not.
    QStringList extraResolved;

private:
    FakeServer& server_;
    std::map<QString, std::unique_ptr<ScriptedReplies>> refusals_;
};

} // namespace kavo::test
