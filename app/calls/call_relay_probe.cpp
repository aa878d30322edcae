// Reading the selected candidate pair and its local candidate out of the statistics reports.
#include "calls/call_relay_probe.h"

#include "base/json.h"
#include "calls/call_signal_reading.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace kavo {

namespace {

// The stack may write a relay's url with its transport parameter and in any letter case.
QString comparableUrl(const QString& url)
{
    // The pattern is in lower case and tied to the end, so the url is lowered first.
    // "TURN:R:3478?transport=UDP" becomes "turn:r:3478", while a query holding anything more stays
    // and still counts in the comparison.
    static const QRegularExpression transport(QStringLiteral("\\?transport=(udp|tcp)$"));
    QString lowered = url.toLower();
    lowered.remove(transport);
    return lowered;
}

} // namespace

CallRelayUse selectedPairUsesRelay(const Json& statistics, const QStringList& ownedUrls)
{
    if (!statistics.is_object() && !statistics.is_array()) return CallRelayUse::unknown;
    // The index and both lists hold pointers into the caller's statistics, so nothing is copied,
    // and they are good only while that value stays unchanged.
    QHash<QString, const Json*> byId;
    std::vector<const Json*> reports;
    // Iterating a JSON object visits its values, so the object and the list form share this loop.
    for (const Json& report : statistics) {
        if (!report.is_object()) continue;
        reports.push_back(&report);
        const QString id = textOf(report, "id");
        if (!id.isEmpty()) byId.insert(id, &report);
    }

    std::vector<const Json*> selected;
    for (const Json* report : reports) {
        if (textOf(*report, "type") != QLatin1String("transport")) continue;
        const Json* pairId = jsonMember(*report, "selectedCandidatePairId");
        if (!pairId || !pairId->is_string()) continue;
        // A pair id without a report yields a null pointer and is skipped, which leaves the
        // fallback below open.
        if (const Json* pair = byId.value(QString::fromStdString(pairId->get<std::string>()))) selected.push_back(pair);
    }
    // The marks on the pairs count only when no transport led to a report.
    if (selected.empty()) {
        for (const Json* report : reports) {
            if (textOf(*report, "type") != QLatin1String("candidate-pair")) continue;
            if (isTrue(*report, "selected") ||
                (isTrue(*report, "nominated") && textOf(*report, "state") == QLatin1String("succeeded")))
                selected.push_back(report);
        }
    }
    if (selected.size() != 1) return CallRelayUse::unknown;

    // A missing localCandidateId reads as empty text, and empty ids were not indexed, so the
    // lookup gives null and the answer is unknown.
    const Json* local = byId.value(textOf(*selected.front(), "localCandidateId"));
    if (!local) return CallRelayUse::unknown;
    const QString type = textOf(*local, "candidateType");
    if (type == QLatin1String("host") || type == QLatin1String("srflx") || type == QLatin1String("prflx"))
        return CallRelayUse::no;
    // A candidate type outside the four handled here is not taken as "no", because that would
    // claim knowledge the report does not give.
    if (type != QLatin1String("relay")) return CallRelayUse::unknown;
    const Json* url = jsonMember(*local, "url");
    if (!url || !url->is_string()) return CallRelayUse::unknown;
    const QString used = comparableUrl(QString::fromStdString(url->get<std::string>()));
    for (const QString& owned : ownedUrls)
        if (comparableUrl(owned) == used) return CallRelayUse::yes;
    // The path does use a relay here, but one whose url is not among ownedUrls.
    return CallRelayUse::no;
}

} // namespace kavo
