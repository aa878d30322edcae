// The avatar byte cache, the preset portraits and their recognition, and the avatar view's choices.
#include "profile/avatar_presets.h"
#include "profile/profile_image_bytes.h"
#include "profile/user_avatar.h"
#include "tests/profile/picture_fixtures.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// toBase64() yields ASCII only, so fromLatin1() loses nothing and the text decodes back to exactly
// these bytes.
QString base64Of(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Distinct small texts: the n-th decodes to its own bytes.
QString textNumber(int n)
{
    // Number 1 gives "avatar-1", which is 8 bytes; the weight check for a single entry counts on
    // that length. Numbers from 10 upwards are longer.
    return base64Of(QByteArray("avatar-") + QByteArray::number(n));
}

// The cache behind profileImageBytes() is reached through a free function and is not held by the
// fixture, so entries from one test would still be there in the next. It is emptied on both sides
// of each test. Tests that count entries build their own ProfileImageByteCache instead and start
// from zero.
class AvatarTest : public ::testing::Test {
protected:
    void SetUp() override { profileImageBytes().clear(); }
    void TearDown() override { profileImageBytes().clear(); }
};

TEST_F(AvatarTest, TextsThatGiveNoBytes)
{
    ProfileImageByteCache cache;
    // In order: no text, a null string, blanks only, characters outside the base64 alphabet, a
    // letter beyond ASCII, and padding with no data before it. Each must come back as a null
    // pointer, not as an empty byte array.
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral("   ")),
                                               std::optional<QString>(QStringLiteral("not base64!")),
                                               std::optional<QString>(QStringLiteral("é===")),
                                               std::optional<QString>(QStringLiteral("===="))}) {
        EXPECT_EQ(cache.decode(text), nullptr);
    }
    // Refused texts leave no entry behind: after six lookups the cache still counts nothing and
    // weighs nothing.
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.weight(), 0);
}

TEST_F(AvatarTest, SameTextSharesTheSameBytesUntilCleared)
{
    ProfileImageByteCache cache;
    const QString text = textNumber(1);
    const SharedPictureBytes first = cache.decode(text);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, QByteArray("avatar-1"));
    // This compares pointers, not contents: the second lookup must hand out the same byte array
    // and not an equal copy.
    EXPECT_EQ(cache.decode(text), first);
    // The weight depends on the text as well as on the decoded bytes, here the 8 bytes of
    // "avatar-1".
    EXPECT_EQ(cache.weight(), ProfileImageByteCache::weightOf(text, 8));
    // The key is the text exactly as given.
    EXPECT_NE(cache.decode(text + QLatin1Char(' ')), first);

    cache.clear();
    EXPECT_EQ(cache.weight(), 0);
    const SharedPictureBytes afresh = cache.decode(text);
    // The test still holds the first array, so its memory cannot be reused and a fresh decode is
    // bound to have another address. The bytes handed out also survive clear(), which the next
    // line reads.
    EXPECT_NE(afresh, first);
    EXPECT_EQ(*afresh, *first);
}

TEST_F(AvatarTest, The257thEntryEvictsTheLeastRecentlyUsed)
{
    ProfileImageByteCache cache;
    // Filled in order from 0 to 255, so 0 is the oldest entry until it is looked up again.
    for (int n = 0; n < 256; ++n) ASSERT_NE(cache.decode(textNumber(n)), nullptr);
    EXPECT_EQ(cache.size(), 256);
    // Looking 0 up again makes 1 the least recently used.
    (void)cache.decode(textNumber(0));
    (void)cache.decode(textNumber(256));
    // Entry 256 is the 257th distinct text: one goes out as one comes in, and the count stays at
    // its limit.
    EXPECT_EQ(cache.size(), 256);
    EXPECT_TRUE(cache.contains(textNumber(0)));
    EXPECT_FALSE(cache.contains(textNumber(1)));
    EXPECT_TRUE(cache.contains(textNumber(2)));
    EXPECT_TRUE(cache.contains(textNumber(256)));
}

