// The embedded emoji face as the fallback of every family.
#include "appearance/emoji_font.h"

#include "appearance/chat_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace kavo {

bool registerEmojiFallback()
{
    // The chat faces first, so they are among the families that fall back on the emoji face.
    registerChatFonts();
#ifdef Q_OS_WIN
    // The face is colour bitmaps without outlines, which Qt's Windows font engine reads a face's metrics
    // from (it faults on it under Wine); Qt falls back on Windows' own "Segoe UI Emoji" there.
    return false;
#endif
    const QString emoji = QStringLiteral("KavoEmoji");
    if (!QFontDatabase::families().contains(emoji)
        && QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/KavoEmoji.ttf")) < 0)
        return false;
    // Only real faces: the list also names generic aliases ("Sans Serif"), and a substitute of a name
    // that is no face stands in for all of its text, spaces and digits too.
    for (const QString& family : QFontDatabase::families())
        if (family != emoji && QFontDatabase::hasFamily(family)) QFont::insertSubstitution(family, emoji);
    // An application font named by such an alias becomes the face it stands for (the same letters), so
    // the text that takes it falls back on the emoji face too.
    QFont application = QGuiApplication::font();
    if (!QFontDatabase::hasFamily(application.family())) {
        application.setFamily(QFontInfo(application).family());
        QGuiApplication::setFont(application);
    }
    return true;
}

} // namespace kavo
