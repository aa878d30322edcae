// Reading the gathered licence texts.
#include "settings/software_licenses.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace kavo {

namespace {

// Reads an index and the text files it names into licence records, and splits a text into
// paragraphs for display. Reading is all or nothing: bad lines, unreadable files and an empty list
// all end in this one throwing helper, so a caller gets the complete list or a FormatError.
[[noreturn]] void refuse(const QString& message) { throw FormatError(message.toStdString()); }

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) refuse(QStringLiteral("The licence file %1 cannot be read").arg(path));
    return file.readAll();
}

} // namespace

QString builtInLicenseFolder() { return QStringLiteral(":/assets/licenses"); }

std::vector<SoftwareLicense> readSoftwareLicenses(const QString& folder)
{
    const QDir dir(folder);
    const QString index = dir.filePath(QStringLiteral("index.tsv"));
    const QStringList lines = QString::fromUtf8(readAll(index)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<SoftwareLicense> licenses;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        // Does not return, since refuse throws; the code after each check relies on that.
        const auto bad = [&](const char* why) {
            refuse(QStringLiteral("Line %1 of %2 %3").arg(i + 1).arg(index, QString::fromLatin1(why)));
        };
        // The count is tested first, because the later operands and checks index fields that a
        // shorter line would not have.
        if (fields.size() != 3 || fields[0].trimmed().isEmpty() || fields[1].trimmed().isEmpty())
            bad("is not a label, a source and a file");
        // A plain file name: the index names nothing outside its folder.
        if (fields[2].isEmpty() || fields[2].contains(QLatin1Char('/')) || fields[2].contains(QLatin1Char('\\')) ||
            fields[2].startsWith(QLatin1Char('.')))
            bad("names a file outside its folder");
        QString text = QString::fromUtf8(readAll(dir.filePath(fields[2]))).trimmed();
        if (text.isEmpty()) bad("names an empty text");
        licenses.push_back({fields[0].trimmed(), fields[1].trimmed(), std::move(text)});
    }
    if (licenses.empty()) refuse(QStringLiteral("%1 lists no licences").arg(index));
    return licenses;
}

std::vector<QString> licenseParagraphs(const QString& text)
{
    std::vector<QString> paragraphs;
    QStringList current;
    // Ends the current run of lines. An empty run adds nothing, so several blank lines in a row
    // make no empty paragraphs: the lines a, b, blank, ".", c give "a\nb" and "c".
    const auto close = [&] {
        if (!current.isEmpty()) paragraphs.push_back(current.join(QLatin1Char('\n')));
        current.clear();
    };
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line == QLatin1String(".")) close();
        else current.push_back(raw.trimmed());
    }
    // The last paragraph has no blank line after it to end it.
    close();
    return paragraphs;
}

} // namespace kavo
