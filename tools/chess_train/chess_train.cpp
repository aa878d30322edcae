// chess_train SAMPLES... [--holdout FILE] [--epochs N] [--threads T] [--seed S] [--rate R] [--batch B]
// [--decay D] [--turned] [--over-positional] [--load FILE] [--save FILE] | --print: trains the timed levels'
// learned evaluation (app/games/chess/chess_network.h) to a reference engine's scores of quiet positions
// ("FEN;score;best move" a line, the score in centipawns for the side to move, as scripts/chess-tune-samples
// writes them) and prints the weights source (app/games/chess/chess_network_weights.cpp). The error is the
// squared distance of the winning chances; --holdout prints it on positions of other games beside the fitted
// one every epoch, and once the hand-made evaluation's. --over-positional trains a correction to the
// hand-made score. --save keeps the weights in full precision after every epoch, --load starts from such a
// file (with --epochs 0 it only prints them); --print prints the weights of the build.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "games/chess/chess_network.h"
#include "games/chess/chess_network_weights.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/chess/chess_positional_evaluation.h"

namespace {

using namespace kavo::chess;

constexpr int kHidden = kNetworkHidden;
constexpr int kInputs = kNetworkInputs;
// The reference's centipawns are smaller than ours: a pawn is worth about 80 of them and 100 of ours, and
// the search's margins are set in ours.
constexpr double kReferenceScale = 1.25;
// Centipawns to winning chance, the same scale as the output's.
constexpr double kChanceScale = kNetworkOutputScale;
// The fixed point's range: an accumulator must not overflow 16 bits, nor the output sum 32 bits.
constexpr float kInputClip = 1.98f;
constexpr float kOutputClip = 8.0f;

struct Sample {
    std::array<std::uint16_t, 32> pieces; // piece code * 64 + square index
    std::uint8_t count;
    std::uint8_t turn;
    float target; // winning chance of the side to move
    float positional; // the hand-made evaluation's score over kChanceScale
};

struct Network {
    std::vector<float> input = std::vector<float>(kInputs * kHidden);
    std::vector<float> bias = std::vector<float>(kHidden);
    std::vector<float> output = std::vector<float>(2 * kHidden);
    float outputBias = 0;
    // Whether the output adds to the hand-made evaluation's score instead of standing alone.
    bool overPositional = false;

    [[nodiscard]] std::size_t size() const { return input.size() + bias.size() + output.size() + 1; }
    // The parameters as one sequence, for the optimiser.
    template <class F>
    void each(F&& f)
    {
        for (float& w : input) f(w, kInputClip);
        for (float& w : bias) f(w, kInputClip);
        for (float& w : output) f(w, kOutputClip);
        f(outputBias, 1e9f);
    }
};

struct Gradient {
    Network network;
    double loss = 0;
    void clear()
    {
        network.each([](float& w, float) { w = 0; });
        loss = 0;
    }
};

double chance(double centipawns) { return 1.0 / (1.0 + std::exp(-centipawns / kChanceScale)); }

bool readSample(const std::string& line, Sample& sample, bool& castles)
{
    const std::size_t first = line.find(';');
    const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second == std::string::npos) return false;
    int score = 0;
    if (std::from_chars(line.data() + first + 1, line.data() + second, score).ec != std::errc()) return false;
    ChessPosition position(line.substr(0, first));
    if (position.inCheck()) return false;
    // The evaluation scores the quiet positions quiescence stands in; a position whose best move takes or
    // promotes is scored by the move, not by what stands on the board.
    const std::optional<Move> best = parseUci(position, std::string_view(line).substr(second + 1));
    if (!best || isCapture(*best) || (moveFlags(*best) & kFlagPromotion) != 0) return false;
    sample.count = 0;
    for (Bitboard b = position.occupied(); b != 0; b &= b - 1) {
        const int index = lowestIndex(b);
        sample.pieces[sample.count++] = static_cast<std::uint16_t>(position.pieceAt(toSquare(index)) * 64 + index);
    }
    sample.turn = static_cast<std::uint8_t>(position.turn());
    castles = position.castling() != 0;
    sample.target = static_cast<float>(chance(score * kReferenceScale));
    sample.positional = static_cast<float>(evaluatePositional(position) / kChanceScale);
    return true;
}

