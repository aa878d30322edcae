// The frame of the simple full pages (contact requests, chat details, the settings screen, history
// search, the profile photo chooser): the canvas, a page header with the title and the status line over
// the body. Without a session it shows nothing and closes itself back to the first route; while the app
// is locked it is kept but not shown.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class AppState;
class VeradPageHeader;

class V2StatePage final : public QWidget {
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget*()>;

    // titleKey: a LocalText key; readable keeps the column to 720 px, centred.
    V2StatePage(AppState& state, QString titleKey, const BodyBuilder& body, bool readable, QWidget* parent = nullptr);

    [[nodiscard]] VeradPageHeader* header() const { return header_; }
    [[nodiscard]] QWidget* body() const { return body_; }
    // The page shows its header and body: a session exists and the app is not locked.
    [[nodiscard]] bool showsContent() const;
    // The status line stands at the top of the body.
    [[nodiscard]] bool showsStatusLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    [[nodiscard]] bool sessionMissing() const;
    [[nodiscard]] bool hiddenByLock() const;

    AppState& state_;
    QString titleKey_;
    VeradPageHeader* header_;
    QWidget* content_;
    QWidget* statusHolder_;
    QWidget* body_;
    bool closing_ = false;
};

} // namespace kavo
