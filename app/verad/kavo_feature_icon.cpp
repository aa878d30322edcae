// The feature table, the atlas and the painting of one cell.
#include "verad/kavo_feature_icon.h"

#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_theme_scope.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace kavo {
namespace {

constexpr double kBadgeShare = 0.45;

const char* const kFeatureNames[] = {"profile",  "chat", "channel",  "community", "notification", "privacy",
                                     "appearance", "sound", "help", "language", "settings", "games"};

GemIconData gemOf(const QString& iconName) { return GemIconData::fromGlyph(veradGlyphFor(iconName)); }

} // namespace

QString kavoFeatureText(KavoFeature feature)
{
    return QStringLiteral("KavoFeature.") + QLatin1String(kFeatureNames[static_cast<int>(feature)]);
}

KavoFeature kavoFeatureFor(const QString& iconName)
{
    using F = KavoFeature;
    static const QHash<QString, KavoFeature> table = [] {
        const std::pair<F, std::initializer_list<const char*>> rows[] = {
            {F::profile, {"account_circle_outlined", "person_outline", "badge_outlined", "manage_accounts_outlined",
                          "edit_note_outlined"}},
            {F::chat, {"chat_bubble_outline", "chat_bubble", "forum_outlined", "text_fields", "manage_search"}},
            {F::channel, {"campaign_outlined", "campaign"}},
            {F::community, {"groups_outlined", "diversity_3", "diversity_3_outlined"}},
            {F::notification, {"notifications_none", "notifications_outlined", "notifications_active_outlined",
                               "notifications_off_outlined"}},
            {F::privacy, {"shield_outlined", "lock_outline", "lock_open_outlined", "lock_person_outlined", "security",
                          "visibility_outlined", "visibility_off_outlined", "block", "hourglass_empty",
                          "delete_outline", "delete_sweep_outlined"}},
            {F::appearance, {"palette_outlined", "brightness_auto_outlined", "now_wallpaper_outlined",
                             "photo_library_outlined", "image_outlined"}},
            {F::sound, {"music_note_outlined", "volume_up_outlined", "phone_outlined", "videocam_outlined"}},
            {F::help, {"help_outline", "info_outline"}},
            {F::language, {"language"}},
        };
        QHash<QString, KavoFeature> byName;
        for (const auto& [feature, names] : rows) {
            for (const char* name : names)
                byName.insert(QLatin1String(name), feature); // no name stands in two rows
        }
        return byName;
    }();
    return table.value(iconName, F::settings);
}

KavoFeatureCell kavoFeatureCell(KavoFeature feature)
{
    switch (feature) {
    case KavoFeature::profile: return {0, 0};
    case KavoFeature::chat: return {0, 1};
    case KavoFeature::channel: return {0, 2};
    case KavoFeature::community: return {0, 3};
    case KavoFeature::notification: return {1, 0};
    case KavoFeature::privacy: return {1, 1};
    case KavoFeature::appearance: return {1, 2};
    case KavoFeature::sound: return {1, 3};
    case KavoFeature::help: return {2, 0};
    case KavoFeature::language: return {2, 1};
    case KavoFeature::settings: return {2, 3};
    case KavoFeature::games: return {0, 3};
    }
    return {2, 3};
}

QImage kavoReadFeatureAtlas(const QString& path)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid() && full.width() > 0)
        reader.setScaledSize(QSize(kKavoFeatureAtlasWidth,
                                   int(std::lround(double(full.height()) * kKavoFeatureAtlasWidth / full.width()))));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& kavoFeatureAtlas()
{
    static const QImage atlas = kavoReadFeatureAtlas(QLatin1String(kKavoFeatureAtlasPath));
    return atlas;
}

KavoFeature kavoFeatureOf(const KavoFeatureIconData& data)
{
    if (data.feature)
        return *data.feature;
    return kavoFeatureFor(data.icon.value_or(QStringLiteral("settings_outlined")));
}

void paintKavoFeatureIcon(QPainter& painter, const KavoFeatureIconData& data, const QImage& atlas, QRgb accent,
                          double pixelRatio)
{
    const double s = data.size;
    if (!(std::isfinite(s) && s > 0))
        return;
    const QSizeF box(s, s);
    if (atlas.isNull()) {
        paintGemIcon(painter, gemOf(data.icon.value_or(QStringLiteral("settings_outlined"))), s, accent, {}, box,
                     pixelRatio);
        return;
    }
    const KavoFeature feature = kavoFeatureOf(data);
    const KavoFeatureCell cell = kavoFeatureCell(feature);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    // The whole sheet stretched to 4 s × 3 s, shifted so that exactly the cell shows.
    painter.drawImage(QRectF(-cell.column * s, -cell.row * s, kKavoFeatureAtlasColumns * s, kKavoFeatureAtlasRows * s),
                      atlas);
    painter.restore();
    if (feature == KavoFeature::games) {
        const double badge = kBadgeShare * s;
        painter.save();
        painter.translate(s - badge, s - badge);
        paintGemIcon(painter, gemOf(QStringLiteral("sports_esports_outlined")), badge, accent, {},
                     QSizeF(badge, badge), pixelRatio);
        painter.restore();
    }
}

KavoFeatureIcon::KavoFeatureIcon(KavoFeatureIconData data, QWidget* parent) : QWidget(parent), data_(std::move(data))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KavoFeatureIcon::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(data_.size));
    return {side, side};
}

void KavoFeatureIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate((width() - data_.size) / 2, (height() - data_.size) / 2);
    paintKavoFeatureIcon(painter, data_, kavoFeatureAtlas(), VeradThemeScope::tokensOf(this).accent,
                         veradPixelRatio(painter));
}

} // namespace kavo
