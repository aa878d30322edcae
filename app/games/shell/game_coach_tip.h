// A one-time hint strip a game screen shows until the user dismisses it with "Got it"; dismissed tips are
// remembered under "games.tip." followed by the tip's key (or under a game's own key). A game may also
// mark the tip done, which hides it and remembers that as a dismissal.
#pragma once

#include "verad/verad_glyphs.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class GameLineText;
class Preferences;
class VeradAnimation;

class GameCoachTip : public QWidget {
    Q_OBJECT
public:
    // Opens the preferences store; may throw, which leaves the tip hidden (and a dismissal unwritten).
    using StoreOpener = std::function<Preferences&()>;

    struct Look {
        QString preference;      // the full preference key
        VeradGlyph glyph = VeradGlyph::info;
        double glyphSize = 20;
        QString gotIt;           // the button's text
        bool card = false;       // a rounded card with margins rather than a full-width strip
        bool done = false;       // served already: never shown, nothing read or stored
        QString title;           // a heading above the text; empty: none
        std::function<void()> onDismiss; // told after "got it" hid the tip
        std::optional<char32_t> facePoint; // an icon of the filled icon face drawn instead of the glyph
    };

    GameCoachTip(QString tipKey, QString text, StoreOpener store, QWidget* parent = nullptr);
    GameCoachTip(Look look, QString text, StoreOpener store, QWidget* parent = nullptr);

    [[nodiscard]] static QString preferenceKey(const QString& tipKey);

    // Hides at once, then writes the dismissal.
    void dismiss();
    // The tip has served: a shown tip hides as on dismissal.
    void setDone(bool done);
    [[nodiscard]] bool isTipVisible() const { return visible_; }
    [[nodiscard]] double openness() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    QString preference_;
    bool card_;
    std::function<void()> onDismiss_;
    StoreOpener store_;
    bool visible_ = false;
    QWidget* content_;
    VeradAnimation* size_;
};

} // namespace kavo
