// The recorded picture cache.
#include "games/shell/recorded_picture_cache.h"

#include <QPainter>
#include <QSizeF>

#include <cmath>

namespace kavo {

QString boardArtKey(QSizeF size, bool dark)
{
    return QStringLiteral("%1x%2-%3")
        .arg(std::lround(size.width()))
        .arg(std::lround(size.height()))
        .arg(dark ? QStringLiteral("true") : QStringLiteral("false"));
}

const QPicture& RecordedPictureCache::picture(const QString& key, const Recorder& record)
{
    if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    QPicture recorded;
    {
        QPainter painter(&recorded);
        painter.setRenderHint(QPainter::Antialiasing);
        record(painter);
    }
    const auto [inserted, fresh] = pictures_.emplace(key, std::move(recorded));
    (void)fresh;
    order_.push_back(key);
    while (int(order_.size()) > capacity_) {
        pictures_.erase(order_.front());
        order_.pop_front();
    }
    // The picture just inserted is never the oldest while the capacity is at least one.
    return pictures_.at(key);
}

} // namespace kavo
