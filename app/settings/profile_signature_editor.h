// The personal signature's editor: one field of up to 160 characters, the note that it is public, and
// the confirm button. Bound to the session it was opened in: another session, a sign-out or a lock
// blanks it (an unlock in the same session shows it again with the typed text).
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace kavo {

class PrimaryAction;
class VeradSettingsParagraph;
class VeradTextField;

class ProfileSignatureEditor final : public QWidget {
    Q_OBJECT
public:
    explicit ProfileSignatureEditor(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] bool saving() const { return saving_; }
    [[nodiscard]] bool showsContent() const;
    [[nodiscard]] VeradTextField* input() const { return input_; }
    // The rule first (nothing is sent past it), then the server; closes the page once confirmed.
    QCoro::Task<void> save();

private:
    void refresh();
    void setSaving(bool saving);
    [[nodiscard]] bool sameSession() const;

    ScreenContext context_;
    std::optional<QString> session_;
    bool saving_ = false;
    QWidget* content_;
    VeradTextField* input_;
    VeradSettingsParagraph* error_;
    PrimaryAction* save_;
};

} // namespace kavo
