// The frame of a settings page: the page header with the title and actions above the body, on the canvas.
#pragma once

#include <QWidget>

#include <vector>

namespace kavo {

class VeradPageHeader;

class VeradSettingsScaffold final : public QWidget {
    Q_OBJECT
public:
    // The scaffold takes the body and the actions.
    VeradSettingsScaffold(const QString& title, QWidget* body, std::vector<QWidget*> actions = {},
                          QWidget* parent = nullptr);

    [[nodiscard]] VeradPageHeader* header() const { return header_; }
    [[nodiscard]] QWidget* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradPageHeader* header_;
    QWidget* body_;
};

} // namespace kavo
