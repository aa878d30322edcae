// The large title of a settings page: bold, one line shrunk to fit, 34 pt in views at least 480 px high
// and 22 pt in shorter ones; read out as a heading.
#pragma once

#include "settings/verad_settings_accessible.h"

#include <QWidget>

namespace kavo {

class VeradSettingsTitle final : public QWidget, public VeradSettingsNode {
    Q_OBJECT
public:
    explicit VeradSettingsTitle(QString title, QWidget* parent = nullptr);

    [[nodiscard]] const QString& title() const { return title_; }
    // A page that follows the interface language retitles itself.
    void setTitle(const QString& title);
    // The font as it is drawn in the current width (after shrinking to fit).
    [[nodiscard]] QFont drawnFont() const;
    // The size before shrinking, in pixels.
    [[nodiscard]] double fontSize() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
    QString accessibleText() const override { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont baseFont() const;
    [[nodiscard]] double lineHeight() const;

    QString title_;
};

} // namespace kavo
