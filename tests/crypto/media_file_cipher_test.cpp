// Encrypted media files: the format byte for byte, chunk boundaries, every check of decryption, location plans.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/media_attachment_facts.h"
#include "base/resource_work.h"
#include "base/worker_pools.h"
#include "crypto/media_file_cipher.h"
#include "crypto/media_file_codec.h"
#include "crypto/media_file_codec_stage.h"
#include "crypto/media_file_writeback.h"
#include "tests/crypto/crypto_test_support.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

using namespace kavo;
using namespace kavo::crypto;
using namespace kavo::crypto::test;

namespace {

// Exercises the encrypted media file: an 8-byte magic, then records of a 4-byte big-endian length,
// the ciphertext and a 16-byte tag, with 262144 plaintext bytes in a full chunk. The facts (sizes,
// hash, key, nonce prefix) travel beside the file and are checked before its records, so a test
// that wants a record's error first makes size and hash follow the changed bytes. A failed
// decryption must leave nothing new in the output folder. The stage tests hold pool threads with
// semaphores, so that the order of events is forced and not left to timing.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // 31 is odd, so the bytes pass through all 256 values before repeating: 7, 38, 69 and so on.
    // 262144 is a multiple of 256, so all full chunks hold equal plaintext, and swapping two of
    // them could not be noticed from the content.
    for (qint64 i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return bytes;
}

class MediaFileTest : public kavo::test::TempFolderTest {
protected:
    // The file is flushed and closed when the local QFile goes out of scope, so the path can be
    // read as soon as it is returned. The folder must exist already, and an earlier file of that
    // name is replaced.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // A file that cannot be opened reads as empty, so comparing with non-empty bytes also fails
    // when the file is missing.
    static QByteArray readFile(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The file's bytes changed, with size and hash in the facts following them.
    EncryptedFileFacts rewrite(const EncryptedFileDraft& draft, const QByteArray& bytes)
    {
        // This is the path encrypt() writes to, so the draft must come from there; the hash below
        // is taken from the draft's own path. Key, nonce prefix, chunk size and plaintext size
        // stay as they were.
        writeFile(QStringLiteral("media.enc"), bytes);
        EncryptedFileFacts facts = draft.facts;
        facts.encryptedSize = bytes.size();
        facts.encryptedSha256 = runSync(cipher.sha256File(draft.encryptedPath));
        return facts;
    }
    // Uses the same two file names each time, so a second call in one test replaces the first
    // call's files.
    EncryptedFileDraft encrypt(const QByteArray& plaintext, const QString& kind = QStringLiteral("file"))
    {
        return runSync(cipher.encryptFile(kind, writeFile(QStringLiteral("plain.bin"), plaintext),
                                          file(QStringLiteral("media.enc"))));
    }
    std::string decryptFailure(const EncryptedFileFacts& facts)
    {
        return failureOf(cipher.decryptFile(facts, file(QStringLiteral("media.enc")), target()));
    }
    // Lies in a subfolder that the fixture does not create, so a successful decryption has to make
    // it. Having it apart from the other files lets a test list everything a decryption left
    // behind.
    QString target() const { return file(QStringLiteral("out/clear.bin")); }

    // The cipher is built over these pools, so they are declared first and outlive it.
    WorkerPools workers;
    MediaFileCipher cipher{workers};
};

TEST_F(MediaFileTest, OneFullChunkAndTheMagicByteForByte)
{
    const QByteArray plaintext = pattern(262144);
    const EncryptedFileDraft draft = encrypt(plaintext);
    const QByteArray encrypted = readFile(draft.encryptedPath);
    EXPECT_EQ(encrypted.left(8), QByteArray("\x4B\x41\x56\x4F\x4D\x44\x31\x0A", 8));
    // The length 262144 is 0x00040000, highest byte first. The explicit size is needed because the
    // bytes start with a zero, which would end a plain C string.
    EXPECT_EQ(encrypted.mid(8, 4), QByteArray("\x00\x04\x00\x00", 4));
    EXPECT_EQ(draft.facts.encryptedSize, 8 + 4 + 262144 + 16);
    EXPECT_EQ(encrypted.size(), draft.facts.encryptedSize);
    EXPECT_EQ(draft.facts.plaintextSize, 262144);
    EXPECT_EQ(draft.facts.chunkSize, 262144);
    EXPECT_EQ(fromBase64(draft.facts.key).size(), 32);
    EXPECT_EQ(fromBase64(draft.facts.noncePrefix).size(), 8);
    EXPECT_EQ(draft.facts.encryptedSha256, runSync(cipher.sha256File(draft.encryptedPath)));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), plaintext);
}

