// Where the crypto code draws its keys and nonces: the secure generator, or a fixed source in tests.
#pragma once

#include <QByteArray>

#include <functional>

namespace kavo::crypto {

// Returns exactly count bytes. Must be safe to call from a media worker thread.
using RandomSource = std::function<QByteArray(qsizetype count)>;

// The operating system's secure generator.
[[nodiscard]] RandomSource secureRandomSource();

// Draws count bytes and checks that the source kept its promise.
[[nodiscard]] QByteArray drawRandom(const RandomSource& source, qsizetype count);

} // namespace kavo::crypto
