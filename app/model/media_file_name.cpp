// Reduction of outside file names to bare, savable names.
#include "model/media_file_name.h"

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

QString pictureExtensionOfMime(const QString& mime)
{
    if (mime == QStringLiteral("image/png")) return QStringLiteral("png");
    if (mime == QStringLiteral("image/webp")) return QStringLiteral("webp");
    if (mime == QStringLiteral("image/heic")) return QStringLiteral("heic");
    if (mime == QStringLiteral("image/avif")) return QStringLiteral("avif");
    return QStringLiteral("jpg");
}

} // namespace kavo
