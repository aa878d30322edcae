// The quiz's rules in four pages on the shared rules sheet: the two modes, the two paces, how sync is
// read and what keeps the quiz fair, each with a small picture made of the quiz's own pieces, and the
// sheet's own nine-language table.
#pragma once

#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace kavo::tacit {

// "modes", "pace", "score", "fair".
[[nodiscard]] const QStringList& tacitRulesPageIds();
// The rules text of the key in the language of the context (another language: English).
[[nodiscard]] QString tacitRulesText(const QWidget* context, const QString& key);
[[nodiscard]] QString tacitRulesTextFor(QStringView language, const QString& key);
// The card: 0.82 of the window's height within 460..720.
[[nodiscard]] RulesSheetOptions tacitRulesOptions();
[[nodiscard]] QWidget* tacitRulesPicture(const QString& page, QWidget* parent);
[[nodiscard]] std::vector<RulesPage> tacitRulesPages(QWidget* context);
QCoro::Task<void> showTacitRules(QWidget* context);

} // namespace kavo::tacit
