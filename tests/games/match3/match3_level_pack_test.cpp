// Match-3 level pack: parsing the asset, its digest, and the comparison with the server's information.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "games/match3/match3_level_pack.h"

namespace kavo::match3 {
namespace {

// Parses one small two-level pack and a set of malformed ones, then compares the good pack with
// several server replies. The parsed pack carries its version, its levels and the digest of the
// raw bytes, and the server check works from these three. This text also covers lenient reading:
// the version 3.0 is taken as 3, and extra notes, a null layout and levels without goals or
// without stars are accepted.
const QByteArray kPack = R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": 3.0, "notes": "x",
  "levels": [{"id": 1, "rows": 8, "cols": 8, "colors": 4, "moves": 20, "goals": [{"type": "score", "target": 1000}]},
             {"id": 2, "rows": 9, "cols": 9, "colors": 5, "moves": 25, "layout": null, "stars": [1000, 2000]}]})";

// Hashes the bytes as they stand, not the parsed JSON, so even a changed space gives another
// digest.
QString digestOf(const QByteArray& bytes) { return QString::fromLatin1(crypto::sha256(bytes).toHex()); }

TEST(Match3LevelPackTest, ParsesLevelsInFileOrder)
{
    const Match3LevelPack pack = Match3LevelPack::parse(kPack);
    EXPECT_EQ(pack.version, 3);
    ASSERT_EQ(pack.levels.size(), 2u);
    EXPECT_EQ(pack.levels[0].id, 1);
    EXPECT_EQ(pack.levels[1].rows, 9);
    EXPECT_EQ(pack.sha256, digestOf(kPack));
    EXPECT_EQ(pack.sha256.size(), 64);
    EXPECT_EQ(pack.sha256, pack.sha256.toLower());
}

TEST(Match3LevelPackTest, RefusesOtherFiles)
{
    // Only FormatError is caught. An accepted pack yields "no error", which then fails the
    // comparison with a readable text.
    const auto messageOf = [](const QByteArray& bytes) {
        try {
            (void)Match3LevelPack::parse(bytes);
        } catch (const FormatError& e) {
            return e.message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf(R"({"format": "kavo-match3-levels", "rules": "match3-v1", "version": 1, "levels": []})"),
              "not a match3-v2 level pack");
    EXPECT_EQ(messageOf(R"({"rules": "match3-v2", "version": 1, "levels": []})"), "not a match3-v2 level pack");
    EXPECT_EQ(messageOf(R"([1, 2])"), "not a match3-v2 level pack");
    // These carry the right format and rules but break elsewhere, down to a level without an id.
    // The bytes C3 28 are invalid UTF-8, and they are joined on separately because a raw string
    // would keep the escapes as plain characters.
    const QByteArray others[] = {
        R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": 1, "levels": {}})",
        R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": "1", "levels": []})",
        R"({"format": "kavo-match3-levels", "rules": "match3-v2", "levels": []})",
        R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": 1, "levels": [3]})",
        R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": 1, "levels": [{"rows": 8}]})",
        QByteArray(R"({"format": "kavo-match3-levels", "rules": "match3-v2", "version": 1, "levels": [], "n": ")") +
            QByteArray("\xC3\x28", 2) + QByteArray(R"("})"),
        "{",
    };
    for (const QByteArray& bytes : others) EXPECT_THROW((void)Match3LevelPack::parse(bytes), FormatError) << bytes.toStdString();
}

TEST(Match3LevelPackTest, ServerCheck)
{
    const Match3LevelPack pack = Match3LevelPack::parse(kPack);
    const std::string hash = pack.sha256.toStdString();
    std::string upper = hash;
    // toupper is undefined for negative values, hence the step through unsigned char.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string other(64, 'a');
    struct Case {
        Json info;
        bool agrees;
    };
    // Without a usable hash there is nothing to compare, so even version 9 agrees. With a hash,
    // letter case is ignored and a null or absent version or count is skipped, but one that is
    // given must match: count 1 against two levels differs, and so does the string "3".
    const Case cases[] = {
        {Json(nullptr), true},
        {Json::object(), true},
        {Json{{"sha256", ""}, {"version", 9}}, true},
        {Json{{"sha256", 12}}, true},
        {Json{{"sha256", hash}, {"version", 3}}, true},
        {Json{{"sha256", upper}, {"version", 3.0}, {"count", 2}}, true},
        {Json{{"sha256", hash}, {"version", nullptr}, {"count", nullptr}}, true},
        {Json{{"sha256", hash}, {"count", 1}}, false},
        {Json{{"sha256", hash}, {"version", 4}}, false},
        {Json{{"sha256", hash}, {"version", "3"}}, false},
        {Json{{"sha256", other}, {"version", 3}, {"count", 2}}, false},
    };
    for (const Case& c : cases) {
        std::vector<QString> lines;
        EXPECT_EQ(match3CheckLevelsHash(pack, c.info, [&lines](const QString& line) { lines.push_back(line); }), c.agrees)
            << c.info.dump();
        EXPECT_EQ(lines.size(), c.agrees ? 0u : 1u) << c.info.dump();
    }

    std::vector<QString> lines;
    (void)match3CheckLevelsHash(pack, Json{{"sha256", hash}, {"count", 1}}, [&lines](const QString& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 1u);
    // The hashes are equal here and only the count differs. Each side reads as version and level
    // count, and the version the server left out is printed as null.
    EXPECT_EQ(lines[0], QStringLiteral("match3 level pack differs from the server: app ") + pack.sha256 +
                            QStringLiteral(" v3/2, server ") + pack.sha256 + QStringLiteral(" vnull/1"));
}

} // namespace
} // namespace kavo::match3
