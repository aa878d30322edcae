// The font settings of one side (or both sides) of a conversation, of the program's chat text, or of the
// whole interface: a live preview, the text size chips and the font family rows, each font row with an
// "Aa" mark in its own family.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace kavo {

class VeradAnimation;
class VeradFilterChip;
class VeradSettingsGroup;
class VeradSettingsRow;

// The text sizes offered, in order.
[[nodiscard]] const std::vector<double>& chatFontSizes();
// "85%" for 0.85: the scale times 100, rounded.
[[nodiscard]] QString chatFontSizeLabel(double size);
// "chat-size-" and the size in its shortest form with at least one decimal ("1.0", "1.15").
[[nodiscard]] QString chatFontSizeKey(double size);

// One font family's row: the mark, the label and the sample in that family, the selection tick.
struct VeradFontRow {
    QString fontKey;
    QString label;
    QString sample;
    bool selected = false;
    std::function<void()> onTap;

    // Its colours are the context's tokens now.
    [[nodiscard]] VeradSettingsRow* build(const QObject* context) const;
};

class FontPreferences final : public QWidget {
    Q_OBJECT
public:
    // A conversation (peer id) and a side (none: both), or the program's chat font without a peer; the
    // whole interface's font when wholeInterface is set.
    FontPreferences(const ScreenContext& context, std::optional<QString> peerId, std::optional<bool> side,
                    bool wholeInterface, QWidget* parent = nullptr);

    [[nodiscard]] QString currentFamily() const;
    [[nodiscard]] double currentScale() const;
    [[nodiscard]] bool chipSelected(double size) const;
    [[nodiscard]] bool familySelected(const QString& key) const;
    // The size the preview shows now (it moves to a new size with the state motion).
    [[nodiscard]] double previewScale() const;

private:
    class Preview;

    void refresh();
    void rebuildRows();
    // The write of the choice; a failure becomes the state's status text.
    QCoro::Task<void> write(std::optional<QString> family, std::optional<double> scale);

    ScreenContext context_;
    std::optional<QString> peerId_;
    std::optional<bool> side_;
    bool wholeInterface_;
    Preview* preview_;
    std::vector<VeradFilterChip*> chips_;
    VeradSettingsGroup* rows_ = nullptr;
    QVBoxLayout* rowsHolder_ = nullptr;
    QString rowsTheme_;
};

// Which side of a conversation a font applies to: "Both sides", "My messages", "Received messages".
class ConversationFontTargetsPage final : public QWidget {
    Q_OBJECT
public:
    ConversationFontTargetsPage(const ScreenContext& context, QString peerId, QWidget* parent = nullptr);

private:
    QCoro::Task<void> open(std::optional<bool> side);

    ScreenContext context_;
    QString peerId_;
};

} // namespace kavo