// With turned set, a position without castling rights is also read with the files reversed: the game is the
// same there, and the fit sees twice the positions.
std::optional<std::vector<Sample>> readSamples(const std::vector<const char*>& paths, bool turned)
{
    std::vector<Sample> samples;
    for (const char* path : paths) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "chess_train: cannot read %s\n", path);
            return std::nullopt;
        }
        std::string line;
        while (std::getline(in, line)) {
            Sample sample;
            try {
                bool castles = false;
                if (!readSample(line, sample, castles)) continue;
                samples.push_back(sample);
                if (turned && !castles) {
                    for (int i = 0; i < sample.count; ++i) sample.pieces[i] ^= 7;
                    samples.push_back(sample);
                }
            } catch (const std::exception&) {
                // a line that is no position: the sampler was cut off mid-line
            }
        }
    }
    return samples;
}

// The inputs of a sample for one side view.
int inputsOf(const Sample& s, int view, std::array<int, 32>& inputs)
{
    for (int i = 0; i < s.count; ++i) inputs[i] = networkInput(view, s.pieces[i] >> 6, s.pieces[i] & 63);
    return s.count;
}

struct Forward {
    std::array<std::array<float, kHidden>, 2> sums;   // stm view first
    std::array<std::array<int, 32>, 2> inputs;
    int count;
    float out;
};

void forward(const Network& net, const Sample& s, Forward& f)
{
    const float base = net.overPositional ? s.positional : 0.0f;
    const int views[2] = {s.turn, s.turn ^ 1};
    for (int side = 0; side < 2; ++side) {
        f.count = inputsOf(s, views[side], f.inputs[side]);
        auto& sums = f.sums[side];
        std::copy(net.bias.begin(), net.bias.end(), sums.begin());
        for (int i = 0; i < f.count; ++i) {
            const float* row = net.input.data() + f.inputs[side][i] * kHidden;
            for (int u = 0; u < kHidden; ++u) sums[u] += row[u];
        }
    }
    float out = net.outputBias + base;
    for (int side = 0; side < 2; ++side) {
        const float* w = net.output.data() + side * kHidden;
        for (int u = 0; u < kHidden; ++u) out += std::clamp(f.sums[side][u], 0.0f, 1.0f) * w[u];
    }
    f.out = out;
}

double errorOf(const Network& net, const Sample& s)
{
    Forward f;
    forward(net, s, f);
    const double error = 1.0 / (1.0 + std::exp(-f.out)) - s.target;
    return error * error;
}

void accumulate(const Network& net, const Sample& s, Gradient& g)
{
    Forward f;
    forward(net, s, f);
    const float p = 1.0f / (1.0f + std::exp(-f.out));
    const float error = p - s.target;
    g.loss += static_cast<double>(error) * error;
    const float dOut = 2 * error * p * (1 - p);
    g.network.outputBias += dOut;
    for (int side = 0; side < 2; ++side) {
        const float* w = net.output.data() + side * kHidden;
        float* dw = g.network.output.data() + side * kHidden;
        std::array<float, kHidden> dSum;
        for (int u = 0; u < kHidden; ++u) {
            const float sum = f.sums[side][u];
            dw[u] += dOut * std::clamp(sum, 0.0f, 1.0f);
            dSum[u] = sum > 0 && sum < 1 ? dOut * w[u] : 0.0f;
            g.network.bias[u] += dSum[u];
        }
        for (int i = 0; i < f.count; ++i) {
            float* row = g.network.input.data() + f.inputs[side][i] * kHidden;
            for (int u = 0; u < kHidden; ++u) row[u] += dSum[u];
        }
    }
}

class Trainer final {
public:
    Trainer(Network& net, int threads, double rate, int batch, double decay)
        : net_(net), rate_(rate), batch_(batch), decay_(decay), gradients_(threads)
    {
        first_.assign(net.size(), 0);
        second_.assign(net.size(), 0);
    }

