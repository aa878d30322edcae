// The widest word of a text in a font, measured once per text and font: a settings row lays itself out for
// every paint and size question, while its texts and fonts change far less often.
#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class VeradWidestWord final {
public:
    using Measure = std::function<double(const QString& text, const QFont& font)>;

    // The text block's own measure unless a test gives one.
    explicit VeradWidestWord(Measure measure = {});

    // The width of the text's widest word in the font; the last text and font are kept with their width.
    [[nodiscard]] double of(const QString& text, const QFont& font);

private:
    struct Measured {
        QString text;
        QFont font;
        double width = 0;
    };

    Measure measure_;
    std::optional<Measured> last_;
};

} // namespace kavo
