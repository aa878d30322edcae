// The clear animation planner.
#include "games/match3/match3_clear_planner.h"

#include "games/match3/match3_easing.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kavo::match3 {

namespace {

// A linear search, which suits the short cell lists of a wave; an empty list holds nothing.
bool holds(const std::vector<int>& cells, int cell) { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }

constexpr QRgb kGold = 0xFFFFD34D;
constexpr QRgb kPink = 0xFFFF8FD8;

} // namespace

// The clamp lets callers pass the raw wave index: a long chain at index 6 keeps playing clear5,
// and a negative index plays clear.
M3Sfx m3ClearFor(int index)
{
    switch (std::clamp(index, 0, 4)) {
    case 0: return M3Sfx::clear;
    case 1: return M3Sfx::clear2;
    case 2: return M3Sfx::clear3;
    case 3: return M3Sfx::clear4;
    default: return M3Sfx::clear5;
    }
}

// Counts steps as a king moves, so equal values form square rings: 2 rows and 3 columns apart
// gives 3. Bomb and ice delays use it.
int M3ClearSeg::cheb(int a, int b) const { return std::max(std::abs(row(a) - row(b)), std::abs(col(a) - col(b))); }

double M3ClearSeg::dist(int a, int b) const { return std::hypot(double(row(a) - row(b)), double(col(a) - col(b))); }

std::optional<double> M3ClearSeg::iceTime(int cell) const
{
    for (const auto& [c, time] : iceAt)
        if (c == cell) return time;
    return std::nullopt;
}

// Keeps one entry per cell. A known cell has its time replaced in place, so its position in iceAt,
// which is the order update walks, stays that of the first write.
void M3ClearSeg::setIce(int cell, double time)
{
    for (auto& entry : iceAt)
        if (entry.first == cell) {
            entry.second = time;
            return;
        }
    iceAt.emplace_back(cell, time);
}

std::pair<double, double> M3ClearSeg::centroid(const std::vector<int>& cells) const
{
    if (cells.empty()) return {rows / 2.0, cols / 2.0};
    double r = 0;
    double c = 0;
    for (const int x : cells) {
        r += row(x);
        c += col(x);
    }
    return {r / double(cells.size()), c / double(cells.size())};
}

// Takes the first group that has a colour of its own. A wave with no such group, for instance one
// without groups, shows its score in gold.
QColor M3ClearSeg::scoreColor(const Match3Wave& wave)
{
    for (const Match3Group& group : wave.groups)
        if (group.color >= 0) return m3Color(group.color).glow;
    return QColor::fromRgba(kGold);
}

// Tiles above 7 are specials, which pop where they stand instead of sliding into a forge. The
// forge's own target cell gets no target either, and if several forges hold the cell the first one
// wins.
std::optional<int> M3ClearSeg::forgeTarget(int cell, int tile) const
{
    if (tile > 7) return std::nullopt;
    for (const Forge& forge : forges)
        if (forge.target != cell && holds(forge.cells, cell)) return forge.target;
    return std::nullopt;
}

