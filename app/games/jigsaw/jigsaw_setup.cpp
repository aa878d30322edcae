// The setup's room options and the setup page's choices.
#include "games/jigsaw/jigsaw_setup.h"

#include "games/jigsaw/jigsaw_gallery.h"

#include <QRandomGenerator>

#include <algorithm>

namespace kavo::jigsaw {

// Keeps the choices of the setup page and turns them into a JigsawSetup, and that into the JSON
// options of a room. Taps change JigsawSetupChoices through its setters, while beginPick and
// endPick bracket a photo pick that takes time. Tile seeds are derived from the shared base_, so
// one shuffle recolours every tile, and start() derives the seed in the same way, so the puzzle
// gets the picture its tile showed.
Json JigsawSetup::roomOptions(const std::optional<Json>& chat) const
{
    Json options = Json::object();
    options["mode"] = mode.toStdString();
    options["players"] = players;
    options["pieces"] = pieces;
    options["rotate"] = rotate;
    // A photo's source is the upload the room is made with.
    if (source) options["source"] = JigsawSource(*source).toJson();
    if (chat) options["chat"] = *chat;
    return options;
}

QString jigsawLevelKey(int pieces)
{
    switch (pieces) {
    case 12: return QStringLiteral("level_starter");
    case 24: return QStringLiteral("level_easy");
    case 48: return QStringLiteral("level_mid");
    case 96: return QStringLiteral("level_hard");
    // Catches 150 and also a count that is not offered.
    default: return QStringLiteral("level_expert");
    }
}

const std::array<QString, 16>& jigsawDisplayOrder()
{
    // A constant table of the tiles' order.
    static const std::array<QString, 16> ids{
        QStringLiteral("land_mountains"), QStringLiteral("land_sea"),     QStringLiteral("sky_aurora"),
        QStringLiteral("land_city"),      QStringLiteral("sky_sunset"),   QStringLiteral("land_forest"),
        QStringLiteral("sky_night"),      QStringLiteral("land_desert"),  QStringLiteral("flora_bloom"),
        QStringLiteral("flora_leaves"),   QStringLiteral("geo_waves"),    QStringLiteral("geo_mosaic"),
        QStringLiteral("geo_stripes"),    QStringLiteral("geo_circles"),  QStringLiteral("geo_hexagons"),
        QStringLiteral("geo_triangles")};
    return ids;
}

std::vector<int> jigsawPlayerCounts(QStringView mode)
{
    // The empty list is also the page's sign to leave out the players section.
    if (mode == u"solo") return {};
    std::vector<int> counts;
    for (int n = 2; n <= (mode == u"coop" ? 6 : 4); ++n) counts.push_back(n);
    return counts;
}

JigsawAspect jigsawArtAspect(QSize screen)
{
    return screen.width() > screen.height() ? JigsawAspect{4, 3} : JigsawAspect{3, 4};
}

// mode is moved from first, so players_ has to look at mode_, which is declared before it.
JigsawSetupChoices::JigsawSetupChoices(QString mode, std::uint32_t base)
    : mode_(std::move(mode)), base_(base), players_(mode_ == u"coop" ? 4 : 2)
{
}

std::uint32_t JigsawSetupChoices::freshBase() { return QRandomGenerator::global()->bounded(0x7FFFFFFFu); }

std::uint32_t JigsawSetupChoices::seedOf(const QString& artId) const
{
    const auto& ids = jigsawArtIds();
    const auto at = std::find(ids.begin(), ids.end(), artId);
    // The index comes from jigsawArtIds, not from the display order, so moving a tile on the page
    // keeps its seed. An unknown id shares the seed of index 0; index 2 with base 100 gives 15938.
    const std::uint32_t index = at == ids.end() ? 0 : std::uint32_t(at - ids.begin());
    return index * 7919u + base_;
}

// Unsigned arithmetic wraps by definition, and the mask keeps the result within 31 bits; base 0
// becomes 12345.
void JigsawSetupChoices::shuffle() { base_ = (base_ * 1103515245u + 12345u) & 0x7FFFFFFFu; }

void JigsawSetupChoices::selectArt(const QString& artId)
{
    artId_ = artId;
    // The photo itself is kept, so its tile can go on showing it.
    usePhoto_ = false;
}

bool JigsawSetupChoices::beginPick()
{
    // Each true answer has to be followed by endPick, or later picks stay refused.
    if (picking_) return false;
    picking_ = true;
    return true;
}

void JigsawSetupChoices::endPick(std::optional<JigsawPhoto> photo)
{
    // Cleared before the early return, so a cancelled pick does not block the next one.
    picking_ = false;
    if (!photo) return;
    photo_ = std::move(photo);
    usePhoto_ = true;
}

JigsawAspect JigsawSetupChoices::aspect(JigsawAspect artAspect) const
{
    return usePhoto_ && photo_ ? photo_->aspect : artAspect;
}

JigsawGridSize JigsawSetupChoices::grid(JigsawAspect artAspect) const
{
    const JigsawAspect shape = aspect(artAspect);
    return jigsawGrid(pieces_, shape.width, shape.height);
}

JigsawSetup JigsawSetupChoices::start(JigsawAspect artAspect) const
{
    JigsawSetup setup;
    setup.mode = mode_;
    setup.pieces = pieces_;
    setup.rotate = rotate_;
    // players_ starts at 2 in solo too, so the single player is set here.
    setup.players = mode_ == u"solo" ? 1 : players_;
    // Taking one branch or the other is what keeps photo and source from both being present.
    if (usePhoto_ && photo_) setup.photo = photo_;
    else setup.source = JigsawArtSource{artId_.toStdString(), std::int64_t(seedOf(artId_)), aspect(artAspect)};
    return setup;
}

} // namespace kavo::jigsaw
