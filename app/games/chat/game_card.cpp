// Writing and strictly reading game cards.
#include "games/chat/game_card.h"

#include "base/errors.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#ifndef KAVO_GAME_CARD_HOST
#error "KAVO_GAME_CARD_HOST names the host of the card origin (a CMake cache variable)"
#endif

namespace kavo {
namespace {

// The id patterns shared by writer and reader, compiled on first use.
const QRegularExpression& idPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,128}")));
    return pattern;
}

const QRegularExpression& gamePattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z][a-z0-9_]{0,39}")));
    return pattern;
}

// Control characters, zero-width and invisible characters, direction marks, embeddings, overrides and
// isolates, the line and paragraph separators, the byte-order mark. Tested per code unit rather than by a
// pattern: a text with a lone surrogate is invalid UTF-16, on which a pattern finds nothing at all.
bool unsafeUnit(char16_t unit)
{
    return unit <= 0x1F || unit == 0x7F || (unit >= 0x200B && unit <= 0x200F) || (unit >= 0x2028 && unit <= 0x202E)
        || (unit >= 0x2060 && unit <= 0x2069) || unit == 0xFEFF;
}

bool blankUnit(char16_t unit)
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0xA0 || unit == 0x1680
        || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F || unit == 0x205F
        || unit == 0x3000 || unit == 0xFEFF;
}

bool holdsUnsafe(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return unsafeUnit(c.unicode()); });
}

bool matches(const QRegularExpression& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

bool validKind(const QString& kind)
{
    return kind == QLatin1String("invite") || kind == QLatin1String("challenge") || kind == QLatin1String("result");
}

bool validLink(const QString& gameId, const QString& kind, const QString& roomId, const std::optional<QString>& spaceId)
{
    return matches(idPattern(), roomId) && matches(gamePattern(), gameId) && validKind(kind)
        && (!spaceId || matches(idPattern(), *spaceId));
}

const QString& cardOrigin()
{
    static const QString origin = QStringLiteral("https://") + gameCardHost();
    return origin;
}

// "https://<host>/g/": every link the writer makes starts so, which lets the reader skip the URL parse of
// any other text.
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

// At most `limit` clusters: a text of no more code units passes at once, a longer one is counted only
// until it passes the limit.
bool withinClusters(const QString& text, int limit)
{
    if (text.size() <= limit)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count > limit)
            return false;
    }
    return true;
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

QString gameCardUrl(const QString& gameId, const QString& kind, const QString& roomId, const std::optional<QString>& spaceId)
{
    if (!validLink(gameId, kind, roomId, spaceId))
        throw ArgumentError("Invalid game card");
    QString url = linkPrefix() + roomId + QStringLiteral("?game=") + gameId + QStringLiteral("&kind=") + kind;
    if (spaceId)
        url += QStringLiteral("&space=") + *spaceId;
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
                     const std::optional<QString>& spaceId)
{
    const QString link = gameCardUrl(gameId, kind, roomId, spaceId);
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
    const QString whole = text.trimmed();
    const qsizetype feed = whole.indexOf(QLatin1Char('\n'));
    if (feed < 0 || whole.indexOf(QLatin1Char('\n'), feed + 1) >= 0)
        return std::nullopt;
    const QString caption = whole.left(feed).trimmed();
    const QString link = whole.mid(feed + 1).trimmed();
    // Every link the writer makes starts with the origin and "/g/"; anything else would fail the final
    // comparison, so the URL parse is spared.
    if (!link.startsWith(linkPrefix()))
        return std::nullopt;
    if (caption.isEmpty() || holdsUnsafe(caption) || !withinClusters(caption, gameCardMaxCaptionClusters))
        return std::nullopt;

    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host(QUrl::FullyEncoded) != gameCardHost()
        || url.port() != -1 || !url.userInfo().isEmpty() || url.hasFragment() || !url.hasQuery())
        return std::nullopt;
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // "/g/<room>" splits into "", "g" and the room id.
    if (segments.size() != 3 || !segments[0].isEmpty() || segments[1] != QLatin1String("g"))
        return std::nullopt;

    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    std::optional<QString> gameId;
    std::optional<QString> kind;
    std::optional<QString> spaceId;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        std::optional<QString>* slot = key == QLatin1String("game") ? &gameId
                                     : key == QLatin1String("kind") ? &kind
                                     : key == QLatin1String("space") ? &spaceId
                                                                     : nullptr;
        if (slot == nullptr || slot->has_value())
            return std::nullopt;
        *slot = value;
    }
    const QString roomId = QUrl::fromPercentEncoding(segments[2].toUtf8());
    if (!gameId || !kind || !validLink(*gameId, *kind, roomId, spaceId))
        return std::nullopt;
    // Refuses every form the writer would not produce: case, ports, escapes, key order, extra parameters.
    if (gameCardUrl(*gameId, *kind, roomId, spaceId) != link)
        return std::nullopt;
    return GameCardLink{roomId, *gameId, *kind, caption, spaceId};
}

} // namespace kavo
