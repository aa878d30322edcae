// The draughts pages' words.
#include "games/draughts/draughts_page_texts.h"

#include "games/draughts/draughts_strings.h"

#include <algorithm>

namespace kavo::draughts {
namespace {

// Turns rule state (legal moves, a narrowing, a refused tap, a variant) into the strings the
// draughts screens show. The functions share no state: they pick a key, and the lookup goes
// through draughtsText with the caller's context and any arguments for the placeholders. Keys are
// read as Latin-1. A move's name is the exception, since it is assembled from square names and
// separators without a lookup.
QString pageText(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return draughtsText(context, QString::fromLatin1(key), args);
}

} // namespace

// Scans the whole list instead of trusting the first entry, so the order of the moves does not
// matter: captures of 1, 3 and 2 pieces give 3.
int draughtsMostTaken(const std::vector<DraughtsMove>& legal)
{
    std::size_t most = 0;
    for (const DraughtsMove& move : legal) most = std::max(most, move.captured.size());
    return int(most);
}

std::optional<QString> draughtsDutyText(const QWidget* context, const std::vector<DraughtsMove>& legal,
                                        DraughtsNarrowing narrowing, bool chain)
{
    // Tested before the list is looked at, so a chain gets its text even when the list is empty.
    if (chain) return pageText(context, "continue_capture");
    // The empty test has to come first, because front() on an empty vector is undefined. Looking
    // at one move is enough only while captures and quiet moves are not mixed in one list.
    if (legal.empty() || !legal.front().isCapture()) return std::nullopt;
    if (narrowing == DraughtsNarrowing::mostCaptured)
        return pageText(context, "must_most", {{QStringLiteral("n"), draughtsMostTaken(legal)}});
    return pageText(context, "must_capture");
}

BoardRejectionText draughtsRejectionText(const QWidget* context, DraughtsTapRejection rejection, int most)
{
    const GameTextArgs n{{QStringLiteral("n"), most}};
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new rejection that has no text.
    switch (rejection) {
    case DraughtsTapRejection::notYourTurn: return {pageText(context, "not_your_turn"), std::nullopt};
    case DraughtsTapRejection::notYours: return {pageText(context, "not_yours"), std::nullopt};
    case DraughtsTapRejection::pickPiece: return {pageText(context, "pick_piece"), std::nullopt};
    case DraughtsTapRejection::mustCapture: return {pageText(context, "must_capture"), pageText(context, "must_capture_body")};
    case DraughtsTapRejection::mustCaptureMost: return {pageText(context, "must_most", n), pageText(context, "must_most_body", n)};
    case DraughtsTapRejection::chain: return {pageText(context, "continue_capture"), pageText(context, "chain_body")};
    case DraughtsTapRejection::cannotMove: return {pageText(context, "cannot_move"), std::nullopt};
    // Leaves the switch for the final return, the one result that names its own glyph; the others
    // keep that field's default.
    case DraughtsTapRejection::badTarget: break;
    }
    return {pageText(context, "bad_target"), std::nullopt, VeradGlyph::block};
}

QString draughtsMoveName(DraughtsVariant variant, const DraughtsMove& move)
{
    const auto name = [variant](int square) { return QString::fromStdString(draughtsSquareName(variant, square)); };
    const bool numbered = variant == DraughtsVariant::international || variant == DraughtsVariant::english;
    const QString join = move.isCapture() ? (numbered ? QStringLiteral("x") : QStringLiteral(":")) : QStringLiteral("-");
    // Numbered variants drop the landings in between, so two capture routes with the same ends
    // read alike.
    if (numbered) return name(move.from) + join + name(move.to());
    QStringList names{name(move.from)};
    for (int square : move.path) names.append(name(square));
    return names.join(join);
}

QString draughtsColorName(const QWidget* context, int color)
{
    return pageText(context, color == kWhite ? "white_short" : "black_short");
}

QString draughtsVariantLabel(const QWidget* context, DraughtsVariant variant)
{
    return draughtsVariantName(context, variant) + QStringLiteral(" · ") +
           pageText(context, "board_n", {{QStringLiteral("n"), DraughtsRules::of(variant).size}});
}

QString draughtsVariantSub(const QWidget* context, DraughtsVariant variant)
{
    // The key's tail is the variant name from the overload without a context, so a changed name
    // there needs a text under the matching key.
    return draughtsText(context, QStringLiteral("v_sub_") + QString::fromLatin1(draughtsVariantName(variant)));
}

} // namespace kavo::draughts
