// A network access manager that can be closed: what runs is aborted, and what is asked after ends at once.
#pragma once

#include <QNetworkAccessManager>

namespace kavo {

class ClosingTransport final : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // Aborts the requests in flight; later requests finish as aborted on the next turn of the event loop.
    void close();
    [[nodiscard]] bool closed() const { return closed_; }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override;

private:
    bool closed_ = false;
};

// Closes a ClosingTransport; any other manager only has its requests in flight aborted.
void closeTransport(QNetworkAccessManager* transport);

} // namespace kavo
