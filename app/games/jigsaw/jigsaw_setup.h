// What the setup page chooses before a puzzle starts: the picked photo, the setup it answers with and its
// room options, and the page's choices with their rules (tile seeds, piece counts, players per mode, the
// shape of the puzzle).
#pragma once

#include "base/json.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_source.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::jigsaw {

// A photo picked from the device: its bytes and its displayed shape.
struct JigsawPhoto final {
    QByteArray bytes;
    JigsawAspect aspect;
};

struct JigsawSetup final {
    QString mode; // "solo", "coop" or "race"
    int pieces = 48;
    bool rotate = false;
    int players = 1;
    // Exactly one of the two is present.
    std::optional<JigsawArtSource> source;
    std::optional<JigsawPhoto> photo;

    // {"mode", "players", "pieces", "rotate", "source", and "chat" last when given}; no "source" for a photo.
    [[nodiscard]] Json roomOptions(const std::optional<Json>& chat = std::nullopt) const;
};

// The piece counts offered, with the text keys of their level names.
inline constexpr std::array<int, 5> kJigsawPieceCounts{12, 24, 48, 96, 150};
[[nodiscard]] QString jigsawLevelKey(int pieces);
// The gallery ids in the order of their tiles on the page.
[[nodiscard]] const std::array<QString, 16>& jigsawDisplayOrder();
// The player counts a mode offers: none for "solo", 2–6 for "coop", 2–4 otherwise.
[[nodiscard]] std::vector<int> jigsawPlayerCounts(QStringView mode);
// 4:3 on a screen wider than high, 3:4 otherwise.
[[nodiscard]] JigsawAspect jigsawArtAspect(QSize screen);

// The setup page's choices, as the page starts them and as its taps change them.
class JigsawSetupChoices final {
public:
    // A fresh page: the mountains, 48 pieces, no rotation, 4 players in "coop" and 2 otherwise.
    JigsawSetupChoices(QString mode, std::uint32_t base);
    // A base seed from 0 below 0x7FFFFFFF from an unseeded generator, so each opening offers new colours.
    [[nodiscard]] static std::uint32_t freshBase();

    [[nodiscard]] const QString& mode() const { return mode_; }
    [[nodiscard]] std::uint32_t base() const { return base_; }
    [[nodiscard]] const QString& artId() const { return artId_; }
    [[nodiscard]] const std::optional<JigsawPhoto>& photo() const { return photo_; }
    [[nodiscard]] bool usePhoto() const { return usePhoto_; }
    [[nodiscard]] int pieces() const { return pieces_; }
    [[nodiscard]] bool rotate() const { return rotate_; }
    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] bool picking() const { return picking_; }

    // (index in the gallery's seed order × 7919 + base) as an unsigned 32-bit value.
    [[nodiscard]] std::uint32_t seedOf(const QString& artId) const;
    // "New colours": base = (base × 1103515245 + 12345) AND 0x7FFFFFFF; the selection stays.
    void shuffle();
    void selectArt(const QString& artId);
    void setPieces(int pieces) { pieces_ = pieces; }
    void setRotate(bool rotate) { rotate_ = rotate; }
    void setPlayers(int players) { players_ = players; }
    // False when a pick already runs: the second tap is ignored.
    [[nodiscard]] bool beginPick();
    // A photo selects it; none (cancelled or unreadable) changes nothing; either way the pick ends.
    void endPick(std::optional<JigsawPhoto> photo);

    // The photo's shape when it is selected, else the art aspect.
    [[nodiscard]] JigsawAspect aspect(JigsawAspect artAspect) const;
    // The grid the puzzle will really have.
    [[nodiscard]] JigsawGridSize grid(JigsawAspect artAspect) const;
    [[nodiscard]] JigsawSetup start(JigsawAspect artAspect) const;

private:
    QString mode_;
    std::uint32_t base_;
    QString artId_ = QStringLiteral("land_mountains");
    std::optional<JigsawPhoto> photo_;
    bool usePhoto_ = false;
    int pieces_ = 48;
    bool rotate_ = false;
    int players_;
    bool picking_ = false;
};

} // namespace kavo::jigsaw
