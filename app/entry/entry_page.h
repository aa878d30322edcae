// The page of the entry screens: a centred column (brand mark, title, detail, one action) on the theme's
// canvas, and the placeholders of the screens that come later, each under its stable key.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace kavo {

class EntryLayout;
class PrimaryAction;

class EntryPage final : public QWidget {
public:
    // An empty title or detail leaves its line out.
    EntryPage(const QString& key, const QString& title, const QString& detail, QWidget* parent = nullptr);

    // Adds the one filled action below the texts (the refresh icon and the label); it takes the focus
    // when the page is shown.
    PrimaryAction* addAction(const QString& actionKey, const QString& label, std::function<void()> onPress);
    // Adds a widget below the texts (the loading spinner).
    void addBelow(QWidget* widget);

    [[nodiscard]] QLabel* title() const { return title_; }
    [[nodiscard]] QLabel* detail() const { return detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTheme();

    EntryLayout* column_;
    QLabel* title_;
    QLabel* detail_;
    PrimaryAction* action_ = nullptr;
};

} // namespace kavo
