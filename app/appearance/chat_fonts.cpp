// The embedded chat font faces.
#include "appearance/chat_fonts.h"

#include <QFontDatabase>
#include <QString>

namespace kavo {

bool registerChatFonts()
{
    // Process-wide: the application's font database is the process's, so the faces go in once.
    static const bool registered = [] {
        bool all = true;
        for (const char* face : {"KavoNunito", "KavoComfortaa", "KavoExo", "KavoLora", "KavoJetBrains"})
            all = QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/%1.ttf").arg(QLatin1String(face))) >= 0 && all;
        return all;
    }();
    return registered;
}

} // namespace kavo
