// The secure store: encrypted round trips across restarts, refusal of tampered files and unsafe key files.
#include "platform/secure_store.h"

#include "base/errors.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavo {
namespace {

// Runs SecureStore against real files in a temporary folder, then holds it and MemorySecretStore
// to one shared set of rules. Opening a new store over the same folder stands for a restart, so
// what it reads must have come from disk. The damage tests seed two entries, change the store file
// or the key file, and check which error comes back: FormatError for content that does not fit,
// StateError for a key file that is missing, a link or open to others.
constexpr int headerBytes = 8;
// The file is laid out as header at 0 to 7, nonce at 8 to 19, ciphertext from 20, and the tag in
// the last 16 bytes.
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;

// A failed open is recorded but does not stop the test; the caller then gets empty bytes.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Rewrites the file in place, so its permissions stay. A test that changes the key file's bytes
// therefore reaches the check on the content, not the one on permissions.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SecureStoreTest : public ::testing::Test {
protected:
    [[nodiscard]] std::unique_ptr<SecureStore> open() const { return std::make_unique<SecureStore>(dir.path()); }

    // A store with two entries written and the object dropped, as after a restart.
    void seed() const
    {
        const auto store = open();
        store->write("token", "secret-token-value");
        store->write("identity_private", "cHJpdmF0ZQ==");
    }

    [[nodiscard]] QString storePath() const { return QDir(dir.path()).filePath("secure_store.dat"); }
    [[nodiscard]] QString keyPath() const { return QDir(dir.path()).filePath("secure_store.key"); }

    QTemporaryDir dir;
};