TEST_F(MediaFileTest, OneByteMoreMakesASecondChunk)
{
    const QByteArray plaintext = pattern(262145);
    const EncryptedFileDraft draft = encrypt(plaintext);
    const QByteArray encrypted = readFile(draft.encryptedPath);
    // The second record is 21 bytes: length, one byte of ciphertext and its tag. The whole file is
    // 262193 bytes.
    EXPECT_EQ(draft.facts.encryptedSize, 8 + 4 + 262144 + 16 + 4 + 1 + 16);
    EXPECT_EQ(encrypted.mid(8 + 4 + 262144 + 16, 4), QByteArray("\x00\x00\x00\x01", 4));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), plaintext);
}

TEST_F(MediaFileTest, TheManifestCarriesWhatDecryptionNeeds)
{
    const QByteArray plaintext = pattern(1000);
    const EncryptedFileDraft draft = encrypt(plaintext);
    const MediaAttachment sent =
        mediaAttachmentOf(draft, {MessageKind::file, QStringLiteral("text/plain"), QStringLiteral("notes.txt")});
    EXPECT_TRUE(sent.mediaId.isEmpty());
    EXPECT_FALSE(sent.durationMs);
    EXPECT_FALSE(sent.aspect);
    EXPECT_EQ(sent.encryptedLocalPath, draft.encryptedPath);
    // The local path is handed over beside the JSON, as a receiver would have its own. Everything
    // else decryption needs, the key included, has to come through the manifest.
    const MediaAttachment received = MediaAttachment::fromJson(sent.toJson(), draft.encryptedPath);
    runSync(cipher.decryptFile(encryptedFileFacts(received), *received.encryptedLocalPath, target()));
    EXPECT_EQ(readFile(target()), plaintext);
}

TEST_F(MediaFileTest, TheManifestCarriesTheDurationAndOnlyAValidAspect)
{
    const EncryptedFileDraft draft = encrypt(pattern(10));
    // An aspect is kept from 0.02 to 50, both ends included. Values outside, NaN and infinity are
    // dropped without failing the attachment, and the duration stays in each case.
    struct Case {
        std::optional<double> given;
        std::optional<double> kept;
    } cases[] = {
        {1.5, 1.5}, {0.02, 0.02}, {50.0, 50.0}, {0.019, std::nullopt}, {50.5, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const MediaAttachment sent = mediaAttachmentOf(
            draft, {MessageKind::video, QStringLiteral("video/mp4"), QStringLiteral("clip.mp4"), 4200, c.given});
        EXPECT_EQ(sent.aspect, c.kept) << c.given.value_or(-1);
        EXPECT_EQ(sent.durationMs, 4200);
        const Json json = sent.toJson();
        EXPECT_EQ(json["duration_ms"], 4200);
        // A dropped aspect leaves no member at all, not one with a null value.
        EXPECT_EQ(json.contains("aspect"), c.kept.has_value());
    }
}

TEST_F(MediaFileTest, KnownAnswer)
{
    // The key takes the first 32 counted bytes, 0x40 to 0x5F, and the nonce prefix the next 8,
    // 0x60 to 0x67. A change in the order or size of these draws changes the hash below.
    const MediaFileCipher fixed(workers, noLocationPlanner(), countingRandom(0x40));
    const EncryptedFileDraft draft = runSync(fixed.encryptFile(
        QStringLiteral("file"), writeFile(QStringLiteral("plain.bin"), pattern(262145)), file(QStringLiteral("media.enc"))));
    EXPECT_EQ(draft.facts.key, "QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8=");
    EXPECT_EQ(draft.facts.noncePrefix, "YGFiY2RlZmc=");
    EXPECT_EQ(draft.facts.encryptedSize, 262193);
    EXPECT_EQ(draft.facts.encryptedSha256, "a8244f8e6f737fe174b3e13d8cf8197d213afe006da9eecb86136bcb68e13f1b");
    // The last 21 bytes are the second record: length 00000001, the single ciphertext byte 0d,
    // then the 16-byte tag.
    EXPECT_EQ(toHex(readFile(draft.encryptedPath).right(21)), "000000010d87d4c779337580d34a7d8c82424b7e34");
}

TEST_F(MediaFileTest, EmptySourceAndBadKindLeaveNoTarget)
{
    EXPECT_EQ(failureOf(cipher.encryptFile(QStringLiteral("file"), writeFile(QStringLiteral("empty"), {}),
                                           file(QStringLiteral("media.enc")))),
              "FormatError: Media file is empty");
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("media.enc"))));
    const std::string badKind = failureOf(cipher.encryptFile(
        QStringLiteral("text"), writeFile(QStringLiteral("plain"), "x"), file(QStringLiteral("media.enc"))));
    // The message is part of the failure, so that another error than the expected one can be read
    // from the output.
    EXPECT_EQ(badKind.rfind("ArgumentError: kind", 0), 0u) << badKind;
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("media.enc"))));
}

