// The main part ("word/document.xml") of a Word document held in memory, inflated within the text ceiling.
#pragma once

#include <QByteArray>

namespace kavo::media {

// DocumentFormatError for an archive that is damaged, too large, encrypted or not a Word document; in a
// build without libzip every Word document fails as an archive that cannot be read.
[[nodiscard]] QByteArray docxMainPart(const QByteArray& bytes);

} // namespace kavo::media
