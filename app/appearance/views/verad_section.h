// A titled section of the appearance pages: the title small, semibold, in the secondary ink, read out as a
// heading, above its one child.
#pragma once

#include "settings/verad_settings_accessible.h"

#include <QWidget>

namespace kavo {

class VeradSectionTitle final : public QWidget, public VeradSettingsNode {
    Q_OBJECT
public:
    explicit VeradSectionTitle(QString title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::Heading; }
    QString accessibleText() const override { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont titleFont() const;

    QString title_;
};

class VeradSection final : public QWidget {
    Q_OBJECT
public:
    // The section takes the child.
    VeradSection(QString title, QWidget* child, QWidget* parent = nullptr);

    [[nodiscard]] VeradSectionTitle* titleView() const { return title_; }
    [[nodiscard]] QWidget* child() const { return child_; }

private:
    VeradSectionTitle* title_;
    QWidget* child_;
};

} // namespace kavo