TEST_F(MediaFileTest, ChecksBeforeDecryptionLeaveNoTarget)
{
    const EncryptedFileDraft draft = encrypt(pattern(300000));
    const QByteArray encrypted = readFile(draft.encryptedPath);

    EncryptedFileFacts wrongSize = draft.facts;
    // The file itself is untouched; one byte more in the facts is enough to refuse it.
    wrongSize.encryptedSize += 1;
    EXPECT_EQ(decryptFailure(wrongSize), "FormatError: Encrypted media size mismatch");

    EncryptedFileFacts wrongKey = draft.facts;
    wrongKey.key = toBase64(QByteArray(31, 'k'));
    EXPECT_EQ(decryptFailure(wrongKey), "FormatError: Invalid media key material");
    EncryptedFileFacts wrongPrefix = draft.facts;
    // 12 bytes is the usual length of a whole GCM nonce, but here the prefix must be 8, because
    // the chunk index is added to it.
    wrongPrefix.noncePrefix = toBase64(QByteArray(12, 'p'));
    EXPECT_EQ(decryptFailure(wrongPrefix), "FormatError: Invalid media key material");

    // One flipped byte changes the file's hash.
    QByteArray flipped = encrypted;
    // Offset 100 lies in the first chunk's ciphertext, which starts at 12. The length stays the
    // same, so the size check passes and the hash has to find it.
    flipped[100] = static_cast<char>(flipped[100] ^ 0x01);
    writeFile(QStringLiteral("media.enc"), flipped);
    EXPECT_EQ(decryptFailure(draft.facts), "FormatError: Encrypted media hash mismatch");

    // A last record cut short fails the size check.
    writeFile(QStringLiteral("media.enc"), encrypted.left(encrypted.size() - 5));
    // The hash no longer fits either, so this message also shows that the size is compared first.
    EXPECT_EQ(decryptFailure(draft.facts), "FormatError: Encrypted media size mismatch");
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(MediaFileTest, UpperCaseHashPasses)
{
    const EncryptedFileDraft draft = encrypt("a document");
    EncryptedFileFacts facts = draft.facts;
    // The hash is compared without regard to letter case, since hex digits mean the same in both.
    facts.encryptedSha256 = facts.encryptedSha256.toUpper();
    runSync(cipher.decryptFile(facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), "a document");
}

TEST_F(MediaFileTest, RecordChecksWithAMatchingManifest)
{
    // Gives two full records and a last one of 25 bytes: 4 for the length, 5 of ciphertext and 16
    // for the tag.
    const QByteArray plaintext = pattern(2 * 262144 + 5);
    const EncryptedFileDraft draft = encrypt(plaintext);
    const QByteArray encrypted = readFile(draft.encryptedPath);
    const qint64 record = 4 + 262144 + 16;

    // Each chunk's nonce carries its index: swapped records do not open.
    QByteArray swapped = encrypted.left(8) + encrypted.mid(8 + record, record) + encrypted.mid(8, record)
        + encrypted.mid(8 + 2 * record);
    EXPECT_EQ(decryptFailure(rewrite(draft, swapped)), "AuthenticationError: AES-GCM authentication failed");

    QByteArray badTag = encrypted;
    badTag[badTag.size() - 1] = static_cast<char>(badTag[badTag.size() - 1] ^ 0x80);
    EXPECT_EQ(decryptFailure(rewrite(draft, badTag)), "AuthenticationError: AES-GCM authentication failed");

    QByteArray badHeader = encrypted;
    badHeader[0] = 'D';
    EXPECT_EQ(decryptFailure(rewrite(draft, badHeader)), "FormatError: Invalid encrypted media header");

    // A chunk longer than the manifest's chunk size.
    EncryptedFileFacts smallChunks = rewrite(draft, encrypted);
    // The file is intact, but its first length, 262144, is above the 1000 that the facts now
    // allow.
    smallChunks.chunkSize = 1000;
    EXPECT_EQ(decryptFailure(smallChunks), "FormatError: Invalid encrypted media chunk");

    // A last length that claims more than is left, and a file that ends inside a length field.
    QByteArray overlong = encrypted;
    // The lowest byte of the last length goes from 5 to 6. That asks for 6 + 16 = 22 bytes where
    // 21 are left.
    overlong[8 + 2 * record + 3] = 6;
    EXPECT_EQ(decryptFailure(rewrite(draft, overlong)), "FormatError: Invalid encrypted media chunk");
    QByteArray zero = encrypted;
    // A length of zero is refused as a chunk, although its tag would fit into what is left.
    zero[8 + 2 * record + 3] = 0;
    EXPECT_EQ(decryptFailure(rewrite(draft, zero)), "FormatError: Invalid encrypted media chunk");
    EXPECT_EQ(decryptFailure(rewrite(draft, encrypted.left(8 + 2 * record + 2))),
              "FormatError: Truncated encrypted media");

    // Dropping the last record: every remaining chunk opens, but the total is short.
    EncryptedFileFacts dropped = rewrite(draft, encrypted.left(8 + 2 * record));
    // Authentication covers each record by itself and cannot see a missing one. The total does:
    // 524288 bytes come out where the facts say 524293.
    EXPECT_EQ(decryptFailure(dropped), "FormatError: Decrypted media size mismatch");
    EXPECT_FALSE(QFile::exists(target()));
}

// The writer never makes a file without a chunk, so the reader takes none: the magic alone is refused,
// whatever plaintext size the manifest claims.
TEST_F(MediaFileTest, AFileOfTheMagicAloneIsRefusedAsEmpty)
{
    const EncryptedFileDraft draft = encrypt(pattern(10));
    for (const qint64 claimed : {qint64(0), qint64(10)}) {
        // The second pass reads the 8 bytes left by the first, and taking the first 8 again
        // changes nothing.
        EncryptedFileFacts magicOnly = rewrite(draft, readFile(draft.encryptedPath).left(8));
        // A claim of 0 would agree with the total of no chunks, so the size comparison could not
        // refuse this file.
        magicOnly.plaintextSize = claimed;
        EXPECT_EQ(decryptFailure(magicOnly), "FormatError: Media file is empty") << claimed;
        EXPECT_FALSE(QFile::exists(target()));
    }
}

// Files of many chunks are read, sealed, opened and written in blocks of several chunks at a time.
TEST_F(MediaFileTest, ManyChunksRoundTripAcrossBlocks)
{
    const QByteArray plaintext = pattern(9 * 262144 + 77);
    const EncryptedFileDraft draft = encrypt(plaintext);
    // Nine full chunks and one of 77 bytes make ten records, each adding 4 bytes of length and 16
    // of tag.
    EXPECT_EQ(draft.facts.encryptedSize, 8 + 10 * 20 + plaintext.size());
    EXPECT_EQ(draft.facts.encryptedSha256, runSync(cipher.sha256File(draft.encryptedPath)));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), plaintext);
}

