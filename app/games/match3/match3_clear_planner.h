// The clear segment of one wave: when it begins, the whole choreography is planned once (when each gem
// pops, which specials are forged, beams, blasts, bolts and combo staging, ice and jelly reactions, shakes,
// timed cues, floating score, chain and combo texts); each update then reads the timetables.
#pragma once

#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_step.h"

#include <QColor>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kavo::match3 {

// The clearing cue of a wave index: clear … clear5, clamped.
[[nodiscard]] M3Sfx m3ClearFor(int index);

class M3ClearSeg final : public M3Seg {
public:
    struct Forge {
        int target = -1;
        int tile = -1;
        double time = 0;
        std::vector<int> cells;
    };
    struct Cue {
        double time = 0;
        M3Sfx sfx = M3Sfx::clear;
        double volume = 1;
    };

    M3ClearSeg(std::shared_ptr<const Match3Wave> wave, int cols, int rows, std::optional<QString> chainText,
               std::optional<QString> comboText, std::function<void(const Match3Wave&)> onWave)
        : wave(std::move(wave)), cols(cols), rows(rows), chainText(std::move(chainText)), comboText(std::move(comboText)),
          onWave(std::move(onWave))
    {
    }
    void begin(M3Anim& model) override;
    void update(M3Anim& model, double t) override;
    void end(M3Anim& model) override;

    // The whole choreography; begin runs it once.
    void plan(M3Anim& model);
    // The mean (row, column) of the cells; the board's middle for none.
    [[nodiscard]] std::pair<double, double> centroid(const std::vector<int>& cells) const;
    [[nodiscard]] static QColor scoreColor(const Match3Wave& wave);
    // The cell a gem of the tile slides into (a forge whose group holds it and whose target is elsewhere).
    [[nodiscard]] std::optional<int> forgeTarget(int cell, int tile) const;
    [[nodiscard]] std::optional<double> iceTime(int cell) const;

    std::shared_ptr<const Match3Wave> wave;
    int cols;
    int rows;
    std::optional<QString> chainText;
    std::optional<QString> comboText;
    std::function<void(const Match3Wave&)> onWave;

    std::map<int, double> clearAt;
    std::vector<std::pair<int, double>> iceAt; // in the order the times were written
    std::map<int, int> tileAt;
    std::map<int, double> turnAt;
    std::vector<Forge> forges;
    std::vector<Cue> cues;
    std::size_t nextCue = 0;
    bool waveSent = false;
    std::set<int> jellyDone;
    std::set<int> iceDone;
    std::set<int> burst;

private:
    [[nodiscard]] int row(int x) const { return x / cols; }
    [[nodiscard]] int col(int x) const { return x % cols; }
    [[nodiscard]] int cheb(int a, int b) const;
    [[nodiscard]] double dist(int a, int b) const;
    void setIce(int cell, double time);
    void sendWave();
};

} // namespace kavo::match3
