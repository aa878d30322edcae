// The check of a player's own question.
#include "games/tacit_quiz/tacit_quiz_custom.h"

#include <QRegularExpression>

#include <set>
#include <vector>

namespace kavo::tacit {
namespace {

// Finds the first problem in a question and its options, and holds the text rules that decision
// rests on. The question text is trimmed and then tested for emptiness, forbidden characters,
// links and length, in that order. The number of options comes next, then the same tests on the
// options one by one, with a comparison against the earlier ones last. Rules about neighbouring
// characters work on a vector of code points, so that an index step cannot land inside a surrogate
// pair, while the two patterns run on the string itself.
std::vector<char32_t> codePoints(const QString& text)
{
    std::vector<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // The bound is tested before the next unit is read. A surrogate without its partner goes
        // to the other branch and is kept as its own value.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else {
            points.push_back(unit.unicode());
        }
    }
    return points;
}

// The Unicode properties from Qt's character data.
bool cased(char32_t c) { return QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c); }

// Tells the final-sigma test in tacitLower which characters to step over, so that an accent or
// apostrophe does not count as the end of a word.
bool caseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        // The word-internal punctuation that case mapping looks through.
        return c == U'\'' || c == U'.' || c == U':' || c == 0x00B7 || c == 0x2018 || c == 0x2019 || c == 0x2024 || c == 0x2027;
    }
}

// Kept apart from pictographs, so that a tone can stand between a pictograph and a joiner without
// being taken for a pictograph itself.
bool skinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF && QChar::category(c) == QChar::Symbol_Modifier; }

// Pictographs: the other symbols of the symbol and emoji blocks.
bool pictographic(char32_t c) { return c >= 0x00A9 && QChar::category(c) == QChar::Symbol_Other && !skinTone(c); }

QString fromPoints(const std::vector<char32_t>& points)
{
    QString text;
    for (const char32_t c : points) {
        // A lone surrogate lies below U+10000 and is written back as a single unit, so this undoes
        // codePoints exactly.
        if (QChar::requiresSurrogates(c)) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(char16_t(c)));
        }
    }
    return text;
}

const QRegularExpression& badCharacters()
{
    // U+200D is missing from the set on purpose: tacitZwjAllowed judges it by its neighbours. Tab
    // and line break are in the set, so a text with an inner line break is refused.
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{0000}-\\x{001f}\\x{007f}-\\x{009f}\\x{200b}\\x{200c}\\x{200e}\\x{200f}\\x{202a}-\\x{202e}\\x{2060}-\\x{2069}\\x{feff}]"));
    return pattern;
}