// A file of several syncs' worth is written while earlier parts of it are being made durable: its bytes are
// the format's, record by record, as sealed one chunk at a time here, and it opens to its plaintext.
TEST_F(MediaFileTest, AFileSyncedAsItIsWrittenHoldsTheFormatsBytes)
{
    const QByteArray plaintext = pattern(3 * MediaFileWriteback::syncBytes + 12345);
    const MediaFileCipher fixed(workers, noLocationPlanner(), countingRandom(0x11));
    const EncryptedFileDraft draft = runSync(fixed.encryptFile(
        QStringLiteral("file"), writeFile(QStringLiteral("plain.bin"), plaintext), file(QStringLiteral("media.enc"))));
    const QByteArray prefix = fromBase64(draft.facts.noncePrefix);
    AesGcm sealer(fromBase64(draft.facts.key));
    QByteArray expected("KAVOMD1\n");
    // The index counts chunks from 0 and goes into the nonce, so each chunk must be sealed with
    // its own number under the one key.
    for (qint64 at = 0, index = 0; at < plaintext.size(); at += mediaChunkSize, ++index) {
        const QByteArrayView chunk = QByteArrayView(plaintext).sliced(at, std::min(mediaChunkSize, plaintext.size() - at));
        const GcmSealed sealed = sealer.seal(mediaChunkNonce(prefix, static_cast<std::uint32_t>(index)), chunk);
        const auto length = static_cast<std::uint32_t>(chunk.size());
        // Writes the length with the highest byte first, the cast keeping the low 8 bits of each
        // shift: 262144 becomes 00 04 00 00.
        for (const int shift : {24, 16, 8, 0}) expected.append(static_cast<char>(length >> shift));
        expected.append(sealed.ciphertext).append(sealed.tag);
    }
    // Compared inside EXPECT_TRUE, so a mismatch does not print both arrays in full.
    EXPECT_TRUE(readFile(draft.encryptedPath) == expected);
    EXPECT_EQ(draft.facts.encryptedSize, expected.size());
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_TRUE(readFile(target()) == plaintext);
}

