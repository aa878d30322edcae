// Safe media ids and ready-copy extensions.
#include "messaging/media_names.h"

#include "base/errors.h"
#include "model/document_types.h"
#include "model/media_attachment.h"

#include <QRegularExpression>
#include <QSet>

namespace kavo {
namespace {

// Decides which ids may name a file and which extension a ready copy gets. The extension in the
// peer's file name is only a candidate, checked against what the media kind allows. When it does
// not fit, a file is refused with an exception, while an image or video falls back to its MIME
// type and then to a fixed default.
QString nameExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, or nothing after the last one, gives an empty extension: "report.final.PDF" yields
    // "pdf", "photo." yields nothing.
    if (dot < 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1).toLower();
}

} // namespace

bool isSafeMediaId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_~-][A-Za-z0-9._~-]{0,127}$"));
    // The optional tail catches device names with an extension too: "NUL.txt" is refused, while
    // "console" passes because only a dot or the end may follow "con".
    static const QRegularExpression deviceName(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return pattern.match(id).hasMatch() && !id.endsWith(u'.') && !deviceName.match(id).hasMatch();
}

QString safeMediaExtension(const MediaAttachment& manifest)
{
    const QString extension = nameExtension(manifest.originalName);
    const QString mime = manifest.mimeType.toLower();
    if (manifest.kind == MessageKind::file) {
        // Voice messages are settled before the document table is asked; both type and name must
        // agree.
        if (mime == QStringLiteral("audio/mp4") && extension == QStringLiteral("m4a")) return extension;
        // The one document table: an unsupported name is its FormatError "Unsupported document type".
        (void)documentMimeType(manifest.originalName);
        // Reached only when the table accepted the name, since a refusal throws.
        return extension;
    }
    static const QSet<QString> pictures{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("heic"),
                                        QStringLiteral("heif"), QStringLiteral("avif"), QStringLiteral("bmp"),
                                        QStringLiteral("tif"),  QStringLiteral("tiff")};
    static const QSet<QString> videos{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"),
                                      QStringLiteral("webm"), QStringLiteral("mkv"), QStringLiteral("avi"),
                                      QStringLiteral("3gp")};
    const bool video = manifest.kind == MessageKind::video;
    // The kind picks the list: an image named "clip.mov" with type "image/png" misses the
    // pictures, goes on to the MIME type and becomes "png".
    if ((video ? videos : pictures).contains(extension)) return extension;
    if (mime == QStringLiteral("image/jpeg")) return QStringLiteral("jpg");
    if (mime == QStringLiteral("image/png")) return QStringLiteral("png");
    if (mime == QStringLiteral("image/webp")) return QStringLiteral("webp");
    if (mime == QStringLiteral("image/gif")) return QStringLiteral("gif");
    if (mime == QStringLiteral("video/quicktime")) return QStringLiteral("mov");
    if (mime == QStringLiteral("video/webm")) return QStringLiteral("webm");
    return video ? QStringLiteral("mp4") : QStringLiteral("jpg");
}

} // namespace kavo
