// The program's own temporary folder, readable by the current user only: decrypted exports and copies made
// for a send wait there, never in the temporary folder other users of the machine can read. What an earlier
// run left there is swept at start.
#pragma once

#include "platform/folders.h"

#include <QString>

namespace kavo {

// "kavos-private" in the folders' temporary folder, made on first use with owner-only permissions; StateError when it
// cannot be made or is not the user's own (a link, another owner, or readable by others).
[[nodiscard]] QString privateTemporaryFolder(const StandardFolders& folders);
// A fresh folder inside it whose name begins with the prefix, owner-only as well.
[[nodiscard]] QString makePrivateTemporaryDirectory(const StandardFolders& folders, const QString& prefix);
// Removes everything inside the folder (failures ignored: a leftover is swept at the next start).
void sweepPrivateTemporaryFolder(const StandardFolders& folders);

} // namespace kavo
