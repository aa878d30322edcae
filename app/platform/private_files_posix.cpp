// The private files on POSIX systems: owner and mode bits, O_NOFOLLOW, fsync.
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavo::private_files {
namespace {

// Joins both parts into one count: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct timespec& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Status fromStat(const struct stat& info)
{
    Status status;
    // This branch is reached only with data from lstat; stat and fstat describe what lies behind a
    // link.
    if (S_ISLNK(info.st_mode))
        status.kind = Kind::Link;
    else if (S_ISDIR(info.st_mode))
        status.kind = Kind::Folder;
    else if (S_ISREG(info.st_mode))
        status.kind = Kind::File;
    else
        status.kind = Kind::Other;
    status.ownedByUser = info.st_uid == ::geteuid();
    // Any single group or other bit is enough: 0640 counts as open, 0600 does not.
    status.openToOthers = (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
    char text[8];
    // The mask drops the file type bits, so a regular file's 0100644 becomes "0644". At most four
    // octal digits remain, which fit the buffer with their terminator.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    status.modeText = text;
    status.size = std::int64_t(info.st_size);
    status.modifiedNs = nanoseconds(info.st_mtim);
    status.changedNs = nanoseconds(info.st_ctim);
    return status;
}

Failure failureOf(int error)
{
    switch (error) {
    case ENOENT: return Failure::Missing;
    // With O_NOFOLLOW, open reports a final symbolic link as ELOOP. A chain of too many links in
    // the path gives the same code.
    case ELOOP: return Failure::Link;
    case EEXIST: return Failure::Exists;
    default: return Failure::Other;
    }
}

// Takes the error as a value, so later calls that change errno cannot alter the result. The text
// is optional and may be null.
Failure report(int error, std::string* failureText)
{
    if (failureText) *failureText = std::strerror(error);
    return failureOf(error);
}

} // namespace

Status statusOf(const QString& path, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    const int result = links == Links::Follow ? ::stat(native.constData(), &info) : ::lstat(native.constData(), &info);
    // Any failure gives the Missing status, not only an absent path; following a link whose target
    // is gone also ends here.
    if (result != 0) return Status{};
    return fromStat(info);
}

bool makeOwnerOnlyFolder(const QString& path)
{
    // Whatever already stands at the path counts as success and keeps its kind and mode. A caller
    // that depends on those has to ask statusOf().
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

bool narrowToOwner(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) return false;
    // A folder needs the execute bit to be entered, hence 0700; a file gets 0600 and loses any
    // execute bit.
    return ::chmod(native.constData(), S_ISDIR(info.st_mode) ? 0700 : 0600) == 0;
}

bool createOwnerOnlyFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // An existing file keeps its mode through O_CREAT.
    const bool narrowed = ::fchmod(fd, 0600) == 0;
    // close() comes first in the condition so that the descriptor is released even when narrowing
    // failed.
    return ::close(fd) == 0 && narrowed;
}

OwnFile OwnFile::openForReading(const QString& path)
{
    OwnFile file;
    // O_NOFOLLOW concerns the last part of the path only; links among the parent folders are still
    // followed.
    file.handle_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (file.handle_ < 0) file.fail();
    return file;
}

OwnFile OwnFile::createNew(const QString& path)
{
    OwnFile file;
    // O_EXCL makes the check and the creation one step, so of two callers racing for a name just
    // one gets the file.
    file.handle_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.handle_ < 0) file.fail();
    return file;
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : handle_(other.handle_), failure_(other.failure_), failureText_(std::move(other.failureText_))
{
    // Without this both objects would close the same descriptor.
    other.handle_ = -1;
}

OwnFile::~OwnFile()
{
    // The result of this close is dropped; a writer that must know its data arrived calls close()
    // itself first.
    if (handle_ >= 0) ::close(int(handle_));
}

bool OwnFile::isOpen() const { return handle_ >= 0; }

void OwnFile::fail()
{
    failure_ = report(errno, &failureText_);
}

Status OwnFile::status()
{
    struct stat info {};
    // Asks the descriptor, not the path, so the answer stays about the opened file even if its
    // name now leads elsewhere.
    if (::fstat(int(handle_), &info) != 0) {
        fail();
        Status unknown;
        unknown.kind = Kind::Other;
        return unknown;
    }
    return fromStat(info);
}

// Fills exactly size bytes, looping because one read may return fewer. A file that ends early
// gives false.
bool OwnFile::readAll(unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(int(handle_), data, size);
        // A signal interrupted the call before any data moved, so the same range is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // End of file sets no errno, so failure() keeps its earlier value; a false result with
            // None means the file was too short.
            if (got < 0) fail();
            return false;
        }
        data += got;
        size -= std::size_t(got);
    }
    return true;
}

bool OwnFile::writeAll(const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(int(handle_), data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written < 0) fail();
            return false;
        }
        // A write may take only part of the data: after 4096 of 10000 bytes the loop goes on with
        // the remaining 5904.
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool OwnFile::flush()
{
    if (::fsync(int(handle_)) == 0) return true;
    fail();
    return false;
}

bool OwnFile::close()
{
    const int fd = int(handle_);
    // Cleared before the call, because even a failed close may have released the number. The
    // destructor would otherwise close it again and could hit a file opened since.
    handle_ = -1;
    if (::close(fd) == 0) return true;
    fail();
    return false;
}

Failure linkNewName(const QString& from, const QString& to, std::string* failureText)
{
    // link() fails with EEXIST when the new name is taken, where rename() would replace it. Both
    // names then lead to the same file until one is removed, and they must be on one file system.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return Failure::None;
    return report(errno, failureText);
}

Failure removeFile(const QString& path, std::string* failureText)
{
    // A symbolic link is itself removed; its target stays.
    if (::unlink(QFile::encodeName(path).constData()) == 0) return Failure::None;
    return report(errno, failureText);
}

void syncFolderOf(const QString& path)
{
    // A new name is an entry of the folder, so flushing the file alone does not secure it. The
    // folder is opened for reading just to have a descriptor for fsync, and failures are ignored.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace kavo::private_files
