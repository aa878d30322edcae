// The borrowed tables, each read once from its embedded data file for lower code and their features alike,
// and the linked-computer refusal codes.
#include "texts/neighbour_texts.h"

#include "texts/nine_language_table.h"

#include <array>
#include <utility>

namespace kavo {
namespace {

// The member initialisers read the files in declaration order when the struct is built. Five
// members keep a key list beside the hash because they are also handed out whole; linkedDevice is
// only looked up by key, so it is a bare hash.
struct BorrowedTables {
    OrderedNineLanguageTable composer = readOrderedNineLanguageTable(QStringLiteral("chat_composer_text.json"));
    OrderedNineLanguageTable settings = readOrderedNineLanguageTable(QStringLiteral("v69_text.json"));
    OrderedNineLanguageTable settingsV72 = readOrderedNineLanguageTable(QStringLiteral("v72_text.json"));
    OrderedNineLanguageTable groups = readOrderedNineLanguageTable(QStringLiteral("v67_text.json"));
    OrderedNineLanguageTable personal = readOrderedNineLanguageTable(QStringLiteral("personal_text.json"));
    NineLanguageTable linkedDevice = readNineLanguageTable(QStringLiteral("linked_device_text.json"));
};

// Constant data, the same for every program: read at first use and never changed.
const BorrowedTables& tables()
{
    // The six files are read together, so the first lookup in one table loads the others too, and
    // a file absent from the resources ends the program at that moment. Initialisation of a
    // function-local static runs once even when several threads arrive at the same time.
    static const BorrowedTables read;
    return read;
}

// The server's refusal codes of the linked-computer road and the keys of their texts.
constexpr std::array<std::pair<const char*, const char*>, 14> kRefusalKeys{{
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

QString composerText(AppLanguage language, const QString& key)
{
    return nineLanguageText(tables().composer.texts, language, key);
}

QString settingsText(AppLanguage language, const QString& key)
{
    return nineLanguageText(tables().settings.texts, language, key);
}

QString settingsV72Text(AppLanguage language, const QString& key)
{
    return nineLanguageText(tables().settingsV72.texts, language, key);
}

QString groupsText(AppLanguage language, const QString& key)
{
    return nineLanguageText(tables().groups.texts, language, key);
}

// An unlisted detail gives nullopt instead of a text, so the caller can tell an unknown refusal
// from a known one. Codes may share a text: "device_pairing_busy" and
// "device_pairing_rate_limited" both lead to the key "desktopBusy".
std::optional<QString> linkedDeviceErrorText(AppLanguage language, const QString& detail)
{
    // The comparison is case-sensitive and covers the whole string: "Linked device signed out"
    // finds "desktopSignedOutRemote", while "linked device signed out" finds nothing.
    for (const auto& [code, key] : kRefusalKeys)
        if (detail == QLatin1String(code)) return linkedDeviceText(language, QString::fromLatin1(key));
    return std::nullopt;
}

QString personalText(AppLanguage language, const QString& key)
{
    return nineLanguageText(tables().personal.texts, language, key);
}

QString linkedDeviceText(AppLanguage language, const QString& key)
{
    // The hash is passed directly here, without the texts member that the ordered tables need.
    return nineLanguageText(tables().linkedDevice, language, key);
}

// The reference points into the static tables, so callers can keep it while the program runs
// without copying the table.
const OrderedNineLanguageTable& borrowedComposerTable() { return tables().composer; }

const OrderedNineLanguageTable& borrowedSettingsTable() { return tables().settings; }

const OrderedNineLanguageTable& borrowedSettingsV72Table() { return tables().settingsV72; }

const OrderedNineLanguageTable& borrowedGroupsTable() { return tables().groups; }

const OrderedNineLanguageTable& borrowedPersonalTable() { return tables().personal; }

} // namespace kavo
