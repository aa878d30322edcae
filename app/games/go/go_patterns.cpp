// The 3 x 3 shape table of the go playouts, built from 13 written patterns.
#include "games/go/go_patterns.h"

#include <string>
#include <utility>

namespace kavo::go {

namespace {

// Rows top to bottom around the empty centre. "." empty, "X" black, "O" white, " " off the board,
// "?" anything, "x" anything but white, "o" anything but black.
using Pattern = std::array<std::string, 3>;

const std::array<Pattern, 13> kPatterns{{
    {"XOX", "...", "???"},
    {"XO.", "...", "?.?"},
    {"XO?", "X..", "x.?"},
    {".O.", "X..", "..."},
    {"XO?", "O.o", "?o?"},
    {"XO?", "O.X", "???"},
    {"?X?", "O.O", "ooo"},
    {"OX?", "o.O", "???"},
    {"X.?", "O.?", "   "},
    {"OX?", "X.O", "   "},
    {"?X?", "x.O", "   "},
    {"?XO", "x.x", "   "},
    {"?OX", "X.O", "   "},
}};

Pattern rot90(const Pattern& p)
{
    Pattern r;
    for (int i = 0; i < 3; ++i) {
        const auto col = static_cast<std::size_t>(i);
        r[col] = {p[2][col], p[1][col], p[0][col]};
    }
    return r;
}

Pattern flipRows(const Pattern& p) { return {p[2], p[1], p[0]}; }

Pattern flipEachRow(const Pattern& p)
{
    Pattern r = p;
    for (auto& row : r) row = {row[2], row[1], row[0]};
    return r;
}

Pattern swapColours(const Pattern& p)
{
    Pattern r = p;
    for (auto& row : r) {
        for (char& ch : row) {
            if (ch == 'X') ch = 'O';
            else if (ch == 'O') ch = 'X';
            else if (ch == 'x') ch = 'o';
            else if (ch == 'o') ch = 'x';
        }
    }
    return r;
}

// Colours a pattern character allows as a bit set over 0 empty, 1 black, 2 white, 3 off the board.
int allowed(char ch)
{
    switch (ch) {
    case '.': return 1 << 0;
    case 'X': return 1 << 1;
    case 'O': return 1 << 2;
    case ' ': return 1 << 3;
    case 'x': return 0b1011;
    case 'o': return 0b1101;
    default: return 0b1111;
    }
}

void expand(const Pattern& p, std::array<std::uint8_t, 65536>& table)
{
    // The eight characters around the centre in ring8 order.
    std::array<int, 8> masks{};
    const std::array<std::pair<int, int>, 8> places{{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}};
    for (std::size_t k = 0; k < 8; ++k)
        masks[k] = allowed(p[static_cast<std::size_t>(places[k].first)][static_cast<std::size_t>(places[k].second)]);
    // Every complete combination of allowed colours, position k shifted left by 2k.
    std::array<int, 9> partial{};
    std::array<int, 9> colourAt{};
    int k = 0;
    colourAt[0] = -1;
    while (k >= 0) {
        const auto slot = static_cast<std::size_t>(k);
        int c = colourAt[slot] + 1;
        while (c < 4 && ((masks[slot] >> c) & 1) == 0) ++c;
        if (c == 4) {
            --k;
            continue;
        }
        colourAt[slot] = c;
        const int code = partial[slot] | c << (2 * k);
        if (k == 7) {
            table[static_cast<std::size_t>(code)] = 1;
        } else {
            partial[slot + 1] = code;
            colourAt[slot + 1] = -1;
            ++k;
        }
    }
}

std::array<std::uint8_t, 65536> buildPattern3()
{
    std::array<std::uint8_t, 65536> table{};
    for (const Pattern& p : kPatterns) {
        for (const Pattern& q : {p, rot90(p)})
            for (const Pattern& s : {q, flipRows(q)})
                for (const Pattern& t : {s, flipEachRow(s)}) {
                    expand(t, table);
                    expand(swapColours(t), table);
                }
    }
    return table;
}

} // namespace

const std::array<std::uint8_t, 65536>& goPattern3Table()
{
    static const std::array<std::uint8_t, 65536> table = buildPattern3();
    return table;
}

} // namespace kavo::go
