// Word documents in a build without libzip: none can be opened inside the program (the reader still
// offers the system's application for them).
#include "media/docx_archive.h"

#include "media/document_reader.h"

namespace kavo::media {

QByteArray docxMainPart(const QByteArray&)
{
    throw DocumentFormatError(DocumentFailure::archive, "Word documents cannot be read in this build");
}

} // namespace kavo::media
