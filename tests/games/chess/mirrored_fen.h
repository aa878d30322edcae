// A FEN with the colours exchanged and the board turned, for the evaluations' symmetry tests.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace kavo::chess {

// The same position with the colours exchanged and the board turned: ranks reversed, cases swapped,
// the other side to move, the castling rights passed to the other colour and the en-passant square
// moved to the other side's rank.
inline std::string mirroredFen(const std::string& fen)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0; at <= fen.size();) {
        const std::size_t space = std::min(fen.find(' ', at), fen.size());
        fields.push_back(fen.substr(at, space - at));
        at = space + 1;
    }
    const std::string& board = fields[0];
    std::string ranks;
    std::size_t end = board.size();
    for (std::size_t slash = board.rfind('/'); ; slash = board.rfind('/', slash - 1)) {
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (!ranks.empty()) ranks += '/';
        ranks += board.substr(begin, end - begin);
        if (slash == std::string::npos || slash == 0) break;
        end = slash;
    }
    const auto swapCase = [](std::string text) {
        for (char& c : text) c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : char(std::toupper(c));
        return text;
    };
    std::string castling;
    for (const char right : {'k', 'q', 'K', 'Q'}) {
        if (fields[2].find(right) != std::string::npos) castling += swapCase(std::string(1, right));
    }
    std::string passant = fields[3];
    if (passant != "-") passant[1] = passant[1] == '3' ? '6' : '3';
    return swapCase(ranks) + ' ' + (fields[1] == "w" ? "b" : "w") + ' ' + (castling.empty() ? "-" : castling) + ' ' +
           passant + ' ' + fields[4] + ' ' + fields[5];
}

} // namespace kavo::chess
