// The private files on Windows: a folder under the user's profile is private by its default access list, so
// no rights are narrowed here; reparse points (symbolic links, junctions) are refused where POSIX refuses
// symbolic links, and files are flushed with FlushFileBuffers.
#include "platform/private_files.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <algorithm>

namespace kavo::private_files {
namespace {

// Qt paths use forward slashes, so "C:/a/b" becomes "C:\a\b" for the wide Win32 calls. The result
// is a temporary: its c_str() lasts only until the end of the full expression, so call it inside
// the API call itself.
std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

// The invalid handle is all bits set, not zero, so a zero handle_ would count as open.
const std::intptr_t noHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

std::string systemText(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system reads the buffer argument as the address of a pointer, hence
    // the cast, and allocates the text itself. IGNORE_INSERTS leaves placeholders such as %1
    // alone, as no arguments are passed for them.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A length of zero means the system has no text for the code, which then reads like "Windows
    // error 5". Trimming drops the line break that ends system messages. The words are copied
    // here, so the buffer can be freed below.
    QString words = length ? QString::fromWCharArray(text, int(length)).trimmed()
                           : QStringLiteral("Windows error %1").arg(error);
    if (text) LocalFree(text);
    return words.toStdString();
}

// A missing parent folder counts as Missing just like a missing file. Codes not listed, access
// denied among them, become Other, so callers learn more only from the text.
Failure failureOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Failure::Missing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Failure::Exists;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME: return Failure::Link;
    default: return Failure::Other;
    }
}

// The code comes in as a value because formatting its text calls Windows again and may replace the
// last error. A null failureText asks for the kind alone.
Failure report(DWORD error, std::string* failureText)
{
    if (failureText) *failureText = systemText(error);
    return failureOf(error);
}

// 100-nanosecond ticks since 1601 as nanoseconds since 1970.
std::int64_t nanoseconds(std::int64_t ticks)
{
    // One second after the start of 1970 is 116444736010000000 ticks: 10000000 remain after the
    // subtraction, which gives 1000000000 nanoseconds.
    return (ticks - 116444736000000000LL) * 100;
}

// The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
// 4294967301.
std::int64_t ticksOf(const FILETIME& time)
{
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

Kind kindOf(DWORD attributes)
{
    // Tested first because a junction or a link to a folder carries the directory attribute too
    // and would otherwise pass as a Folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return Kind::Other;
    return Kind::File;
}

// Both access answers are fixed here, not read from the access list; the kind is what differs
// between results.
Status privateStatus(Kind kind)
{
    Status status;
    status.kind = kind;
    status.ownedByUser = true;
    status.openToOthers = false;
    return status;
}

} // namespace

Status statusOf(const QString& path, Links links)
{
    // The attributes are those of the link itself, not of its target, which is how a link is
    // noticed at all.
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Status{};
    Kind kind = kindOf(attributes);
    const QFileInfo info(path);
    if (kind == Kind::Link) {
        if (links == Links::Refuse) return privateStatus(Kind::Link);
        // QFileInfo follows the link, so one whose target is gone gets the same default Status as
        // a missing path.
        if (!info.exists()) return Status{};
        kind = info.isDir() ? Kind::Folder : info.isFile() ? Kind::File : Kind::Other;
    }
    Status status = privateStatus(kind);
    // Times come in whole milliseconds, an invalid one as 0. OwnFile::status keeps 100-nanosecond
    // steps: 1.2341 seconds is 1234000000 here and 1234100000 there, so the two are not
    // interchangeable when looking for changes.
    const auto ns = [](const QDateTime& time) { return time.isValid() ? std::int64_t(time.toMSecsSinceEpoch()) * 1'000'000 : 0; };
    status.size = info.size();
    status.modifiedNs = ns(info.fileTime(QFileDevice::FileModificationTime));
    status.changedNs = ns(info.fileTime(QFileDevice::FileMetadataChangeTime));
    return status;
}

