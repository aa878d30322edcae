// The signed-in user the settings tests show: Mei Lin, @mei.lin, on a phone account's token.
#pragma once

#include "session/app_state.h"
#include "model/user_account.h"

namespace kavo::test {

inline AppState& signInMei(AppState& state)
{
    state.session().token = QStringLiteral("primary-token");
    UserAccount me;
    me.id = QStringLiteral("me");
    me.username = QStringLiteral("mei.lin");
    me.displayName = QStringLiteral("Mei Lin");
    state.session().user = me;
    return state;
}

// A linked computer's token for Mei: its claims name a device session.
inline QString meiLinkedToken()
{
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"me","sid":"5c1d8a4e-3f0b-4b7e-9a51-2d6f7c8e9a10","did":"mei-desk","exp":4000000000})";
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
           + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig");
}

} // namespace kavo::test
