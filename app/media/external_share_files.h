// Files shared into the program from other programs, as the media road takes them: their message kind,
// the picked-file form the drafts are prepared from, and the texts about shares that could not be used.
#pragma once

#include "model/message_kind.h"
#include "platform/image_picker.h"
#include "session/external_shared_file.h"
#include "texts/app_language.h"

#include <QString>
#include <QStringList>

namespace kavo {

// By the name's extension first (pdf doc docx xls xlsx ppt pptx txt csv: a document, whatever the type),
// then an "image/" type or a picture extension, a "video/" type or a video extension; anything else is a
// document (whose preparation refuses what is no document).
[[nodiscard]] MessageKind externalSharedFileKind(const ExternalSharedFile& file);
// The shared copy as a picked file: its path, its type (none when unknown) and its name.
[[nodiscard]] PickedMediaFile externalSharedPickedFile(const ExternalSharedFile& file);

// "unusable" and "skipped" ({count}, {names}) in the language; an unknown key reads as itself.
[[nodiscard]] QString externalShareText(AppLanguage language, const QString& key);
// The skipped files: all of them counted, the first three named (joined with "、" in Chinese and Japanese,
// else with ", "), then "…" when there were more.
[[nodiscard]] QString externalShareSkippedNotice(AppLanguage language, const QStringList& names);

} // namespace kavo