    // One pass over the samples in the order given; returns the mean fitted error.
    double epoch(const std::vector<Sample>& samples, const std::vector<std::uint32_t>& order)
    {
        double loss = 0;
        for (std::size_t start = 0; start < order.size(); start += batch_) {
            const std::size_t end = std::min(order.size(), start + batch_);
            const int threads = static_cast<int>(gradients_.size());
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t) {
                workers.emplace_back([&, t] {
                    Gradient& g = gradients_[t];
                    g.clear();
                    const std::size_t span = (end - start + threads - 1) / threads;
                    const std::size_t from = start + t * span;
                    const std::size_t to = std::min(end, from + span);
                    for (std::size_t i = from; i < to; ++i) accumulate(net_, samples[order[i]], g);
                });
            }
            for (std::thread& w : workers) w.join();
            // Summed in a fixed order, so a run repeats exactly.
            std::vector<float> total(net_.size(), 0.0f);
            for (Gradient& g : gradients_) {
                std::size_t k = 0;
                g.network.each([&](float& w, float) { total[k++] += w; });
                loss += g.loss;
            }
            step(total, static_cast<float>(end - start));
        }
        return loss / static_cast<double>(order.size());
    }

    void setRate(double rate) { rate_ = rate; }

private:
    // Adam on the batch's mean gradient, the weights decaying apart from it.
    void step(const std::vector<float>& total, float count)
    {
        constexpr double beta1 = 0.9;
        constexpr double beta2 = 0.999;
        ++steps_;
        const double correction1 = 1 - std::pow(beta1, steps_);
        const double correction2 = 1 - std::pow(beta2, steps_);
        std::size_t k = 0;
        net_.each([&](float& w, float clip) {
            const double g = total[k] / count;
            first_[k] = static_cast<float>(beta1 * first_[k] + (1 - beta1) * g);
            second_[k] = static_cast<float>(beta2 * second_[k] + (1 - beta2) * g * g);
            const double update = rate_ * (first_[k] / correction1) / (std::sqrt(second_[k] / correction2) + 1e-8);
            w = std::clamp(static_cast<float>(w - update - rate_ * decay_ * w), -clip, clip);
            ++k;
        });
    }

    Network& net_;
    double rate_;
    std::size_t batch_;
    double decay_;
    std::vector<Gradient> gradients_;
    std::vector<float> first_;
    std::vector<float> second_;
    long steps_ = 0;
};

double meanError(const Network& net, const std::vector<Sample>& samples, int threads)
{
    std::vector<double> parts(threads, 0);
    std::vector<std::thread> workers;
    const std::size_t span = (samples.size() + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = t * span; i < std::min(samples.size(), (t + 1) * span); ++i) parts[t] += errorOf(net, samples[i]);
        });
    }
    for (std::thread& w : workers) w.join();
    double total = 0;
    for (const double part : parts) total += part;
    return samples.empty() ? 0 : total / samples.size();
}

void initialise(Network& net, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> input(-0.08f, 0.08f);
    std::uniform_real_distribution<float> output(-0.1f, 0.1f);
    for (float& w : net.input) w = input(generator);
    for (float& w : net.bias) w = 0.1f + input(generator);
    for (float& w : net.output) w = output(generator);
}

Network fromBuild()
{
    using namespace kavo::chess::network;
    Network net;
    for (std::size_t i = 0; i < net.input.size(); ++i) net.input[i] = kInputWeights[i] / float(kNetworkActivationScale);
    for (std::size_t i = 0; i < net.bias.size(); ++i) net.bias[i] = kHiddenBiases[i] / float(kNetworkActivationScale);
    for (std::size_t i = 0; i < net.output.size(); ++i) net.output[i] = kOutputWeights[i] / float(kNetworkWeightScale);
    net.outputBias = kOutputBias / float(kNetworkActivationScale * kNetworkWeightScale);
    net.overPositional = kAddsToPositional;
    return net;
}

bool save(Network& net, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    net.each([&](float& w, float) { out.write(reinterpret_cast<const char*>(&w), sizeof w); });
    return static_cast<bool>(out);
}

bool load(Network& net, const char* path)
{
    std::ifstream in(path, std::ios::binary);
    net.each([&](float& w, float) { in.read(reinterpret_cast<char*>(&w), sizeof w); });
    return static_cast<bool>(in);
}

void printArray(const char* type, const char* name, const std::vector<float>& values, double scale, int perLine)
{
    std::printf("const std::array<std::int16_t, %s> %s{{\n", type, name);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % perLine == 0) std::printf("   ");
        std::printf(" %ld,", std::lround(values[i] * scale));
        if (i % perLine == static_cast<std::size_t>(perLine - 1) || i + 1 == values.size()) std::printf("\n");
    }
    std::printf("}};\n\n");
}

