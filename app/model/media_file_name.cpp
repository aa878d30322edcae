// Reduction of outside file names to bare, savable names.
#include "model/media_file_name.h"

#include <QStringList>

namespace kavo {

QString safeMediaFileName(const QString& originalName)
{
    const qsizetype cut = std::max(originalName.lastIndexOf(u'/'), originalName.lastIndexOf(u'\\'));
    QString name = originalName.mid(cut + 1);
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u':' || u == u'<' || u == u'>' || u == u'"' || u == u'|' || u == u'?' ||
            u == u'*')
            c = u'_';
    }
    // Windows drops trailing dots and spaces itself, which would turn "..." into a parent reference.
    while (!name.isEmpty() && (name.back() == u'.' || name.back() == u' ')) name.chop(1);
    while (!name.isEmpty() && name.front() == u' ') name.remove(0, 1);
    if (name.isEmpty()) return QStringLiteral("media");
    return name;
}

namespace {

bool bidirectionalControl(char16_t u)
{
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool reservedDeviceName(const QString& stem)
{
    static const QStringList names{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                   QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    const QString upper = stem.section(u'.', 0, 0).trimmed().toUpper();
    if (names.contains(upper)) return true;
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT")))
           && upper.back() >= u'0' && upper.back() <= u'9';
}

} // namespace

QString safeFileName(const QString& originalName, const QString& extension)
{
    QString name = safeMediaFileName(originalName);
    name.removeIf([](QChar c) { return bidirectionalControl(c.unicode()); });
    const qsizetype dot = name.lastIndexOf(u'.');
    QString stem = dot > 0 ? name.left(dot) : name;
    while (!stem.isEmpty() && (stem.back() == u'.' || stem.back() == u' ')) stem.chop(1);
    // A leading dot would hide the file.
    while (stem.startsWith(u'.')) stem.remove(0, 1);
    if (stem.isEmpty()) stem = QStringLiteral("media");
    if (reservedDeviceName(stem)) stem.prepend(u'_');
    QString suffix = extension;
    while (suffix.startsWith(u'.')) suffix.remove(0, 1);
    return suffix.isEmpty() ? stem : stem + u'.' + suffix;
}

QString pictureExtensionOfMime(const QString& mime)
{
    if (mime == QStringLiteral("image/png")) return QStringLiteral("png");
    if (mime == QStringLiteral("image/webp")) return QStringLiteral("webp");
    if (mime == QStringLiteral("image/heic")) return QStringLiteral("heic");
    if (mime == QStringLiteral("image/avif")) return QStringLiteral("avif");
    if (mime == QStringLiteral("image/gif")) return QStringLiteral("gif");
    if (mime == QStringLiteral("image/tiff")) return QStringLiteral("tiff");
    return QStringLiteral("jpg");
}

} // namespace kavo