// Times here are milliseconds from the segment's start; model.at turns them into the model's clock
// for the effects. The order of the passes matters: groups or the combo set the first clear times,
// activations read and overwrite them, ice falls back on the group times, and what is left gets
// the base time. Only then can the duration be measured.
void M3ClearSeg::plan(M3Anim& model)
{
    const Match3Wave& w = *wave;
    // Without a geometry the cell edge is 0, so shakes get zero amplitude while the timetable
    // stays the same.
    const double cs = model.geo ? model.geo->cell : 0;
    const auto shake = [&](double f, double ms) { model.shake(f * cs, ms); };
    const auto add = [&](std::unique_ptr<M3Fx> fx) { model.effects.push_back(std::move(fx)); };
    // In a combo nothing pops before 120 ms, the time the two swapped gems take to twist together.
    const double base = w.combo ? 120 : 0;

    // The two lists run in parallel, and the shorter one sets the limit.
    for (std::size_t j = 0; j < w.hits.size() && j < w.hitTiles.size(); ++j) tileAt[w.hits[j]] = w.hitTiles[j];

    if (!w.combo) {
        for (const Match3Group& group : w.groups) {
            if (group.special < 0) {
                // Gems of a plain match pop one after another in the group's cell order: three
                // cells go at 0, 12 and 24 ms.
                for (std::size_t j = 0; j < group.cells.size(); ++j) clearAt[group.cells[j]] = 12.0 * double(j);
                continue;
            }
            // The other gems reach the target at 130 ms, the target's own gem pops at 150, and the
            // forged special starts growing at 160, so the new gem appears out of the merged ones.
            for (const int cell : group.cells) clearAt[cell] = cell == group.at ? 150 : 130;
            forges.push_back({group.at, group.special, 160, group.cells});
            add(std::make_unique<M3Forge>(model.at(160), 520, group.at, m3ColorOf(group.special)));
            cues.push_back({160, M3Sfx::special, 1.0});
        }
    } else {
        const Match3Combo& combo = *w.combo;
        const int a = combo.cellA;
        const int b = combo.cellB;
        clearAt[a] = clearAt[b] = 120;
        cues.push_back({120, M3Sfx::combo, 1.0});
        switch (combo.kind) {
        case Match3ComboKind::rainbowNormal:
        case Match3ComboKind::rainbowLine:
        case Match3ComboKind::rainbowBomb: {
            std::vector<int> targets;
            for (const int hit : w.hits)
                if (hit != a && hit != b) targets.push_back(hit);
            // Each target's bolt leaves 24 ms after the previous one and takes effect 110 ms after
            // it leaves: the third target has its bolt at 208 ms and reacts at 318. A normal
            // partner makes the target pop then; a line or bomb partner first turns it into
            // another tile, and its pop is timed below.
            for (std::size_t i = 0; i < targets.size(); ++i) {
                add(std::make_unique<M3Bolt>(model.at(160 + 24.0 * double(i)), 300, b, targets[i], combo.color, targets[i]));
                const double time = 270 + 24.0 * double(i);
                if (combo.kind == Match3ComboKind::rainbowNormal) clearAt[targets[i]] = time;
                else turnAt[targets[i]] = time;
            }
            cues.push_back({160, M3Sfx::rainbow, 1.0});
            if (combo.kind != Match3ComboKind::rainbowNormal) {
                // The pops start once all targets have turned. With 10 targets the last turns at
                // 486 ms and the first pops at 620, then one every 55 ms. The counter m runs on
                // through both loops, so targets without an activation follow those that have one.
                const double e = 380 + 24.0 * double(targets.size());
                int m = 0;
                for (const Match3Activation& act : w.activations)
                    if (turnAt.contains(act.cell)) clearAt[act.cell] = e + 55.0 * m++;
                for (const int target : targets)
                    if (!clearAt.contains(target)) clearAt[target] = e + 55.0 * m++;
            }
            break;
        }
        case Match3ComboKind::rainbowRainbow:
            add(std::make_unique<M3Flash>(model.at(120), 520));
            add(std::make_unique<M3Blast>(model.at(120), 520, b, -1, double(std::max(rows, cols))));
            shake(0.16, 600);
            // The pops spread in a circle from cell b by straight distance: a gem 3 rows and 4
            // columns away is 5 cells off and pops at 430 ms. The check keeps the 120 ms already
            // set for the two swapped gems.
            for (const int x : w.hits)
                if (!clearAt.contains(x)) clearAt[x] = 240 + 38 * dist(b, x);
            for (const int x : w.iceHits) setIce(x, 240 + 38 * dist(b, x));
            break;
        case Match3ComboKind::lineLine:
            add(std::make_unique<M3Beam>(model.at(120), 420, b, true, -1));
            add(std::make_unique<M3Beam>(model.at(120), 420, b, false, -1));
            shake(0.08, 300);
            for (const int x : w.hits)
                if (!clearAt.contains(x)) {
                    // The delay follows the beam the gem lies on: columns along b's row, rows
                    // otherwise. A gem 3 columns away in that row pops at 228 ms.
                    const int d = row(x) == row(b) ? std::abs(col(x) - col(b)) : std::abs(row(x) - row(b));
                    clearAt[x] = 150 + 26.0 * d;
                }
            for (const int x : w.iceHits) setIce(x, 150 + 26.0 * cheb(x, b));
            break;
        case Match3ComboKind::lineBomb:
            // Three rows and three columns are swept, the middle pair first and the outer ones 40
            // ms later. The bounds checks drop lanes that would fall off the board when b is at an
            // edge.
            for (const int k : {-1, 0, 1}) {
                const double start = model.at(120 + 40.0 * std::abs(k));
                if (row(b) + k >= 0 && row(b) + k < rows)
                    add(std::make_unique<M3Beam>(start, 420, (row(b) + k) * cols + col(b), true, -1));
                if (col(b) + k >= 0 && col(b) + k < cols)
                    add(std::make_unique<M3Beam>(start, 420, row(b) * cols + col(b) + k, false, -1));
            }
            add(std::make_unique<M3Blast>(model.at(120), 520, b, -1, 1.5));
            shake(0.12, 420);
            for (const int x : w.hits)
                if (!clearAt.contains(x)) {
                    const int dr = std::abs(row(x) - row(b));
                    // Gems more than one row away are timed by rows, as the column beams reach
                    // them; those in the three swept rows are timed by columns. A gem 3 rows down
                    // and 1 column across pops at 160 + 78 = 238 ms.
                    clearAt[x] = 160 + 26.0 * (dr > 1 ? dr : std::abs(col(x) - col(b)));
                }
            for (const int x : w.iceHits) setIce(x, 160 + 26.0 * cheb(x, b));
            break;
        case Match3ComboKind::bombBomb:
            add(std::make_unique<M3Blast>(model.at(120), 520, b, -1, 2.6));
            add(std::make_unique<M3Blast>(model.at(210), 520, b, -1, 1.6));
            shake(0.18, 520);
            // Square rings go off 48 ms apart: the ring two cells from b pops at 276 ms.
            for (const int x : w.hits)
                if (!clearAt.contains(x)) clearAt[x] = 180 + 48.0 * cheb(x, b);
            for (const int x : w.iceHits) setIce(x, 180 + 48.0 * cheb(x, b));
            break;
        }
        // The text sits in the upper part of the board, but never above row 0.6: 8 rows give 1.54,
        // while 3 rows would give 0.44 and are raised to 0.6.
        if (comboText)
            add(std::make_unique<M3FloatText>(model.at(120), 1100, *comboText,
                                              std::pair{std::max((rows - 1) * 0.22, 0.6), (cols - 1) / 2.0},
                                              QColor::fromRgba(kGold), model.textStyle, 0.62, 0.5));
    }

    for (const Match3Activation& act : w.activations) {
        const auto own = clearAt.find(act.cell);
        // A special fires 60 ms after its own gem's clear time as planned so far, so chains depend
        // on the order of the activations. A row special cleared at 0 fires at 60 and clears a
        // bomb three columns away at 138; the bomb, listed later, then fires at 198.
        const double d = (own != clearAt.end() ? own->second : base) + 60;
        const int kind = act.tile / 8;
        const int c = m3ColorOf(act.tile);
        if (kind == 1 || kind == 2) {
            add(std::make_unique<M3Beam>(model.at(d), 420, act.cell, kind == 1, c));
            cues.push_back({d, M3Sfx::line, 0.9});
            shake(0.05, 220);
        } else if (kind == 3) {
            add(std::make_unique<M3Blast>(model.at(d), 520, act.cell, c, 1.4));
            cues.push_back({d, M3Sfx::bomb, 1.0});
            shake(0.12, 380);
        } else {
            cues.push_back({d, M3Sfx::rainbow, 1.0});
        }
        for (std::size_t j = 0; j < act.area.size(); ++j) {
            const int x = act.area[j];
            double l = 0;
            if (kind == 1) l = 26.0 * std::abs(col(x) - col(act.cell));
            else if (kind == 2) l = 26.0 * std::abs(row(x) - row(act.cell));
            else if (kind == 3) l = 30 + 40.0 * cheb(x, act.cell);
            else {
                // Matches the 110 ms between a bolt's start and its effect in the rainbow combos:
                // the bolt leaves at 40 and the gem reacts at 150, plus 24 ms per place in the
                // area. Cells with neither a hit nor ice get no bolt but still use up their place.
                l = 150 + 24.0 * double(j);
                if (holds(act.hits, x) || holds(w.iceHits, x))
                    add(std::make_unique<M3Bolt>(model.at(d + 40 + 24.0 * double(j)), 300, act.cell, x, act.color, x));
            }
            // The blast's time replaces whatever a group, the combo or an earlier activation set
            // for the gem, whereas ice keeps the first time it was given.
            if (holds(act.hits, x)) clearAt[x] = d + l;
            if (holds(w.iceHits, x) && !iceTime(x)) setIce(x, d + l);
        }
    }

    // Ice that no blast has timed cracks with the earliest pop directly above, below or beside it.
    // Next to gems popping at 12 and 24 ms it cracks at 12; with no such neighbour it takes the
    // base time.
    for (const int x : w.iceHits) {
        if (iceTime(x)) continue;
        std::optional<double> earliest;
        for (const Match3Group& group : w.groups)
            for (const int cell : group.cells)
                if (std::abs(row(cell) - row(x)) + std::abs(col(cell) - col(x)) == 1) {
                    const auto found = clearAt.find(cell);
                    const double time = found != clearAt.end() ? found->second : 0;
                    earliest = earliest ? std::min(*earliest, time) : time;
                }
        setIce(x, earliest.value_or(base));
    }
    // Gives each remaining hit a time, which update relies on when it looks hits up in clearAt.
    for (const int x : w.hits)
        if (!clearAt.contains(x)) clearAt[x] = base;

    double last = 0;
    // The tails must cover what update plays: 230 ms for a pop and 240 for a forged gem's growth.
    // A plain match of three ends at 24 + 230 = 254 ms, so the segment lasts 284. A longer
    // animation in update needs a longer tail here.
    for (const auto& [cell, time] : clearAt) last = std::max(last, time + 230);
    for (const auto& [cell, time] : iceAt) last = std::max(last, time + 200);
    for (const Forge& forge : forges) last = std::max(last, forge.time + 260);
    duration = 30 + last;

    cues.push_back({0, m3ClearFor(w.index), std::clamp(0.7 + 0.07 * w.index, 0.0, 1.0)});
    // Update walks the cues with a single index and stops at the first one not yet due, so they
    // must be in time order. The opening cue at 0 was pushed last, and unsorted it would wait
    // behind the others.
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& l, const Cue& r) { return l.time < r.time; });

    add(std::make_unique<M3FloatText>(model.at(std::min(0.4 * duration, 160.0)), 950, QStringLiteral("+%1").arg(w.score),
                                      centroid(w.hits), scoreColor(w), model.textStyle, 0.46));
    if (chainText)
        add(std::make_unique<M3FloatText>(model.at(40), 1000, *chainText, std::pair{(rows - 1) / 2.0 - 0.6, (cols - 1) / 2.0},
                                          QColor::fromRgba(kPink), model.textStyle, 0.7, 0.35));
}

