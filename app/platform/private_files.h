// What the program's private folders and files need of the file system, written once per system: the status
// of a path (kind, owner, whether others may read it), owner-only folders and files, links refused, and
// files flushed before they are put in place. On POSIX systems the owner and mode bits guard them; on
// Windows a folder under the user's profile is private by its default access list, and reparse points
// (symbolic links, junctions) stand where POSIX has symbolic links.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavo::private_files {

enum class Kind { Missing, Folder, File, Link, Other };
// Follow: the status of what a final link points to; Refuse: a final link reports Kind::Link.
enum class Links { Follow, Refuse };

struct Status {
    Kind kind = Kind::Missing;
    bool ownedByUser = false;
    // Readable, writable or enterable by other users.
    bool openToOthers = false;
    // The permission bits as text ("0644") for messages; empty where the system has none.
    std::string modeText;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
};

[[nodiscard]] Status statusOf(const QString& path, Links links);
// Makes the folder (not its parents) so that only this user may enter it; true when it was made or is there.
[[nodiscard]] bool makeOwnerOnlyFolder(const QString& path);
// Takes every right of other users off an existing folder or file.
[[nodiscard]] bool narrowToOwner(const QString& path);
// Creates or empties a file only this user may read, never through a link; false when it cannot.
[[nodiscard]] bool createOwnerOnlyFile(const QString& path);

enum class Failure { None, Missing, Link, Exists, Other };

// An open file of the program's own, never reached through a link.
class OwnFile final {
public:
    // Opens an existing file for reading; failure() tells why not (Missing, Link or Other).
    static OwnFile openForReading(const QString& path);
    // Creates a new file for writing that only this user may read; Exists when anything is at the path.
    static OwnFile createNew(const QString& path);

    OwnFile(OwnFile&& other) noexcept;
    OwnFile& operator=(OwnFile&&) = delete;
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;
    ~OwnFile();

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] Failure failure() const { return failure_; }
    // The system's words for the last failure.
    [[nodiscard]] const std::string& failureText() const { return failureText_; }
    // The status of the open file itself (Other kind when it cannot be read).
    [[nodiscard]] Status status();
    [[nodiscard]] bool readAll(unsigned char* data, std::size_t size);
    [[nodiscard]] bool writeAll(const unsigned char* data, std::size_t size);
    // Writes the file's data through to the disk.
    [[nodiscard]] bool flush();
    // Closes the file; false when the last writes were lost.
    [[nodiscard]] bool close();

private:
    OwnFile() = default;
    void fail();

    std::intptr_t handle_ = -1;
    Failure failure_ = Failure::None;
    std::string failureText_;
};

// Gives the file at `from` the new name `to` as well, never replacing what is there (Exists).
[[nodiscard]] Failure linkNewName(const QString& from, const QString& to, std::string* failureText);
// Deletes the file; Missing when there was none.
[[nodiscard]] Failure removeFile(const QString& path, std::string* failureText);
// Best effort: hurries a new name in the folder of `path` to the disk.
void syncFolderOf(const QString& path);

} // namespace kavo::private_files