// Damage anywhere in a long file, with the manifest following it, fails and leaves no target; the first
// bad record in file order is the one reported.
TEST_F(MediaFileTest, DamageInALongFileFailsAtItsFirstBadRecord)
{
    const QByteArray plaintext = pattern(9 * 262144 + 77);
    const EncryptedFileDraft draft = encrypt(plaintext);
    const QByteArray encrypted = readFile(draft.encryptedPath);
    const qint64 record = 4 + 262144 + 16;
    // Offset of a record's length field, counting from 0: at(5), the sixth record, is 8 + 5 *
    // 262164 = 1310828. This holds because all records before the last are full.
    auto at = [&](int index) { return 8 + index * record; };
    // Takes the bytes by value, so each case starts from the intact file, and calls can be nested
    // to damage two places.
    auto flip = [](QByteArray bytes, qint64 offset) {
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x20);
        return bytes;
    };
    // Flipping the byte at at(6) + 1 turns the length 00 04 00 00 into 00 24 00 00, or 2359296,
    // far above the chunk size. In the last two cases an earlier chunk has a bad tag too, and its
    // error must win even though a length can be checked without opening anything.
    const struct {
        const char* name;
        QByteArray bytes;
        std::string failure;
    } cases[] = {
        {"ciphertext of the sixth chunk", flip(encrypted, at(5) + 1000), "AuthenticationError: AES-GCM authentication failed"},
        {"tag of the last chunk", flip(encrypted, encrypted.size() - 3), "AuthenticationError: AES-GCM authentication failed"},
        {"cut inside the eighth chunk", encrypted.left(at(7) + 100), "FormatError: Invalid encrypted media chunk"},
        {"cut inside the eighth length", encrypted.left(at(7) + 2), "FormatError: Truncated encrypted media"},
        {"length of the seventh chunk", flip(encrypted, at(6) + 1), "FormatError: Invalid encrypted media chunk"},
        {"bad chunk before a bad length in one block", flip(flip(encrypted, at(5) + 30), at(6) + 1),
         "AuthenticationError: AES-GCM authentication failed"},
        {"bad chunk before a bad length in the next block", flip(flip(encrypted, at(3) + 30), at(6) + 1),
         "AuthenticationError: AES-GCM authentication failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decryptFailure(rewrite(draft, c.bytes)), c.failure) << c.name;
        EXPECT_FALSE(QFile::exists(target())) << c.name;
        // Looks at the whole folder, not just the target, so a partial file under another name
        // would be found as well.
        EXPECT_TRUE(QDir(file(QStringLiteral("out"))).entryList(QDir::Files).isEmpty()) << c.name;
    }
    // Damage that the manifest does not follow is the hash mismatch, wherever it lies.
    writeFile(QStringLiteral("media.enc"), flip(encrypted, at(8) + 5));
    // This offset is in the ninth chunk. The hash of the whole file is compared before any
    // record's error is reported.
    EXPECT_EQ(decryptFailure(draft.facts), "FormatError: Encrypted media hash mismatch");
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(MediaFileTest, AFailedDecryptionKeepsAnExistingTarget)
{
    const EncryptedFileDraft draft = encrypt(pattern(1000));
    QByteArray damaged = readFile(draft.encryptedPath);
    damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] ^ 1);
    const EncryptedFileFacts facts = rewrite(draft, damaged);
    // The folder must be there before the earlier copy can be written into it.
    QDir().mkpath(file(QStringLiteral("out")));
    writeFile(QStringLiteral("out/clear.bin"), "earlier copy");
    EXPECT_EQ(decryptFailure(facts), "AuthenticationError: AES-GCM authentication failed");
    EXPECT_EQ(readFile(target()), "earlier copy");
    // Exactly one file may remain: the earlier copy, with nothing left over from the failed
    // attempt.
    EXPECT_EQ(QDir(file(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("clear.bin")});
}

