/*
 * Sorts files shared from other programs into message kinds, turns them into picked-file records
 * and words the notices about them. The kind is decided from the name and the stated type alone,
 * by tests whose order matters; no shared file is opened here. Both kinds of notice draw on one
 * language table.
 */
#include "media/external_share_files.h"

#include "texts/list_join.h"
#include "texts/nine_language_table.h"


namespace kavo {
namespace {

QString extensionOf(const QString& name)
{
    // Only the last dot counts: "a.tar.GZ" gives "gz", while "README" and "name." give an empty
    // extension.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

MessageKind externalSharedFileKind(const ExternalSharedFile& file)
{
    static const QStringList documents{QStringLiteral("pdf"), QStringLiteral("doc"),  QStringLiteral("docx"),
                                       QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ppt"),
                                       QStringLiteral("pptx"), QStringLiteral("txt"), QStringLiteral("csv")};
    static const QStringList pictures{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                                      QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif")};
    static const QStringList videos{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm"), QStringLiteral("m4v")};
    const QString extension = extensionOf(file.name);
    const QString mime = file.mime.toLower();
    // Tested before the type, so "report.pdf" sent as "image/png" stays a document. Below,
    // "clip.mp4" sent as "image/gif" becomes a picture, since the image test comes before the
    // video one.
    if (documents.contains(extension)) return MessageKind::file;
    if (mime.startsWith(QLatin1String("image/")) || pictures.contains(extension)) return MessageKind::image;
    if (mime.startsWith(QLatin1String("video/")) || videos.contains(extension)) return MessageKind::video;
    return MessageKind::file;
}

PickedMediaFile externalSharedPickedFile(const ExternalSharedFile& file)
{
    PickedMediaFile picked;
    picked.path = file.path;
    if (!file.mime.isEmpty()) picked.mimeType = file.mime;
    picked.name = file.name;
    return picked;
}

QString externalShareText(AppLanguage language, const QString& key)
{
    // Read on the first call and kept for later ones.
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("external_share_text.json"));
    return nineLanguageText(table, language, key);
}

QString externalShareSkippedNotice(AppLanguage language, const QStringList& names)
{
    // Five names give "a, b, c…" in English, with a count of 5.
    QString joined = joinedList(language, names.mid(0, 3));
    if (names.size() > 3) joined += QStringLiteral("…");
    // The names go in last, so a file name that contains "{count}" is shown as it is.
    return externalShareText(language, QStringLiteral("skipped"))
        .replace(QStringLiteral("{count}"), QString::number(names.size()))
        .replace(QStringLiteral("{names}"), joined);
}

} // namespace kavo
