// The sheet that asks how to play a jigsaw: solo (when offered), together or as a race, with "How to play"
// when a rules action is given. It closes before the chosen action runs.
#pragma once

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace kavo {
enum class VeradGlyph;
}

namespace kavo::jigsaw {

// One row of the sheet: glyph, title, subtitle and chevron; the suggested row is filled with the accent.
class JigsawModeTile final : public QAbstractButton {
    Q_OBJECT

public:
    JigsawModeTile(VeradGlyph glyph, QString title, QString subtitle, bool highlighted, QWidget* parent);
    [[nodiscard]] bool highlighted() const { return highlighted_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VeradGlyph glyph_;
    QString subtitle_;
    bool highlighted_;
};

struct JigsawModeActions {
    std::function<void()> onCoop;
    std::function<void()> onRace;
    std::function<void()> onRules; // optional: the "How to play" button
    std::function<void()> onSolo;  // optional: the solo row, listed first and suggested
};

// Ends when the sheet has closed and the chosen action (if any) has run.
QCoro::Task<void> showJigsawModeSheet(QWidget* context, JigsawModeActions actions);

} // namespace kavo::jigsaw