TEST_F(MediaFileTest, PicturesGoThroughTheLocationPlan)
{
    const QByteArray source = pattern(262144 + 100);
    int plans = 0;
    // The planner reads the file to its end and leaves the position there. Encryption must still
    // begin at the first byte, or the result below would not match.
    auto blanking = [&plans](QFile& file) -> std::optional<MediaLocationPlan> {
        ++plans;
        (void)file.readAll();
        MediaLocationPlan plan;
        // Blank a range across the first chunk boundary and drop the last 10 bytes.
        plan.edits.emplace(std::vector<MediaEdit>{{262140, 2, QByteArray("AB")}, {262142, 6, std::nullopt, 'z'}},
                           262144 + 90);
        return plan;
    };
    const MediaFileCipher planned(workers, blanking);
    const QString sourcePath = writeFile(QStringLiteral("photo.jpg"), source);
    const EncryptedFileDraft image =
        runSync(planned.encryptFile(QStringLiteral("image"), sourcePath, file(QStringLiteral("media.enc"))));
    EXPECT_EQ(plans, 1);
    EXPECT_EQ(image.facts.plaintextSize, 262144 + 90);
    runSync(planned.decryptFile(image.facts, image.encryptedPath, target()));
    QByteArray expected = source.left(262144 + 90);
    // The edits cover 262140 to 262147, four bytes on each side of the chunk boundary at 262144:
    // "AB", then six times "z". Eight bytes replace eight, so the length stays.
    expected.replace(262140, 8, QByteArray("ABzzzzzz"));
    EXPECT_EQ(readFile(target()), expected);

    // A document is encrypted byte for byte, without asking for a plan.
    const EncryptedFileDraft document =
        runSync(planned.encryptFile(QStringLiteral("file"), sourcePath, file(QStringLiteral("doc.enc"))));
    // Still the one plan made for the picture, so the planner was not called for this kind.
    EXPECT_EQ(plans, 1);
    runSync(planned.decryptFile(document.facts, document.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), source);
}

TEST_F(MediaFileTest, CleanedBytesReplaceTheSource)
{
    // Far longer than the 8-byte source, so sizes taken from the source file and not from the plan
    // would be wrong. It fills two chunks and puts 3 bytes in a third.
    const QByteArray cleaned = pattern(262144 * 2 + 3);
    auto cleaning = [&cleaned](QFile&) -> std::optional<MediaLocationPlan> {
        MediaLocationPlan plan;
        plan.bytes = cleaned;
        return plan;
    };
    const MediaFileCipher planned(workers, cleaning);
    const EncryptedFileDraft draft = runSync(planned.encryptFile(
        QStringLiteral("video"), writeFile(QStringLiteral("clip.mp4"), "original"), file(QStringLiteral("media.enc"))));
    EXPECT_EQ(draft.facts.plaintextSize, cleaned.size());
    EXPECT_EQ(draft.facts.encryptedSize, 8 + 3 * 20 + cleaned.size());
    runSync(planned.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), cleaned);
}

TEST_F(MediaFileTest, CleanedPiecesAreReadFromTheSourceAsTheyStream)
{
    // A source longer than one block of the cipher, so that pieces cross block boundaries.
    const QByteArray source = pattern(262144 * 20 + 77);
    // A piece with bytes supplies its own content; one without is a range of the source given by
    // offset and length. The last range ends exactly at the source's end, 262144 * 20 + 77.
    // Together they make 17 * 262144 + 82 bytes, so no source chunk boundary after the first piece
    // falls on an output boundary.
    const std::vector<MediaPiece> pieces{{0, 2, QByteArray("HD")}, {10, 262144 * 9, std::nullopt},
                                         {0, 3, QByteArray("new")}, {262144 * 12, 262144 * 8 + 77, std::nullopt}};
    // The planner reads this by reference, so the second half of the test can plan anew with the
    // same cipher.
    std::optional<std::vector<MediaPiece>> planned = pieces;
    auto splicing = [&planned](QFile&) -> std::optional<MediaLocationPlan> {
        MediaLocationPlan plan;
        plan.pieces = planned;
        return plan;
    };
    const MediaFileCipher spliced(workers, splicing);
    const QString sourcePath = writeFile(QStringLiteral("photo.jpg"), source);
    const EncryptedFileDraft draft =
        runSync(spliced.encryptFile(QStringLiteral("image"), sourcePath, file(QStringLiteral("media.enc"))));
    runSync(spliced.decryptFile(draft.facts, draft.encryptedPath, target()));
    const QByteArray expected = "HD" + source.mid(10, 262144 * 9) + "new" + source.mid(262144 * 12);
    EXPECT_EQ(draft.facts.plaintextSize, expected.size());
    EXPECT_EQ(readFile(target()), expected);

    // A piece past the end of the source: the file changed since it was planned.
    planned = std::vector<MediaPiece>{{0, 2, QByteArray("HD")}, {source.size() - 5, 10, std::nullopt}};
    try {
        (void)runSync(spliced.encryptFile(QStringLiteral("image"), sourcePath, file(QStringLiteral("short.enc"))));
        ADD_FAILURE() << "a short source was encrypted";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), "Media source changed");
    }
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("short.enc"))));
}

