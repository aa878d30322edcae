// Text at the Windows boundary: UTF-8 on the channel and for the engine, UTF-16 towards Windows.
#include "runner/win32/wide_text.h"

#include "runner/common/utf16_text.h"

#include <cwchar>
#include <string_view>

namespace kavo::runner::win32 {

// The casts between wchar_t and char16_t below rely on equal unit sizes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

constexpr std::size_t kLongestText = 32767;

} // namespace

std::string WideToUtf8(const wchar_t* text)
{
    if (!text) return {};
    const std::size_t length = wcsnlen(text, kLongestText);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text), length);
    return utf16ToUtf8(units).value_or(std::string());
}

std::wstring Utf8ToWide(const std::string& text)
{
    if (text.empty()) return {};
    const std::u16string units = utf8ToUtf16(text);
    return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
}

void CopyToField(wchar_t* field, std::size_t fieldSize, const std::wstring& text)
{
    // A field of size zero has no room even for the terminator, and `fieldSize - 1` would wrap
    // round to a huge length.
    if (fieldSize == 0) return;
    const std::size_t length = utf16CutLength(std::wstring_view(text), fieldSize - 1);
    // `copy` writes no terminator, hence the next line. A field of 4 takes 3 units of a longer
    // text, or 2 when the third would split a surrogate pair.
    text.copy(field, length);
    field[length] = L'\0';
}

} // namespace kavo::runner::win32
