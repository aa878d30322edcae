// Text at the Windows boundary: UTF-8 on the channel and for the engine, UTF-16 towards Windows.
#pragma once

#include <cstddef>
#include <string>

namespace kavo::runner::win32 {

// Null gives the empty text; so does text that is not valid UTF-16 (a lone surrogate). At most
// 32767 units are read.
[[nodiscard]] std::string WideToUtf8(const wchar_t* text);
// Ill-formed bytes become replacement characters.
[[nodiscard]] std::wstring Utf8ToWide(const std::string& text);

// Copies `text` into a fixed text field of Windows, cut to its size less one (never inside a
// surrogate pair) and terminated.
void CopyToField(wchar_t* field, std::size_t fieldSize, const std::wstring& text);

template <std::size_t N> void CopyToField(wchar_t (&field)[N], const std::wstring& text)
{
    CopyToField(field, N, text);
}

} // namespace kavo::runner::win32