TEST_F(AvatarTest, TheWeightLimitEvictsAndAnOverweightEntryIsNotKept)
{
    // Each weighs 2 MiB of bytes plus twice its text of 2.67 MiB: two fit the 16 MiB, three do not.
    ProfileImageByteCache cache;
    // 2 MiB is 2,097,152 bytes and its base64 text has 2,796,204 characters. Counted twice and
    // added to the bytes, one entry weighs 7,689,560. Two make 15,379,120, under the 16,777,216 of
    // 16 MiB; three make 23,068,680.
    const QString a = base64Of(QByteArray(2 * 1024 * 1024, 'a'));
    const QString b = base64Of(QByteArray(2 * 1024 * 1024, 'b'));
    const QString c = base64Of(QByteArray(2 * 1024 * 1024, 'c'));
    (void)cache.decode(a);
    (void)cache.decode(b);
    EXPECT_EQ(cache.size(), 2);
    (void)cache.decode(c);
    EXPECT_EQ(cache.size(), 2);
    // The first text is the least recently used when the third arrives, so it is the one to go.
    EXPECT_FALSE(cache.contains(a));
    EXPECT_TRUE(cache.contains(b));
    EXPECT_TRUE(cache.contains(c));
    // All three texts have the same length, so the weight of any one of them, doubled, is the
    // expected sum.
    EXPECT_EQ(cache.weight(), 2 * ProfileImageByteCache::weightOf(a, 2 * 1024 * 1024));

    // 5 MiB makes a text of 6,990,508 characters, so the entry would weigh 19,223,896 and exceed
    // 16 MiB on its own. The caller still gets its bytes, but nothing is stored, and the two
    // entries already there are not pushed out for it.
    const QString heavy = base64Of(QByteArray(5 * 1024 * 1024, 'd'));
    const SharedPictureBytes bytes = cache.decode(heavy);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->size(), 5 * 1024 * 1024);
    EXPECT_FALSE(cache.contains(heavy));
    EXPECT_EQ(cache.size(), 2);
}

TEST_F(AvatarTest, PresetDigestsAreThoseOfTheShippedFiles)
{
    for (int n = 0; n < kAvatarPresetCount; ++n) {
        SCOPED_TRACE(n);
        // KAVO_AVATAR_ASSETS is joined to the file name by the preprocessor, so the build must
        // define it as a string literal.
        QFile shipped(QStringLiteral(KAVO_AVATAR_ASSETS "/kavo_%1.jpg").arg(n));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        const QByteArray bytes = shipped.readAll();
        // toHex() writes lower-case digits, so the digest table has to be in lower case too. A
        // replaced portrait needs its digest changed along with the file.
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), presetAvatarDigests()[std::size_t(n)]);
        EXPECT_EQ(presetAvatarBytes(n), bytes);
        EXPECT_FALSE(QImage::fromData(bytes).isNull());
    }
}

TEST_F(AvatarTest, AssetPathsClampThePreset)
{
    // Presets run from 0 to 7: 3 is kept, 9 is pulled down to 7 and -1 up to 0.
    EXPECT_EQ(kavoAvatarAsset(3), QStringLiteral("assets/brand/avatars/kavo_3.jpg"));
    EXPECT_EQ(kavoAvatarAsset(9), QStringLiteral("assets/brand/avatars/kavo_7.jpg"));
    EXPECT_EQ(kavoAvatarAsset(-1), QStringLiteral("assets/brand/avatars/kavo_0.jpg"));
}

