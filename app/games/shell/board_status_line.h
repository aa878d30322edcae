// The status line of the stone games under their board, 46 points high: while the user may place and a
// point is previewed, the point's name, " · " and the game's "tap again" in the accent colour with a
// filled place button that confirms the preview; otherwise the given text in the secondary ink. It
// follows the preview controller.
#pragma once

#include "verad/verad_painted_button.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class BoardPreviewController;
class GameLineText;
class VeradAnimation;

// The filled pill with a check and the label; its accessible name is the label.
class BoardPlaceButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    explicit BoardPlaceButton(QString label, QWidget* parent = nullptr);
    // Off: the label alone, for a pill that confirms nothing (a pass, an estimate).
    void setCheckMark(bool check);
    [[nodiscard]] QSize sizeHint() const override;
    void setShown(bool shown);
    [[nodiscard]] double shownValue() const;

protected:
    void paintButton(QPainter& painter) override;

private:
    QString label_;
    VeradAnimation* fade_;
    bool check_ = true;
};

struct BoardStatusTexts {
    std::function<QString(int point)> pointName;
    QString tapAgain;
    QString place;
};

class BoardStatusLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;

    BoardStatusLine(BoardPreviewController* controller, BoardStatusTexts texts, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setActive(bool active);
    // Off: a preview shows the point's name alone, without "tap again" and the place button.
    void setConfirm(bool confirm);
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] BoardPlaceButton* placeButton() const { return place_; }

private:
    void refresh();

    QPointer<BoardPreviewController> controller_;
    BoardStatusTexts texts_;
    QString text_;
    bool active_ = false;
    bool confirm_ = true;
    GameLineText* line_;
    BoardPlaceButton* place_;
};

// The game's line, named "<prefix>-status": the point's name, and from the game's text table (text, a key in
// the context's language) its "tap_again" and the place button's word under placeKey.
[[nodiscard]] BoardStatusLine* boardStatusLine(const QString& prefix, BoardPreviewController* controller,
                                               std::function<QString(int point)> pointName,
                                               const std::function<QString(const QString& key)>& text,
                                               const QString& placeKey = QStringLiteral("place"));

} // namespace kavo
