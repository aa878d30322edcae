// The tests' scripting over the server's edit routes.
#include "tests/support/fake_edit_routes.h"

namespace kavo::test {

// Puts scripted refusals and extra resolved ids in front of the real edit routes. Each of the six
// paths gets its own queue of refusals, matched on POST and the exact path, while the cancellation
// interceptor steps in only when extra ids are set. Arrived bodies are read back from the server's
// own record of requests.
FakeEditRoutes::FakeEditRoutes(FakeServer& server) : EditRoutes(server), server_(server)
{
    // The refusals come before the extra resolved ids, which dress the routes' own answer.
    for (const QString& path : {editPath, relayEditPath, recallPath, relayRecallPath, deletePeerPath, cancellationsPath})
        refusals_[path] = std::make_unique<ScriptedReplies>(server, [path](const FakeRequest& r) {
            return r.method == "POST" && r.path == path;
        });
    server.intercept([this](const FakeRequest& request) -> std::optional<FakeReply> {
        if (extraResolved.isEmpty() || request.method != "POST" || request.path != cancellationsPath) return std::nullopt;
        FakeReply reply = answer(cancellationsPath, request);
        // A refusal from the routes passes through untouched; ids are added to a 200 alone.
        if (reply.status != 200) return reply;
        Json body = parseJson(reply.body);
        for (const QString& id : std::as_const(extraResolved)) body["resolved_event_ids"].push_back(id.toStdString());
        return FakeReply::json(dumpJson(body));
    });
}

void FakeEditRoutes::refuseNext(const QString& path, int status, const QByteArray& detail, int times)
{
    // at() throws for a path outside the six set up in the constructor, so a mistyped path fails
    // at once.
    refusals_.at(path)->refuseNext(status, detail, times);
}

std::vector<Json> FakeEditRoutes::bodies(const QString& path) const
{
    std::vector<Json> bodies;
    for (const FakeRequest& request : server_.requestsWhere([&path](const FakeRequest& r) {
             return r.method == "POST" && r.path == path;
         }))
        bodies.push_back(parseJson(request.body));
    return bodies;
}

} // namespace kavo::test
