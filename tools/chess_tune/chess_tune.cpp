// chess_tune SAMPLES [--rounds N] [--holdout FILE] | --print: fits the weights of the timed levels' evaluation to a reference
// engine's scores of quiet positions (one "FEN;score;best move" a line, the score in centipawns for the side
// to move, as scripts/chess-tune-samples writes them) and prints the weights source; --print prints the
// current one. Positions in check, whose best move takes or promotes, or where a side has no pawns (the
// ending corrections rule there) are left out. --holdout reports the error on positions left out of the fit,
// which stops falling once the fit follows the samples' noise.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_positional_terms.h"

namespace {

using namespace kavo::chess;
using namespace kavo::chess::positional;

// A term seen in fewer samples than this keeps its weight: its fit would follow noise.
constexpr int kMinSamples = 200;
// Pull of each weight back toward where it started, so a rarely seen term moves only as far as many
// samples agree it should.
constexpr double kPull = 1e-3;
// The reference's centipawns are smaller than ours: a pawn is worth about 80 of them and 100 of ours, and
// the search's margins are set in ours.
constexpr double kReferenceScale = 1.25;
// Scores beyond this are decided games; the fit reads them through the winning chance anyway.
constexpr double kScoreClamp = 2000;
// Centipawns to winning chance: a pawn is about 64 % at this scale.
constexpr double kScale = 2.302585 / 400.0;

struct Feature {
    short term;
    short count;
};

struct Sample {
    std::vector<Feature> features;
    double phase;  // middle-game share, 0..1
    double target; // winning chance for White
};

struct FeatureSink {
    std::vector<Feature>* features;
    void add(int term, int count) { features->push_back({static_cast<short>(term), static_cast<short>(count)}); }
};

double chance(double score) { return 1.0 / (1.0 + std::exp(-kScale * score)); }

bool readSample(const std::string& line, Sample& sample)
{
    const std::size_t first = line.find(';');
    const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second == std::string::npos) return false;
    int score = 0;
    const char* text = line.data() + first + 1;
    if (std::from_chars(text, line.data() + second, score).ec != std::errc()) return false;
    ChessPosition position(line.substr(0, first));
    if (position.inCheck()) return false;
    const std::optional<Move> best = parseUci(position, std::string_view(line).substr(second + 1));
    if (!best || isCapture(*best) || (moveFlags(*best) & kFlagPromotion) != 0) return false;
    if (position.pieces(makePiece(kWhite, kPawn)) == 0 || position.pieces(makePiece(kBlack, kPawn)) == 0) return false;
    FeatureSink sink{&sample.features};
    sample.phase = collectTerms(position, sink) / static_cast<double>(kFullPhase);
    const double white = (position.turn() == kWhite ? score : -score) * kReferenceScale;
    sample.target = chance(std::clamp(white, -kScoreClamp, kScoreClamp));
    return true;
}

void printWeights(const std::vector<double>& middle, const std::vector<double>& end)
{
    struct Section {
        const char* name;
        int start;
        int size;
    };
    const Section sections[] = {
        {"material by piece type", kMaterial, 7},
        {"pawn squares", kSquares, 64},
        {"knight squares", kSquares + 64, 64},
        {"bishop squares", kSquares + 128, 64},
        {"rook squares", kSquares + 192, 64},
        {"queen squares", kSquares + 256, 64},
        {"king squares", kSquares + 320, 64},
        {"bishop pair", kBishopPair, 1},
        {"passed pawn by rank", kPassed, 8},
        {"passed pawn: enemy king's distance", kPassedEnemyKing, 1},
        {"passed pawn: own king's distance", kPassedOwnKing, 1},
        {"doubled pawn", kDoubled, 1},
        {"isolated pawn", kIsolated, 1},
        {"rook on an open file", kRookOpen, 1},
        {"rook on a half-open file", kRookHalfOpen, 1},
        {"knight mobility", kKnightMobility, 9},
        {"bishop mobility", kBishopMobility, 14},
        {"rook mobility", kRookMobility, 15},
        {"queen mobility", kQueenMobility, 28},
        {"pawn threat", kPawnThreat, 1},
        {"minor piece threat", kMinorThreat, 1},
        {"king attack by units", kKingAttack, kKingAttackUnits},
        {"king shield gone", kShieldGone, 1},
        {"king shield two steps ahead", kShieldFar, 1},
        {"open file at the king", kKingFileOpen, 1},
        {"half-open file at the king", kKingFileHalfOpen, 1},
        {"tempo", kTempo, 1},
        {"pawn guarded by a pawn", kPawnSupported, 1},
        {"pawn beside a pawn", kPawnPhalanx, 1},
        {"outpost", kOutpost, 1},
        {"hanging piece of the side to move", kHangingToMove, 1},
        {"hanging piece of the side that moved", kHangingWaiting, 1},
        {"safe check by the checking piece's type", kSafeCheck, 7},
        {"piece of the side to move attacked by a cheaper one", kThreatToMove, 1},
        {"piece of the side that moved attacked by a cheaper one", kThreatWaiting, 1},
        {"passed pawn with an empty next square by rank", kPassedFree, 8},
        {"weak square beside the king", kKingRingWeak, 1},
        {"castling right", kCastlingRight, 1},
        {"own pawn on a bishop's colour", kBadBishop, 1},
    };
    std::printf("// The timed levels' evaluation weights (middle game, end game), fitted by tools/chess_tune.\n"
                "#include \"games/chess/chess_positional_terms.h\"\n\n"
                "namespace kavo::chess::positional {\n\n"
                "// clang-format off\n"
                "const Weights kWeights{{\n");
    for (const Section& section : sections) {
        std::printf("    // %s\n   ", section.name);
        for (int i = 0; i < section.size; ++i) {
            const int at = section.start + i;
            std::printf(" {%ld, %ld},", std::lround(middle[at]), std::lround(end[at]));
            if (i % 8 == 7 && i + 1 < section.size) std::printf("\n   ");
        }
        std::printf("\n");
    }
    std::printf("}};\n// clang-format on\n\n} // namespace kavo::chess::positional\n");
}

