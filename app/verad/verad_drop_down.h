// The drop-down of forms: a field-filled row showing the chosen entry with a downward chevron; a click,
// Space, Enter or Alt+Down opens the design system's sheet of the entries, and the Up and Down keys step
// through them in place. It speaks as a combo box named by its caption, its value the chosen label.
#pragma once

#include "base/life_guard.h"
#include "verad/verad_painted_button.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace kavo {

class VeradDropDown final : public VeradPaintedButton {
    Q_OBJECT
public:
    struct Entry {
        QString id;
        QString label;
    };

    static constexpr double kRadius = 14;
    static constexpr int kMinHeight = 52;

    // The caption titles the sheet and names the control for screen readers.
    explicit VeradDropDown(const QString& caption, QWidget* parent = nullptr);
    ~VeradDropDown() override;

    void setEntries(std::vector<Entry> entries);
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] int count() const { return int(entries_.size()); }
    // -1 while nothing is chosen. Setting it does not emit activated().
    void setCurrentIndex(int index);
    [[nodiscard]] int currentIndex() const { return current_; }
    [[nodiscard]] QString currentId() const;
    [[nodiscard]] QString currentLabel() const;
    [[nodiscard]] int indexOf(const QString& id) const;
    [[nodiscard]] QString caption() const { return caption_; }
    [[nodiscard]] bool isOpen() const { return open_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // The person chose the entry (from the sheet or with the arrow keys).
    void activated(int index);
    void currentIndexChanged(int index);

protected:
    void paintButton(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<void> openSheet();
    void choose(int index);

    QString caption_;
    std::vector<Entry> entries_;
    int current_ = -1;
    bool open_ = false;
    LifeGuard life_;
};

} // namespace kavo
