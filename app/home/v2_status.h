// The status strips: with `global` the key-safety notices of the global notice area (own key mismatch
// first, which cannot be closed, then a contact's and a group member's key change), else the one status
// line that the conversation list, the settings home and the state page show at their top.
#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace kavo {

class AppState;
class VeradGlyphIcon;
class VeradRoundButton;

class V2Status final : public QWidget {
    Q_OBJECT
public:
    V2Status(AppState& state, bool global, QWidget* parent = nullptr);

    // A strip: the text at 13 px filling the row and, with a close action, the close control; the strip's
    // key names the view, its close control is key + "-close". The status line stands on the canvas; a
    // safety notice is a banner in the warning or the error colours with a shield before its text.
    class Strip;
    enum class Tone { plain, warning, danger };

    // Some strip shows.
    [[nodiscard]] bool shows() const;

private:
    void refresh();

    AppState& state_;
    bool global_;
    std::vector<Strip*> strips_;
};

class V2Status::Strip final : public QWidget {
    Q_OBJECT
public:
    // closeTooltip: the close label goes on the tooltip (the status line), else on the accessible name only.
    Strip(const QString& key, std::function<void()> close, bool closeTooltip, Tone tone, QWidget* parent);

    void setTexts(const QString& text, const QString& closeLabel);
    [[nodiscard]] QLabel* label() const { return label_; }
    [[nodiscard]] VeradRoundButton* closeButton() const { return close_; }
    // The colour behind the strip and its text.
    [[nodiscard]] QRgb fill() const;
    [[nodiscard]] QRgb ink() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    QLabel* label_;
    VeradGlyphIcon* mark_ = nullptr;
    VeradRoundButton* close_ = nullptr;
    bool closeTooltip_;
    Tone tone_;
};

} // namespace kavo
