/*
 * Turns a byte count into a short size text, switching from whole KB to MB with one decimal at one
 * mebibyte.
 */
#include "media/attachment_size.h"

#include <algorithm>

namespace kavo::media {

QString attachmentSize(std::int64_t bytes)
{
    constexpr std::int64_t mebibyte = 1'048'576;
    constexpr std::int64_t kibibyte = 1024;
    // A negative count is shown as 0 KB.
    const std::int64_t size = std::max<std::int64_t>(bytes, 0);
    if (size >= mebibyte) return QString::number(double(size) / double(mebibyte), 'f', 1) + QStringLiteral(" MB");
    // Adding 1023 before the whole-number division rounds up: 1 byte gives 1 KB, 1025 bytes give 2
    // KB, and 1,048,575 bytes still give 1024 KB.
    return QString::number((size + kibibyte - 1) / kibibyte) + QStringLiteral(" KB");
}

} // namespace kavo::media
