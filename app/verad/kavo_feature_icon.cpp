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

// The games badge's side as a share of the icon's side.
constexpr double kBadgeShare = 0.45;

// kavoFeatureText indexes this by the enumerator's numeric value, so the order must follow the
// declaration of KavoFeature. A new feature needs its name here too, or the lookup reads past the
// end.
const char* const kFeatureNames[] = {"profile",  "chat", "channel",  "community", "notification", "privacy",
                                     "appearance", "sound", "help", "language", "settings", "games"};

// The icons of each feature, as plain static data: rows holding std::initializer_list members would point
// at arrays that end with the statement that made them, and be read after that.
struct IconFeature {
    const char* icon;
    KavoFeature feature;
};

using F = KavoFeature;
// Settings and games have no rows. Settings is what kavoFeatureFor returns for a name not listed,
// and games is reached only when the data names the feature itself.
constexpr IconFeature kIconFeatures[] = {
    {"account_circle_outlined", F::profile}, {"person_outline", F::profile}, {"badge_outlined", F::profile},
    {"manage_accounts_outlined", F::profile}, {"edit_note_outlined", F::profile},
    {"chat_bubble_outline", F::chat}, {"chat_bubble", F::chat}, {"forum_outlined", F::chat},
    {"text_fields", F::chat}, {"manage_search", F::chat},
    {"campaign_outlined", F::channel}, {"campaign", F::channel},
    {"groups_outlined", F::community}, {"diversity_3", F::community}, {"diversity_3_outlined", F::community},
    {"notifications_none", F::notification}, {"notifications_outlined", F::notification},
    {"notifications_active_outlined", F::notification}, {"notifications_off_outlined", F::notification},
    {"shield_outlined", F::privacy}, {"lock_outline", F::privacy}, {"lock_open_outlined", F::privacy},
    {"lock_person_outlined", F::privacy}, {"security", F::privacy}, {"visibility_outlined", F::privacy},
    {"visibility_off_outlined", F::privacy}, {"block", F::privacy}, {"hourglass_empty", F::privacy},
    {"delete_outline", F::privacy}, {"delete_sweep_outlined", F::privacy},
    {"palette_outlined", F::appearance}, {"brightness_auto_outlined", F::appearance},
    {"now_wallpaper_outlined", F::appearance}, {"photo_library_outlined", F::appearance},
    {"image_outlined", F::appearance},
    {"music_note_outlined", F::sound}, {"volume_up_outlined", F::sound}, {"phone_outlined", F::sound},
    {"videocam_outlined", F::sound},
    {"help_outline", F::help}, {"info_outline", F::help},
    {"language", F::language},
};

GemIconData gemOf(const QString& iconName) { return GemIconData::fromGlyph(veradGlyphFor(iconName)); }

} // namespace

QString kavoFeatureText(KavoFeature feature)
{
    return QStringLiteral("KavoFeature.") + QLatin1String(kFeatureNames[static_cast<int>(feature)]);
}

KavoFeature kavoFeatureFor(const QString& iconName)
{
    // Built on the first call and kept, with the initialisation guarded by the language against
    // concurrent first calls. Later calls only look up: "campaign" gives channel, while
    // "settings_outlined" has no row and falls through to settings.
    static const QHash<QString, KavoFeature> table = [] {
        QHash<QString, KavoFeature> byName;
        for (const IconFeature& row : kIconFeatures)
            byName.insert(QLatin1String(row.icon), row.feature); // no icon stands in two rows
        return byName;
    }();
    return table.value(iconName, KavoFeature::settings);
}

// Pairs are row, then column, in a sheet of three rows by four columns. Games borrows the
// community cell, and the badge added in paintKavoFeatureIcon tells the two apart.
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
    // Reached only by a value that is none of the enumerators; it gets the settings cell.
    return {2, 3};
}

QImage kavoReadFeatureAtlas(const QString& path)
{
    QImageReader reader(path);
    // The size is asked for before decoding so that the reader can scale while it reads. The
    // height follows the source's proportions: for a target width of 1000, a 2000 × 1500 sheet
    // becomes 1000 × 750. If the size can't be told in advance, the image keeps its own size,
    // which painting allows for by stretching the sheet anyway.
    const QSize full = reader.size();
    if (full.isValid() && full.width() > 0)
        reader.setScaledSize(QSize(kKavoFeatureAtlasWidth,
                                   int(std::lround(double(full.height()) * kKavoFeatureAtlasWidth / full.width()))));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Premultiplied ARGB is a format QPainter blends quickly, so the conversion is paid once here
    // and not at each draw.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage& kavoFeatureAtlas()
{
    // Read once, on the first call, by whichever thread makes it. A failed read is kept as well:
    // the image stays null for the rest of the run and icons painted from it show as gems.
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
    // Without a sheet the icon's glyph is painted as a gem in the accent colour, filling the same
    // box, so the layout does not change.
    if (atlas.isNull()) {
        paintGemIcon(painter, gemOf(data.icon.value_or(QStringLiteral("settings_outlined"))), s, accent, {}, box,
                     pixelRatio);
        return;
    }
    const KavoFeature feature = kavoFeatureOf(data);
    const KavoFeatureCell cell = kavoFeatureCell(feature);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip hides the other eleven cells, and intersecting respects a clip the caller has
    // already set. For row 1, column 2 at s = 40 the sheet is drawn 160 × 120 from (−80, −40),
    // which brings that cell to 0–40 both ways.
    painter.setClipRect(QRectF(QPointF(0, 0), box), Qt::IntersectClip);
    // The whole sheet stretched to 4 s × 3 s, shifted so that exactly the cell shows.
    painter.drawImage(QRectF(-cell.column * s, -cell.row * s, kKavoFeatureAtlasColumns * s, kKavoFeatureAtlasRows * s),
                      atlas);
    // Restored before the badge is painted, so that the cell's clip does not cut off the badge's
    // shadow at the lower right corner.
    painter.restore();
    if (feature == KavoFeature::games) {
        // At s = 40 the badge is 18 wide and starts at 22, flush with the right and bottom edges.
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
    // Centres the icon when the widget is larger than it, including the part of a pixel that
    // sizeHint adds by rounding up: 20.5 in a 21-pixel widget starts at 0.25.
    painter.translate((width() - data_.size) / 2, (height() - data_.size) / 2);
    // The accent is looked up at each paint, so a repaint after a theme change picks up the new
    // colour without anything stored here.
    paintKavoFeatureIcon(painter, data_, kavoFeatureAtlas(), VeradThemeScope::tokensOf(this).accent,
                         veradPixelRatio(painter));
}

} // namespace kavo
