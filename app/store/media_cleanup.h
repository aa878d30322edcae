// The media files of deleted messages: their stored files inside the program's media folders, and the
// decrypted and prepared copies named after them.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace kavo {
class StandardFolders;
}

namespace kavo::store {

// The id percent-encoded as a URI component (letters, digits and -_.!~*'() stay), as prepared copies are named.
[[nodiscard]] QString uriComponent(const QString& id);

// Whether a folder entry is a copy of one of the messages: exactly an id (as is, or encoded), a dot and one
// extension, optionally followed by ".preparing" (a copy still being written). "abc.def.jpg" belongs to
// "abc.def", never to "abc".
[[nodiscard]] bool isMessageMediaEntry(const QString& name, const QSet<QString>& ids, const QSet<QString>& encodedIds);

// Whether a stored media path lies inside one of the program's own media folders.
[[nodiscard]] bool isInsideMediaFolders(const StandardFolders& folders, const QString& path);

// Deletes the stored files (only inside the media folders; others are reported and kept) and the matching
// entries of "media_clear" and "media_prepared". A single failed deletion is ignored.
void deleteMessageMediaFiles(const StandardFolders& folders, const QStringList& paths, const QStringList& ids,
                             const std::function<void(const QString&)>& report);

// Removes the folder of decrypted media with everything in it; failures are ignored.
void removeDecryptedMediaFolder(const StandardFolders& folders);

} // namespace kavo::store
