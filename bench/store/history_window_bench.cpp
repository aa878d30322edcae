// The newest 50 messages of a 100,000-message conversation through LocalStore (cold and unchanged), beside
// the same rows read with plain sqlite3 and opened with plain OpenSSL.
#include "base/clock.h"
#include "crypto/crypto_service.h"
#include "crypto/local_envelope.h"
#include "model/chat_message.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "store/local_store.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

using namespace kavo;

namespace {

constexpr int kMessages = 100'000;
constexpr int kWindow = 50;
const QString kOwner = QStringLiteral("bench-owner");
const QString kPeer = QStringLiteral("bench-peer");

// One populated account folder, its crypto service and the raw key, built once per process.
struct HistoryFixture {
    QTemporaryDir root;
    MemorySecretStore secrets;
    std::unique_ptr<crypto::CryptoService> crypto;
    QByteArray localKey;
    QString databaseFile;

    HistoryFixture()
    {
        StandardFolders::overrideRoot(root.path());
        crypto = std::make_unique<crypto::CryptoService>(secrets);
        {
            // The store writes its own schema and the first row; the rest go in through one raw transaction.
            auto store = makeStore();
            ChatMessage first(QStringLiteral("m000000"), kPeer, false, QStringLiteral("hello"),
                              Timestamp::fromMillis(1'700'000'000'000), QStringLiteral("delivered"), false);
            QCoro::waitFor(store->messages().saveMessage(first));
            databaseFile = store->databasePath();
        }
        localKey = QByteArray::fromBase64(secrets.read(QString::fromLatin1(crypto::CryptoSecretKeys::localHistoryKey))->toLatin1());
        fill();
    }

    std::unique_ptr<store::LocalStore> makeStore()
    {
        store::LocalStore::Services services;
        services.cipher = crypto.get();
        services.crypto = crypto.get();
        auto store = std::make_unique<store::LocalStore>(std::move(services), systemClock());
        QCoro::waitFor(store->selectAccount(kOwner, false));
        return store;
    }

    void fill() const
    {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO messages (id, peer_id, from_me, body_local, created_at, status, burn_after_read, "
                           "message_type, transport_acked) VALUES (?, ?, ?, ?, ?, 'delivered', 0, 'text', 1)",
                           -1, &insert, nullptr);
        const QByteArray peer = kPeer.toUtf8();
        const auto random = crypto::secureRandomSource();
        for (int i = 1; i < kMessages; ++i) {
            const QByteArray id = QStringLiteral("m%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            const QString text = QStringLiteral("Message %1: shall we meet at the station at half past seven?").arg(i);
            const QByteArray body = crypto::sealLocalEnvelope(localKey, text, random).toUtf8();
            const QByteArray created =
                messageStorageTimestamp(Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(i) * 1000)).toUtf8();
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, peer.constData(), int(peer.size()), SQLITE_TRANSIENT);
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

double rawWindowMillis();

HistoryFixture& fixture()
{
    static HistoryFixture instance;
    return instance;
}

store::ChatHistoryQuery newestWindow()
{
    store::ChatHistoryQuery query;
    query.fromEnd = true;
    query.limit = kWindow;
    return query;
}

void requireWindow(const store::MessageWindow& window)
{
    if (!window || window->size() != kWindow) throw std::runtime_error("the window is not 50 messages");
}

void HistoryWindowCold(benchmark::State& state)
{
    auto& f = fixture();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto store = f.makeStore();
        const auto window = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow()));
        requireWindow(window);
    }
    const double perIteration =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() /
        double(state.iterations());
    // Beside the raw floor, measured in the same run (aim: within 3x).
    const double raw = rawWindowMillis();
    state.counters["raw_ms"] = raw;
    state.counters["x_raw"] = perIteration / raw;
}

void HistoryWindowUnchanged(benchmark::State& state)
{
    auto& f = fixture();
    auto store = f.makeStore();
    auto window = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow()));
    requireWindow(window);
    for (auto _ : state) {
        auto again = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow(), window));
        if (again != window) throw std::runtime_error("an unchanged window was read again");
    }
}

QByteArray base64Bytes(const std::string& text)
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

std::string openRaw(const QByteArray& key, const char* envelope, int size)
{
    const auto json = nlohmann::json::parse(envelope, envelope + size);
    const QByteArray nonce = base64Bytes(json.at("nonce").get<std::string>());
    const QByteArray sealed = base64Bytes(json.at("ciphertext").get<std::string>());
    QByteArray tag = base64Bytes(json.at("mac").get<std::string>());
    std::string plain(std::size_t(sealed.size()), '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    int final = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr);
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                       reinterpret_cast<const unsigned char*>(nonce.constData()));
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length,
                      reinterpret_cast<const unsigned char*>(sealed.constData()), int(sealed.size()));
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(tag.size()), tag.data());
    const int ok = EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &final);
    EVP_CIPHER_CTX_free(ctx);
    if (ok != 1) throw std::runtime_error("a row does not open");
    return plain;
}

void readRawWindow(const HistoryFixture& f)
{
    const QByteArray path = f.databaseFile.toUtf8();
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM messages WHERE peer_id = ? ORDER BY created_at DESC, id DESC LIMIT 50",
                           -1, &select, nullptr);
        const QByteArray peer = kPeer.toUtf8();
        sqlite3_bind_text(select, 1, peer.constData(), int(peer.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            benchmark::DoNotOptimize(openRaw(f.localKey, body, sqlite3_column_bytes(select, 3)));
            ++rows;
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        if (rows != kWindow) throw std::runtime_error("the raw window is not 50 rows");
    }
}

// The floor the cold load is compared with, measured once.
double rawWindowMillis()
{
    static const double millis = [] {
        const auto& f = fixture();
        const auto started = std::chrono::steady_clock::now();
        int rounds = 0;
        do {
            readRawWindow(f);
            ++rounds;
        } while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() / rounds;
    }();
    return millis;
}

void HistoryWindowRaw(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) readRawWindow(f);
}

} // namespace

BENCHMARK(HistoryWindowCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
