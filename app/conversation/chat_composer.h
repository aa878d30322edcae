// The composer bar of every conversation page: an attach button, a multi-line text area that grows from
// one line to its 140 px maximum and then scrolls, and one round button that sends or records a voice
// message. Every edit the user makes passes the bar's formatters before it is applied; text the program
// sets does not. Enter sends unless an input method is composing; Shift+Enter breaks the line.
#pragma once

#include "conversation/chat_text_limit.h"

#include <QFont>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavo {

class LocalText;
class VeradRoundButton;

// Given the value before an edit and the value the edit makes, the value to show.
using ChatEditFormatter = std::function<ChatEditValue(const ChatEditValue& oldValue, const ChatEditValue& newValue)>;

// The text area's field.
class ChatComposerField final : public QTextEdit {
    Q_OBJECT
public:
    explicit ChatComposerField(QWidget* parent = nullptr);

    void setFormatters(std::vector<ChatEditFormatter> formatters) { formatters_ = std::move(formatters); }
    [[nodiscard]] ChatEditValue value() const;
    // Text placed by the program (a shared text, an inserted emoji): not formatted. The caret goes to the end.
    void setProgramText(const QString& text);
    [[nodiscard]] QString text() const { return toPlainText(); }
    [[nodiscard]] bool isComposing() const { return composing_; }

    // The height of the text itself at the given width.
    [[nodiscard]] double contentHeight(int width) const;

signals:
    // Enter without modifiers outside a composition, on a text that is not blank.
    void submitted();
    // The field took the focus (the emoji panel closes then).
    void focusGained();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Runs the edit, then lets the formatters decide what stays.
    void formatted(const std::function<void()>& edit);
    void apply(const ChatEditValue& value);

    std::vector<ChatEditFormatter> formatters_;
    bool composing_ = false;
};

struct VeradComposerOptions {
    QString barKey;
    QString fieldKey;
    QString attachKey;
    QString sendKey;
    QString hint;
    std::optional<QFont> textFont; // the conversation's chosen font; else the theme's body text
    QString attachTooltip;
    std::function<void()> attach; // none disables the button
    QString sendTooltip;
    std::function<void()> send;
    QString voiceTooltip;
    std::function<void()> voice; // none: no voice recording is offered
    std::vector<ChatEditFormatter> formatters;
    double readableInset = 0;
    bool largeControls = false;
};

class VeradComposer final : public QWidget {
    Q_OBJECT
public:
    explicit VeradComposer(VeradComposerOptions options, QWidget* parent = nullptr);

    // 0 for large controls (48), else (48 − 44) / 2.
    [[nodiscard]] static double touchMargin(bool large);

    [[nodiscard]] ChatComposerField* field() const { return field_; }
    [[nodiscard]] VeradRoundButton* attachButton() const { return attach_; }
    [[nodiscard]] VeradRoundButton* sendButton() const { return send_; }
    [[nodiscard]] const VeradComposerOptions& options() const { return options_; }
    // A new attach action (none disables the button), as while a media send is prepared.
    void setAttachAction(std::function<void()> attach);
    void setReadableInset(double inset);
    // The conversation's chosen font, as the conversation's looks change (none: the theme's body text).
    void setTextFont(std::optional<QFont> font);
    // What the round button does now.
    enum class Mode { send, voice, disabled };
    [[nodiscard]] Mode mode() const { return mode_; }

    // The text area's height now: one line up to its maximum.
    [[nodiscard]] double areaHeight() const;
    [[nodiscard]] double maxAreaHeight() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncButton();
    void syncLooks();
    void relayout();
    [[nodiscard]] double controlSize() const { return options_.largeControls ? 48 : 44; }
    [[nodiscard]] double fieldWidth() const;

    VeradComposerOptions options_;
    VeradRoundButton* attach_;
    ChatComposerField* field_;
    VeradRoundButton* send_;
    Mode mode_ = Mode::disabled;
};

// Replaces the field's selection with the emoji (at the end when the field has no valid selection) and puts
// the caret after it.
void insertChatEmoji(ChatComposerField& field, const QString& emoji);

// Gives the composer's field the focus, or, when it has it already, asks the platform to show its
// on-screen keyboard.
void veradFocusComposer(QWidget* field);

// The composer's texts in the interface language: the hint and the attach and send tooltips.
void setVeradComposerTexts(VeradComposerOptions& options, const LocalText& t);

// Builds a composer from `options` in place of `composer` in a page's column (none: added at its end) and
// points `composer` at it; then `wire` connects it, and the text being written and the focus carry over.
void replaceVeradComposer(QVBoxLayout* column, VeradComposer*& composer, VeradComposerOptions options,
                          const std::function<void(VeradComposer*)>& wire = {});

} // namespace kavo
