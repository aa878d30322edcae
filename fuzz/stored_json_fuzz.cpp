// Fuzzes the JSON this computer stores and reads back. The first byte picks the reader of the rest:
// 0 an outbox row, whose JSON form reads back as itself; 1 an account's stored read-once choice, which
// reads as a choice the settings can show whatever the text.
#include "base/json.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "messaging/outbox_entry.h"
#include "platform/preferences.h"
#include "session/read_once_preferences.h"

namespace {

using namespace kavo;

void outboxRow(const QByteArray& bytes)
{
    const Json row = parseJson(bytes);
    const Json once = OutboxEntry::fromJson(row)->toJson();
    const Json twice = OutboxEntry::fromJson(once)->toJson();
    fuzz::check(dumpJson(twice) == dumpJson(once), "an outbox row's JSON form reads back as itself");
}

void readOnceChoice(const QByteArray& bytes)
{
    const QString path = fuzz::emptyScratchFolder(QStringLiteral("read-once")) + QStringLiteral("/p.json");
    Preferences preferences(path);
    const QString account = QStringLiteral("u1");
    preferences.setString(readOncePreferenceKey(account), QString::fromUtf8(bytes));
    const ReadOnceChoice choice = loadReadOncePreference(preferences, account, true);
    fuzz::check(normalizeReadOnceVisibleSeconds(choice.seconds) == choice.seconds, "a visible time is one offered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusesCleanly([&] {
        if (data[0] % 2)
            readOnceChoice(rest);
        else
            outboxRow(rest);
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\0') +
            R"({"v":1,"peer":"bob","contact":{"id":"bob","username":"bobby","display_name":"Bob","public_key":"K"},)"
            R"("seq":42,"created_at":"2026-01-01T00:00:00.123Z","failed":true,"failure":"refused",)"
            R"("text":{"cmid":"m-1-2","body":"hi","reply_to":"r-9","burn":false}})",
        QByteArray(1, '\0') + R"({"v":1,"peer":"group:g1","seq":1,"created_at":"2026-01-01T00:00:00.000Z",)"
                              R"("failed":false,"text":{"cmid":"m-1","body":"x"}})",
        QByteArray(1, '\0') + fuzz::tooDeepJson(),
        QByteArray("\x01[true,15]"),
        QByteArray("\x01[false,99999999999999999999]"),
        QByteArray("\x01[true,-3]"),
        QByteArray("\x01") + fuzz::tooDeepJson(),
    };
}
