// The bottom sheet the contact forms open in: a sheet card at most 560 wide with rounded top corners,
// its content in a scrolling column no taller than the window minus 12 (never under 120).
#pragma once

#include "verad/verad_overlay_host.h"

class QScrollArea;

namespace kavo {

class ContactBottomSheet final : public VeradOverlay {
    Q_OBJECT
public:
    // The sheet takes the content; the key is its object name.
    ContactBottomSheet(QWidget* content, const QString& key);

    [[nodiscard]] QWidget* content() const { return content_; }
    // Whether this sheet is the topmost overlay of its host.
    [[nodiscard]] bool isCurrent() const;

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panel_;
    QScrollArea* scroll_;
    QWidget* content_;
};

} // namespace kavo
