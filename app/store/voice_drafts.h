// Removal of voice drafts: the "voice_drafts" folder and the loose draft files of earlier versions.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace kavo {

// Deletes "voice_drafts" under the folder (the program's temporary folder) and every file or link directly in
// the folder whose name is a legacy draft name. Failures reach the caller.
QCoro::Task<void> wipeVoiceDrafts(QString folder);

} // namespace kavo
