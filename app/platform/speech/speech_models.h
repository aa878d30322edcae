// Where the offline recogniser's model lives: PocketSphinx's US English model, which the Debian package
// "pocketsphinx-en-us" installs and the Windows package carries beside the program.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace kavo {

inline constexpr const char* kSpeechModelPackage = "pocketsphinx-en-us";
// The package's download size (its Debian archive), shown in the consent dialog.
inline constexpr std::int64_t kSpeechModelPackageBytes = 24'303'768;

// The program's own "speech/en-us" folder first, then the system's package folder.
[[nodiscard]] QStringList speechModelFolders();

// The channel's model map from the first folder holding the whole model, or none. The channel's keys name
// the engine's files thus: "tokens" is the pronunciation dictionary (each word as its phone tokens),
// "encoder" the acoustic model folder (sound to phones) and "decoder" the language model (word sequences).
[[nodiscard]] std::optional<QVariantMap> findSpeechModels(const QStringList& folders);

} // namespace kavo
