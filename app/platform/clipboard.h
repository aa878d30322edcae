// Putting text on the system clipboard; tests install the recording clipboard, which keeps what it was
// given and can be told to fail.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace kavo {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the text could not be put there.
    virtual bool setText(const QString& text) = 0;
};

// The system's clipboard (QGuiApplication::clipboard).
class SystemClipboard final : public Clipboard {
public:
    bool setText(const QString& text) override;
};

class RecordingClipboard final : public Clipboard {
public:
    bool setText(const QString& text) override;
    [[nodiscard]] const QStringList& texts() const { return texts_; }
    void setFailing(bool failing) { failing_ = failing; }

private:
    QStringList texts_;
    bool failing_ = false;
};

// The clipboard screens use: the system's unless another was installed.
[[nodiscard]] std::shared_ptr<Clipboard> platformClipboard();
// Installs a clipboard (none: back to the system's) and returns the one it replaces.
std::shared_ptr<Clipboard> setPlatformClipboard(std::shared_ptr<Clipboard> clipboard);

} // namespace kavo
