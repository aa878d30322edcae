// Parts the profile pages share: the confirm button (a check and "Confirm", disabled while a save runs),
// the error line in the danger colour, and the failure check of a pushed page that may have gone.
#pragma once

#include <QString>

class QWidget;

namespace kavo {

class AppState;
class PrimaryAction;
class VeradSettingsParagraph;

[[nodiscard]] PrimaryAction* profileConfirmButton(const AppState& state, const QString& key);
// Hidden while the text is empty.
[[nodiscard]] VeradSettingsParagraph* profileErrorLine(const QString& key);
void showProfileError(VeradSettingsParagraph* line, const QString& text);

} // namespace kavo
