// Fuzzes the reader of encrypted media files. The first four bytes (big-endian) are the plaintext size the
// manifest claims, the rest is the file; its size and hash are taken as the manifest's, so the reader
// gets past them to the chunks. Bad files are refused with a house error and leave no target; a file
// that opens has the claimed size and, encrypted again by the writer, opens to the same bytes.
#include "base/bytes.h"
#include "crypto/media_file_codec.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"

#include <QCryptographicHash>
#include <QFile>
#include <QThreadPool>

namespace {

using namespace kavo;

const crypto::RandomSource kFixedRandom = [](qsizetype count) { return QByteArray(count, '\x07'); };

crypto::EncryptedFileFacts factsOf(const QByteArray& file, qint64 plaintextSize)
{
    crypto::EncryptedFileFacts facts;
    facts.key = toBase64(QByteArray(crypto::mediaKeyBytes, '\x07'));
    facts.noncePrefix = toBase64(QByteArray(crypto::mediaNoncePrefixBytes, '\x07'));
    facts.plaintextSize = plaintextSize;
    facts.encryptedSize = file.size();
    facts.encryptedSha256 = toHex(QCryptographicHash::hash(file, QCryptographicHash::Sha256));
    return facts;
}

QByteArray sizeField(qint64 size)
{
    QByteArray field(4, '\0');
    for (int i = 0; i < 4; ++i) field[i] = static_cast<char>((size >> (8 * (3 - i))) & 0xFF);
    return field;
}

// The writer's encryption of the plaintext, under the fixed key and nonce.
QByteArray encrypted(QThreadPool& stages, const QString& folder, const QByteArray& plaintext)
{
    const QString source = folder + QStringLiteral("/source");
    fuzz::writeFile(source, plaintext);
    const crypto::EncryptedFileDraft draft = crypto::encryptMediaFileNow(
        stages, QStringLiteral("file"), source, folder + QStringLiteral("/sealed"), crypto::noLocationPlanner(), kFixedRandom);
    return fuzz::readFile(draft.encryptedPath);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return 0;
    const qint64 claimed = (qint64(data[0]) << 24) | (qint64(data[1]) << 16) | (qint64(data[2]) << 8) | qint64(data[3]);
    const QByteArray file = fuzz::bytesOf(data + 4, size - 4);
    const QString folder = fuzz::emptyScratchFolder(QStringLiteral("media"));
    const QString input = folder + QStringLiteral("/input");
    const QString target = folder + QStringLiteral("/plain");
    fuzz::writeFile(input, file);
    // The codec's helper threads, the input's own.
    QThreadPool stages;
    try {
        crypto::decryptMediaFileNow(stages, factsOf(file, claimed), input, target);
    } catch (const KavoError&) {
        fuzz::check(!QFile::exists(target), "a refused file leaves no target");
        return 0;
    }
    const QByteArray plaintext = fuzz::readFile(target);
    fuzz::check(plaintext.size() == claimed, "an opened file has the claimed size");
    const QByteArray again = encrypted(stages, folder, plaintext);
    const QString reopened = folder + QStringLiteral("/reopened");
    crypto::decryptMediaFileNow(stages, factsOf(again, plaintext.size()), folder + QStringLiteral("/sealed"), reopened);
    fuzz::check(fuzz::readFile(reopened) == plaintext, "media file round trip");
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QString folder = fuzz::emptyScratchFolder(QStringLiteral("media-seeds"));
    std::vector<QByteArray> seeds;
    QThreadPool stages;
    for (const QByteArray& plaintext : {QByteArray("x"), QByteArray(300, 'm')})
        seeds.push_back(sizeField(plaintext.size()) + encrypted(stages, folder, plaintext));
    return seeds;
}
