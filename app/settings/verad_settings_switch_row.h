// The settings row of an on/off choice: icon, title and subtitle, and the switch; a tap anywhere on it
// asks for the opposite value. Without a handler it is disabled: secondary ink, no reaction.
#pragma once

#include "settings/verad_settings_accessible.h"

#include <QWidget>

#include <functional>

namespace kavo {

class VeradSettingsTap;
class VeradSettingsIcon;
class VeradSwitch;

class VeradSettingsSwitchRow final : public QWidget, public VeradSettingsNode {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 56;

    // The row takes the icon. onChanged empty: disabled.
    VeradSettingsSwitchRow(QString title, QString subtitle, VeradSettingsIcon* icon, bool value,
                           std::function<void(bool)> onChanged, QString key = {}, QWidget* parent = nullptr);

    void setValue(bool value);
    void setSubtitle(const QString& subtitle);
    // Empty: the row becomes disabled; a handler enables it again.
    void setOnChanged(std::function<void(bool)> onChanged);
    [[nodiscard]] bool value() const { return value_; }
    [[nodiscard]] bool enabled() const { return static_cast<bool>(onChanged_); }
    [[nodiscard]] bool stacked() const;
    [[nodiscard]] QRgb titleColor() const;
    [[nodiscard]] VeradSwitch* control() const { return switch_; }
    [[nodiscard]] bool ownCard() const;
    void tap();

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QString accessibleText() const override { return title_; }
    QString accessibleDetail() const override { return subtitle_; }
    QAccessible::State accessibleState() const override;
    bool pressable() const override { return enabled(); }
    void press() override { tap(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Arrangement;
    [[nodiscard]] Arrangement arrange(int width) const;
    void place();
    // The switch, the keyboard stop and the cursor follow whether there is a handler.
    void followEnabled();

    QString title_;
    QString subtitle_;
    VeradSettingsIcon* icon_;
    VeradSwitch* switch_;
    bool value_;
    std::function<void(bool)> onChanged_;
    VeradSettingsTap* tap_ = nullptr;
    bool shadowCast_ = false;
};

} // namespace kavo
