// The 100,000-message conversation of the history benchmarks, built once per process through LocalStore's
// schema and one raw transaction, with the raw floor's tools: the row's local envelope opened with plain
// OpenSSL.
#pragma once

#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "crypto/local_envelope.h"
#include "model/chat_message.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "scratch_folder.h"
#include "store/local_store.h"
#include "store/message_repository.h"

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kavo::bench {

// Stores and raw SQL reads share one set of rows here. The fixture's constructor opens a store
// over a scratch folder, saves one message through the repository, then inserts the rest straight
// into the same database, sealed under the same local key. That order matters: fill() needs the
// database path, the tables and the key the first steps leave behind. makeStore() opens further
// stores on the same folder and account, while openRawEnvelope() and base64Bytes() read a body
// back without the crypto service.
inline constexpr int kHistoryMessages = 100'000;
inline const QString kHistoryOwner = QStringLiteral("bench-owner");
inline const QString kHistoryPeer = QStringLiteral("bench-peer");

// One populated account folder, its crypto service and the raw key.
struct HistoryFixture {
    ScratchFolder root;
    MemorySecretStore secrets;
    // Built from secrets and declared after it, so it is destroyed first.
    std::unique_ptr<crypto::CryptoService> crypto;
    QByteArray localKey;
    QString databaseFile;

    HistoryFixture()
    {
        crypto = std::make_unique<crypto::CryptoService>(secrets);
        {
            // The store writes its own schema and the first row; the rest go in through one raw transaction.
            auto store = makeStore();
            // This is row 0 of the numbering fill() continues: id m000000, incoming, at the base
            // time every later row counts from.
            ChatMessage first(QStringLiteral("m000000"), kHistoryPeer, false, QStringLiteral("hello"),
                              Timestamp::fromMillis(1'700'000'000'000), QStringLiteral("delivered"), false);
            QCoro::waitFor(store->messages().saveMessage(first));
            // Taken while the store is alive; the store is gone at the end of this block, before
            // fill() opens its own connection.
            databaseFile = store->databasePath();
        }
        // The secret is kept as base64 text, and both sealing and raw opening take the decoded
        // bytes.
        localKey = QByteArray::fromBase64(secrets.read(QString::fromLatin1(crypto::CryptoSecretKeys::localHistoryKey))->toLatin1());
        fill();
    }

    // The services hold plain pointers to crypto, so a store returned here must not outlive the
    // fixture. The account is selected before the return, with the event loop running until that
    // finishes.
    std::unique_ptr<store::LocalStore> makeStore()
    {
        store::LocalStore::Services services;
        services.folders = StandardFolders(root.path());
        services.cipher = crypto.get();
        services.crypto = crypto.get();
        auto store = std::make_unique<store::LocalStore>(std::move(services), systemClock());
        QCoro::waitFor(store->selectAccount(kHistoryOwner, false));
        return store;
    }

    void fill() const
    {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile.toUtf8().constData(), &db);
        // Without an open transaction SQLite would commit each insert on its own, which is far
        // slower for this many rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, burn_after_read, "
                           "message_type, transport_acked) VALUES (?, ?, ?, ?, ?, 'delivered', 0, 'text', 1)",
                           -1, &insert, nullptr);
        const QByteArray peer = kHistoryPeer.toUtf8();
        const auto random = crypto::secureRandomSource();
        // Starts at 1 because row 0 is already saved: 99,999 inserts bring the total to 100,000.
        for (int i = 1; i < kHistoryMessages; ++i) {
            // Padding to six digits keeps text order equal to numeric order: 42 becomes m000042,
            // and the last id is m099999.
            const QByteArray id = QStringLiteral("m%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            const QString text = QStringLiteral("Message %1: shall we meet at the station at half past seven?").arg(i);
            const QByteArray body = crypto::sealLocalEnvelope(localKey, text, random).toUtf8();
            // Rows lie one second apart, so row 60 is a minute after the first.
            const QByteArray created =
                messageStorageTimestamp(Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(i) * 1000)).toUtf8();
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, peer.constData(), int(peer.size()), SQLITE_TRANSIENT);
            // Odd rows are sent and even ones received, which row 0 fits.
            sqlite3_bind_int(insert, 3, i % 2);
            sqlite3_bind_text(insert, 4, body.constData(), int(body.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, created.constData(), int(created.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Built on the first call, so a run that never asks for the history doesn't pay for it.
inline HistoryFixture& historyFixture()
{
    static HistoryFixture instance;
    return instance;
}

// EVP_DecodeBlock counts padding as decoded zero bytes, so each trailing '=' takes one off: "QQ=="
// decodes to 3 bytes, less 2, leaving 1.
inline QByteArray base64Bytes(const std::string& text)
{
    QByteArray out(int(text.size() / 4 * 3), Qt::Uninitialized);
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) throw std::runtime_error("bad base64");
    if (text.size() >= 1 && text[text.size() - 1] == '=') --length;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
    out.resize(length);
    return out;
}

// The plaintext of one row's local envelope, opened with plain OpenSSL.
inline std::string openRawEnvelope(const QByteArray& key, const char* envelope, int size)
{
    const auto json = nlohmann::json::parse(envelope, envelope + size);
    const QByteArray nonce = base64Bytes(json.at("nonce").get<std::string>());
    const QByteArray sealed = base64Bytes(json.at("ciphertext").get<std::string>());
    QByteArray tag = base64Bytes(json.at("mac").get<std::string>());
    // GCM is a stream mode without padding, so the plaintext is exactly as long as the ciphertext.
    std::string plain(std::size_t(sealed.size()), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int final = 0;
    // Only the cipher is chosen here; the nonce length has to be set before the second call
    // supplies key and nonce.
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr);
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                      reinterpret_cast<const unsigned char*>(sealed.constData()), int(sealed.size()));
    // The tag must be in place before the final call, which checks it; until that succeeds the
    // decrypted bytes are unverified.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(tag.size()), tag.data());
    const int ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &final);
    EVP_CIPHER_CTX_free(ctx);
    if (ok != 1) throw std::runtime_error("a row does not open");
    return plain;
}

} // namespace kavo::bench
