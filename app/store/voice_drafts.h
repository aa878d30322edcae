// Removal of voice drafts: the "voice_drafts" folder and the loose draft files of earlier versions.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QThreadPool;

namespace kavo {

// Deletes "voice_drafts" under the folder (the program's temporary folder) and every file or link directly in
// the folder whose name is a legacy draft name, on a thread of the pool (kept by the caller until the task
// ends). Failures reach the caller.
QCoro::Task<void> wipeVoiceDrafts(QString folder, QThreadPool& files);

} // namespace kavo
