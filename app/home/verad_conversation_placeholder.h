// The empty detail pane of the two-pane home: a soft accent disc with the conversation glyph over
// "Pick a conversation" and "Messages open here, next to your list.", from the shell's text table.
#pragma once

#include "session/screen_context.h"

#include <QWidget>

namespace kavo {

class AppState;

// The shell's two-key text table in the interface language; an unknown key reads as itself.
[[nodiscard]] QString veradShellText(const AppState& state, const QString& key);

class VeradConversationPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit VeradConversationPlaceholder(const ScreenContext& context, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    ScreenContext context_;
    QString title_;
    QString body_;
};

} // namespace kavo
