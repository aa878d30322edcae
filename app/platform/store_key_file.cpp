// The key file: created for this user only and put in place whole, refused when others may read it.
#include "platform/store_key_file.h"

#include "base/errors.h"
#include "platform/key_sealing.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <vector>

namespace kavo {

namespace files = private_files;

StoreKeyFile::StoreKeyFile(QString path) : path_(std::move(path)) {}

// Whatever is found at the path counts, even something load() would refuse; only Missing gives
// false.
bool StoreKeyFile::exists() const
{
    return files::statusOf(path_, files::Links::Refuse).kind != files::Kind::Missing;
}

// None means only that there is no file. Every other trouble throws, so a caller cannot mistake an
// unreadable key for an absent one and create a new one.
std::optional<StoreKeyFile::Key> StoreKeyFile::load() const
{
    const std::string where = path_.toStdString();
    files::OwnFile file = files::OwnFile::openForReading(path_);
    if (!file.isOpen()) {
        if (file.failure() == files::Failure::Missing) return std::nullopt;
        if (file.failure() == files::Failure::Link)
            throw StateError("The secure store key file " + where + " is a symbolic link; refusing it");
        throw StateError("Cannot open the secure store key file " + where + ": " + file.failureText());
    }
    // The checks ask the opened file instead of looking the path up again, so they concern the
    // same file that is read below.
    const files::Status info = file.status();
    // Other with a failure text means the inspection itself failed; without one, the next check
    // reports a file of the wrong kind.
    if (info.kind == files::Kind::Other && !file.failureText().empty())
        throw StateError("Cannot inspect the secure store key file " + where + ": " + file.failureText());
    if (info.kind != files::Kind::File) throw StateError("The secure store key file " + where + " is not a plain file");
    if (!info.ownedByUser) throw StateError("The secure store key file " + where + " belongs to another user; refusing it");
    if (info.openToOthers)
        throw StateError("The secure store key file " + where + " has mode " + info.modeText
                         + ", open to other users; refusing it (it must be 0600)");
    Key key{};
    // Here the file holds the key itself; on Windows its sealed form.
    if (!key_sealing::seals() && info.size != std::int64_t(key.size()))
        throw FormatError("The secure store key file " + where + " holds " + std::to_string(info.size)
                          + " bytes instead of " + std::to_string(key.size()));
    // Bounds the size before it is used for the allocation, and keeps an empty file from reaching
    // the unsealing.
    if (info.size <= 0 || info.size > std::int64_t(key_sealing::kLargestSealedSize))
        throw FormatError("The secure store key file " + where + " holds " + std::to_string(info.size)
                          + " bytes, which is no sealed key");
    std::vector<unsigned char> stored(std::size_t(info.size));
    const bool read = file.readAll(stored.data(), stored.size());
    std::string failure;
    std::optional<std::vector<unsigned char>> opened = read ? key_sealing::open(stored, &failure) : std::nullopt;
    // Cleansed before either throw below, because without sealing these bytes are the key itself.
    // OPENSSL_cleanse is used since the compiler may drop a plain memset of memory that is not
    // read again.
    OPENSSL_cleanse(stored.data(), stored.size());
    if (!read) throw StateError("Cannot read the secure store key file " + where);
    if (!opened) throw StateError("Cannot open the sealed secure store key file " + where + ": " + failure);
    // Unsealing can succeed and still give the wrong length. The result is kept so that the opened
    // bytes are wiped on both outcomes before the throw.
    const bool fits = opened->size() == key.size();
    if (fits) std::copy(opened->begin(), opened->end(), key.begin());
    OPENSSL_cleanse(opened->data(), opened->size());
    if (!fits) throw FormatError("The sealed secure store key file " + where + " holds no key of " + std::to_string(key.size()) + " bytes");
    return key;
}

// Draws a key, seals it, writes it under the ".part" name and links it to the final name. Each
// failure after the draw wipes the key and, once the file exists, removes the ".part" file before
// throwing.
StoreKeyFile::Key StoreKeyFile::create() const
{
    const std::string where = path_.toStdString();
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw StateError("Cannot draw a random secure store key");

    // Written beside the final name and linked into place, so the key file is never seen half written
    // and an existing key is never replaced.
    const QString partName = path_ + QStringLiteral(".part");
    (void)files::removeFile(partName, nullptr);
    // Any ".part" file left by an interrupted run was removed just above, so it does not block
    // later attempts.
    files::OwnFile file = files::OwnFile::createNew(partName);
    if (!file.isOpen()) {
        OPENSSL_cleanse(key.data(), key.size());
        throw StateError("Cannot create the secure store key file " + where + ": " + file.failureText());
    }
    std::vector<unsigned char> stored;
    try {
        stored = key_sealing::seal(key.data(), key.size());
    } catch (...) {
        (void)file.close();
        (void)files::removeFile(partName, nullptr);
        // The seal may throw an exception of any type; the key is wiped and the exception passed
        // on unchanged.
        OPENSSL_cleanse(key.data(), key.size());
        throw;
    }
    // The flush comes before the link, so the final name is not given to contents that are still
    // unwritten. It is skipped when the write failed.
    const bool written = file.writeAll(stored.data(), stored.size()) && file.flush();
    OPENSSL_cleanse(stored.data(), stored.size());
    // Closed even after a failed write, and a failed close counts as a failed write: no link is
    // made unless both succeeded.
    const bool closed = file.close();
    if (!written || !closed) {
        (void)files::removeFile(partName, nullptr);
        OPENSSL_cleanse(key.data(), key.size());
        throw StateError("Cannot write the secure store key file " + where + ": " + file.failureText());
    }
    std::string linkText;
    // The ".part" name is removed whatever the outcome: after a success the final name holds the
    // key, after a failure nothing should stay behind.
    const files::Failure linked = files::linkNewName(partName, path_, &linkText);
    (void)files::removeFile(partName, nullptr);
    if (linked != files::Failure::None) {
        OPENSSL_cleanse(key.data(), key.size());
        // The key already in place stays valid and the new one is discarded; the separate message
        // tells this case from a failure of the file system.
        if (linked == files::Failure::Exists) throw StateError("A secure store key file already exists at " + where);
        throw StateError("Cannot put the secure store key file in place at " + where + ": " + linkText);
    }
    // Best effort: the key is already complete in its file; this only hurries the new name to disk.
    files::syncFolderOf(path_);
    return key;
}

// Deleting a file that is already gone counts as success, so the call can be repeated.
void StoreKeyFile::remove() const
{
    std::string text;
    const files::Failure failure = files::removeFile(path_, &text);
    if (failure != files::Failure::None && failure != files::Failure::Missing)
        throw StateError("Cannot delete the secure store key file " + path_.toStdString() + ": " + text);
}

} // namespace kavo
