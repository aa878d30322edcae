// The size of an attachment as a document card shows it.
#pragma once

#include <QString>

#include <cstdint>

namespace kavo::media {

// From 1,048,576 bytes up the size in MiB with one decimal and " MB"; below, the KiB rounded up and " KB".
[[nodiscard]] QString attachmentSize(std::int64_t bytes);

} // namespace kavo::media
