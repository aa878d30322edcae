// One Kavos per user session: the first start listens on a local socket, a later start asks it to come forward.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kavo::runner {

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user name: a socket in the user's runtime folder, or one named by the user id.
    [[nodiscard]] static QString defaultServerName();

    // True when this process is the only instance; it then listens for later starts. When the
    // socket cannot be set up at all the program runs without the guard (and says so).
    [[nodiscard]] bool claim();
    // From a later start: asks the running instance to bring its window forward. True when it
    // confirmed within `timeoutMs`.
    [[nodiscard]] bool bringRunningForward(int timeoutMs = 5000);

signals:
    void bringForwardRequested();

private:
    void acceptConnections();
    [[nodiscard]] bool anotherIsListening() const;

    const QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace kavo::runner
