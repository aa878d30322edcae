// The system clipboard's plain text: the desktop's clipboard in the program; tests install the
// recording clipboard, which keeps what was put on it and touches nothing of the system.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kavo {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the text is on the clipboard now.
    virtual bool setText(const QString& text) = 0;
};

// QGuiApplication::clipboard(); false without a clipboard.
class SystemClipboard final : public Clipboard {
public:
    bool setText(const QString& text) override;
};

// Keeps every text it was given, in order; a failing one refuses each.
class RecordingClipboard final : public Clipboard {
public:
    explicit RecordingClipboard(bool failing = false) : failing_(failing) {}
    bool setText(const QString& text) override;
    [[nodiscard]] const QStringList& texts() const { return texts_; }
    void setFailing(bool failing) { failing_ = failing; }

private:
    bool failing_;
    QStringList texts_;
};

} // namespace kavo