TEST_F(AvatarTest, PresetRecognition)
{
    const QString preset3 = base64Of(presetAvatarBytes(3));
    // A missing picture counts as the preset, while a picture counts only if it is the portrait of
    // the very preset given. The preset is clamped before the comparison: 11 becomes 7 and so
    // matches portrait 7. Text that is not base64 is simply no match.
    const struct {
        const char* name;
        int preset;
        std::optional<QString> image;
        bool isPreset;
    } cases[] = {
        {"no picture", 5, std::nullopt, true},
        {"the preset's own picture", 3, preset3, true},
        {"another preset's picture", 2, preset3, false},
        {"a photo", 3, base64Of(encoded(solidPicture({8, 8}), "PNG")), false},
        {"no base64", 3, QStringLiteral("%%%"), false},
        {"out-of-range preset clamps", 11, base64Of(presetAvatarBytes(7)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isKavoPresetImage(c.preset, c.image), c.isPreset);
    }
}

TEST_F(AvatarTest, DigestIsComputedOncePerByteArray)
{
    const SharedPictureBytes bytes = decodeAvatarImage(base64Of(presetAvatarBytes(1)));
    const QString digest = avatarDigest(bytes);
    // The input is portrait 1 itself, so the expected digest can be taken from the table.
    EXPECT_EQ(digest, QLatin1String(presetAvatarDigests()[1]));
    EXPECT_EQ(avatarDigest(bytes), digest);
    // No bytes give an empty text, which cannot equal any digest in the table.
    EXPECT_TRUE(avatarDigest(nullptr).isEmpty());
}

TEST_F(AvatarTest, WhatTheAvatarShows)
{
    const QString photo = base64Of(encoded(solidPicture({300, 200}), "JPEG"));
    // Two kinds of bad image are kept apart. Text that gives no bytes falls back to the preset,
    // while bytes that are no picture show as a broken picture. The preset number is resolved in
    // either case, even when a photo covers it. With no preset given, the name decides: "A" is 65,
    // and 65 % 8 is 1.
    const struct {
        const char* name;
        QString person;
        std::optional<int> preset;
        std::optional<QString> image;
        UserAvatar::Shown shown;
        int shownPreset;
    } cases[] = {
        {"letter A", QStringLiteral("A"), std::nullopt, std::nullopt, UserAvatar::Shown::preset, 1},
        {"empty name", QString(), std::nullopt, std::nullopt, UserAvatar::Shown::preset, 0},
        {"given preset", QStringLiteral("A"), 6, std::nullopt, UserAvatar::Shown::preset, 6},
        {"bad base64", QStringLiteral("A"), 2, QStringLiteral("%%%"), UserAvatar::Shown::preset, 2},
        {"bytes that are no picture", QStringLiteral("A"), 2, base64Of("not a picture"), UserAvatar::Shown::brokenPicture, 2},
        {"photo", QStringLiteral("A"), 2, photo, UserAvatar::Shown::picture, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserAvatar avatar(c.person, 52, kAvatarIconColor, c.preset, c.image);
        EXPECT_EQ(avatar.shown(), c.shown);
        EXPECT_EQ(avatar.shownPreset(), c.shownPreset);
        EXPECT_EQ(avatar.size(), QSize(52, 52));
    }
    // Code points, not UTF-16 units: U+1F600 counts once.
    EXPECT_EQ(fallbackAvatarPreset(QString::fromUcs4(U"\U0001F600"), std::nullopt), int(0x1F600 % 8));
}

TEST_F(AvatarTest, RebuildsDecodeOnlyForANewText)
{
    const QString first = base64Of(encoded(solidPicture({200, 100}), "PNG"));
    const QString second = base64Of(encoded(solidPicture({100, 200}, Qt::green), "PNG"));
    UserAvatar avatar(QStringLiteral("ann"), 36, kAvatarIconColor, 1, first);
    // Holding the array keeps its address taken, so the pointer comparisons below show reliably
    // whether the avatar decoded again.
    const SharedPictureBytes bytes = avatar.bytes();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(avatar.decodedWidth(), 36);

    // Name and preset change but the text does not, so the same array must stay in use.
    avatar.setAvatar(QStringLiteral("ann b"), 4, first);
    EXPECT_EQ(avatar.bytes(), bytes);
    avatar.setAvatar(QStringLiteral("ann b"), 4, second);
    EXPECT_NE(avatar.bytes(), bytes);
    EXPECT_EQ(avatar.shown(), UserAvatar::Shown::picture);
    // Decoded at the shown width, not at the stored size.
    avatar.setAvatarSize(64);
    EXPECT_EQ(avatar.decodedWidth(), 64);
}

// A place that sizes the avatar itself (a game seat of 48 made from the room's 36) gets an avatar of that
// size, not the smaller square in its corner.
TEST_F(AvatarTest, AnAvatarSizedByItsPlaceFillsIt)
{
    const QString picture = base64Of(encoded(solidPicture({100, 100}), "PNG"));
    for (const std::optional<QString>& image : {std::optional<QString>(), std::optional<QString>(picture)}) {
        SCOPED_TRACE(image ? "picture" : "preset");
        UserAvatar avatar(QStringLiteral("ann"), 36, kAvatarIconColor, 1, image);
        avatar.setFixedSize(48, 48);
        QImage shown(48, 48, QImage::Format_ARGB32_Premultiplied);
        // The pixels of a new QImage are undefined; filling it gives the alpha checks a known
        // start of 0.
        shown.fill(Qt::transparent);
        // The avatar was not shown, so its resize is still pending; render() delivers it before
        // painting. That is why the sizes are read only afterwards.
        avatar.render(&shown);
        EXPECT_EQ(avatar.avatarSize(), 48);
        // The far middle of each edge is inside the rounded square of 48, outside one of 36.
        EXPECT_EQ(qAlpha(shown.pixel(45, 24)), 255);
        EXPECT_EQ(qAlpha(shown.pixel(24, 45)), 255);
        // Only the run with a picture has something to decode, and it must be decoded for 48, not
        // for the 36 given to the constructor.
        if (image) EXPECT_EQ(avatar.decodedWidth(), 48);
    }
}

} // namespace
} // namespace kavo::test
