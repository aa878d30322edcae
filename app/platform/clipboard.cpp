// The clipboard layer.
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kavo {

bool SystemClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->setText(text);
    return true;
}

bool RecordingClipboard::setText(const QString& text)
{
    if (failing_) return false;
    texts_ << text;
    return true;
}

namespace {

std::shared_ptr<Clipboard>& installed()
{
    static std::shared_ptr<Clipboard> clipboard;
    return clipboard;
}

} // namespace

std::shared_ptr<Clipboard> platformClipboard()
{
    if (!installed()) installed() = std::make_shared<SystemClipboard>();
    return installed();
}

std::shared_ptr<Clipboard> setPlatformClipboard(std::shared_ptr<Clipboard> clipboard)
{
    std::shared_ptr<Clipboard> previous = std::move(installed());
    installed() = std::move(clipboard);
    return previous;
}

} // namespace kavo
