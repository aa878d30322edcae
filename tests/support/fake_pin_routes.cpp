// The fake server's shared pin routes.
#include "tests/support/fake_pin_routes.h"

#include <QUrl>
#include <QUrlQuery>

namespace kavo::test {
namespace {

const QString kPrefix = QStringLiteral("/messages/pins/");

} // namespace

FakePinRoutes::FakePinRoutes(FakeServer& server) : server_(server)
{
    server_.route("GET", QStringLiteral("/messages/pins"), [this](const FakeRequest& request) {
        const QString after = QUrlQuery(request.query).queryItemValue(QStringLiteral("after"), QUrl::FullyDecoded);
        pageRequests.push_back(after);
        const auto found = pages.find(after);
        if (found == pages.end()) return FakeReply::json(R"({"detail":"Not found"})", 404);
        return FakeReply::json(dumpJson(found->second));
    });
    server_.routePrefix("GET", kPrefix, [this](const FakeRequest& request) { return conversation(request); });
    server_.routePrefix("POST", kPrefix, [this](const FakeRequest& request) { return conversation(request); });
}

Json FakePinRoutes::pinJson(const QString& peerId) const
{
    Pin pin;
    if (const auto found = pins.find(peerId); found != pins.end()) pin = found->second;
    Json value = Json::object();
    value["peer_id"] = peerId.toStdString();
    value["message_id"] = pin.messageId ? Json(pin.messageId->toStdString()) : Json();
    value["revision"] = pin.revision;
    value["pending_delivery"] = pin.pendingDelivery;
    return value;
}

Json FakePinRoutes::snapshot() const
{
    Json list = Json::array();
    for (const auto& [peer, pin] : pins) list.push_back(pinJson(peer));
    return Json{{"protocol", 1}, {"pins", std::move(list)}, {"next", nullptr}};
}

FakeReply FakePinRoutes::conversation(const FakeRequest& request)
{
    const QString peer = QUrl::fromPercentEncoding(request.path.mid(kPrefix.size()).toUtf8());
    if (request.method == "GET") {
        reads.push_back(peer);
    } else {
        const Json body = parseJson(request.body);
        posts.push_back(body);
        postPeers.push_back(peer);
        if (!refusals.empty()) {
            const int status = refusals.front();
            refusals.pop_front();
            return FakeReply::json(R"({"detail":"refused"})", status);
        }
        Pin& pin = pins[peer];
        const Json* expected = jsonMember(body, "expected_message_id");
        if (expected && expected->is_string()) {
            // A clean-up: only the pin it expects goes.
            if (pin.messageId && pin.messageId->toStdString() == expected->get<std::string>()) {
                pin.messageId.reset();
                ++pin.revision;
            }
        } else {
            const Json* revision = jsonMember(body, "revision");
            if (!revision || !revision->is_number_integer() || revision->get<std::int64_t>() != pin.revision)
                return FakeReply::json(R"({"detail":"Stale pin revision"})", 409);
            const Json* message = jsonMember(body, "message_id");
            pin.messageId = message && message->is_string() ? std::optional<QString>(QString::fromStdString(message->get<std::string>()))
                                                            : std::nullopt;
            ++pin.revision;
        }
    }
    Json answer = Json::object();
    answer["protocol"] = protocol;
    answer["pin"] = pinJson(answerAsPeer.value_or(peer));
    if (answerAsPeer) answer["pin"]["peer_id"] = answerAsPeer->toStdString();
    return FakeReply::json(dumpJson(answer));
}

} // namespace kavo::test
