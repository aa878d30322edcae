// Writing and strictly reading game cards.
#include "games/chat/game_card.h"

#include "base/errors.h"

#include <QHashFunctions>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#ifndef KAVO_GAME_CARD_HOST
#error "KAVO_GAME_CARD_HOST names the host of the card origin (a CMake cache variable)"
#endif

namespace kavo {
namespace {

// The identifier rules shared by writer and reader, tested per code unit: room and space ids are 1 to 128
// ASCII letters, digits, "_" or "-"; a game id is a lower-case ASCII letter, then at most 39 lower-case
// letters, digits or "_".
constexpr qsizetype idMaxLength = 128;
constexpr qsizetype gameMaxLength = 40;

// Function objects rather than functions, so that the scans below inline them.
constexpr auto lowerUnit = [](char16_t unit) { return unit >= u'a' && unit <= u'z'; };

constexpr auto gameUnit = [](char16_t unit) { return lowerUnit(unit) || (unit >= u'0' && unit <= u'9') || unit == u'_'; };

constexpr auto idUnit = [](char16_t unit) { return gameUnit(unit) || (unit >= u'A' && unit <= u'Z') || unit == u'-'; };

constexpr auto digitUnit = [](char16_t unit) { return unit >= u'0' && unit <= u'9'; };

template <class Unit>
bool allUnits(QStringView text, Unit unit)
{
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return unit(c.unicode()); });
}

bool validId(QStringView id) { return !id.isEmpty() && id.size() <= idMaxLength && allUnits(id, idUnit); }

bool validGame(QStringView game)
{
    return !game.isEmpty() && game.size() <= gameMaxLength && lowerUnit(game.front().unicode()) && allUnits(game, gameUnit);
}

// Control characters, zero-width and invisible characters, direction marks, embeddings, overrides and
// isolates, the line and paragraph separators, the byte-order mark. Tested per code unit rather than by a
// pattern: a text with a lone surrogate is invalid UTF-16, on which a pattern finds nothing at all.
bool unsafeUnit(char16_t unit)
{
    // Differences kept to 16 bits and no early exit: a loop over a caption compiles to vector code.
    return (unit <= 0x1F) | (unit == 0x7F) | (char16_t(unit - 0x200B) <= 0x200F - 0x200B)
         | (char16_t(unit - 0x2028) <= 0x202E - 0x2028) | (char16_t(unit - 0x2060) <= 0x2069 - 0x2060) | (unit == 0xFEFF);
}

bool blankUnit(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0 || unit == 0x1680
        || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F
        || unit == 0x3000 || unit == 0xFEFF;
}

// Every unsafe unit is below U+0020, U+007F, in U+2000 to U+207F or U+FEFF: a coarser test of fewer
// operations, which most texts pass at once, before the exact one.
bool maybeUnsafeUnit(char16_t unit)
{
    return ((unit & 0xFFE0) == 0) | (unit == 0x7F) | ((unit & 0xFF80) == 0x2000) | (unit == 0xFEFF);
}

bool holdsUnsafe(QStringView text)
{
    const char16_t* units = text.utf16();
    char16_t maybe = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        maybe |= char16_t(maybeUnsafeUnit(units[i]));
    if (maybe == 0)
        return false;
    char16_t unsafe = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        unsafe |= char16_t(unsafeUnit(units[i]));
    return unsafe != 0;
}

// The kind as a shared text (no copy of its own per card read), or none when the kind is not one.
std::optional<QString> kindText(QStringView kind)
{
    // Compared in place: the lengths differ, so one comparison of units decides.
    const auto is = [kind](QStringView literal) { return kind.size() == literal.size() && std::equal(kind.begin(), kind.end(), literal.begin()); };
    if (is(u"invite"))
        return QStringLiteral("invite");
    if (is(u"challenge"))
        return QStringLiteral("challenge");
    if (is(u"result"))
        return QStringLiteral("result");
    return std::nullopt;
}

bool validKind(QStringView kind) { return kindText(kind).has_value(); }

bool validLink(const QString& gameId, const QString& kind, const QString& roomId, const std::optional<QString>& spaceId,
               int gameNumber)
{
    return validId(roomId) && validGame(gameId) && validKind(kind) && (!spaceId || validId(*spaceId)) && gameNumber >= 1
        && gameNumber <= gameCardMaxGameNumber;
}

const QString& cardOrigin()
{
    static const QString origin = QStringLiteral("https://") + gameCardHost();
    return origin;
}

// "https://<host>/g/": every link the writer makes starts so, and the reader takes the ids after it.
const QString& linkPrefix()
{
    static const QString prefix = cardOrigin() + QStringLiteral("/g/");
    return prefix;
}

// The caption cut to its first `clusters` clusters followed by "…".
QString cutCaption(const QString& caption, int clusters)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, caption);
    int kept = 0;
    qsizetype end = 0;
    while (kept < clusters) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++kept;
    }
    return caption.left(end) + QChar(0x2026);
}

