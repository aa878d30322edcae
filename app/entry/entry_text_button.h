// The quiet buttons of the entry screens: a label in the accent colour, outlined or plain, at least 48 high.
#pragma once

#include "verad/verad_painted_button.h"

namespace kavo {

class EntryTextButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    EntryTextButton(const QString& key, bool outlined, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintButton(QPainter& painter) override;

private:
    bool outlined_;
};

} // namespace kavo
