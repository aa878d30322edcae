// Fuzzes the reading of secure-store files: the bytes as the store file, and the bytes as the plaintext of
// a file sealed under the installation key, so the reader of entries is reached past the tag. A bad file
// is refused with a house error and left as it was; entries that are read survive a write and a reopening.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "platform/secure_store.h"
#include "platform/secure_store_cipher.h"
#include "platform/store_key_file.h"

namespace {

using namespace kavo;

const QByteArray kHeader("KAVOSEC\x01", 8);

// A folder holding the key file and the given store file.
QString storeFolder(const QByteArray& storeFile)
{
    static QByteArray keyBytes;
    const QString folder = fuzz::emptyScratchFolder(QStringLiteral("secure-store"));
    const StoreKeyFile keyFile(folder + QStringLiteral("/secure_store.key"));
    (void)keyFile.create();
    if (keyBytes.isEmpty()) keyBytes = fuzz::readFile(keyFile.path());
    // One key for the whole run: the sealed plaintext below is sealed under it.
    QFile key(keyFile.path());
    if (!key.open(QIODevice::WriteOnly | QIODevice::Truncate) || key.write(keyBytes) != keyBytes.size()) std::abort();
    key.close();
    fuzz::writeFile(folder + QStringLiteral("/secure_store.dat"), storeFile);
    return folder;
}

QByteArray sealed(const QString& folder, const QByteArray& plaintext)
{
    const std::optional<StoreKeyFile::Key> key = StoreKeyFile(folder + QStringLiteral("/secure_store.key")).load();
    return kHeader + secure_store_cipher::seal(*key, kHeader, plaintext);
}

void readStore(const QByteArray& storeFile)
{
    const QString folder = storeFolder(storeFile);
    QMap<QString, QString> entries;
    try {
        entries = SecureStore(folder).readAll();
    } catch (const KavoError&) {
        fuzz::check(fuzz::readFile(folder + QStringLiteral("/secure_store.dat")) == storeFile,
                    "a refused store file is left as it was");
        return;
    }
    {
        SecureStore store(folder);
        store.write(QStringLiteral("\x01fuzz"), QStringLiteral("written"));
    }
    QMap<QString, QString> expected = entries;
    expected.insert(QStringLiteral("\x01fuzz"), QStringLiteral("written"));
    fuzz::check(SecureStore(folder).readAll() == expected, "secure store round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    readStore(bytes);
    readStore(sealed(storeFolder(QByteArray()), bytes));
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QString folder = storeFolder(QByteArray());
    QFile::remove(folder + QStringLiteral("/secure_store.dat"));
    {
        SecureStore store(folder);
        store.write(QStringLiteral("token"), QStringLiteral("\uFEFFsecret"));
        store.write(QStringLiteral("empty"), QString());
    }
    const QByteArray file = fuzz::readFile(folder + QStringLiteral("/secure_store.dat"));
    return {file, QByteArray(R"({"token":"secret","other":"\u00e9"})"), QByteArray("{}"), fuzz::tooDeepJson()};
}