void printWeights(const Network& net)
{
    std::printf("// The learned evaluation's weights in fixed point, trained by tools/chess_train.\n"
                "#include \"games/chess/chess_network_weights.h\"\n\n"
                "namespace kavo::chess::network {\n\n"
                "// clang-format off\n");
    printArray("kNetworkInputs * kNetworkHidden", "kInputWeights", net.input, kNetworkActivationScale, 32);
    printArray("kNetworkHidden", "kHiddenBiases", net.bias, kNetworkActivationScale, 32);
    printArray("2 * kNetworkHidden", "kOutputWeights", net.output, kNetworkWeightScale, 32);
    std::printf("const std::int32_t kOutputBias = %ld;\nconst bool kAddsToPositional = %s;\n// clang-format on\n\n"
                "} // namespace kavo::chess::network\n",
                std::lround(net.outputBias * kNetworkActivationScale * kNetworkWeightScale),
                net.overPositional ? "true" : "false");
}

int usage()
{
    std::fprintf(stderr, "usage: chess_train SAMPLES... [--holdout FILE] [--epochs N] [--threads T] [--seed S] [--rate R]\n"
                         "                   [--batch B] [--decay D] [--turned] [--over-positional] [--load FILE] [--save FILE]\n"
                         "                   (lines \"FEN;score;best move\")\n"
                         "       chess_train --print\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> paths;
    const char* holdoutPath = nullptr;
    const char* loadPath = nullptr;
    const char* savePath = nullptr;
    int epochs = 30;
    int threads = 4;
    unsigned seed = 1;
    double rate = 1e-3;
    int batch = 2048;
    double decay = 0;
    bool turned = false;
    bool overPositional = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--print") {
            printWeights(fromBuild());
            return 0;
        }
        if (arg == "--holdout" && hasValue) holdoutPath = argv[++i];
        else if (arg == "--load" && hasValue) loadPath = argv[++i];
        else if (arg == "--save" && hasValue) savePath = argv[++i];
        else if (arg == "--epochs" && hasValue) epochs = std::atoi(argv[++i]);
        else if (arg == "--threads" && hasValue) threads = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seed" && hasValue) seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (arg == "--rate" && hasValue) rate = std::atof(argv[++i]);
        else if (arg == "--decay" && hasValue) decay = std::atof(argv[++i]);
        else if (arg == "--turned") turned = true;
        else if (arg == "--over-positional") overPositional = true;
        else if (arg == "--batch" && hasValue) batch = std::max(1, std::atoi(argv[++i]));
        else if (arg.starts_with("--")) return usage();
        else paths.push_back(argv[i]);
    }
    Network net;
    initialise(net, seed);
    net.overPositional = overPositional;
    if (loadPath && !load(net, loadPath)) {
        std::fprintf(stderr, "chess_train: cannot read %s\n", loadPath);
        return 1;
    }
    if (epochs > 0 && paths.empty()) return usage();
    const std::optional<std::vector<Sample>> samples = readSamples(paths, turned);
    if (!samples) return 1;
    std::vector<Sample> holdout;
    if (holdoutPath) {
        std::optional<std::vector<Sample>> read = readSamples({holdoutPath}, false);
        if (!read) return 1;
        holdout = std::move(*read);
    }
    double positional = 0;
    for (const Sample& s : holdout) positional += std::pow(chance(s.positional * kChanceScale) - s.target, 2);
    std::fprintf(stderr, "%zu positions, %zu held out; the hand-made evaluation's held-out error %.6f\n", samples->size(),
                 holdout.size(), holdout.empty() ? 0.0 : positional / holdout.size());

    std::vector<std::uint32_t> order(samples->size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::mt19937 shuffler(seed);
    Trainer trainer(net, threads, rate, batch, decay);
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        // The rate falls tenfold over the last third of the epochs.
        const double late = std::clamp((epoch - epochs * 2.0 / 3) / (epochs / 3.0), 0.0, 1.0);
        trainer.setRate(rate * std::pow(0.1, late));
        std::shuffle(order.begin(), order.end(), shuffler);
        const double fitted = trainer.epoch(*samples, order);
        if (holdoutPath) {
            std::fprintf(stderr, "epoch %d: error %.6f, held out %.6f\n", epoch, fitted, meanError(net, holdout, threads));
        } else {
            std::fprintf(stderr, "epoch %d: error %.6f\n", epoch, fitted);
        }
        if (savePath && !save(net, savePath)) {
            std::fprintf(stderr, "chess_train: cannot write %s\n", savePath);
            return 1;
        }
    }
    printWeights(net);
    return 0;
}
