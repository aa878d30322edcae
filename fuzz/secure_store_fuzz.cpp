// Fuzzes the reading of secure-store files: the first byte chooses the rest as the store file, or as the
// plaintext of a file sealed under the installation key, so the reader of entries is reached past the tag. A bad file
// is refused with a house error and left as it was; entries that are read survive a write and a reopening.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "platform/secure_store.h"
#include "platform/secure_store_cipher.h"
#include "platform/store_key_file.h"

namespace {

using namespace kavo;

const QByteArray kHeader("KAVOSEC\x01", 8);

// The run's folder with its key file, made once (the key file's creation and the folder's emptying were
// most of an input's time); each input writes only the store file.
QString storeFolder(const QByteArray& storeFile)
{
    static const QString folder = [] {
        const QString made = fuzz::emptyScratchFolder(QStringLiteral("secure-store"));
        (void)StoreKeyFile(made + QStringLiteral("/secure_store.key")).create();
        return made;
    }();
    fuzz::writeFile(folder + QStringLiteral("/secure_store.dat"), storeFile);
    return folder;
}

// The plaintext sealed under the run's key, as the store writes its file.
QByteArray sealed(const QByteArray& plaintext)
{
    static const StoreKeyFile::Key key = *StoreKeyFile(storeFolder(QByteArray()) + QStringLiteral("/secure_store.key")).load();
    return kHeader + secure_store_cipher::seal(key, kHeader, plaintext);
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
    // Not through readWithOneOf: only the first reading may refuse.
    if (size == 0) return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    readStore(data[0] % 2 == 0 ? bytes : sealed(bytes));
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
    const QByteArray sealedRoad(1, '\1');
    return {QByteArray(1, '\0') + file, sealedRoad + R"({"token":"secret","other":"\u00e9"})", sealedRoad + "{}",
            sealedRoad + fuzz::tooDeepJson()};
}