// The quiet positions of a samples file; nullopt when it cannot be read.
std::optional<std::vector<Sample>> readSamples(const char* path, long& lines)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "chess_tune: cannot read %s\n", path);
        return std::nullopt;
    }
    std::vector<Sample> samples;
    std::string line;
    lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        Sample sample;
        try {
            if (!readSample(line, sample)) continue;
        } catch (const std::exception&) {
            continue; // a line that is no position: the sampler was cut off mid-line
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

double predicted(const Sample& s, const std::vector<double>& middle, const std::vector<double>& end)
{
    double mgSum = 0;
    double egSum = 0;
    for (const Feature& f : s.features) {
        mgSum += middle[f.term] * f.count;
        egSum += end[f.term] * f.count;
    }
    return chance(mgSum * s.phase + egSum * (1 - s.phase));
}

double meanError(const std::vector<Sample>& samples, const std::vector<double>& middle, const std::vector<double>& end)
{
    double loss = 0;
    for (const Sample& s : samples) {
        const double error = predicted(s, middle, end) - s.target;
        loss += error * error;
    }
    return samples.empty() ? 0 : loss / samples.size();
}

int usage()
{
    std::fprintf(stderr, "usage: chess_tune SAMPLES [--rounds N] [--holdout FILE]   (lines \"FEN;score;best move\")\n"
                         "       chess_tune --print\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<double> middle(kTermCount);
    std::vector<double> end(kTermCount);
    for (int i = 0; i < kTermCount; ++i) {
        middle[i] = kWeights[i].middle;
        end[i] = kWeights[i].end;
    }
    const std::vector<double> startMiddle = middle;
    const std::vector<double> startEnd = end;
    if (argc == 2 && std::strcmp(argv[1], "--print") == 0) {
        printWeights(middle, end);
        return 0;
    }
    if (argc < 2 || argc % 2 != 0) return usage();
    int rounds = 400;
    const char* holdoutPath = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) {
            if (std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), rounds).ec != std::errc() ||
                rounds < 1) {
                return usage();
            }
        } else if (std::strcmp(argv[i], "--holdout") == 0) {
            holdoutPath = argv[i + 1];
        } else {
            return usage();
        }
    }
    long lines = 0;
    const std::optional<std::vector<Sample>> read = readSamples(argv[1], lines);
    if (!read) return 1;
    const std::vector<Sample>& samples = *read;
    std::fprintf(stderr, "chess_tune: %zu of %ld lines are quiet positions\n", samples.size(), lines);
    if (samples.empty()) return 1;
    std::vector<Sample> holdout;
    if (holdoutPath != nullptr) {
        long holdoutLines = 0;
        std::optional<std::vector<Sample>> held = readSamples(holdoutPath, holdoutLines);
        if (!held) return 1;
        holdout = std::move(*held);
        std::fprintf(stderr, "chess_tune: %zu of %ld held-out lines are quiet positions\n", holdout.size(), holdoutLines);
    }
    std::vector<int> seen(kTermCount);
    for (const Sample& s : samples) {
        for (const Feature& f : s.features) ++seen[f.term];
    }

    // Adam on the mean squared error of the winning chance.
    std::vector<double> gm(kTermCount), ge(kTermCount), mm(kTermCount), me(kTermCount), vm(kTermCount), ve(kTermCount);
    constexpr double kRate = 1.0;
    constexpr double kBeta1 = 0.9;
    constexpr double kBeta2 = 0.999;
    for (int round = 1; round <= rounds; ++round) {
        std::fill(gm.begin(), gm.end(), 0.0);
        std::fill(ge.begin(), ge.end(), 0.0);
        double loss = 0;
        for (const Sample& s : samples) {
            const double p = predicted(s, middle, end);
            const double error = p - s.target;
            loss += error * error;
            const double slope = error * p * (1 - p) * kScale;
            for (const Feature& f : s.features) {
                gm[f.term] += slope * f.count * s.phase;
                ge[f.term] += slope * f.count * (1 - s.phase);
            }
        }
        for (int i = 0; i < kTermCount; ++i) {
            if (seen[i] < kMinSamples) continue;
            gm[i] += kPull * (middle[i] - startMiddle[i]);
            ge[i] += kPull * (end[i] - startEnd[i]);
            mm[i] = kBeta1 * mm[i] + (1 - kBeta1) * gm[i];
            me[i] = kBeta1 * me[i] + (1 - kBeta1) * ge[i];
            vm[i] = kBeta2 * vm[i] + (1 - kBeta2) * gm[i] * gm[i];
            ve[i] = kBeta2 * ve[i] + (1 - kBeta2) * ge[i] * ge[i];
            const double c1 = 1 - std::pow(kBeta1, round);
            const double c2 = 1 - std::pow(kBeta2, round);
            middle[i] -= kRate * (mm[i] / c1) / (std::sqrt(vm[i] / c2) + 1e-12);
            end[i] -= kRate * (me[i] / c1) / (std::sqrt(ve[i] / c2) + 1e-12);
        }
        if (round % 10 == 0 || round == 1) {
            std::fprintf(stderr, "round %d: error %.6f", round, loss / samples.size());
            if (!holdout.empty()) std::fprintf(stderr, ", held out %.6f", meanError(holdout, middle, end));
            std::fprintf(stderr, "\n");
        }
    }
    printWeights(middle, end);
    return 0;
}
