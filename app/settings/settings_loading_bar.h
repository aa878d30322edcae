// The thin loading bar of a settings page: a track with fully rounded ends and an accent run that slides
// along it while the page waits for its first answer.
#pragma once

#include <QWidget>

namespace kavo {

class VeradAnimation;

class SettingsLoadingBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 4;

    explicit SettingsLoadingBar(QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void run();

    VeradAnimation* sweep_; // one pass of the run, repeated while shown
};

} // namespace kavo