TEST(MediaCodecStage, RunsItsJobsOnThePoolItIsGiven)
{
    QThreadPool given;
    QSemaphore started;
    QSemaphore release;
    int activeOnGiven = -1;
    {
        MediaCodecStage stage(given);
        stage.start([&] {
            started.release();
            release.acquire();
        });
        // Waits until the job is really running, with a time limit so that a stage that never
        // starts it fails the test. The job then stays blocked, so the thread count read next
        // cannot change in between.
        ASSERT_TRUE(started.tryAcquire(1, 30'000));
        activeOnGiven = given.activeThreadCount();
        release.release();
        stage.finish();
    }
    EXPECT_EQ(activeOnGiven, 1);
}

TEST(MediaCodecStage, RunsItsJobsOneAtATimeInOrderUpToItsDepthAhead)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QSemaphore release;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    {
        // The pool could run four jobs at once, so running one at a time has to come from the
        // stage itself.
        MediaCodecStage stage(pool, 3);
        auto job = [&](int number) {
            return [&, number] {
                mostAtOnce = std::max(mostAtOnce.load(), ++running);
                if (number == 0) release.acquire();
                // The vector has no lock; appending is sound only because the stage never runs two
                // jobs together.
                order.push_back(number);
                --running;
            };
        };
        // Job 0 waits on the semaphore, so none of the three can finish and the stage stays at its
        // depth of 3.
        for (int number = 0; number < 3; ++number) stage.start(job(number));
        EXPECT_TRUE(stage.isFull());
        EXPECT_FALSE(stage.isIdle());
        // Must come before the next starts: with job 0 blocked nothing could finish, and there is
        // no room for a fourth job.
        release.release();
        for (int number = 3; number < 8; ++number) stage.start(job(number));
        stage.finish();
        EXPECT_TRUE(stage.isIdle());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST(MediaCodecStage, AFailedJobStopsTheQueuedOnesAndEveryLaterCallRethrowsIt)
{
    QThreadPool pool;
    QSemaphore release;
    bool queuedRan = false;
    MediaCodecStage stage(pool, 2);
    stage.start([&] {
        release.acquire();
        throw StateError("disk full");
    });
    stage.start([&] { queuedRan = true; });
    // Released only after the second job is queued. Earlier, the failure could already come out of
    // that start call, where the test does not expect it.
    release.release();
    EXPECT_THROW(stage.finish(), StateError);
    // The failure is not used up by finish(): a later start throws it again and does not run the
    // new job.
    EXPECT_THROW(stage.start([] {}), StateError);
    EXPECT_FALSE(queuedRan);
}

TEST(MediaCodecStage, WithADepthOfNoneEachJobRunsOnTheCallerAndItsFailureComesAtTheNextCall)
{
    QThreadPool pool;
    MediaCodecStage stage(pool, 0);
    QThread* ranOn = nullptr;
    stage.start([&] { ranOn = QThread::currentThread(); });
    // With no depth the job has already run when start returns, so the result can be read without
    // finish().
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(stage.isIdle());
    // Nothing is outstanding, and a depth of 0 must not count as full, or a caller waiting for
    // room would never go on.
    EXPECT_FALSE(stage.isFull());
    // This call itself does not throw; the failure is kept and comes out of finish() below.
    stage.start([] { throw StateError("disk full"); });
    EXPECT_THROW(stage.finish(), StateError);
    EXPECT_THROW(stage.start([] {}), StateError);
}

// Every thread of the pool is held by other work: the caller's wait runs the stage's jobs instead.
TEST(MediaCodecStage, ACallerWaitingOnAPoolWithoutAFreeThreadRunsTheJobsItself)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore release;
    pool.start([&] {
        started.release();
        release.acquire();
    });
    // The pool's only thread must be taken before the stage starts, or the job could run there and
    // not on the caller.
    ASSERT_TRUE(started.tryAcquire(1, 30'000));
    QThread* ranOn = nullptr;
    {
        MediaCodecStage stage(pool);
        stage.start([&] { ranOn = QThread::currentThread(); });
        stage.finish();
    }
    release.release();
    // The semaphores are destroyed before the pool, so the job using them has to end first.
    pool.waitForDone();
    EXPECT_EQ(ranOn, QThread::currentThread());
}

// Two threads or more, and a pool whose threads are all held by other media work: the work is split
// differently each time, and the file is the same byte for byte.
TEST_F(MediaFileTest, EveryWayOfSplittingTheWorkWritesTheSameFile)
{
    const QByteArray plaintext = pattern(13 * 262144 + 77);
    const QString source = writeFile(QStringLiteral("plain.bin"), plaintext);
    QThreadPool two;
    two.setMaxThreadCount(2);
    QThreadPool four;
    four.setMaxThreadCount(4);
    QThreadPool held;
    held.setMaxThreadCount(2);
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < 2; ++i)
        held.start([&] {
            started.release();
            release.acquire();
        });
    // Both threads must be held before the third round, so that its pool has none to offer.
    ASSERT_TRUE(started.tryAcquire(2, 30'000));
    std::vector<QByteArray> files;
    for (QThreadPool* stages : {&two, &four, &held}) {
        const QString encrypted = file(QStringLiteral("media%1.enc").arg(files.size()));
        // A new counter from 0x40 each time gives the three files the same key and nonce prefix;
        // otherwise their bytes would differ whatever the split.
        const EncryptedFileDraft draft =
            encryptMediaFileNow(*stages, QStringLiteral("file"), source, encrypted, noLocationPlanner(), countingRandom(0x40));
        EXPECT_EQ(draft.facts.plaintextSize, plaintext.size());
        EXPECT_EQ(draft.facts.encryptedSize, 8 + 14 * 20 + plaintext.size());
        EXPECT_EQ(draft.facts.encryptedSha256, sha256FileNow(encrypted));
        // From the second round on the target exists already, so this also replaces an earlier
        // result.
        decryptMediaFileNow(*stages, draft.facts, encrypted, target());
        EXPECT_EQ(readFile(target()), plaintext);
        files.push_back(readFile(encrypted));
    }
    release.release(2);
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
}

// Two programs in one process: one's media queue held full, the other's cipher still encrypts and decrypts.
TEST_F(MediaFileTest, OneProgramsFullMediaQueueHoldsNoneOfAnothersJobs)
{
    WorkerPools other;
    QSemaphore release;
    std::vector<QCoro::Task<void>> holding;
    // As many blocked jobs as the other queue runs at once, so a cipher that shared that queue
    // would have to wait.
    for (int i = 0; i < other.mediaWork().concurrency(); ++i)
        holding.push_back(runMediaWorker(other, [&release] { release.acquire(); }));
    const QByteArray plaintext = pattern(1000);
    auto encrypting = cipher.encryptFile(QStringLiteral("file"), writeFile(QStringLiteral("plain.bin"), plaintext),
                                         file(QStringLiteral("media.enc")));
    // Read while the other queue is still blocked, and kept in a variable so that the jobs are
    // released before anything is checked.
    const bool ownTurn = workers.mediaWork().waiting() == 0;
    release.release(int(holding.size()));
    EXPECT_TRUE(ownTurn);
    const EncryptedFileDraft draft = runSync(std::move(encrypting));
    // The jobs refer to the local semaphore, so they are awaited before the test returns.
    for (auto& task : holding) runSync(std::move(task));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, target()));
    EXPECT_EQ(readFile(target()), plaintext);
}

TEST_F(MediaFileTest, HashOfAFile)
{
    // The published SHA-256 test value for "abc", which also fixes the output as lower-case hex.
    EXPECT_EQ(runSync(cipher.sha256File(writeFile(QStringLiteral("abc"), "abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(failureOf(cipher.sha256File(file(QStringLiteral("missing")))).rfind("StateError: Cannot open", 0), 0u);
}

} // namespace
