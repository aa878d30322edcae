// Riichi tile texts: base codes, sort keys, red fives, dora and compact texts.
#include "games/riichi/riichi_tiles.h"

#include <algorithm>

#include "base/errors.h"

namespace kavo::riichi {
namespace {

// The order of the letters carries meaning: the position is the hundreds step of a sort key and
// the ninefold offset of a kind index, so reordering them changes both.
constexpr std::string_view kSuits = "mpsz";

bool isSuit(char c) { return kSuits.find(c) != std::string_view::npos; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Throws before the second character is read when the code is shorter than two, which also makes
// reading code[0] valid for a caller that has come past this call.
int digitOf(std::string_view code)
{
    if (code.size() < 2 || !isDigit(code[1]))
        throw FormatError("Not a tile code: \"" + std::string(code) + "\"");
    return code[1] - '0';
}

} // namespace

std::string riichiBase(std::string_view text)
{
    return std::string(text.size() > 2 ? text.substr(0, 2) : text);
}

bool riichiIsRed(std::string_view text)
{
    const std::string_view code = text.size() > 2 ? text.substr(0, 2) : text;
    return !code.empty() && code.back() == '0';
}

// The red five gets 50, which falls between the four and the plain five: "m4" gives 41, "m0" 50,
// "m5" 51, and "p1" starts the next suit at 111. An unknown first letter takes position -1, so its
// key is negative and sorts ahead of the suits.
int riichiSortKey(std::string_view text)
{
    const std::string code = riichiBase(text);
    const int digit = digitOf(code);
    const auto suit = kSuits.find(code[0]);
    const int suitPosition = suit == std::string_view::npos ? -1 : static_cast<int>(suit);
    return suitPosition * 100 + (digit == 0 ? 50 : digit * 10 + 1);
}

std::vector<std::string> riichiSorted(std::vector<std::string> texts)
{
    std::vector<std::pair<int, std::string>> keyed;
    keyed.reserve(texts.size());
    // The key is computed before the pair takes over the string, since std::move by itself moves
    // nothing.
    for (auto& text : texts)
        keyed.emplace_back(riichiSortKey(text), std::move(text));
    // Stable, so texts that share a key, such as one code with different marks, keep their given
    // order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    texts.clear();
    for (auto& [key, text] : keyed)
        texts.push_back(std::move(text));
    return texts;
}

std::string riichiKey5(std::string_view text)
{
    std::string code = riichiBase(text);
    if (code.size() == 2 && code[1] == '0')
        code[1] = '5';
    return code;
}

int riichiKindOf(std::string_view text)
{
    const std::string_view code = text.size() > 2 ? text.substr(0, 2) : text;
    const bool valid = code.size() == 2 && isSuit(code[0]) && isDigit(code[1])
        && (code[0] != 'z' || (code[1] >= '1' && code[1] <= '7'));
    if (!valid)
        throw FormatError("Not a tile code: \"" + std::string(text) + "\"");
    const int digit = code[1] == '0' ? 5 : code[1] - '0';
    // Suits take nine indices each and z comes last with seven: "m0" gives 4, "z1" gives 27 and
    // "z7" gives 33.
    return static_cast<int>(kSuits.find(code[0])) * 9 + digit - 1;
}

std::string riichiCodeOfKind(int kind)
{
    if (kind < 0 || kind >= kRiichiKinds)
        throw ArgumentError("No tile kind " + std::to_string(kind));
    // Inverse of riichiKindOf for plain tiles: 31 / 9 picks "z" and 31 % 9 = 4 gives the digit 5,
    // so "z5".
    return std::string{kSuits[static_cast<std::size_t>(kind / 9)], static_cast<char>('1' + kind % 9)};
}

std::string riichiDoraOf(std::string_view indicator)
{
    (void)riichiKindOf(indicator); // refuses what is not a tile before the arithmetic below
    const std::string key = riichiKey5(indicator);
    const char suit = key[0];
    const int n = key[1] - '0';
    int next;
    // Honours run in two separate rings, 1 to 4 and 5 to 7: z4 gives 4 % 4 + 1 = 1, and z7 gives 3
    // % 3 + 5 = 5. The number suits wrap from 9 to 1.
    if (suit == 'z')
        next = n <= 4 ? n % 4 + 1 : (n - 4) % 3 + 5;
    else
        next = n % 9 + 1;
    return std::string{suit, static_cast<char>('0' + next)};
}

std::vector<std::string> riichiTilesOf(std::string_view compact)
{
    std::vector<std::string> tiles;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        if (!isSuit(compact[i]))
            continue;
        const char suit = compact[i];
        std::size_t j = i + 1;
        for (; j < compact.size() && isDigit(compact[j]); ++j)
            tiles.push_back(std::string{suit, compact[j]});
        // Steps back one because the loop's own increment follows, so the next character looked at
        // is the first one after the digits. A suit letter without digits adds nothing.
        i = j - 1;
    }
    return tiles;
}

} // namespace kavo::riichi
