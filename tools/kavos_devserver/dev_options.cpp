// The command line of the development server.
#include "dev_options.h"

#include "base/errors.h"

#include <algorithm>

namespace kavo::devserver {

// Turns the words after the program name into a DevOptions in one pass from left to right. Plain
// flags set a bool and move on, while flags with a value also consume the next word. Any bad word
// throws at once, so a caller gets a complete set of options or none.
DevOptions parseDevOptions(const QStringList& args)
{
    DevOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& flag = args[i];
        if (flag == u"--primary") {
            options.primary = true;
            continue;
        }
        if (flag == u"--turn") {
            options.turn = true;
            continue;
        }
        if (flag == u"--everyone-contacts") {
            options.everyoneContacts = true;
            continue;
        }
        // Tested before the value is looked for, so an unknown last word is reported as unknown,
        // not as lacking a value.
        if (flag != u"--port" && flag != u"--password" && flag != u"--data") throw ArgumentError("unknown option \"" + flag.toStdString() + "\"");
        if (i + 1 >= args.size()) throw ArgumentError(flag.toStdString() + " needs a value");
        // The next word is taken whatever it looks like: "--password --turn" makes "--turn" the
        // password.
        const QString& value = args[++i];
        if (flag == u"--port") {
            bool ok = false;
            const uint port = value.toUInt(&ok, 10);
            // toUInt takes a sign and surrounding space; a port is digits only.
            const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            });
            // 65536 fits a uint but would become 0 in the quint16 below.
            if (!ok || !digits || port > 65535)
                throw ArgumentError("--port needs a number from 0 to 65535, not \"" + value.toStdString() + "\"");
            options.port = static_cast<quint16>(port);
        } else if (flag == u"--data") {
            if (value.isEmpty()) throw ArgumentError("--data needs a folder");
            options.dataFolder = value;
        } else {
            if (value.isEmpty()) throw ArgumentError("--password needs a non-empty value");
            options.password = value;
        }
    }
    // These checks wait for the end of the loop so that "--data DIR --primary" works in either
    // order.
    if (options.dataFolder && !options.primary) throw ArgumentError("--data keeps the state of --primary only");
    if (options.turn && !options.primary) throw ArgumentError("--turn relays the calls of --primary only");
    if (options.everyoneContacts && !options.primary) throw ArgumentError("--everyone-contacts is for the accounts of --primary only");
    return options;
}

} // namespace kavo::devserver
