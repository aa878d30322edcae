// The contact card link's writer and strict reader.
#include "contacts/contact_card.h"

#include "base/errors.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#ifndef KAVO_CARD_HOST
#error "KAVO_CARD_HOST names the host of the card origin (a CMake cache variable)"
#endif

namespace kavo {
namespace {

// Writes an account id and a note as a card text and reads such a text back. Both directions share
// validId and cardHost, so the reader applies the same id rule and host as the writer. Parsing
// goes from the first line's URL to the id and then the note, and gives no card at the first check
// that does not hold.
const QRegularExpression& idPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern;
}

bool validId(const QString& id)
{
    // The pattern's "$" would also match before a final line feed.
    return !id.endsWith(QLatin1Char('\n')) && idPattern().match(id).hasMatch();
}

// Lower case because QUrl gives hosts in lower case, and parseContactCard compares the two
// exactly.
QString cardHost()
{
    return QStringLiteral(KAVO_CARD_HOST).toLower();
}

} // namespace

QString contactCardOrigin()
{
    return QStringLiteral("https://") + cardHost();
}

QString contactCardUrl(const QString& id)
{
    if (!validId(id)) throw ArgumentError("Invalid contact card id: " + id.toStdString());
    return contactCardOrigin() + QStringLiteral("/c/") + id;
}

// The note's length is not checked here, yet parseContactCard refuses a note over 500 units, so
// callers keep it within that.
QString contactCardText(const QString& id, const QString& note)
{
    QString text = contactCardUrl(id);
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) text += QLatin1Char('\n') + trimmed;
    return text;
}

std::optional<ContactCardLink> parseContactCard(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    const QStringList lines = text->trimmed().split(QLatin1Char('\n'));
    const QString first = lines.first().trimmed();
    const QUrl url(first, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    if (url.scheme() != QLatin1String("https") || url.host() != cardHost()) return std::nullopt;
    // The encoded path keeps "%2F" apart from a real slash.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/'))) return std::nullopt;
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    // A trailing slash as in "/c/abc/" makes a third, empty segment and is refused.
    if (segments.size() != 2 || segments[0] != QLatin1String("c")) return std::nullopt;
    if (url.hasQuery() || url.hasFragment()) return std::nullopt;
    // Decoded before the check, so "a%2Fb" becomes "a/b" and fails validId.
    const QString id = QUrl::fromPercentEncoding(segments[1].toUtf8());
    if (!validId(id)) return std::nullopt;
    const QString note = lines.mid(1).join(QLatin1Char('\n')).trimmed();
    if (note.size() > kContactCardNoteLimit) return std::nullopt;
    return ContactCardLink{id, note};
}

} // namespace kavo