// Hits are put in the hidden set because update supplies a mover for each of them until its pop is
// over; end empties the set again.
void M3ClearSeg::begin(M3Anim& model)
{
    plan(model);
    for (const int x : wave->hits) model.hidden.insert(x);
}

void M3ClearSeg::sendWave()
{
    // Both update and end call this, and the wave must be reported once. The flag is set before
    // the callback, so a nested call does nothing.
    if (waveSent) return;
    waveSent = true;
    if (onWave) onWave(*wave);
}

// The movers are rebuilt from t on each call, while cues, shards, jelly and ice are one-time
// events guarded by nextCue and the done sets. A skipped frame therefore delays such an event but
// neither loses nor repeats it.
void M3ClearSeg::update(M3Anim& model, double t)
{
    const Match3Wave& w = *wave;
    while (nextCue < cues.size() && cues[nextCue].time <= t) {
        model.sfxQueue.emplace_back(cues[nextCue].sfx, cues[nextCue].volume);
        ++nextCue;
    }
    model.movers.clear();
    const std::optional<Match3Combo>& combo = w.combo;
    for (const int x : w.hits) {
        const double b = clearAt[x];
        const auto turn = turnAt.find(x);
        const bool turned = turn == turnAt.end() || t >= turn->second;
        // Until a rainbow combo's bolt turns the gem, its tile from before the wave is shown, and
        // the hit tile from then on.
        const int d = turned ? tileAt[x] : (std::size_t(x) < w.before.size() ? w.before[std::size_t(x)] : tileAt[x]);
        // Both gems of a combo are drawn on cellB, where they grow and twist in opposite
        // directions.
        const int shownAt = combo && x == combo->cellA ? combo->cellB : x;
        M3Mover mover{.tile = d, .row = double(row(shownAt)), .col = double(col(shownAt))};
        // A gem due at 0 counts as fully run, which also avoids dividing by zero.
        const double f = b > 0 ? std::clamp(t / b, 0.0, 1.0) : 1.0;
        if (const auto target = forgeTarget(x, d)) {
            // The gem slides to the target while shrinking to 0.7, then fades within 90 ms of its
            // clear time: 45 ms after it, scale is 0.35 and alpha 0.5.
            const double k = m3EaseIn(f);
            mover.row += (row(*target) - mover.row) * k;
            mover.col += (col(*target) - mover.col) * k;
            mover.scale = 1 - 0.3 * k;
            if (t >= b) {
                const double q = (t - b) / 90;
                if (q >= 1) continue;
                mover.scale *= 1 - q;
                mover.alpha = 1 - q;
            }
        } else if (t >= b) {
            const double p = (t - b) / 230;
            if (p >= 1) continue;
            // The gem swells to 1.2 during the first 26% of the pop, about 60 ms, then shrinks to
            // nothing while fading. Once the 230 ms are over no mover is added.
            if (p < 0.26) {
                mover.scale = 1 + 0.2 * p / 0.26;
            } else {
                const double m = (p - 0.26) / 0.74;
                mover.scale = 1.2 * (1 - m3EaseIn(m));
                mover.alpha = 1 - m * m;
            }
            mover.rotation = 0.4 * p;
        } else {
            // A special swells by up to 15% in the last 120 ms before it goes off.
            if (d > 7 && b - t <= 120) mover.scale *= 1 + 0.15 * (1 - (b - t) / 120);
            if (combo && (x == combo->cellA || x == combo->cellB)) {
                mover.scale *= 1 + 0.25 * f;
                mover.rotation = (x == combo->cellA ? 0.6 : -0.6) * f;
            }
            if (turn != turnAt.end() && t >= turn->second)
                mover.scale *= 1 + 0.2 * std::max(0.0, 1 - (t - turn->second) / 160);
        }
        model.movers.push_back(mover);
    }
    for (const int x : w.hits) {
        if (t < clearAt[x]) continue;
        // Gems that slid into a forge throw no shards. The seed comes only from the wave's index
        // and the cell, so the same wave scatters alike each time, and the start is the planned
        // time, not the frame's.
        if (burst.insert(x).second && !forgeTarget(x, tileAt[x])) {
            const int tile = tileAt[x];
            const auto seed = std::uint64_t((131LL * w.index + x) * 7919 + x);
            model.effects.push_back(std::make_unique<M3Shards>(model.at(clearAt[x]), 560, x, m3ColorOf(tile), tile < 8 ? 8 : 14,
                                                               tile < 8 ? 1.0 : 1.4, M3Random(seed)));
        }
        if (holds(w.jellyHits, x) && jellyDone.insert(x).second && std::size_t(x) < model.jelly.size()) {
            // A wave takes at most one layer per cell here, and never below zero.
            model.jelly[std::size_t(x)] = std::max(model.jelly[std::size_t(x)] - 1, 0);
            model.jellyWobble[x] = model.now + 260;
        }
    }
    for (const auto& [x, time] : iceAt) {
        if (t < time || !iceDone.insert(x).second) continue;
        if (std::size_t(x) < model.ice.size()) model.ice[std::size_t(x)] = std::max(model.ice[std::size_t(x)] - 1, 0);
        model.iceCrack[x] = model.now + 260;
        model.effects.push_back(std::make_unique<M3Shards>(model.at(time), 560, x, -1, 10, 1.1,
                                                           M3Random(std::uint64_t((3LL * x + 1) * 7919 + x))));
    }
    // Forged gems are added after the hits, and stay at full size from 240 ms after their start
    // until end puts the final tiles in place.
    for (const Forge& forge : forges) {
        if (t < forge.time) continue;
        model.movers.push_back({.tile = forge.tile,
                                .row = double(row(forge.target)),
                                .col = double(col(forge.target)),
                                .scale = m3EaseOutBack(std::clamp((t - forge.time) / 240, 0.0, 1.0))});
    }
    if (t >= duration - 30) sendWave();
}

// The wave's own results replace the layers that update counted down, so the board ends right even
// if the segment is cut short before some pops were reached. The wave is reported first in case
// update never got to it.
void M3ClearSeg::end(M3Anim& model)
{
    sendWave();
    model.movers.clear();
    model.tiles = wave->cleared;
    model.jelly = wave->jellyAfter;
    model.ice = wave->iceAfter;
    model.hidden.clear();
}

} // namespace kavo::match3
