// The contact requests other accounts sent: the status line in a banner, an empty state when there are
// none, and one panel per request with reject and accept. It keeps no state: it draws the state's list.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace kavo {

class AppState;
struct ContactInvite;

class RequestsPage final : public QWidget {
    Q_OBJECT
public:
    explicit RequestsPage(AppState& state, QWidget* parent = nullptr);

    void accept(const ContactInvite& request);
    void reject(const ContactInvite& request);

private:
    void rebuild();

    AppState& state_;
    QVBoxLayout* column_;
};

} // namespace kavo
