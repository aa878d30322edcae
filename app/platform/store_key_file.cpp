// The key file on POSIX systems: created 0600 and moved into place whole, refused when others may read it.
#include "platform/store_key_file.h"

#include "base/errors.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavo {
namespace {

std::string describeErrno(int error)
{
    return std::strerror(error);
}

class Descriptor final {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::string octalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool readAll(int fd, unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

void syncFolderOf(const QString& path)
{
    // Best effort: the key is already complete in its file; this only hurries the rename to disk.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

StoreKeyFile::StoreKeyFile(QString path) : path_(std::move(path)) {}

bool StoreKeyFile::exists() const
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path_).constData(), &info) == 0;
}

std::optional<StoreKeyFile::Key> StoreKeyFile::load() const
{
    const std::string where = path_.toStdString();
    Descriptor fd(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return std::nullopt;
        if (error == ELOOP) throw StateError("The secure store key file " + where + " is a symbolic link; refusing it");
        throw StateError("Cannot open the secure store key file " + where + ": " + describeErrno(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        const int error = errno;
        throw StateError("Cannot inspect the secure store key file " + where + ": " + describeErrno(error));
    }
    if (!S_ISREG(info.st_mode)) throw StateError("The secure store key file " + where + " is not a plain file");
    if (info.st_uid != ::geteuid())
        throw StateError("The secure store key file " + where + " belongs to another user; refusing it");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw StateError("The secure store key file " + where + " has mode " + octalMode(info.st_mode)
                         + ", open to other users; refusing it (it must be 0600)");
    Key key{};
    if (info.st_size != static_cast<off_t>(key.size()))
        throw FormatError("The secure store key file " + where + " holds " + std::to_string(info.st_size)
                          + " bytes instead of " + std::to_string(key.size()));
    if (!readAll(fd.get(), key.data(), key.size())) {
        OPENSSL_cleanse(key.data(), key.size());
        throw StateError("Cannot read the secure store key file " + where);
    }
    return key;
}

StoreKeyFile::Key StoreKeyFile::create() const
{
    const std::string where = path_.toStdString();
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw StateError("Cannot draw a random secure store key");

    // Written beside the final name and linked into place, so the key file is never seen half written
    // and an existing key is never replaced.
    const QByteArray finalName = QFile::encodeName(path_);
    const QByteArray partName = finalName + ".part";
    ::unlink(partName.constData());
    Descriptor fd(::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        const int error = errno;
        OPENSSL_cleanse(key.data(), key.size());
        throw StateError("Cannot create the secure store key file " + where + ": " + describeErrno(error));
    }
    const bool written = writeAll(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    const int closed = ::close(fd.release());
    if (!written || closed != 0) {
        const int error = errno;
        ::unlink(partName.constData());
        OPENSSL_cleanse(key.data(), key.size());
        throw StateError("Cannot write the secure store key file " + where + ": " + describeErrno(error));
    }
    if (::link(partName.constData(), finalName.constData()) != 0) {
        const int error = errno;
        ::unlink(partName.constData());
        OPENSSL_cleanse(key.data(), key.size());
        if (error == EEXIST) throw StateError("A secure store key file already exists at " + where);
        throw StateError("Cannot put the secure store key file in place at " + where + ": " + describeErrno(error));
    }
    ::unlink(partName.constData());
    syncFolderOf(path_);
    return key;
}

void StoreKeyFile::remove() const
{
    if (::unlink(QFile::encodeName(path_).constData()) == 0) return;
    const int error = errno;
    if (error != ENOENT)
        throw StateError("Cannot delete the secure store key file " + path_.toStdString() + ": "
                         + describeErrno(error));
}

} // namespace kavo
