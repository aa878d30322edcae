// Feature illustrations: one cell of the feature atlas (a sheet of 4 × 3 drawings among the assets) for
// a feature of the application, chosen directly or from a toolkit icon, with a gem icon standing in when
// the atlas cannot be read.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace kavo {

enum class KavoFeature {
    profile, chat, channel, community, notification, privacy, appearance, sound, help, language, settings, games,
};

// The atlas as the program embeds it.
inline constexpr const char* kKavoFeatureAtlasPath = ":/brand/kavo_feature_atlas.webp";
inline constexpr int kKavoFeatureAtlasWidth = 768; // decoded at this width
inline constexpr int kKavoFeatureAtlasColumns = 4;
inline constexpr int kKavoFeatureAtlasRows = 3;

struct KavoFeatureCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const KavoFeatureCell&, const KavoFeatureCell&) = default;
};

// "KavoFeature.games".
[[nodiscard]] QString kavoFeatureText(KavoFeature feature);
// The feature of a toolkit icon by its name; any other icon gives settings; games is never derived.
[[nodiscard]] KavoFeature kavoFeatureFor(const QString& iconName);
// games shows the community cell (with a badge).
[[nodiscard]] KavoFeatureCell kavoFeatureCell(KavoFeature feature);

// The embedded atlas decoded at 768 wide, read once; a null image when it cannot be read.
[[nodiscard]] const QImage& kavoFeatureAtlas();
// Reads an atlas file at 768 wide; a null image on any failure.
[[nodiscard]] QImage kavoReadFeatureAtlas(const QString& path);

struct KavoFeatureIconData {
    std::optional<QString> icon;
    std::optional<KavoFeature> feature; // wins over icon
    double size = 48;
};

// The feature shown: the given one, else that of the icon, else that of settings_outlined.
[[nodiscard]] KavoFeature kavoFeatureOf(const KavoFeatureIconData& data);

// Paints the s × s square at the painter's origin from the atlas; a null atlas paints the gem icon of
// the icon (or settings_outlined) instead. accent colours the games badge.
void paintKavoFeatureIcon(QPainter& painter, const KavoFeatureIconData& data, const QImage& atlas, QRgb accent,
                          double pixelRatio);

class KavoFeatureIcon final : public QWidget {
public:
    explicit KavoFeatureIcon(KavoFeatureIconData data, QWidget* parent = nullptr);

    [[nodiscard]] const KavoFeatureIconData& data() const { return data_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KavoFeatureIconData data_;
};

} // namespace kavo
