// The cross-built OpenSSL, SQLite and nlohmann-json, and the system's DPAPI as the secure store's key file
// uses it, called from a Windows program: run under Wine by the tests of the label `windows` before any Qt
// code is involved.
#include "platform/key_sealing.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool sha256Answers()
{
    const unsigned char expected[4] = {0xba, 0x78, 0x16, 0xbf}; // SHA-256("abc") begins so
    unsigned char digest[32];
    unsigned int size = 0;
    return EVP_Digest("abc", 3, digest, &size, EVP_sha256(), nullptr) == 1 && size == 32 &&
           std::memcmp(digest, expected, sizeof expected) == 0;
}

bool x25519MakesKeys()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    const bool made = key != nullptr;
    EVP_PKEY_free(key);
    return made;
}

bool sqliteStoresAndReads()
{
    sqlite3* db = nullptr;
    bool read = false;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_exec(db, "CREATE TABLE t(v TEXT); INSERT INTO t VALUES('kavos');", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            read = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kavos") == 0;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return read;
}

// A sealed key opens again to the same bytes, and the sealed form does not hold them as they are.
bool keySealingRoundTrips()
{
    unsigned char key[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> sealed = kavo::key_sealing::seal(key, sizeof key);
    const bool hidden = std::search(sealed.begin(), sealed.end(), key, key + sizeof key) == sealed.end();
    std::string failure;
    const std::optional<std::vector<unsigned char>> opened = kavo::key_sealing::open(sealed, &failure);
    return hidden && opened && opened->size() == sizeof key && std::equal(opened->begin(), opened->end(), key);
}

} // namespace

int main()
{
    const nlohmann::ordered_json result = {{"sha256", sha256Answers()},
                                           {"x25519", x25519MakesKeys()},
                                           {"sqlite", sqliteStoresAndReads()},
                                           {"key_sealing", keySealingRoundTrips()},
                                           {"sqlite_version", sqlite3_libversion()}};
    std::printf("%s\n", result.dump().c_str());
    return result["sha256"] && result["x25519"] && result["sqlite"] && result["key_sealing"] ? 0 : 1;
}
