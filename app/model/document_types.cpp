/*
 * Maps a document's name to its MIME type by the extension alone, without looking at the content.
 * The type lookup relies on the extension helper for lower-casing, so "Report.PDF" and
 * "report.pdf" get the same answer.
 */
#include "model/document_types.h"

#include "base/errors.h"

#include <QHash>

namespace kavo {

QString documentNameExtension(const QString& name)
{
    // Only the last dot counts: "a.tar.PDF" gives ".pdf", and a name ending in a dot gives just
    // ".".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString documentMimeType(const QString& name)
{
    // Keys need the dot and lower case, or the lookup never finds them.
    static const QHash<QString, QString> types{
        {QStringLiteral(".pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral(".doc"), QStringLiteral("application/msword")},
        {QStringLiteral(".docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral(".xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral(".xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral(".ppt"), QStringLiteral("application/vnd.ms-powerpoint")},
        {QStringLiteral(".pptx"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
        {QStringLiteral(".txt"), QStringLiteral("text/plain")},
        {QStringLiteral(".csv"), QStringLiteral("text/csv")},
    };
    const auto found = types.constFind(documentNameExtension(name));
    if (found == types.constEnd()) throw FormatError("Unsupported document type");
    return *found;
}

} // namespace kavo
