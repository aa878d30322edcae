// Parsing of the match-3 level pack and the comparison of its digest with the server's.
#include "games/match3/match3_level_pack.h"

#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "games/match3/match3_json.h"

#include <QDebug>

namespace kavo::match3 {

namespace {

// A server value as the log line shows it: texts bare, absent as null.
QString shown(const Json* value)
{
    if (value == nullptr) return QStringLiteral("null");
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromUtf8(dumpJson(*value));
}

// Numbers compare by value, so 12.0 equals 12; anything else never equals.
bool sameNumber(const Json* value, std::int64_t expected)
{
    // A version or count the server left out is no disagreement; only one that is present can
    // differ.
    if (value == nullptr) return true;
    if (value->is_number_float()) return value->get<double>() == static_cast<double>(expected);
    const auto n = jsonInt64(*value);
    return n && *n == expected;
}

} // namespace

Match3LevelPack Match3LevelPack::parse(const QByteArray& bytes)
{
    const Json root = parseJson(bytes);
    if (!root.is_object()) throw FormatError("not a match3-v2 level pack");
    const Json* format = detail::member(root, "format");
    const Json* rules = detail::member(root, "rules");
    // A value of another kind, such as a number, compares unequal to the text and ends in the same
    // error.
    if (format == nullptr || *format != "kavo-match3-levels" || rules == nullptr || *rules != "match3-v2")
        throw FormatError("not a match3-v2 level pack");
    Match3LevelPack pack;
    const Json* levels = detail::member(root, "levels");
    if (levels == nullptr || !levels->is_array()) throw FormatError("levels must be a list");
    for (const Json& level : *levels) {
        if (!level.is_object()) throw FormatError("levels must be objects");
        // The order of the list is kept because a level's number is its place in it. One bad level
        // throws, so no partial pack is returned.
        pack.levels.push_back(Match3Spec::fromJson(level));
    }
    pack.version = detail::requiredNumber(root, "version");
    // The digest covers the bytes as given, not the parsed values, so even one more space gives
    // another digest.
    pack.sha256 = QString::fromLatin1(crypto::sha256(bytes).toHex());
    return pack;
}

Match3DebugSink match3DebugLog()
{
    // Without noquote, qDebug would wrap the line in quotation marks and escape some characters.
    return [](const QString& line) { qDebug().noquote() << line; };
}

bool match3CheckLevelsHash(const Match3LevelPack& pack, const Json& info, const Match3DebugSink& sink)
{
    const Json* hash = detail::member(info, "sha256");
    // Without a hash nothing is compared, not even a version or count that is present. A null JSON
    // ends here too, since member finds nothing in a value that is no object.
    if (hash == nullptr || !hash->is_string() || hash->get<std::string>().empty()) return true;
    const Json* version = detail::member(info, "version");
    const Json* count = detail::member(info, "count");
    const QString serverHash = QString::fromStdString(hash->get<std::string>());
    // toHex wrote the pack's digest in lower case, so the server's is lowered before the two are
    // compared.
    const bool agrees = serverHash.toLower() == pack.sha256 && sameNumber(version, pack.version) &&
                        sameNumber(count, static_cast<std::int64_t>(pack.levels.size()));
    if (agrees) return true;
    // Calling an empty std::function throws; with this test a caller can pass one to get only the
    // answer.
    if (sink) {
        sink(QStringLiteral("match3 level pack differs from the server: app ") + pack.sha256 + QStringLiteral(" v") +
             QString::number(pack.version) + QStringLiteral("/") + QString::number(pack.levels.size()) +
             QStringLiteral(", server ") + serverHash + QStringLiteral(" v") + shown(version) + QStringLiteral("/") +
             shown(count));
    }
    return false;
}

} // namespace kavo::match3
