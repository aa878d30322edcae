// A label of the contact screens: plain text always (names, usernames, signatures and notes come from
// other people and must never be read as markup), in a type role and a colour of the theme it is shown in.
#pragma once

#include "verad/verad_type.h"

#include <QLabel>
#include <QRgb>

#include <functional>

namespace kavo {

class VeradTokens;

class ContactLabel final : public QLabel {
    Q_OBJECT
public:
    using Color = std::function<QRgb(const VeradTokens&)>;
    ContactLabel(const QString& text, VeradTextRole role, Color color, QWidget* parent = nullptr, int weight = 0);

    // At most that many lines, the last one cut with an ellipsis (0: no limit).
    void setMaxLines(int lines);

private:
    void restyle();

    VeradTextRole role_;
    Color color_;
    int weight_;
    int maxLines_ = 0;
};

[[nodiscard]] QRgb contactInk(const VeradTokens& tokens);
[[nodiscard]] QRgb contactMuted(const VeradTokens& tokens);
[[nodiscard]] QRgb contactDanger(const VeradTokens& tokens);

} // namespace kavo
