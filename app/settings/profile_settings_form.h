// The profile section's body: the avatar card (leading to the avatar chooser), the display name with
// its editor in place, and the cards that open the personal details and the signature editors.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace kavo {

class PrimaryAction;
class VeradSettingsParagraph;
class VeradSettingsRow;
class VeradTextField;

class ProfileSettingsForm final : public QWidget {
    Q_OBJECT
public:
    explicit ProfileSettingsForm(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] bool editing() const { return editing_; }
    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] VeradTextField* nameField() const { return name_; }

    // Opens the name card with the current name and no error.
    void startEditing();
    void cancelEditing();
    // The rule in the field first; then the server. Closes the card once confirmed.
    QCoro::Task<void> save();

private:
    void refresh();
    void setSaving(bool saving);
    void pushAvatarChooser();

    ScreenContext context_;
    bool editing_ = false;
    bool saving_ = false;
    VeradSettingsRow* nameRow_;
    QWidget* nameCard_;
    VeradTextField* name_;
    VeradSettingsParagraph* rule_;
    VeradSettingsParagraph* error_;
    PrimaryAction* saveName_;
    QWidget* cancel_;
    VeradSettingsRow* signatureRow_;
};

} // namespace kavo
