// The check of a player's own question before it leaves: not empty, not too long, two to four options, no
// hidden or control characters, no links, no two options that read the same; with the text rules it
// relies on (code-point length, lower-casing with the final sigma, the joiner rule of emoji).
#pragma once

#include "games/tacit_quiz/tacit_quiz_options.h"

#include <QString>

#include <optional>

namespace kavo::tacit {

inline constexpr int tacitQuestionLimit = 80;
inline constexpr int tacitOptionLimit = 24;
inline constexpr int tacitFewestOptions = 2;
inline constexpr int tacitMostOptions = 4;

enum class TacitCustomIssue { questionEmpty, questionTooLong, tooFewOptions, tooManyOptions, optionEmpty, optionTooLong, badCharacters, link, duplicateOption };

struct TacitCustomProblem {
    TacitCustomIssue issue = TacitCustomIssue::questionEmpty;
    // -1: the question text; else the option concerned (the first missing or surplus one for the counts).
    int index = -1;
    friend bool operator==(const TacitCustomProblem&, const TacitCustomProblem&) = default;
};

// "TacitCustomIssue.link", "TacitCustomProblem(TacitCustomIssue.link, 2)".
[[nodiscard]] QString toText(TacitCustomIssue issue);
[[nodiscard]] QString toText(const TacitCustomProblem& problem);

// The first problem of the question, or none when it can be sent.
[[nodiscard]] std::optional<TacitCustomProblem> tacitCheckCustom(const TacitCustomQuestion& question);
// Code points of the trimmed text (a surrogate pair once, a lone surrogate once).
[[nodiscard]] int tacitLength(const QString& text);
// Full lower-casing without language rules: the dotted capital I in two code points, the final sigma.
[[nodiscard]] QString tacitLower(const QString& text);
// Every zero-width joiner stands between two pictographs (one selector or skin tone skipped before it).
[[nodiscard]] bool tacitZwjAllowed(const QString& text);
[[nodiscard]] bool tacitHasBadCharacters(const QString& text);
[[nodiscard]] bool tacitHasLink(const QString& text);

} // namespace kavo::tacit
