// The secure store's file: an 8-byte magic and version, bound as associated data, then nonce,
// the sealed JSON object of entries and the tag.
#include "platform/secure_store.h"

#include "base/errors.h"
#include "base/json.h"
#include "platform/folders.h"
#include "platform/secure_store_cipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>

namespace kavo {
namespace {

// "KAVOSEC" and format version 1.
const QByteArray fileHeader("KAVOSEC\x01", 8);
// 67108864 bytes, compared before readAll so that an oversized file is not loaded into memory.
constexpr qint64 largestStoreFile = 64LL * 1024 * 1024;

std::string storeUtf8(const QString& text)
{
    return text.toStdString();
}

// OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimised
// away.
void cleanse(std::string& text)
{
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

// data() detaches a shared array first, and then only the new copy would be wiped. Pass arrays
// that have no other owner, as the callers here do.
void cleanse(QByteArray& bytes)
{
    if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
}

QByteArray readStoreFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError("Cannot read the secure store " + storeUtf8(path) + ": " + storeUtf8(file.errorString()));
    if (file.size() > largestStoreFile) throw FormatError("The secure store " + storeUtf8(path) + " is implausibly large");
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        throw StateError("Cannot read the secure store " + storeUtf8(path) + ": " + storeUtf8(file.errorString()));
    return bytes;
}

// Uses up the plaintext: the caller's array is zeroed whether or not it parsed.
QMap<QString, QString> decodeEntries(QByteArray& plaintext, const QString& path)
{
    // Starts as JSON null, so after a parse failure it fails the object check below and both cases
    // end in the same FormatError.
    Json parsed;
    try {
        parsed = parseJson(plaintext);
    } catch (const FormatError&) {
    }
    cleanse(plaintext);
    if (!parsed.is_object())
        throw FormatError("The secure store " + storeUtf8(path) + " holds no object of entries");
    QMap<QString, QString> entries;
    for (auto& item : parsed.items()) {
        if (!item.value().is_string())
            throw FormatError("The secure store " + storeUtf8(path) + " holds an entry that is not text");
        // A reference to the string inside the JSON value, so that the wipe below hits the
        // original and not a copy.
        std::string& value = item.value().get_ref<std::string&>();
        entries.insert(QString::fromStdString(item.key()), QString::fromStdString(value));
        cleanse(value);
    }
    return entries;
}

QByteArray encodeEntries(const QMap<QString, QString>& entries)
{
    Json object = Json::object();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) object[storeUtf8(it.key())] = storeUtf8(it.value());
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    std::string text = object.dump(-1, ' ', false, Json::error_handler_t::replace);
    QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    cleanse(text);
    // The JSON object holds its own copies of the values, wiped here; the returned bytes are left
    // for the caller to wipe, as save does.
    for (auto& item : object.items()) cleanse(item.value().get_ref<std::string&>());
    return bytes;
}

} // namespace

SecureStore::SecureStore(const StandardFolders& folders) : SecureStore(folders.applicationSupport()) {}

SecureStore::SecureStore(QString folder)
    : storeFilePath_(QDir(folder).filePath(QStringLiteral("secure_store.dat"))),
      keyFile_(QDir(folder).filePath(QStringLiteral("secure_store.key")))
{
}

SecureStore::~SecureStore()
{
    forgetKey();
}

void SecureStore::forgetKey() const
{
    // reset() alone would leave the key bytes in memory.
    if (key_) OPENSSL_cleanse(key_->data(), key_->size());
    key_.reset();
}

