// The recorder's level meter: the loudness of the last few seconds as a row of bars, newest on the right,
// so a take in progress shows that the microphone hears something.
#pragma once

#include <QRgb>
#include <QWidget>

#include <deque>

namespace kavo {

class VoiceLevelMeter final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 28;

    explicit VoiceLevelMeter(QWidget* parent = nullptr);

    // A peak between 0 (silence) and 1 (full scale); the oldest bar leaves.
    void push(float peak);
    void clear();
    void setColors(QRgb bar, QRgb rest);
    // The bars' heights as fractions of the meter's height, oldest first.
    [[nodiscard]] const std::deque<double>& heights() const { return heights_; }
    [[nodiscard]] QSize sizeHint() const override;

    // Peaks shown on a decibel scale: -48 dB and below is the smallest bar, 0 dB the whole height.
    [[nodiscard]] static double heightOf(float peak);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<double> heights_;
    QRgb bar_ = 0xff000000;
    QRgb rest_ = 0xff808080;
};

} // namespace kavo
