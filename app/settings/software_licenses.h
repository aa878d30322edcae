// The licences of the libraries and fonts Kavos ships, as the build gathered them: an index of lines
// "label<TAB>source<TAB>file" and one text file per line, both in one folder (the built-in one by default).
#pragma once

#include <QString>

#include <vector>

namespace kavo {

struct SoftwareLicense {
    QString label;  // what is licensed, as the list shows it
    QString source; // the Debian package or the asset file the text came from
    QString text;
};

// ":/assets/licenses".
[[nodiscard]] QString builtInLicenseFolder();

// Reads the index and every text it names, in the index's order. A missing or unreadable index or text, a
// line that is not three fields, a file outside the folder or an empty list is a FormatError naming it.
[[nodiscard]] std::vector<SoftwareLicense> readSoftwareLicenses(const QString& folder = builtInLicenseFolder());

// The text's paragraphs: runs of lines between blank lines, each with its lines joined by line breaks
// (Debian's lone "." lines are blank lines too).
[[nodiscard]] std::vector<QString> licenseParagraphs(const QString& text);

} // namespace kavo
