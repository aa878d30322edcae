// The linked-device text table, read once from its embedded data file, and the refusal codes it explains.
#include "linked/linked_device_strings.h"

#include "base/json.h"
#include "session/app_state.h"
#include "texts/neighbour_texts.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace kavo {
namespace {

QHash<QString, QStringList> loadTable()
{
    QFile file(QStringLiteral(":/texts/linked_device_text.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("The linked-device text table is missing from the resources");
    const Json json = parseJson(file.readAll());
    QHash<QString, QStringList> table;
    for (auto it = json.begin(); it != json.end(); ++it) {
        QStringList texts;
        for (const Json& text : it.value()) texts.append(jsonString(text).value_or(QString()));
        table.insert(QString::fromStdString(it.key()), texts);
    }
    return table;
}

const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> instance = loadTable();
    return instance;
}

constexpr std::array<std::pair<const char*, const char*>, 14> kErrorKeys{{
    {"peer_update_required", "peerUpdateRequired"},
    {"device_not_supported", "desktopOnPhoneOnly"},
    {"primary_device_required", "desktopOnPhoneOnly"},
    {"Linked device token required", "desktopOnPhoneOnly"},
    {"Linked device signed out", "desktopSignedOutRemote"},
    {"primary_update_required", "desktopPhoneUpdate"},
    {"device_limit_reached", "deviceLimit"},
    {"device_pairing_busy", "desktopBusy"},
    {"device_pairing_rate_limited", "desktopBusy"},
    {"device_proxy_rate_limited", "desktopRateLimited"},
    {"device_pairing_rejected", "desktopRejected"},
    {"device_pairing_expired", "approvalExpired"},
    {"device_pairing_locked", "approvalLocked"},
    {"device_pairing_closed", "approvalClosed"},
}};

} // namespace

QString linkedDeviceTextFor(AppLanguage language, const QString& key)
{
    const auto found = table().constFind(key);
    if (found == table().constEnd()) return key;
    const QStringList& texts = found.value();
    const int index = languageIndex(language);
    return index < texts.size() ? texts.at(index) : key;
}

QString linkedDeviceText(const AppState& state, const QString& key)
{
    return linkedDeviceTextFor(state.config().language(), key);
}

namespace {

// The text of a server refusal code (compared exactly, case included), or none for any other code.
std::optional<QString> refusalText(AppLanguage language, const QString& code)
{
    for (const auto& [detail, key] : kErrorKeys)
        if (code == QLatin1String(detail)) return linkedDeviceTextFor(language, QString::fromLatin1(key));
    return std::nullopt;
}

} // namespace

void registerLinkedDeviceTexts()
{
    registerLinkedDeviceErrorText(refusalText);
}

} // namespace kavo