// ASCII printable characters and the common CJK ideographs: no segmentation rule joins two of them, so each
// one that follows another begins a cluster of its own.
bool plainUnit(char16_t unit)
{
    // Differences kept to 16 bits and no early exit: a loop over a text compiles to vector code.
    return (char16_t(unit - 0x20) <= 0x7E - 0x20) | (char16_t(unit - 0x3400) <= 0x4DBF - 0x3400)
         | (char16_t(unit - 0x4E00) <= 0x9FFF - 0x4E00);
}

// More than `limit` clusters by a lower bound: a plain unit after a plain unit begins a cluster, and each
// other unit stands before at most one plain unit, so n units of which p are plain hold at least 2p - n
// clusters. Counted in blocks without an early exit, which compile to vector code.
bool surelyOverClusters(QStringView text, int limit)
{
    constexpr qsizetype block = 64;
    const char16_t* units = text.utf16();
    qsizetype plain = 0;
    for (qsizetype from = 0; from < text.size(); from += block) {
        const qsizetype to = std::min(text.size(), from + block);
        char16_t inBlock = 0;
        for (qsizetype i = from; i < to; ++i)
            inBlock += char16_t(plainUnit(units[i]));
        plain += inBlock;
        if (2 * plain - to > limit)
            return true;
    }
    return false;
}

// At most `limit` clusters: a text of no more code units passes at once, a longer one is counted only
// until it passes the limit.
bool withinClusters(QStringView text, int limit)
{
    if (text.size() <= limit)
        return true;
    if (surelyOverClusters(text, limit))
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count > limit)
            return false;
    }
    return true;
}

// The host setting must come back from a URL parse as the plain host of the writer's links (no port, user
// info, escape or path of its own); otherwise no link of this build reads as a card.
bool originReadable()
{
    // Of the build's own host setting alone: a constant, read once.
    static const bool readable = [] {
        const QUrl url(linkPrefix() + QStringLiteral("r?game=a&kind=invite"), QUrl::StrictMode);
        return url.isValid() && url.scheme() == QLatin1String("https") && url.host(QUrl::FullyEncoded) == gameCardHost()
            && url.port() == -1 && url.userInfo().isEmpty() && !url.hasFragment()
            && url.path(QUrl::FullyEncoded) == QLatin1String("/g/r")
            && url.query(QUrl::FullyEncoded) == QLatin1String("game=a&kind=invite");
    }();
    return readable;
}

// The text without its blanks at either end, as QStringView::trimmed gives it, without a call when its
// ends are no blanks.
QStringView trimmedView(QStringView text)
{
    if (text.isEmpty() || (!QChar::isSpace(text.front().unicode()) && !QChar::isSpace(text.back().unicode())))
        return text;
    return text.trimmed();
}

// The leading run of units that pass the test, taken off the text.
template <class Unit>
QStringView takeRun(QStringView& text, Unit unit)
{
    const auto end = std::find_if_not(text.cbegin(), text.cend(), [&](QChar c) { return unit(c.unicode()); });
    const QStringView run = text.first(end - text.cbegin());
    text = text.sliced(run.size());
    return run;
}

// The literal taken off the start of the text, compared in place.
template <std::size_t N>
bool skip(QStringView& text, const char16_t (&literal)[N])
{
    constexpr qsizetype length = N - 1;
    if (text.size() < length || !std::equal(literal, literal + length, text.utf16()))
        return false;
    text = text.sliced(length);
    return true;
}


// The card of a caption and what follows "https://<host>/g/" when that is exactly the writer's form: the
// room id, "?game=", the game id, "&kind=", the kind, for a room of a space "&space=" and its id, and for a
// game after the room's first "&number=" and its number (no leading zero), with nothing after. Any other
// form (key order or case, escapes, extra or repeated keys, a fragment, a trailing slash) is none. The
// parts stay plain views until the card is made: no record of them is filled or copied.
std::optional<GameCardLink> cardOf(QStringView caption, QStringView rest)
{
    const QStringView roomId = takeRun(rest, idUnit);
    if (!skip(rest, u"?game="))
        return std::nullopt;
    const QStringView gameId = takeRun(rest, gameUnit);
    if (!skip(rest, u"&kind="))
        return std::nullopt;
    const QStringView kind = takeRun(rest, lowerUnit);
    const bool inSpace = skip(rest, u"&space=");
    const QStringView spaceId = inSpace ? takeRun(rest, idUnit) : QStringView();
    const bool numbered = skip(rest, u"&number=");
    const QStringView number = numbered ? takeRun(rest, digitUnit) : QStringView();
    // The runs hold only their allowed units: what is left to test is their lengths and the game's first unit.
    const auto idFits = [](QStringView id) { return !id.isEmpty() && id.size() <= idMaxLength; };
    if (!rest.isEmpty() || !idFits(roomId) || gameId.isEmpty() || gameId.size() > gameMaxLength
        || !lowerUnit(gameId.front().unicode()) || (inSpace && !idFits(spaceId)))
        return std::nullopt;
    int gameNumber = 1;
    if (numbered) {
        // The writer's form alone: the first game is written without a number.
        if (number.isEmpty() || number.size() > 9 || number.front() == u'0')
            return std::nullopt;
        gameNumber = number.toInt();
        if (gameNumber < 2)
            return std::nullopt;
    }
    std::optional<QString> kindName = kindText(kind);
    if (!kindName)
        return std::nullopt;
    return GameCardLink{roomId.toString(), gameId.toString(), std::move(*kindName), caption.toString(),
                        inSpace ? std::optional<QString>(spaceId.toString()) : std::nullopt, gameNumber};
}

} // namespace

