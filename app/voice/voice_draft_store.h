// The voice draft folder: the path of each draft file and the start-up sweep of drafts a crash, a closed
// window or a wipe of local data left behind. Drafts are plaintext audio, so the folder is this user's
// alone.
#pragma once

#include "base/errors.h"
#include "platform/folders.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QThreadPool;

namespace kavo {

// Something other than a private directory stands at the draft folder's path.
class VoiceDraftFolderError final : public KavoError {
public:
    using KavoError::KavoError;
    [[nodiscard]] const char* typeName() const noexcept override { return "FileSystemException"; }
};

// "voice_drafts" under the folder (the program's temporary folder).
[[nodiscard]] QString voiceDraftFolder(const QString& parent);
// The client id matches "^voice-[0-9]+-[0-9]+$".
[[nodiscard]] bool isVoiceDraftClientId(const QString& clientId);

// The path of the draft file of the id, "<id>.voice.m4a" in the draft folder under the parent (the folders'
// temporary folder when none is given), which is made (with its parents, open to this user only) when absent. ArgumentError for an id of another form;
// VoiceDraftFolderError "Invalid voice draft directory" with the folder's path when what stands there (a link
// followed) is not a directory of this user closed to others. The file itself is not made.
QCoro::Task<QString> createVoiceDraftFile(QString clientId, StandardFolders folders,
                                          std::optional<QString> parent = std::nullopt);

// The program's start-up sweep: wipeVoiceDrafts on the folders' temporary folder, its failures ignored.
// The pool stays until the task ends.
QCoro::Task<void> recoverVoiceDrafts(StandardFolders folders, QThreadPool& files);

} // namespace kavo
