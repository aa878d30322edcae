// A safety code as the user compares it: an optional muted label, then the code in a fixed-width font,
// four groups of five digits per line, selectable and copyable.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace kavo {

class SafetyCodeText final : public QWidget {
    Q_OBJECT
public:
    explicit SafetyCodeText(const QString& code, const QString& label = {}, QWidget* parent = nullptr);

    [[nodiscard]] const QString& code() const { return code_; }
    // The code as it is set: its groups, four to a line.
    [[nodiscard]] static QString lines(const QString& code);

private:
    QString code_;
    QLabel* codeLabel_ = nullptr;
};

} // namespace kavo
