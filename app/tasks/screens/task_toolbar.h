// The toolbar of the task pages: the way back, a title of at most two lines and the page's actions, as
// high as the title needs.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;

namespace kavo {

class TaskText;
class VeradRoundButton;

// The title's width: the window's width less 32 and 48 for the way back and each action, at least 64.
[[nodiscard]] double gameToolbarTitleWidth(double windowWidth, int actions);
// The title laid out in the toolbar's font at that width in at most two lines, plus 16; at least 56.
[[nodiscard]] int gameToolbarHeight(const QWidget* context, const QString& title, int actions);

class TaskToolbar final : public QWidget {
    Q_OBJECT
public:
    TaskToolbar(const QString& title, std::vector<QAbstractButton*> actions, const QString& backLabel,
                QWidget* parent = nullptr);

    [[nodiscard]] TaskText* title() const { return title_; }
    [[nodiscard]] VeradRoundButton* backButton() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrange();

    VeradRoundButton* back_;
    TaskText* title_;
    int actions_;
};

} // namespace kavo
