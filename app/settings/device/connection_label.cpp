/*
 * Turns a route, and the reason it was chosen, into short texts of the given language. Each
 * function switches from the enum value to a text name, and the one case that only breaks shares
 * the return after the switch.
 */
#include "settings/device/connection_label.h"

#include "l10n/l.h"

QString connectionLabel(const L &l, Connection::ConnectionRoute route)
{
    switch (route) {
    case Connection::ConnectionRoute::HomeDirect:
        return l.text(QStringLiteral("setRouteHomeDirect"));
    case Connection::ConnectionRoute::HomeProxy:
        return l.text(QStringLiteral("setRouteHomeProxy"));
    // Away uses the final return, so a value outside the cases also reads as away.
    case Connection::ConnectionRoute::Away:
        break;
    }
    return l.text(QStringLiteral("setRouteAway"));
}

QString reasonLabel(const L &l, Connection::ConnectionReason reason)
{
    switch (reason) {
    case Connection::ConnectionReason::Start:
        return l.text(QStringLiteral("devReasonStart"));
    case Connection::ConnectionReason::Resumed:
        return l.text(QStringLiteral("devReasonResumed"));
    case Connection::ConnectionReason::NetworkChanged:
        return l.text(QStringLiteral("devReasonNetworkChanged"));
    case Connection::ConnectionReason::Failed:
        return l.text(QStringLiteral("devReasonFailed"));
    case Connection::ConnectionReason::Hint:
        return l.text(QStringLiteral("devReasonHint"));
    case Connection::ConnectionReason::Manual:
        return l.text(QStringLiteral("devReasonManual"));
    // Settings works the same way: its text doubles as the answer for a value without a case.
    case Connection::ConnectionReason::Settings:
        break;
    }
    return l.text(QStringLiteral("devReasonSettings"));
}
