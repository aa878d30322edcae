// The settings row: an optional leading tile, a title with secondary lines, a short value at the end, and
// at the end a control, a tick or a chevron. It stacks its icon and end parts above the texts in narrow
// views with large text, reacts to taps and the keyboard, and reads out as one node: a button when it has
// a tap, a radio button of one exclusive group when it is a choice. Outside a group it is its own card.
#pragma once

#include "settings/verad_settings_accessible.h"
#include "settings/verad_widest_word.h"
#include "verad/verad_type.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class VeradSettingsTap;
class VeradPressScale;
class VeradSelectionCheck;
class VeradSettingsChevron;
class VeradSettingsSelection;

struct VeradSettingsRowOptions {
    QWidget* leading = nullptr; // usually a VeradSettingsIcon; the row takes it
    QString title;
    std::optional<QString> detail;
    std::optional<QString> value;
    QWidget* trailing = nullptr; // a control at the end; the row takes it
    std::function<void()> onTap;
    std::optional<bool> checked;  // none: not a choice row
    std::optional<bool> selected; // the destination shown beside the list
    bool destructive = false;
    std::optional<bool> showChevron; // none: automatic
    std::optional<VeradTextStyle> titleStyle;
    std::optional<VeradTextStyle> detailStyle;
    std::optional<int> detailMaxLines;
    std::optional<int> titleMaxLines; // none: as many lines as the title needs; the last one elided
    std::optional<bool> mergeSemantics; // none: merged when there is no trailing control
    QString key;                        // the object name
};

class VeradSettingsRow final : public QWidget, public VeradSettingsNode {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 56;

    explicit VeradSettingsRow(VeradSettingsRowOptions options, QWidget* parent = nullptr);

    void setSelected(std::optional<bool> selected);
    void setChecked(bool checked);
    void setValue(std::optional<QString> value);
    void setDetail(std::optional<QString> detail);
    void setTitle(const QString& title);
    // Empty: the row takes no taps (and no keyboard stop) until a tap is set again.
    void setOnTap(std::function<void()> onTap);
    [[nodiscard]] const VeradSettingsRowOptions& options() const { return options_; }

    [[nodiscard]] bool stacked() const;
    [[nodiscard]] bool chevronShown() const;
    [[nodiscard]] bool ownCard() const;
    // The value's box at the end (empty when the value is not there), and the secondary lines' texts.
    [[nodiscard]] QRect valueRect() const;
    [[nodiscard]] int valueLines() const;
    [[nodiscard]] QStringList secondaryLines() const;
    [[nodiscard]] QRgb titleColor() const;
    [[nodiscard]] QRect leadingRect() const;
    [[nodiscard]] QRect textRect() const;
    [[nodiscard]] VeradSettingsSelection* selection() const { return selection_; }
    void tap();

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override;
    QString accessibleText() const override;
    QString accessibleDetail() const override;
    QAccessible::State accessibleState() const override;
    bool accessibleMerged() const override;
    bool pressable() const override { return static_cast<bool>(options_.onTap); }
    void press() override { tap(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Arrangement;
    [[nodiscard]] Arrangement arrange(int width) const;
    void place();
    void refresh();
    // The keyboard stop, the cursor and the press scale follow whether there is a tap.
    void followTap();

    VeradSettingsRowOptions options_;
    VeradSelectionCheck* check_ = nullptr;
    VeradSettingsChevron* chevron_ = nullptr;
    VeradSettingsSelection* selection_ = nullptr;
    VeradPressScale* pressScale_ = nullptr;
    VeradSettingsTap* tap_ = nullptr;
    bool shadowCast_ = false;
    // Measured once per text and font, not on every layout.
    mutable VeradWidestWord titleWord_;
    mutable VeradWidestWord valueWord_;
};

} // namespace kavo
