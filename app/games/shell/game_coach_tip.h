// A one-time hint strip a game screen shows until the user dismisses it with "Got it"; dismissed tips are
// remembered under "games.tip." followed by the tip's key.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class GameLineText;
class Preferences;
class VeradAnimation;

class GameCoachTip final : public QWidget {
    Q_OBJECT
public:
    // Opens the preferences store; may throw, which leaves the tip hidden (and a dismissal unwritten).
    using StoreOpener = std::function<Preferences&()>;

    GameCoachTip(QString tipKey, QString text, StoreOpener store, QWidget* parent = nullptr);

    [[nodiscard]] static QString preferenceKey(const QString& tipKey);

    // Hides at once, then writes the dismissal.
    void dismiss();
    [[nodiscard]] bool isTipVisible() const { return visible_; }
    [[nodiscard]] double openness() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    QString key_;
    StoreOpener store_;
    bool visible_ = false;
    QWidget* content_;
    VeradAnimation* size_;
};

} // namespace kavo
