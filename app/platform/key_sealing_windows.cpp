// DPAPI seals the key to the user's log-on; no prompt is ever shown (the program may run unattended).
#include "platform/key_sealing.h"

#include "base/errors.h"

#include <windows.h>

#include <dpapi.h>

namespace kavo::key_sealing {
namespace {

std::string lastErrorText()
{
    return "Windows error " + std::to_string(GetLastError());
}

// The system's output buffer, wiped and freed however the copy ends.
struct SystemBlob {
    DATA_BLOB blob{0, nullptr};
    ~SystemBlob()
    {
        if (!blob.pbData) return;
        SecureZeroMemory(blob.pbData, blob.cbData);
        LocalFree(blob.pbData);
    }
};

} // namespace

bool seals() { return true; }

std::vector<unsigned char> seal(const unsigned char* key, std::size_t size)
{
    DATA_BLOB in{DWORD(size), const_cast<BYTE*>(key)};
    SystemBlob out;
    if (!CryptProtectData(&in, L"Kavos secure store key", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        throw StateError("Cannot seal the secure store key: " + lastErrorText());
    return {out.blob.pbData, out.blob.pbData + out.blob.cbData};
}

std::optional<std::vector<unsigned char>> open(const std::vector<unsigned char>& sealed, std::string* failure)
{
    DATA_BLOB in{DWORD(sealed.size()), const_cast<BYTE*>(sealed.data())};
    SystemBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
        if (failure) *failure = lastErrorText();
        return std::nullopt;
    }
    return std::vector<unsigned char>(out.blob.pbData, out.blob.pbData + out.blob.cbData);
}

} // namespace kavo::key_sealing
