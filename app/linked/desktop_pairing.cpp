// The computer-name rules of a sign-in by pairing.
#include "linked/desktop_pairing.h"

#include <QList>

namespace kavo {
namespace {

// Turns a raw computer name into a short printable one: single code points are filtered first,
// then white space is closed up and the length cut, with a fixed name for a blank host name.
bool removed(char32_t c)
{
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0x200E || c == 0x200F
           || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

} // namespace

QString normalizeLinkedDeviceName(const QString& name)
{
    QString kept;
    for (const char32_t c : name.toUcs4())
        if (!removed(c)) kept += QString::fromUcs4(&c, 1);
    QString text = kept.simplified();
    const QList<uint> points = text.toUcs4();
    // Counting code points and not UTF-16 units keeps the cut from splitting a surrogate pair. The
    // trim drops a space the cut leaves at the end: 63 letters, a space and more text give the 63
    // letters.
    if (points.size() > 64) text = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 64).trimmed();
    return text;
}

QString defaultLinkedDeviceName(const QString& hostName)
{
    return normalizeLinkedDeviceName(hostName.trimmed().isEmpty() ? QStringLiteral("Windows PC") : hostName);
}

} // namespace kavo
