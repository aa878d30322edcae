// The texts xiangqi travels in: FEN, coordinates, WXF and Chinese move texts, illegal-move reasons.
#include "games/xiangqi/xiangqi_notation.h"

#include "base/errors.h"
#include "games/core/notation_words.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <regex>
#include <vector>

namespace kavo::xiangqi {
namespace {

// Indexed by piece type, with a space for no type. The order king, advisor, elephant, horse, rook,
// cannon, pawn must match the type values, the character tables below and the letter search in
// wxfToZh.
constexpr std::string_view kPieceLetters = " KABNRCP";
constexpr std::string_view kLabels = "abcde";

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && games::isNotationSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && games::isNotationSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A whole field as a 32-bit integer (an optional sign, then digits), or none.
std::optional<std::int64_t> readInteger(std::string_view text)
{
    // from_chars takes a minus sign but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, an empty field and a number too big for 32 bits give none, and loadFen
    // then uses its default.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Elephant and horse have two accepted letters each. Case is ignored here because the caller reads
// the side from it.
int typeOfLetter(char letter)
{
    switch (lower(letter)) {
    case 'k': return kKing;
    case 'a': return kAdvisor;
    case 'b':
    case 'e': return kElephant;
    case 'n':
    case 'h': return kHorse;
    case 'r': return kRook;
    case 'c': return kCannon;
    case 'p': return kPawn;
    default: return kNoType;
    }
}

// Upper bound of one piece's pseudo moves, to keep every move list within its fixed capacity.
constexpr int maxMovesOf(int type)
{
    // A rook on an empty board reaches 9 points along its file and 8 along its rank, 17 in total.
    // The default of 4 covers king, advisor and elephant.
    switch (type) {
    case kRook:
    case kCannon: return 17;
    case kHorse: return 8;
    case kPawn: return 3;
    default: return 4;
    }
}

char pieceLetter(Piece piece)
{
    const char letter = kPieceLetters[static_cast<std::size_t>(pieceType(piece))];
    return pieceSide(piece) == kRed ? letter : lower(letter);
}

// Files are numbered from the player's own right hand, so file 7 (h) is 2 for red and 8 for black.
int fileNumber(Side side, int file) { return side == kRed ? 9 - file : file + 1; }
// Depth counts from the enemy's back rank: 0 is the furthest advanced, so sorting by depth puts
// the front piece first.
int depthOf(Side side, int rank) { return side == kRed ? 9 - rank : rank; }
char digit(int value) { return static_cast<char>('0' + value); }

// Names a pawn by its file when it stands alone there, by front, middle or rear when one file is
// crowded, and by a running letter otherwise. Pawns need this separate path because two or more
// files can hold several of them at once.
std::string pawnPrefix(const XiangqiPosition& position, Piece pawn, Square origin)
{
    const Side side = pieceSide(pawn);
    // The braces matter: they make a string of these two characters, where parentheses would take
    // the first as a repeat count.
    const std::string plain{pieceLetter(pawn), digit(fileNumber(side, fileOf(origin)))};
    // Depths of the pawns per file number 1..9, front first.
    std::array<std::vector<int>, 10> byFile;
    for (int number = 1; number <= 9; ++number) {
        const int file = side == kRed ? 9 - number : number - 1;
        for (int rank = 0; rank < 10; ++rank)
            if (position.at(squareAt(file, rank)) == pawn) byFile[static_cast<std::size_t>(number)].push_back(depthOf(side, rank));
        std::sort(byFile[static_cast<std::size_t>(number)].begin(), byFile[static_cast<std::size_t>(number)].end());
    }
    std::vector<int> crowded;
    for (int number = 1; number <= 9; ++number)
        if (byFile[static_cast<std::size_t>(number)].size() >= 2) crowded.push_back(number);
    const int own = fileNumber(side, fileOf(origin));
    // A pawn alone on its file keeps the plain form even when other files are crowded.
    if (std::find(crowded.begin(), crowded.end(), own) == crowded.end()) return plain;
    const auto& group = byFile[static_cast<std::size_t>(own)];
    const int place = static_cast<int>(std::find(group.begin(), group.end(), depthOf(side, rankOf(origin))) - group.begin());
    const char letter = pieceLetter(pawn);
    // With one crowded file the place within the group is enough: two pawns give + and -, three
    // give +, . and -, four or five give the letters a to e.
    if (crowded.size() == 1) {
        if (group.size() == 2) return std::string{place == 0 ? '+' : '-', letter};
        if (group.size() == 3) return std::string{"+.-"[place], letter};
        if (group.size() <= 5) return std::string{letter, kLabels[static_cast<std::size_t>(place)]};
        return plain;
    }
    // With several crowded files the letters run on from the lowest file number, front to rear. If
    // red has two pawns each on files 5 and 7, the rear one on file 7 gets 2 + 1 = 3, the letter
    // d, so "Pd". A place past e falls back to the plain form.
    int number = 0;
    for (int file : crowded) {
        if (file == own) break;
        number += static_cast<int>(byFile[static_cast<std::size_t>(file)].size());
    }
    number += place;
    if (number < static_cast<int>(kLabels.size())) return std::string{letter, kLabels[static_cast<std::size_t>(number)]};
    return plain;
}

std::string piecePart(const XiangqiPosition& position, Piece piece, Square origin)
{
    const Side side = pieceSide(piece);
    const char letter = pieceLetter(piece);
    const std::string plain{letter, digit(fileNumber(side, fileOf(origin)))};
    switch (pieceType(piece)) {
    // Two advisors, or two elephants, can share a file only at the near and far ends of their
    // area. One can then only advance and the other only retreat, so the sign of the move tells
    // them apart.
    case kAdvisor:
    case kElephant: return plain;
    case kPawn: return pawnPrefix(position, piece, origin);
    default: break;
    }
    std::vector<int> depths;
    for (int rank = 0; rank < 10; ++rank)
        if (position.at(squareAt(fileOf(origin), rank)) == piece) depths.push_back(depthOf(side, rank));
    std::sort(depths.begin(), depths.end());
    const auto place = static_cast<std::size_t>(
        std::find(depths.begin(), depths.end(), depthOf(side, rankOf(origin))) - depths.begin());
    // A lone piece takes the default branch, as do six or more on a file, for which there are no
    // labels.
    switch (depths.size()) {
    case 2: return std::string{place == 0 ? '+' : '-', letter};
    case 3: return std::string{"+.-"[place], letter};
    case 4:
    case 5: return std::string{letter, kLabels[place]};
    default: return plain;
    }
}

// Both character tables are indexed by piece type, and the empty first entry stands for no type.
// The numeral tables start at 1, so they are read with the number minus one.
const std::array<const char*, 8> kRedChars{"", "帅", "仕", "相", "马", "车", "炮", "兵"};
const std::array<const char*, 8> kBlackChars{"", "将", "士", "象", "马", "车", "炮", "卒"};
const std::array<const char*, 9> kRedNumerals{"一", "二", "三", "四", "五", "六", "七", "八", "九"};
const std::array<const char*, 9> kBlackNumerals{"１", "２", "３", "４", "５", "６", "７", "８", "９"};
const std::array<const char*, 5> kOrdinals{"一", "二", "三", "四", "五"};

} // namespace

std::string squareName(Square square)
{
    if (!onBoard(square)) return {};
    return std::string{static_cast<char>('a' + fileOf(square)), digit(rankOf(square))};
}

Square parseSquare(std::string_view text)
{
    if (text.size() != 2) return -1;
    const char file = lower(text[0]);
    const char rank = text[1];
    if (file < 'a' || file > 'i' || rank < '0' || rank > '9') return -1;
    return squareAt(file - 'a', rank - '0');
}

std::string moveCoord(Move move) { return squareName(moveFrom(move)) + squareName(moveTo(move)); }

// Accepts forms such as "h2e2" and "H2-E2". The move returned is taken from the position's own
// legal list, so a well-formed text for an illegal move gives none.
std::optional<Move> parseCoord(XiangqiPosition& position, std::string_view text)
{
    std::string cleaned;
    for (char c : trimmed(text))
        if (c != '-') cleaned.push_back(lower(c));
    if (cleaned.size() != 4) return std::nullopt;
    const Square origin = parseSquare(std::string_view(cleaned).substr(0, 2));
    const Square target = parseSquare(std::string_view(cleaned).substr(2, 2));
    if (origin < 0 || target < 0) return std::nullopt;
    for (Move m : position.legalMovesFrom(origin))
        if (moveTo(m) == target) return m;
    return std::nullopt;
}

namespace {

[[noreturn]] void fenError(const char* prefix, std::string_view fen)
{
    throw FormatError(std::string(prefix) + std::string(fen));
}

// Advisors keep to the palace's five diagonal points, elephants to their seven points on their own half,
// soldiers never step back and stand on their home files until they cross the river.
const char* unreachablePointError(int type, Side side, Square square)
{
    const int file = fileOf(square);
    // This depth counts from the side's own back rank, the opposite direction to depthOf.
    const int depth = side == kRed ? rankOf(square) : 9 - rankOf(square);
    switch (type) {
    // The parity test alone matches points all over the board; it narrows to the five palace
    // points because loadFen checks the palace first.
    case kAdvisor: return (file + depth) % 2 == 1 ? nullptr : "Advisor on an unreachable point: ";
    case kElephant:
        // For c0 the halves are 1 and 0, an odd sum, so an elephant may stand there; for a0 they
        // are 0 and 0, so it may not.
        return depth <= 4 && file % 2 == 0 && depth % 2 == 0 && (file / 2 + depth / 2) % 2 == 1
                   ? nullptr
                   : "Elephant on an unreachable point: ";
    // From depth 5 a soldier has crossed the river and may be on any file. At depths 3 and 4 it is
    // still on its starting file, one of a, c, e, g and i.
    case kPawn: return depth >= 5 || (depth >= 3 && file % 2 == 0) ? nullptr : "Soldier on an unreachable point: ";
    default: return nullptr;
    }
}

} // namespace

// Everything is parsed and checked in local values, and the caller's position is assigned last, so
// a FormatError leaves it unchanged.
void loadFen(XiangqiPosition& position, std::string_view fen)
{
    const auto fail = [fen](const char* prefix) { fenError(prefix, fen); };
    const auto fields = games::splitWords(fen);
    if (fields.empty() || fields[0].empty()) fail("Bad FEN: ");

    std::vector<std::string_view> ranks;
    std::string_view boardText = fields[0];
    // Empty parts between slashes are kept, so a doubled slash counts as a rank and then fails the
    // width check.
    for (std::size_t start = 0;;) {
        const std::size_t slash = boardText.find('/', start);
        ranks.push_back(boardText.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (ranks.size() != 10) fail("Bad FEN board: ");

    Board board{};
    std::array<Square, 2> kings{-1, -1};
    std::array<int, 2> moveBound{0, 0};
    for (int row = 0; row < 10; ++row) {
        // FEN lists the top rank first, so row 0 is rank 9.
        const int rank = 9 - row;
        int file = 0;
        for (char c : ranks[static_cast<std::size_t>(row)]) {
            if (c >= '0' && c <= '9') {
                // The cap keeps a long run of digits from overflowing the counter, while 100 is
                // still far too wide to pass. In "4k4" the king lands on file 4 and the count ends
                // at 4 + 1 + 4 = 9.
                file = std::min(file + (c - '0'), 100);
                continue;
            }
            const int type = typeOfLetter(c);
            // The file must be checked before it becomes a square, since that square indexes the
            // board.
            if (type == kNoType || file > 8) fail("Bad FEN piece: ");
            const Side side = (c >= 'A' && c <= 'Z') ? kRed : kBlack;
            const Square square = squareAt(file, rank);
            if (type == kKing) {
                if (kings[static_cast<std::size_t>(side)] >= 0) fail("Two kings: ");
                kings[static_cast<std::size_t>(side)] = square;
            }
            moveBound[static_cast<std::size_t>(side)] += maxMovesOf(type);
            board[static_cast<std::size_t>(square)] = static_cast<std::uint8_t>(makePiece(side, type));
            ++file;
        }
        if (file != 9) fail("Bad FEN rank: ");
    }
    // Both kings must be known to exist before their squares go to the palace test, because -1
    // marks a missing one.
    if (kings[0] < 0 || kings[1] < 0) fail("Missing king: ");
    // Positions can come from a game server: refuse what no game can reach.
    if (!inPalace(kRed, kings[0]) || !inPalace(kBlack, kings[1])) fail("King outside palace: ");
    for (Square s : allSquares()) {
        const Piece p = board[static_cast<std::size_t>(s)];
        if (p == 0) continue;
        if (pieceType(p) == kAdvisor && !inPalace(pieceSide(p), s)) fail("Advisor outside palace: ");
        if (const char* unreachable = unreachablePointError(pieceType(p), pieceSide(p), s)) fail(unreachable);
    }
    // The sum is a worst case per side, checked before move generation can fill a fixed list. A
    // full starting army adds up to 119.
    if (moveBound[0] > kMaxMoves || moveBound[1] > kMaxMoves) fail("Too many pieces: ");

    // Anything but "b", including a missing field, means red to move. The third and fourth fields
    // are not read, and unreadable counters become 0 and 1.
    const Side side = fields.size() > 1 && fields[1] == "b" ? kBlack : kRed;
    const std::int64_t halfmove = fields.size() > 4 ? readInteger(fields[4]).value_or(0) : 0;
    const std::int64_t fullmove = fields.size() > 5 ? readInteger(fields[5]).value_or(1) : 1;

    XiangqiPosition loaded;
    loaded.setUp(board, side, halfmove, fullmove);
    if (loaded.kingsFace()) fail("Kings face each other: ");
    // The side that has just moved may not be in check, or the other could capture its king.
    if (loaded.kingInDanger(side ^ 1)) fail("Side not to move in check: ");
    position = std::move(loaded);
}

XiangqiPosition positionFromFen(std::string_view fen)
{
    XiangqiPosition position;
    loadFen(position, fen);
    return position;
}

// The position must be the one before the move, since the piece and its neighbours on the file are
// read from it. Red's h2e2 with a lone cannon gives "C2.5", and the horse move h0g2 gives "N2+3".
std::string wxf(const XiangqiPosition& position, Move move)
{
    const Square origin = moveFrom(move);
    const Square target = moveTo(move);
    const Piece piece = position.at(origin);
    if (piece == 0 || !onBoard(origin) || !onBoard(target)) return {};
    const Side side = pieceSide(piece);
    std::string text = piecePart(position, piece, origin);
    const int from = depthOf(side, rankOf(origin));
    const int to = depthOf(side, rankOf(target));
    if (from == to) {
        text += '.';
        text += digit(fileNumber(side, fileOf(target)));
        return text;
    }
    // A smaller depth is nearer the enemy, so it reads as an advance for either side.
    text += to < from ? '+' : '-';
    // Diagonal movers and the horse name the file they reach; pieces moving straight give the
    // number of steps.
    switch (pieceType(piece)) {
    case kAdvisor:
    case kElephant:
    case kHorse: text += digit(fileNumber(side, fileOf(target))); break;
    default: text += digit(std::abs(to - from)); break;
    }
    return text;
}

std::string zh(const XiangqiPosition& position, Move move)
{
    const Piece piece = position.at(moveFrom(move));
    return wxfToZh(wxf(position, move), pieceSide(piece));
}

// Rewrites WXF part by part and returns the text unchanged when it cannot be read. The letter's
// case picks the red or black characters, while side picks the numerals: "C2.5" for red becomes
// 炮二平五.
std::string wxfToZh(std::string_view wxfText, Side side)
{
    static const std::regex pattern(R"(^([+\-.a-e])?([A-Za-z])([a-e])?(\d)?([+\-.])(\d)$)");
    // The match refers into this string, so it must outlive the match.
    const std::string text(wxfText);
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return text;
    const char letter = match[2].str()[0];
    // A letter not found gives npos, which becomes -1 and then 0 after the addition, caught by the
    // next line.
    const int type = static_cast<int>(std::string_view("kabnrcp").find(lower(letter))) + 1;
    if (type <= 0) return text;
    const bool redSet = letter >= 'A' && letter <= 'Z';
    const std::string piece = redSet ? kRedChars[static_cast<std::size_t>(type)] : kBlackChars[static_cast<std::size_t>(type)];

    std::string place;
    if (match[1].matched) {
        const char prefix = match[1].str()[0];
        if (prefix == '+') place = "前";
        else if (prefix == '.') place = "中";
        else if (prefix == '-') place = "后";
        else place = kOrdinals[static_cast<std::size_t>(prefix - 'a')];
    } else if (match[3].matched) {
        place = kOrdinals[static_cast<std::size_t>(match[3].str()[0] - 'a')];
    }
    const char sign = match[5].str()[0];
    const std::string action = sign == '.' ? "平" : sign == '+' ? "进" : "退";
    const auto& numerals = side == kRed ? kRedNumerals : kBlackNumerals;
    const int last = match[6].str()[0] - '0';
    // Texts wxf never writes (no origin file and no place, or a digit 0) stay as they are.
    if (last == 0) return text;
    // A place word stands instead of the origin file, as in 前炮平五.
    if (!place.empty()) return place + piece + action + numerals[static_cast<std::size_t>(last - 1)];
    // The zero test keeps the table index below from going negative.
    if (!match[4].matched || match[4].str()[0] == '0') return text;
    const int originFile = match[4].str()[0] - '0';
    return piece + numerals[static_cast<std::size_t>(originFile - 1)] + action + numerals[static_cast<std::size_t>(last - 1)];
}

std::string pieceChar(Piece piece)
{
    const int type = pieceType(piece);
    if (type == kNoType || piece < 0 || piece > 15) return {};
    return piece > 7 ? kBlackChars[static_cast<std::size_t>(type)] : kRedChars[static_cast<std::size_t>(type)];
}

// Returns none for a legal move. A move of the right pattern can fail only through the king's
// safety, so it is tried on the board; otherwise the reason is worked out from the distance
// covered.
std::optional<XiangqiIllegal> explainIllegal(XiangqiPosition& position, Square origin, Square target)
{
    const Side side = position.sideToMove();
    const Piece piece = position.at(origin);
    if (piece == 0 || pieceSide(piece) != side) return XiangqiIllegal::notOwnPiece;
    const Piece there = position.at(target);
    if (there != 0 && pieceSide(there) == side) return XiangqiIllegal::ownPieceThere;
    if (!onBoard(target)) return XiangqiIllegal::pattern;

    for (Move m : position.pseudoMoves()) {
        if (moveFrom(m) != origin || moveTo(m) != target) continue;
        // Read before the move is made, because it describes the position the player had to
        // answer.
        const bool wasInCheck = position.inCheck();
        position.makeSearch(m);
        const bool facing = position.kingsFace();
        const bool attacked = position.kingInDanger(side);
        // The move is taken back before any return, so the caller's position ends as it began.
        position.unmakeSearch();
        if (!attacked) return std::nullopt;
        // Facing kings get their own reason ahead of the general ones about check.
        if (facing) return XiangqiIllegal::flyingGeneral;
        return wasInCheck ? XiangqiIllegal::mustAnswerCheck : XiangqiIllegal::exposesKing;
    }

    // From here the target is not among the piece's pseudo moves, so a fitting shape means that
    // something on the board or a zone limit stopped it.
    const int df = fileOf(target) - fileOf(origin);
    const int dr = rankOf(target) - rankOf(origin);
    const int adf = std::abs(df);
    const int adr = std::abs(dr);
    switch (pieceType(piece)) {
    case kKing:
        return adf + adr == 1 && !inPalace(side, target) ? XiangqiIllegal::palace : XiangqiIllegal::pattern;
    case kAdvisor:
        return adf == 1 && adr == 1 && !inPalace(side, target) ? XiangqiIllegal::palace : XiangqiIllegal::pattern;
    case kElephant:
        // An own piece on the target was ruled out above, so on its own half the right shape
        // leaves only a blocked eye.
        if (adf == 2 && adr == 2) return ownSide(side, target) ? XiangqiIllegal::elephantEye : XiangqiIllegal::elephantRiver;
        return XiangqiIllegal::pattern;
    case kHorse:
        return (adf == 1 && adr == 2) || (adf == 2 && adr == 1) ? XiangqiIllegal::horseLeg : XiangqiIllegal::pattern;
    case kRook:
        return df == 0 || dr == 0 ? XiangqiIllegal::blocked : XiangqiIllegal::pattern;
    case kCannon:
        if (df != 0 && dr != 0) return XiangqiIllegal::pattern;
        // A capture needs exactly one piece in between, so an occupied target points to the screen
        // and an empty one to a blocked path.
        return there != 0 ? XiangqiIllegal::cannonScreen : XiangqiIllegal::blocked;
    case kPawn:
        if (df == 0 && (side == kRed ? dr < 0 : dr > 0)) return XiangqiIllegal::pawnBackward;
        // Sideways steps are refused this way only while the pawn is still on its own half.
        if (adf == 1 && dr == 0 && ownSide(side, origin)) return XiangqiIllegal::pawnSideways;
        return XiangqiIllegal::pattern;
    default:
        return XiangqiIllegal::pattern;
    }
}

} // namespace kavo::xiangqi
