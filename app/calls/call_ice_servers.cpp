// Cleaning the ICE server list.
#include "calls/call_ice_servers.h"

#include "base/json.h"

#include <QRegularExpression>

namespace kavo {

namespace {

// Filters the server's list entry by entry and examines the result for managed TURN.
// callIceServers works on copies, dropping STUN URLs whose host fits the configured pattern, and
// offersManagedTurn wants credentials and a matching URL within the same entry. Both read URLs
// through iceServerUrls, so a single text and a list are treated alike.
bool isFilteredStun(const QString& url, const QRegularExpression& hosts)
{
    static const QRegularExpression stunUrl(QStringLiteral("^stun:([^:?/]+)(:[0-9]+)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = stunUrl.match(url);
    return match.hasMatch() && hosts.match(match.captured(1)).hasMatch();
}

bool isStunUrl(const Json& url)
{
    return url.is_string() && QString::fromStdString(url.get<std::string>()).startsWith(QLatin1String("stun:"));
}

} // namespace

Json iceServerUrls(const Json& entry)
{
    const auto urls = entry.find("urls");
    if (urls == entry.end()) return Json::array();
    if (urls->is_string()) return Json::array({*urls});
    if (urls->is_array()) return *urls;
    return Json::array();
}

Json callIceServers(const Json& raw, const CallNetworkSettings& settings)
{
    Json cleaned = Json::array();
    // The empty list stands in for input that is no array; the loop then has nothing to visit, so
    // it never walks the list it appends to.
    const Json& list = raw.is_array() ? raw : cleaned;
    // The group makes the anchors hold for the whole setting: with a|b, plain anchors would bind
    // only to one alternative each.
    const QRegularExpression hosts(QStringLiteral("^(?:%1)$").arg(settings.filteredStunHosts),
                                   QRegularExpression::CaseInsensitiveOption);
    bool hasStun = false;
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        Json entry = element;
        Json kept = Json::array();
        bool removed = false;
        for (const Json& url : iceServerUrls(entry)) {
            if (url.is_string() && isFilteredStun(QString::fromStdString(url.get<std::string>()), hosts)) {
                removed = true;
                continue;
            }
            kept.push_back(url);
        }
        // An entry is rewritten only if a URL was removed, and dropped if none is left. One that
        // came without URLs stays as it was.
        if (removed) {
            if (kept.empty()) continue;
            entry["urls"] = kept;
        }
        for (const Json& url : kept)
            if (isStunUrl(url)) hasStun = true;
        cleaned.push_back(std::move(entry));
    }
    if (!hasStun && !settings.defaultStunUrl.isEmpty())
        cleaned.insert(cleaned.begin(), Json{{"urls", Json::array({settings.defaultStunUrl.toStdString()})}});
    return cleaned;
}

bool offersManagedTurn(const Json& iceServers, const QString& managedTurnHost)
{
    if (managedTurnHost.isEmpty() || !iceServers.is_array()) return false;
    const QString host = QRegularExpression::escape(managedTurnHost);
    // The transport must be spelled out: port 3478 with ?transport=udp matches under turn, the
    // same URL without it does not. The host is escaped so its dots match only dots.
    const QRegularExpression managed(
        QStringLiteral("^(?:turn:%1:(?:3478|443|80)\\?transport=(?:udp|tcp)|turns:%1:(?:5349|443)\\?transport=tcp)$").arg(host));
    const auto nonEmptyText = [](const Json& entry, const char* key) {
        const auto it = entry.find(key);
        return it != entry.end() && it->is_string() && !it->get<std::string>().empty();
    };
    for (const Json& entry : iceServers) {
        if (!entry.is_object() || !nonEmptyText(entry, "username") || !nonEmptyText(entry, "credential")) continue;
        for (const Json& url : iceServerUrls(entry))
            if (url.is_string() && managed.match(QString::fromStdString(url.get<std::string>())).hasMatch()) return true;
    }
    return false;
}

} // namespace kavo
