// The documents the program sends, opens and keeps as ready copies: each supported extension with its MIME type.
#pragma once

#include <QString>

namespace kavo {

// The MIME type of the name's lower-cased extension (".pdf", ".doc", ".docx", ".xls", ".xlsx", ".ppt",
// ".pptx", ".txt", ".csv"); any other extension, or none, is a FormatError "Unsupported document type".
[[nodiscard]] QString documentMimeType(const QString& name);

// The name's extension with its dot, in lower case; empty when the name has none.
[[nodiscard]] QString documentNameExtension(const QString& name);

} // namespace kavo
