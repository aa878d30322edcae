/*
 * Puts text on the desktop's clipboard, or into a list for tests.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kavo {

bool SystemClipboard::setText(const QString& text)
{
    // The cast gives null without a GUI application, and only with one may the clipboard be asked
    // for.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard) return false;
    clipboard->setText(text);
    return true;
}

bool RecordingClipboard::setText(const QString& text)
{
    if (failing_) return false;
    texts_.append(text);
    return true;
}

} // namespace kavo
