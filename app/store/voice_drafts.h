// Removal of voice drafts: the "voice_drafts" folder and the loose draft files of earlier versions.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kavo {

// Deletes "voice_drafts" under the folder (the temporary folder when none is given) and every file or link
// directly in the folder whose name is a legacy draft name. Failures reach the caller.
QCoro::Task<void> wipeVoiceDrafts(std::optional<QString> folder = std::nullopt);

} // namespace kavo
