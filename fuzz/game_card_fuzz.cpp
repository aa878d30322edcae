// Fuzzes the game card reader and writer: any text is read without failing, and exactly as a reader built
// on a strict URL parse reads it; a card read obeys the rules of the format and its link is the writer's
// own; any text as a caption either is refused for "caption" or makes a card that reads back with the
// caption as written.
#include "fuzz/fuzz_harness.h"
#include "games/chat/game_card.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Anchoring makes the pattern cover the whole text. Without it, a room id of 129 letters would
// pass {1,128} by matching its first 128.
bool matches(const char* pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(text).hasMatch();
}

// The reference reader: the link through QUrl in strict mode and QUrlQuery, the ids through patterns, the
// writer's link rebuilt and compared. Slow, and independent of the reader's own scan of the link.
std::optional<kavo::GameCardLink> readThroughUrl(const QString& text)
{
    // The limit is on UTF-16 units of the text as received, before trimming, so surrounding white
    // space counts towards it.
    if (text.size() > kavo::gameCardMaxLength) return std::nullopt;
    // Splitting at LF alone is enough for CRLF too: "Hi\r" loses its CR when the caption is
    // trimmed below.
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    if (lines.size() != 2) return std::nullopt;
    const QString caption = lines[0].trimmed();
    const QString link = lines[1].trimmed();
    // Refuses control characters, zero-width characters, line separators and direction marks
    // within the caption. Trimming came first, so a tab at either end is dropped while one between
    // two words refuses the card.
    const bool unsafe = std::any_of(caption.cbegin(), caption.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u <= 0x1F || u == 0x7F || (u >= 0x200B && u <= 0x200F) || (u >= 0x2028 && u <= 0x202E)
            || (u >= 0x2060 && u <= 0x2069) || u == 0xFEFF;
    });
    if (caption.isEmpty() || unsafe || kavo::gameCardClusterCount(caption) > kavo::gameCardMaxCaptionClusters)
        return std::nullopt;
    const QUrl url(link, QUrl::StrictMode);
    // A port of -1 means the link names none. The host is compared in its encoded ASCII form, so
    // an international name cannot match by its displayed letters.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host(QUrl::FullyEncoded) != kavo::gameCardHost()
        || url.port() != -1 || !url.userInfo().isEmpty() || url.hasFragment() || !url.hasQuery())
        return std::nullopt;
    // A path "/g/r" splits into an empty text, "g" and "r". A trailing slash would give a fourth
    // segment and be refused.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (segments.size() != 3 || !segments[0].isEmpty() || segments[1] != QLatin1String("g")) return std::nullopt;
    std::optional<QString> gameId;
    std::optional<QString> kind;
    std::optional<QString> spaceId;
    std::optional<QString> number;
    // Each key has one slot, and an unknown key or a filled slot refuses the link, as when
    // "&kind=invite" is appended to a link that has a kind. The optionals keep a missing key apart
    // from an empty one: no space is allowed, while "space=" stores an empty id that fails its
    // pattern below.
    for (const auto& [key, value] : QUrlQuery(url.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyDecoded)) {
        std::optional<QString>* slot = key == QLatin1String("game")     ? &gameId
                                     : key == QLatin1String("kind")     ? &kind
                                     : key == QLatin1String("space")    ? &spaceId
                                     : key == QLatin1String("number")   ? &number
                                                                        : nullptr;
        if (slot == nullptr || slot->has_value()) return std::nullopt;
        *slot = value;
    }
    const QString roomId = QUrl::fromPercentEncoding(segments[2].toUtf8());
    // The number pattern allows nine digits without a leading zero, at most 999999999, so the
    // conversion to int below cannot overflow.
    if (!gameId || !kind || !matches("[A-Za-z0-9_-]{1,128}", roomId) || !matches("[a-z][a-z0-9_]{0,39}", *gameId)
        || (*kind != QLatin1String("invite") && *kind != QLatin1String("challenge") && *kind != QLatin1String("result"))
        || (spaceId && !matches("[A-Za-z0-9_-]{1,128}", *spaceId)) || (number && !matches("[1-9][0-9]{0,8}", *number)))
        return std::nullopt;
    const int gameNumber = number ? number->toInt() : 1;
    // The steps above take the keys in any order and decode percent escapes; this exact comparison
    // leaves just the writer's spelling. "r%5F1" decodes to the valid id "r_1", but the rebuilt
    // link differs from the one received.
    if (gameNumber < 1 || kavo::gameCardUrl(*gameId, *kind, roomId, spaceId, gameNumber) != link) return std::nullopt;
    return kavo::GameCardLink{roomId, *gameId, *kind, caption, spaceId, gameNumber};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kavo::fuzz::bytesOf(data, size));
    // Two empty results agree as well, so this catches a card that one reader accepts and the
    // other refuses, and any field they read differently.
    kavo::fuzz::check(kavo::parseGameCard(text) == readThroughUrl(text), "both readers agree");
    if (const std::optional<kavo::GameCardLink> card = kavo::parseGameCard(text)) {
        kavo::fuzz::check(text.size() <= kavo::gameCardMaxLength, "card length");
        kavo::fuzz::check(!card->caption.isEmpty() && kavo::gameCardClusterCount(card->caption) <= kavo::gameCardMaxCaptionClusters,
                          "caption length");
        const QString link = kavo::gameCardUrl(card->gameId, card->kind, card->roomId, card->spaceId, card->gameNumber);
        kavo::fuzz::check(text.trimmed().endsWith(link), "the link is the writer's");
        // The card is rebuilt from its fields alone, without the white space around the input, and
        // must give equal fields again.
        const std::optional<kavo::GameCardLink> again = kavo::parseGameCard(card->caption + QLatin1Char('\n') + link);
        kavo::fuzz::check(again && *again == *card, "a card read rebuilt reads the same");
    }
    try {
        // The ids and the kind are constants of valid form, which leaves the caption as the one
        // argument that varies with the input.
        const QString written = kavo::gameCardText(text, "tacit_quiz", "result", "room-1", QStringLiteral("s_1"));
        const std::optional<kavo::GameCardLink> read = kavo::parseGameCard(written);
        kavo::fuzz::check(read.has_value(), "a written card reads back");
        // The comparison is with the first line of the written card, not with the input, because
        // the writer may change the caption it is given.
        kavo::fuzz::check(read->caption == written.left(written.indexOf(QLatin1Char('\n'))), "the caption as written");
    } catch (const kavo::ArgumentError&) {
        // An ArgumentError is accepted only if the caption made from the input is empty; refusing
        // a usable caption is a finding.
        kavo::fuzz::check(kavo::gameCardCaption(text).isEmpty(), "only an empty caption is refused");
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    seeds.push_back(kavo::gameCardText(QStringLiteral("Let’s play!"), "chess", "invite", "r_1").toUtf8());
    // The emoji takes two UTF-16 units and the accented e two code points, so counting units and
    // counting clusters give different lengths.
    seeds.push_back(kavo::gameCardText(QStringLiteral("结果 😀 e\u0301"), "go_9", "result", "r-2", QStringLiteral("s-9")).toUtf8());
    seeds.push_back(kavo::gameCardText(QString(300, QChar(0x4E2D)), "match3", "challenge", "x").toUtf8());
    const QString link = kavo::gameCardUrl("chess", "invite", "r_1");
    seeds.push_back(("Hi\r\n" + link).toUtf8());
    seeds.push_back(("Hi\n" + link + "&kind=invite").toUtf8());
    seeds.push_back(("Hi\n" + link + "#x").toUtf8());
    seeds.push_back(("Hi\u202E\n" + link).toUtf8());
    seeds.push_back(("Hi\n" + QString(link).replace(QStringLiteral("r_1"), QStringLiteral("r%5F1"))).toUtf8());
    // The edges of the link's form, where the two readers must agree.
    const QString origin = QStringLiteral("https://") + kavo::gameCardHost() + QStringLiteral("/g/");
    // The tails with 128 and 129 letters, and with 40 and 41, sit on both sides of the id limits.
    // U+0435 is a Cyrillic letter that looks like a Latin e and U+FF11 a full-width digit, which a
    // test for Unicode letters and digits would let through.
    for (const QString& tail : QStringList{
             QString(128, QLatin1Char('R')) + QStringLiteral("?game=chess&kind=invite"),
             QString(129, QLatin1Char('R')) + QStringLiteral("?game=chess&kind=invite"),
             QStringLiteral("r?game=") + QString(40, QLatin1Char('g')) + QStringLiteral("&kind=result"),
             QStringLiteral("r?game=") + QString(41, QLatin1Char('g')) + QStringLiteral("&kind=result"),
             QStringLiteral("r?game=9chess&kind=invite"),
             QStringLiteral("r?game=ch\u0435ss&kind=invite"),
             QStringLiteral("r\uFF11?game=chess&kind=invite"),
             QStringLiteral("r?game=chess&kind=invite&space=S-9_z"),
             QStringLiteral("r?game=chess&kind=invite&space="),
             QStringLiteral("r?game=chess&kind=invite&space=a&space=b"),
             QStringLiteral("r?game=chess&kind=invite&"),
             QStringLiteral("r?game=chess&kind=Invite"),
             QStringLiteral("r?game=chess&kind=invites"),
             QStringLiteral("r?game=chess&kind=invite&space=a%2Db"),
             QStringLiteral("r?game=chess;kind=invite"),
             QStringLiteral("?game=chess&kind=invite"),
             QStringLiteral("r?game=&kind=invite"),
             QStringLiteral("r?space=s&game=chess&kind=invite"),
         })
        seeds.push_back(("Hi\n" + origin + tail).toUtf8());
    // QUrl lowers the scheme and host, but the path keeps its capital G and fails the segment
    // test.
    seeds.push_back(("Hi\n" + origin.toUpper() + "r?game=chess&kind=invite").toUtf8());
    seeds.push_back(("Hi\n https://" + kavo::gameCardHost() + "./g/r?game=chess&kind=invite").toUtf8());
    // The unusual spaces and the final U+2029 all fall to trimming, while the two spaces inside
    // the caption stay.
    seeds.push_back(("\u00A0Hi  there\u3000\r\n" + origin + "r?game=chess&kind=challenge\u2029").toUtf8());
    seeds.push_back(QByteArray("plain text with https://example.com/g/x?game=a&kind=invite"));
    // These bytes are not valid UTF-8, so the decoder puts replacement characters in their place
    // before either reader sees the text.
    seeds.push_back(QByteArray("\xed\xa0\xbd\n\xff\xfe"));
    return seeds;
}
