// The style layer of the app theme for Qt's standard widgets: push buttons as stadiums (a default button
// is the filled button, a flat one the text button, any other the outlined one), filled rounded text
// fields with a focus line, slim scroll bars, the check boxes of item views, and the minimum touch
// sizes; colours come from the nearest theme scope.
#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace kavo {

class VeradStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // On top of Fusion.
    VeradStyle();

    // A line edit with this dynamic property set to true shows the error line.
    static constexpr const char* kErrorProperty = "veradError";
    // A default button with this dynamic property set to true is filled in the danger colour.
    static constexpr const char* kDestructiveProperty = "veradDestructive";
    // A text or outlined button with this dynamic property (a QRgb) draws its label in that colour, for
    // buttons on a surface of their own (the snack bar's action on its dark bar).
    static constexpr const char* kLabelColorProperty = "veradLabelColor";
    // A text editor with this dynamic property set to true has its frame drawn as the text box.
    static constexpr const char* kTextBoxProperty = "veradTextBox";

    // Gives the widget this style when the application runs another one, so the buttons of the design
    // system's own overlays keep their looks under any application style.
    static void applyTo(QWidget* widget);
    // The slim bars of the design system on both bars of a scroll area, whatever the application's style.
    static void applyToScrollBars(QAbstractScrollArea* area);

    void polish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
};

} // namespace kavo