bool makeOwnerOnlyFolder(const QString& path)
{
    // Null security attributes give the folder the default access list. A name already taken
    // counts as success whatever it belongs to; statusOf tells the kind. Missing parent folders
    // are not made.
    return CreateDirectoryW(native(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool narrowToOwner(const QString& path)
{
    // Changes nothing: true only means that the path exists and its attributes can be read.
    return GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool createOwnerOnlyFile(const QString& path)
{
    const DWORD attributes = GetFileAttributesW(native(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first comparison a missing path
    // would look like a reparse point and no new file could be made.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    const HANDLE file = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    return CloseHandle(file) != 0;
}

OwnFile OwnFile::openForReading(const QString& path)
{
    OwnFile file;
    // Other readers may share the file, but opening it for writing or deletion fails meanwhile.
    // OPEN_REPARSE_POINT opens a link itself instead of its target, without which the attribute
    // check below could not see it.
    const HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.fail();
        return file;
    }
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    // Asked of the open handle, not the path, so the answer concerns the very object that would be
    // read.
    if (GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(handle);
        file.handle_ = noHandle;
        file.failure_ = Failure::Link;
        file.failureText_ = "a reparse point";
    }
    return file;
}

// CREATE_NEW fails when the name is taken, which surfaces as Failure::Exists, so an existing file
// is not overwritten. Share mode 0 keeps others from opening the file until it is closed.
OwnFile OwnFile::createNew(const QString& path)
{
    OwnFile file;
    const HANDLE handle = CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        file.fail();
    else
        file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

OwnFile::OwnFile(OwnFile&& other) noexcept
    : handle_(other.handle_), failure_(other.failure_), failureText_(std::move(other.failureText_))
{
    // The handle has one owner; left in place, both destructors would close it.
    other.handle_ = noHandle;
}

OwnFile::~OwnFile()
{
    if (isOpen()) CloseHandle(handleOf(handle_));
}

bool OwnFile::isOpen() const { return handle_ != noHandle; }

// Call it straight after the failing Win32 call, since another call in between may replace the
// last error.
void OwnFile::fail()
{
    failure_ = report(GetLastError(), &failureText_);
}

Status OwnFile::status()
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handleOf(handle_), &info)) {
        fail();
        return privateStatus(Kind::Other);
    }
    Status status = privateStatus(kindOf(info.dwFileAttributes));
    status.size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    status.modifiedNs = nanoseconds(ticksOf(info.ftLastWriteTime));
    FILE_BASIC_INFO basic{};
    // The first query carries no change time, so a second one asks for it; if that fails, the
    // modification time stands in.
    status.changedNs = GetFileInformationByHandleEx(handleOf(handle_), FileBasicInfo, &basic, sizeof basic)
                           ? nanoseconds(basic.ChangeTime.QuadPart)
                           : status.modifiedNs;
    return status;
}

bool OwnFile::readAll(unsigned char* data, std::size_t size)
{
    while (size > 0) {
        DWORD got = 0;
        // ReadFile counts in 32 bits, so large sizes go in pieces of at most 1 GiB: 2.5 GiB takes
        // at least three reads.
        const DWORD want = DWORD(std::min<std::size_t>(size, 1u << 30));
        if (!ReadFile(handleOf(handle_), data, want, &got, nullptr)) {
            fail();
            return false;
        }
        // The file ended before size bytes came. This is no system error, so failure_ stays as it
        // was.
        if (got == 0) return false;
        data += got;
        size -= got;
    }
    return true;
}

bool OwnFile::writeAll(const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD want = DWORD(std::min<std::size_t>(size, 1u << 30));
        // A write may take fewer bytes than asked, and the loop goes on from there; zero bytes
        // count as failure, or it could spin forever.
        if (!WriteFile(handleOf(handle_), data, want, &written, nullptr) || written == 0) {
            fail();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool OwnFile::flush()
{
    // FlushFileBuffers needs a handle with write access, as createNew opens it.
    if (FlushFileBuffers(handleOf(handle_))) return true;
    fail();
    return false;
}

bool OwnFile::close()
{
    const HANDLE handle = handleOf(handle_);
    // Cleared before closing, so the destructor does not close the same handle again even if this
    // fails.
    handle_ = noHandle;
    if (CloseHandle(handle)) return true;
    fail();
    return false;
}

Failure linkNewName(const QString& from, const QString& to, std::string* failureText)
{
    // The new name comes first in this call. It fails if that name exists, so nothing is replaced;
    // on success both names lead to the same file until one is removed.
    if (CreateHardLinkW(native(to).c_str(), native(from).c_str(), nullptr)) return Failure::None;
    return report(GetLastError(), failureText);
}

Failure removeFile(const QString& path, std::string* failureText)
{
    if (DeleteFileW(native(path).c_str())) return Failure::None;
    return report(GetLastError(), failureText);
}

void syncFolderOf(const QString&)
{
    // NTFS journals its names; a folder handle to flush would need rights a plain user lacks.
}

} // namespace kavo::private_files
