// Reading the level pack asset once per run.
#include "games/match3/match3_pack_loader.h"

#include "base/errors.h"

#include <QFile>

namespace kavo::match3 {

// Parses the level pack on the first load() and shares that one object with later callers; the
// counter rises before the file is opened, so failed reads count too, and the cache is filled
// last.
Match3PackLoader::Match3PackLoader(QString resource) : resource_(std::move(resource)) {}

std::shared_ptr<const Match3LevelPack> Match3PackLoader::load()
{
    if (pack_) return pack_;
    ++reads_;
    QFile file(resource_);
    if (!file.open(QIODevice::ReadOnly)) throw FormatError("the level pack asset is missing");
    const QByteArray bytes = file.readAll();
    pack_ = std::make_shared<const Match3LevelPack>(Match3LevelPack::parse(bytes));
    return pack_;
}

} // namespace kavo::match3