// Loads once, then answers from memory. If anything throws, neither cache is set, so the next call
// tries the files again. As write and remove come through here first, a store that cannot be
// opened is not overwritten by them.
const SecureStore::Entries& SecureStore::entries() const
{
    if (entries_) return *entries_;

    // The key file is checked even without a store file, so a key open to others is never used.
    std::optional<StoreKeyFile::Key> key = keyFile_.load();
    if (!QFileInfo::exists(storeFilePath_)) {
        // No store file means an empty store; a key that already exists is kept for the first
        // save.
        key_ = key;
        entries_.emplace();
        return *entries_;
    }
    if (!key)
        throw StateError("The secure store key file " + storeUtf8(keyFile_.path()) + " is missing, so the secure store "
                         + storeUtf8(storeFilePath_) + " cannot be opened; it is kept as it is");

    const QByteArray bytes = readStoreFile(storeFilePath_);
    // The least possible size is 8 + 12 + 16 = 36 bytes, and the fixed positions read below rely
    // on it.
    if (bytes.size() < fileHeader.size() + secure_store_cipher::nonceBytes + secure_store_cipher::tagBytes)
        throw FormatError("The secure store " + storeUtf8(storeFilePath_) + " is truncated");
    // The first seven bytes are compared apart from the eighth, the version, so that another
    // version gets its own message.
    if (!bytes.startsWith(fileHeader.left(fileHeader.size() - 1)))
        throw FormatError("The secure store " + storeUtf8(storeFilePath_) + " does not start with the store header");
    if (bytes.at(fileHeader.size() - 1) != fileHeader.back())
        throw FormatError("The secure store " + storeUtf8(storeFilePath_) + " has an unknown format version "
                          + std::to_string(static_cast<unsigned char>(bytes.at(fileHeader.size() - 1))));

    std::optional<QByteArray> plaintext =
        secure_store_cipher::open(*key, fileHeader, bytes.mid(fileHeader.size()));
    if (!plaintext)
        throw FormatError("The secure store " + storeUtf8(storeFilePath_)
                          + " failed authentication: it was altered or sealed under another key");
    Entries loaded = decodeEntries(*plaintext, storeFilePath_);
    // Set only after decoding has succeeded, so key and entries in memory belong together.
    key_ = key;
    entries_ = std::move(loaded);
    return *entries_;
}

void SecureStore::save(const Entries& next)
{
    // Relies on entries() having run before: no key in memory then means that no key file was
    // found, and a new one is created.
    if (!key_) key_ = keyFile_.create();

    QByteArray plaintext = encodeEntries(next);
    const QByteArray sealed = secure_store_cipher::seal(*key_, fileHeader, plaintext);
    cleanse(plaintext);

    // QSaveFile writes to a temporary file and replaces the store only in commit(), so a failed
    // save leaves the old store in place.
    QSaveFile file(storeFilePath_);
    if (!file.open(QIODevice::WriteOnly))
        throw StateError("Cannot write the secure store " + storeUtf8(storeFilePath_) + ": " + storeUtf8(file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 size = fileHeader.size() + sealed.size();
    // A failed write returns -1, which makes the sum miss the expected size, and commit() is then
    // not reached.
    if (file.write(fileHeader) + file.write(sealed) != size || !file.commit())
        throw StateError("Cannot write the secure store " + storeUtf8(storeFilePath_) + ": " + storeUtf8(file.errorString()));
    // Comes last, so that after a failed save memory still matches the file.
    entries_ = next;
}

std::optional<QString> SecureStore::read(const QString& key) const
{
    const Entries& all = entries();
    const auto it = all.constFind(key);
    if (it == all.cend()) return std::nullopt;
    return *it;
}

QMap<QString, QString> SecureStore::readAll() const
{
    return entries();
}

bool SecureStore::containsKey(const QString& key) const
{
    return entries().contains(key);
}

void SecureStore::write(const QString& key, const QString& value)
{
    // Changes a copy, so the cached entries stay as they were if save throws.
    Entries next = entries();
    next.insert(key, value);
    save(next);
}

void SecureStore::remove(const QString& key)
{
    const Entries& current = entries();
    // Returns before save, sparing a rewrite of the whole file.
    if (!current.contains(key)) return;
    Entries next = current;
    next.remove(key);
    save(next);
}

// Does not go through entries(), which would throw on a damaged store and keep it from being
// deleted.
void SecureStore::removeAll()
{
    // The store goes first: a key without a store is an empty store, a store without its key is an error.
    if (QFileInfo::exists(storeFilePath_) && !QFile::remove(storeFilePath_))
        throw StateError("Cannot delete the secure store " + storeUtf8(storeFilePath_));
    // Read again from disk next time, so a key file that could not be deleted is still seen.
    entries_.reset();
    forgetKey();
    keyFile_.remove();
}

} // namespace kavo