TEST_F(SecureStoreTest, EntriesSurviveARestartEncrypted)
{
    seed();
    {
        // This store is gone at the end of the scope, so the reads below cannot be answered from
        // its memory.
        const auto store = open();
        store->write("token", QString::fromUtf8("renewed ключ"));
        store->write("empty", "");
    }
    const auto store = open();
    EXPECT_EQ(store->read("token"), QString::fromUtf8("renewed ключ"));
    EXPECT_EQ(store->read("identity_private"), "cHJpdmF0ZQ==");
    // An empty value is an entry of its own, distinct from a key that was never written, such as
    // device_id.
    EXPECT_EQ(store->read("empty"), "");
    EXPECT_FALSE(store->read("device_id"));
    EXPECT_TRUE(store->containsKey("empty"));
    EXPECT_FALSE(store->containsKey("device_id"));
    // QMap keeps its keys sorted, so the expected order is alphabetical and not the order of
    // writing.
    EXPECT_EQ(store->readAll().keys(), QStringList({"empty", "identity_private", "token"}));

    const QByteArray onDisk = readBytes(storePath());
    EXPECT_TRUE(onDisk.startsWith("KAVOSEC\x01"));
    EXPECT_FALSE(onDisk.contains("renewed")) << "values must not be stored in clear";
    EXPECT_FALSE(onDisk.contains("identity_private")) << "keys must not be stored in clear";
    EXPECT_EQ(readBytes(keyPath()).size(), 32);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt also reports the rights of the current user as the User flags; they are masked out so
    // that only owner, group and other rights are compared.
    EXPECT_EQ(QFile::permissions(keyPath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    EXPECT_EQ(QFile::permissions(storePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

TEST_F(SecureStoreTest, EmptyFolderReadsEmptyAndCreatesNothingUntilAWrite)
{
    const auto store = open();
    EXPECT_FALSE(store->read("token"));
    EXPECT_TRUE(store->readAll().isEmpty());
    // Removing from a store that does not exist yet must not create a key or a store file as a
    // side effect.
    store->remove("token");
    EXPECT_FALSE(QFile::exists(storePath()));
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(SecureStoreTest, EveryWriteSealsUnderAFreshNonce)
{
    const auto store = open();
    store->write("token", "same");
    const QByteArray first = readBytes(storePath());
    store->write("token", "same");
    const QByteArray second = readBytes(storePath());
    ASSERT_EQ(first.size(), second.size());
    // Both writes hold the same entries under the same key, so only a new nonce can make the
    // sealed bytes differ.
    EXPECT_NE(first.mid(headerBytes, nonceBytes), second.mid(headerBytes, nonceBytes));
    EXPECT_NE(first.mid(headerBytes + nonceBytes), second.mid(headerBytes + nonceBytes));
}

TEST_F(SecureStoreTest, RemoveDeletesOneEntryForGood)
{
    seed();
    open()->remove("token");
    const auto store = open();
    EXPECT_FALSE(store->containsKey("token"));
    EXPECT_EQ(store->read("identity_private"), "cHJpdmF0ZQ==");
}

TEST_F(SecureStoreTest, AlteredOrTruncatedFileIsRefusedAndKept)
{
    seed();
    const QByteArray original = readBytes(storePath());
    // More than 36 bytes means there is some ciphertext, so the flip at offset 20 hits it and not
    // the tag.
    ASSERT_GT(original.size(), headerBytes + nonceBytes + tagBytes);
    // Flipping the lowest bit changes the byte whatever it was, for example version 1 to 0. The
    // bytes come in by value, so original stays intact for the next case.
    const auto flipAt = [](qsizetype offset) {
        return [offset](QByteArray bytes) {
            bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
            return bytes;
        };
    };
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> change;
    } cases[] = {
        {"magic", flipAt(0)},
        {"version", flipAt(headerBytes - 1)},
        {"nonce", flipAt(headerBytes)},
        {"ciphertext", flipAt(headerBytes + nonceBytes)},
        {"tag", flipAt(original.size() - 1)},
        {"last byte cut", [](QByteArray bytes) { return bytes.chopped(1); }},
        {"tag missing", [](QByteArray bytes) { return bytes.chopped(tagBytes); }},
        {"header only", [](QByteArray bytes) { return bytes.left(headerBytes); }},
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"byte appended", [](QByteArray bytes) -> QByteArray { return bytes + '\0'; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray altered = c.change(original);
        writeBytes(storePath(), altered);
        const auto store = open();
        EXPECT_THROW((void)store->read("token"), FormatError);
        EXPECT_THROW((void)store->readAll(), FormatError);
        // Writing has to refuse as well: saving over an unreadable file would lose the entries it
        // still holds.
        EXPECT_THROW(store->write("token", "replacement"), FormatError);
        EXPECT_EQ(readBytes(storePath()), altered) << "a refused file must stay as it was";
    }
    // With the original bytes back the store opens again, so the refusals above came from the
    // alterations alone.
    writeBytes(storePath(), original);
    EXPECT_EQ(open()->read("token"), "secret-token-value");
}

TEST_F(SecureStoreTest, FileSealedUnderAnotherKeyIsRefused)
{
    seed();
    QByteArray otherKey = readBytes(keyPath());
    // One flipped bit keeps the key at 32 bytes, so the length check passes and the refusal comes
    // from unsealing.
    otherKey[0] = static_cast<char>(otherKey[0] ^ 0x80);
    writeBytes(keyPath(), otherKey);
    EXPECT_THROW((void)open()->read("token"), FormatError);
}

TEST_F(SecureStoreTest, LostKeyFileIsAnErrorNotANewEmptyStore)
{
    seed();
    ASSERT_TRUE(QFile::remove(keyPath()));
    const auto store = open();
    EXPECT_THROW((void)store->read("token"), StateError);
    EXPECT_THROW(store->write("token", "new"), StateError);
    // A fresh key here could not open the existing store file, so none may be made while that file
    // is present.
    EXPECT_FALSE(QFile::exists(keyPath()));
    EXPECT_TRUE(QFile::exists(storePath()));
}

TEST_F(SecureStoreTest, KeyFileOpenToOthersIsRefused)
{
    seed();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Each right is added alone, so every one of them must be enough for a refusal, even group
    // execute without read.
    for (const auto extra : {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteOther,
                             QFileDevice::ExeGroup}) {
        ASSERT_TRUE(QFile::setPermissions(keyPath(), ownerOnly | extra));
        EXPECT_THROW((void)open()->read("token"), StateError);
    }
    ASSERT_TRUE(QFile::setPermissions(keyPath(), ownerOnly));
    EXPECT_EQ(open()->read("token"), "secret-token-value");
}

TEST_F(SecureStoreTest, KeyFileOpenToOthersIsRefusedEvenBeforeTheFirstEntry)
{
    seed();
    // With the store file gone there is nothing to unseal, so this covers the key check on the
    // path of a first write.
    ASSERT_TRUE(QFile::remove(storePath()));
    ASSERT_TRUE(QFile::setPermissions(keyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadOther));
    EXPECT_THROW(open()->write("token", "t"), StateError);
    EXPECT_FALSE(QFile::exists(storePath()));
}

TEST_F(SecureStoreTest, KeyFileOfTheWrongLengthIsRefused)
{
    seed();
    const QByteArray key = readBytes(keyPath());
    // The lengths are 31, 33 and 0. An empty key file counts as malformed, while a missing one is
    // a StateError.
    for (const QByteArray& wrong : {key.left(31), QByteArray(key + 'x'), QByteArray()}) {
        writeBytes(keyPath(), wrong);
        EXPECT_THROW((void)open()->read("token"), FormatError) << wrong.size();
    }
}

TEST_F(SecureStoreTest, KeyFileThatIsASymbolicLinkIsRefused)
{
    seed();
    const QString target = QDir(dir.path()).filePath("elsewhere.key");
    // Renaming keeps the key's bytes and permissions, so the link is the only thing left to
    // refuse.
    ASSERT_TRUE(QFile::rename(keyPath(), target));
    ASSERT_TRUE(QFile::link(target, keyPath()));
    EXPECT_THROW((void)open()->read("token"), StateError);
}

TEST_F(SecureStoreTest, RemoveAllDeletesStoreAndKeyAndStartsAfresh)
{
    seed();
    const QByteArray oldKey = readBytes(keyPath());
    const auto store = open();
    store->removeAll();
    EXPECT_FALSE(QFile::exists(storePath()));
    EXPECT_FALSE(QFile::exists(keyPath()));
    EXPECT_TRUE(store->readAll().isEmpty());

    // The same object goes on working after removeAll: this write makes a new key, which must
    // differ from the old one.
    store->write("device_id", "device-1");
    EXPECT_NE(readBytes(keyPath()), oldKey);
    const auto reopened = open();
    EXPECT_EQ(reopened->readAll(), (QMap<QString, QString>{{"device_id", "device-1"}}));
}

TEST_F(SecureStoreTest, RemoveAllClearsAStoreThatCanNoLongerBeRead)
{
    seed();
    ASSERT_TRUE(QFile::remove(keyPath()));
    const auto store = open();
    EXPECT_THROW((void)store->readAll(), StateError);
    // removeAll must work without reading the entries, since it is the way out once the key is
    // lost.
    store->removeAll();
    EXPECT_TRUE(store->readAll().isEmpty());
    store->write("token", "t");
    EXPECT_EQ(open()->read("token"), "t");
}

TEST_F(SecureStoreTest, TheFoldersStoreLivesInTheirApplicationSupportFolder)
{
    const StandardFolders folders(dir.path());
    SecureStore(folders).write("token", "t");
    EXPECT_TRUE(QFile::exists(QDir(folders.applicationSupport()).filePath("secure_store.dat")));
    EXPECT_EQ(SecureStore(folders).read("token"), "t");
}

// The behaviour every SecretStore shares, so the in-memory fake cannot drift from the real store.
struct StoreMaker {
    const char* name;
    // Builds a store over the given folder; the in-memory maker ignores it.
    std::function<std::unique_ptr<SecretStore>(const QString& folder)> make;
};

// GoogleTest finds this by argument lookup and prints the name; without it a failure would show
// the parameter as raw bytes.
void PrintTo(const StoreMaker& maker, std::ostream* out)
{
    *out << maker.name;
}

class SecretStoreContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    QTemporaryDir dir;
};

TEST_P(SecretStoreContract, WriteReadRemoveAndRemoveAll)
{
    const std::unique_ptr<SecretStore> store = GetParam().make(dir.path());
    EXPECT_FALSE(store->read("a"));
    store->write("a", "1");
    store->write("b", "2");
    // A second write under the same key replaces the value, so "a" ends as 3.
    store->write("a", "3");
    EXPECT_EQ(store->read("a"), "3");
    EXPECT_TRUE(store->containsKey("b"));
    store->remove("b");
    // Removing a key that is not there does nothing and must not throw.
    store->remove("missing");
    EXPECT_EQ(store->readAll(), (QMap<QString, QString>{{"a", "3"}}));
    store->removeAll();
    EXPECT_TRUE(store->readAll().isEmpty());
    EXPECT_FALSE(store->containsKey("a"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SecretStoreContract,
    ::testing::Values(
        StoreMaker{"Memory", [](const QString&) -> std::unique_ptr<SecretStore> {
                       return std::make_unique<MemorySecretStore>();
                   }},
        StoreMaker{"Encrypted", [](const QString& folder) -> std::unique_ptr<SecretStore> {
                       return std::make_unique<SecureStore>(folder);
                   }}),
    [](const ::testing::TestParamInfo<StoreMaker>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kavo
