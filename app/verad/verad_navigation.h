// The home screen's navigation: the side rail with its mark and the floating bottom bar, both painted
// destination buttons over a soft accent pill that slides to the selection, with lifted selected icons
// and unread badges.
#pragma once

#include "texts/app_language.h"
#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;

namespace kavo {

class VeradAnimation;
class VeradShadowUnder;

struct VeradNavItem {
    QString icon;         // toolkit icon name, shown when there is no glyph
    QString selectedIcon; // shown selected when the glyph has no filled form
    std::optional<VeradGlyph> glyph;
    QString label;
    QString key; // object name of the destination's button
    int count = 0;        // unread count in the badge; 0 shows none
    bool pending = false; // a dot when the count is 0
};

struct VeradNavBadge final {
    VeradNavBadge() = delete;
    // "99+" above 99, empty below 1, else the number.
    [[nodiscard]] static QString labelFor(int count);
    // A 10 × 10 dot below 1; else at least 16 × 16 around the label. Not scaled by the text scale.
    [[nodiscard]] static QSizeF sizeFor(int count);
    // Paints the badge with its top-left corner at the point.
    static void paint(QPainter& painter, QPointF topLeft, int count, QRgb ringColor, const VeradTokens& tokens);
};

// One destination of the rail or the bar: the icon over its label.
class VeradNavDestination final : public VeradPaintedButton {
    Q_OBJECT
public:
    VeradNavDestination(VeradNavItem item, bool inRail, QWidget* parent = nullptr);

    void setItem(VeradNavItem item);
    [[nodiscard]] const VeradNavItem& item() const { return item_; }
    void setSelected(bool selected);
    void setRingColor(QRgb ring) { ring_ = ring; update(); }
    // The icon's lift (0 rest, 1 lifted) and how far the look has turned to selected.
    [[nodiscard]] double lift() const;
    [[nodiscard]] double selection() const;
    // The text scale the label is drawn with (the rail caps it at 1.6).
    [[nodiscard]] double labelScale() const;

protected:
    void paintButton(QPainter& painter) override;

private:
    VeradNavItem item_;
    // The selected icon's gem, read from the font database once per item rather than at every paint.
    GemIconData selectedGem_;
    bool inRail_;
    QRgb ring_ = 0;
    VeradAnimation* lift_;
    VeradAnimation* selection_;
};

// The pill behind the selected destination: glides between rectangles, or cross-fades under reduced
// motion. Painted by its owner.
class VeradSlidingPill final {
public:
    explicit VeradSlidingPill(QWidget* owner);
    void moveTo(const QRectF& rect);
    [[nodiscard]] QRectF rect() const; // where it is drawn now (the newer one while fading)
    void paint(QPainter& painter, QRgb color) const;

private:
    QWidget* owner_;
    QRectF from_, to_;
    VeradAnimation* glide_;
    bool fading_ = false;
};

// The accessible name of a rail or bar in an interface language ("navigation"); a rail or bar starts with
// the English one, and its screen names it again in the language it shows.
[[nodiscard]] QString veradNavigationLabel(AppLanguage language);

class VeradNavRail final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 92;
    static constexpr double kMaxTextScale = 1.6;

    VeradNavRail(std::vector<VeradNavItem> items, int selectedIndex, QString mark, QWidget* parent = nullptr);

    // The width the rail takes beside the panes.
    [[nodiscard]] static double extentOf(const QWidget* context);
    // 14 × scale + 50: 64 at scale 1.
    [[nodiscard]] static double itemExtentFor(double textScale);

    void setItems(std::vector<VeradNavItem> items);
    void setSelectedIndex(int index);
    [[nodiscard]] int selectedIndex() const { return selected_; }
    [[nodiscard]] VeradNavDestination* destination(int index) const;
    [[nodiscard]] bool showsMark() const;
    [[nodiscard]] QRectF pillRect() const; // in the rail's coordinates
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Content;
    void arrange();
    [[nodiscard]] QRectF pillTarget() const;

    std::vector<VeradNavItem> items_;
    int selected_;
    QString mark_;
    QScrollArea* scroll_;
    Content* content_;
    std::vector<VeradNavDestination*> buttons_;
};

class VeradFloatingNavBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 26;
    static constexpr double kRowHeight = 56;
    static constexpr double kPadding = 6;

    VeradFloatingNavBar(std::vector<VeradNavItem> items, int selectedIndex, QWidget* parent = nullptr);

    // Never on Windows; on Apple systems only while motion is not reduced.
    [[nodiscard]] static bool blursBehind(const QString& platform, bool reduceMotion);
    // The bar's fill: the surface at 0.82 with blur, else 0.97, blended over the canvas.
    [[nodiscard]] static QRgb opaqueFill(const VeradTokens& tokens, bool blur);

    // Makes the bar an overlay child of the pane at its bottom, following the pane's size.
    void attachTo(QWidget* pane);

    void setItems(std::vector<VeradNavItem> items);
    void setSelectedIndex(int index);
    [[nodiscard]] int selectedIndex() const { return selected_; }
    [[nodiscard]] VeradNavDestination* destination(int index) const;
    [[nodiscard]] QRectF pillRect() const;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    void place();
    [[nodiscard]] QRectF pillTarget() const;

    std::vector<VeradNavItem> items_;
    int selected_;
    VeradSlidingPill pill_;
    std::vector<VeradNavDestination*> buttons_;
    QPointer<QWidget> pane_;
    VeradShadowUnder* shadow_ = nullptr; // the float shadows reach past the bar
};

} // namespace kavo