std::size_t qHash(const GameCardLink& link, std::size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, link.roomId);
    seed = combine(seed, link.gameId);
    seed = combine(seed, link.kind);
    seed = combine(seed, link.spaceId.value_or(QString()));
    seed = combine(seed, link.spaceId.has_value());
    seed = combine(seed, link.caption);
    seed = combine(seed, link.gameNumber);
    return seed;
}

QString gameCardHost() { return QStringLiteral(KAVO_GAME_CARD_HOST); }

int gameCardClusterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString gameCardUrl(const QString& gameId, const QString& kind, const QString& roomId, const std::optional<QString>& spaceId,
                    int gameNumber)
{
    if (!validLink(gameId, kind, roomId, spaceId, gameNumber))
        throw ArgumentError("Invalid game card");
    QString url = linkPrefix() + roomId + QStringLiteral("?game=") + gameId + QStringLiteral("&kind=") + kind;
    if (spaceId)
        url += QStringLiteral("&space=") + *spaceId;
    if (gameNumber > 1)
        url += QStringLiteral("&number=") + QString::number(gameNumber);
    return url;
}

QString gameCardCaption(const QString& text)
{
    // Unsafe characters become spaces, and every run of white space one space.
    QString caption;
    caption.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const char16_t unit = unsafeUnit(c.unicode()) ? u' ' : c.unicode();
        if (blankUnit(unit)) {
            if (!inRun)
                caption += QLatin1Char(' ');
            inRun = true;
            continue;
        }
        inRun = false;
        caption += QChar(unit);
    }
    caption = caption.trimmed();
    if (gameCardClusterCount(caption) > gameCardMaxCaptionClusters)
        caption = cutCaption(caption, gameCardMaxCaptionClusters - 1);
    return caption;
}

QString gameCardText(const QString& caption, const QString& gameId, const QString& kind, const QString& roomId,
                     const std::optional<QString>& spaceId, int gameNumber)
{
    const QString link = gameCardUrl(gameId, kind, roomId, spaceId, gameNumber);
    QString cleaned = gameCardCaption(caption);
    if (cleaned.isEmpty())
        throw ArgumentError("Invalid argument (caption): \"" + caption.toStdString() + "\"");
    // 200 clusters may be far more than 800 code units: drop whole clusters until the card fits.
    const qsizetype room = gameCardMaxLength - 1 - link.size();
    if (cleaned.size() > room) {
        int clusters = gameCardClusterCount(cleaned) - 1;
        while (clusters > 0 && cutCaption(cleaned, clusters).size() > room)
            --clusters;
        cleaned = cutCaption(cleaned, clusters);
    }
    return cleaned + QLatin1Char('\n') + link;
}

std::optional<GameCardLink> parseGameCard(const QString& text)
{
    if (text.size() > gameCardMaxLength)
        return std::nullopt;
    // Views until the card is known, and the line feed looked for first: most texts are refused after one
    // scan from their start, without a copy.
    const qsizetype firstFeed = text.indexOf(u'\n');
    if (firstFeed < 0)
        return std::nullopt;
    const QStringView whole = trimmedView(text);
    // Blanks trimmed off the start may hold the first line feed: then it is looked for again.
    const qsizetype lead = whole.data() - text.data();
    const qsizetype feed = firstFeed >= lead ? firstFeed - lead : whole.indexOf(u'\n');
    if (feed < 0 || feed >= whole.size())
        return std::nullopt;
    const QStringView caption = trimmedView(whole.first(feed));
    // Nothing follows the link in the trimmed text, so the second line has only the blanks before it.
    const QStringView second = whole.sliced(feed + 1);
    const QStringView link = trimmedView(second);
    const QString& prefix = linkPrefix();
    if (!link.startsWith(prefix) || !originReadable())
        return std::nullopt;
    if (caption.isEmpty() || !withinClusters(caption, gameCardMaxCaptionClusters) || holdsUnsafe(caption))
        return std::nullopt;
    // The link read holds no line feed: a second one could stand only in the blanks before it.
    if (second.first(link.data() - second.data()).contains(QLatin1Char('\n')))
        return std::nullopt;
    return cardOf(caption, link.sliced(prefix.size()));
}

} // namespace kavo