const QRegularExpression& linkPattern()
{
    // The ending must stop at a word boundary: "see.com" matches, "see.common" does not.
    static const QRegularExpression pattern(
        QStringLiteral("(https?://|www\\.|\\b[a-z0-9-]+\\.(com|net|org|cn|io|me|app|ly|co|info|xyz|top|link|site|online|ru|jp|kr|de|fr|es|pt|br|uk)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString trimmed(const std::string& text) { return QString::fromStdString(tacitTrim(text)); }

} // namespace

QString toText(TacitCustomIssue issue)
{
    // The enum value is the index, so the names must stand in the order of the enumerators, and a
    // new issue needs its name at the same place.
    static const std::array<const char*, 9> names{"questionEmpty", "questionTooLong", "tooFewOptions", "tooManyOptions", "optionEmpty",
                                                  "optionTooLong", "badCharacters", "link", "duplicateOption"};
    return QStringLiteral("TacitCustomIssue.") + QString::fromLatin1(names[std::size_t(issue)]);
}

QString toText(const TacitCustomProblem& problem)
{
    return QStringLiteral("TacitCustomProblem(%1, %2)").arg(toText(problem.issue)).arg(problem.index);
}

// An emoji of three pictographs held together by two joiners counts as 5 here.
int tacitLength(const QString& text) { return int(codePoints(QString::fromStdString(tacitTrim(text.toStdString()))).size()); }

QString tacitLower(const QString& text)
{
    const std::vector<char32_t> points = codePoints(text);
    std::vector<char32_t> lowered;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const char32_t c = points[k];
        // QChar::toLower returns one code point, so the one letter that needs two is written out
        // by hand.
        if (c == 0x0130) {
            lowered.push_back(0x0069);
            lowered.push_back(0x0307);
        } else if (c == 0x03A3) {
            // The final form needs a cased letter before the sigma and none after it. In ΣΟΦΟΣ the
            // first sigma has nothing before it and becomes σ, the last becomes ς; a sigma
            // standing alone becomes σ.
            std::size_t back = k;
            while (back > 0 && caseIgnorable(points[back - 1])) --back;
            const bool before = back > 0 && cased(points[back - 1]);
            std::size_t ahead = k + 1;
            while (ahead < points.size() && caseIgnorable(points[ahead])) ++ahead;
            const bool after = ahead == points.size() || !cased(points[ahead]);
            lowered.push_back(before && after ? 0x03C2 : 0x03C3);
        } else {
            lowered.push_back(QChar::toLower(c));
        }
    }
    return fromPoints(lowered);
}

bool tacitZwjAllowed(const QString& text)
{
    const std::vector<char32_t> points = codePoints(text);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] != 0x200D) continue;
        // Signed, so that a joiner at index 0 gives -1 and is refused instead of wrapping round.
        std::ptrdiff_t p = std::ptrdiff_t(i) - 1;
        // For heart, U+FE0F, joiner, flame the joiner is at 2 and the selector at 1, so the heart
        // at 0 is tested. With two selectors in a row the test lands on a selector and fails.
        if (p >= 0 && (points[std::size_t(p)] == 0xFE0F || skinTone(points[std::size_t(p)]))) p = std::ptrdiff_t(i) - 2;
        if (p < 0 || !pictographic(points[std::size_t(p)])) return false;
        if (i + 1 >= points.size() || !pictographic(points[i + 1])) return false;
    }
    return true;
}

bool tacitHasBadCharacters(const QString& text) { return badCharacters().match(text).hasMatch() || !tacitZwjAllowed(text); }

bool tacitHasLink(const QString& text) { return linkPattern().match(text).hasMatch(); }

std::optional<TacitCustomProblem> tacitCheckCustom(const TacitCustomQuestion& question)
{
    const QString q = trimmed(question.text);
    if (q.isEmpty()) return TacitCustomProblem{TacitCustomIssue::questionEmpty, -1};
    if (tacitHasBadCharacters(q)) return TacitCustomProblem{TacitCustomIssue::badCharacters, -1};
    if (tacitHasLink(q)) return TacitCustomProblem{TacitCustomIssue::link, -1};
    if (tacitLength(q) > tacitQuestionLimit) return TacitCustomProblem{TacitCustomIssue::questionTooLong, -1};
    const int count = int(question.options.size());
    // With one option the index is 1, the place of the missing second one; with five options the
    // next test gives 4, the place of the fifth.
    if (count < tacitFewestOptions) return TacitCustomProblem{TacitCustomIssue::tooFewOptions, count};
    if (count > tacitMostOptions) return TacitCustomProblem{TacitCustomIssue::tooManyOptions, tacitMostOptions};
    std::set<QString> seen;
    for (int i = 0; i < count; ++i) {
        const QString o = trimmed(question.options[std::size_t(i)]);
        if (o.isEmpty()) return TacitCustomProblem{TacitCustomIssue::optionEmpty, i};
        if (tacitHasBadCharacters(o)) return TacitCustomProblem{TacitCustomIssue::badCharacters, i};
        if (tacitHasLink(o)) return TacitCustomProblem{TacitCustomIssue::link, i};
        if (tacitLength(o) > tacitOptionLimit) return TacitCustomProblem{TacitCustomIssue::optionTooLong, i};
        // The set holds the lower-cased options seen so far, so the later of two equal ones is
        // reported: "Yes", "No", "YES" gives index 2.
        if (!seen.insert(tacitLower(o)).second) return TacitCustomProblem{TacitCustomIssue::duplicateOption, i};
    }
    return std::nullopt;
}

} // namespace kavo::tacit
