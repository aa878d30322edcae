// Fuzzes the reading of a preferences file: any bytes open as a store (an unreadable file is kept aside);
// every value read keeps its type and value when a change rewrites the file and it is opened again.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "platform/preferences.h"

#include <cmath>

namespace {

using namespace kavo;

struct Reading {
    QStringList keys;
    QStringList strings;
    QList<std::optional<bool>> flags;
    QList<std::optional<std::int64_t>> integers;
    QList<std::optional<double>> numbers;
    QList<std::optional<QStringList>> lists;

    friend bool operator==(const Reading&, const Reading&) = default;
};

Reading readAll(const Preferences& preferences)
{
    Reading r;
    r.keys = preferences.keys();
    for (const QString& key : r.keys) {
        fuzz::check(preferences.contains(key), "a listed key is contained");
        r.strings.append(preferences.getString(key).value_or(QStringLiteral("<none>")));
        r.flags.append(preferences.getBool(key));
        r.integers.append(preferences.getInt(key));
        r.numbers.append(preferences.getDouble(key));
        r.lists.append(preferences.getStringList(key));
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the run: emptying it for every input cost more than the store's own reading. The only
    // file an input leaves beside the store is the unreadable one kept aside, removed below.
    static const QString path = fuzz::emptyScratchFolder(QStringLiteral("preferences")) + QStringLiteral("/preferences.json");
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    Reading before;
    {
        Preferences preferences(path);
        if (const std::optional<QString> kept = preferences.corruptFileKeptAt()) QFile::remove(*kept);
        before = readAll(preferences);
        if (before.keys.contains(QStringLiteral("\x01fuzz"))) return 0;
        for (const auto& number : before.numbers)
            fuzz::check(!number || std::isfinite(*number), "a number read is one the store can write");
        preferences.setString(QStringLiteral("\x01fuzz"), QStringLiteral("written"));
    }
    Preferences reopened(path);
    fuzz::check(!reopened.corruptFileKeptAt(), "a rewritten file reads back");
    fuzz::check(reopened.getString(QStringLiteral("\x01fuzz")) == QStringLiteral("written"), "the change reads back");
    reopened.remove(QStringLiteral("\x01fuzz"));
    fuzz::check(readAll(reopened) == before, "preferences round trip");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QString path = fuzz::emptyScratchFolder(QStringLiteral("preferences-seeds")) + QStringLiteral("/p.json");
    {
        Preferences preferences(path);
        preferences.setString(QStringLiteral("theme"), QStringLiteral("\uFEFFdark"));
        preferences.setBool(QStringLiteral("sound"), true);
        preferences.setInt(QStringLiteral("count"), -9007199254740993LL);
        preferences.setDouble(QStringLiteral("scale"), 1.25);
        preferences.setStringList(QStringLiteral("recent"), {QStringLiteral("a"), QString()});
    }
    return {fuzz::readFile(path), QByteArray("{}"), QByteArray("[1]"), fuzz::tooDeepJson()};
}
