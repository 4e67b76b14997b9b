/*
 * Turns a request's status text into what the views show: a label, a colour role, and the badge on
 * a candidate's poster. The free functions hold the rules and keep no state of their own, while
 * the RequestLook methods wrap them for QML, unpack the QVariant and supply the active language. A
 * status is compared as exact text, and one that no rule knows still gets an answer instead of an
 * error.
 */
#include "admin/requests/request_look.h"

#include "core/nav/qml_singleton.h"
#include "l10n/l.h"

using namespace Qt::StringLiterals;

namespace requestLook {

QString statusLabel(const L &l, const QString &status)
{
    // Pairs a status with the key of its text, not with the text itself, so the table can stay
    // static when the language changes.
    static const QList<QPair<QString, QString>> labels = {
        {u"Pending"_s, u"requestStatusPending"_s},   {u"Approved"_s, u"requestStatusApproved"_s},
        {u"Declined"_s, u"requestStatusDeclined"_s}, {u"Failed"_s, u"requestStatusFailed"_s},
        {u"Available"_s, u"requestStatusAvailable"_s},
    };
    for (const auto &[name, text] : labels) {
        if (status == name)
            return l.text(text);
    }
    return status;
}

QString statusTone(const QString &status)
{
    if (status == "Available"_L1)
        return u"ok"_s;
    if (status == "Declined"_L1 || status == "Failed"_L1)
        return u"onAir"_s;
    if (status == "Approved"_L1)
        return u"bulb"_s;
    // "Pending" ends here together with any status not named above.
    return u"subtle"_s;
}

QString candidateKey(const RequestCandidate &candidate)
{
    return (candidate.isTv ? QStringLiteral("tv-") : QStringLiteral("movie-")) + QString::number(candidate.tmdbId);
}

QString candidateKey(const QVariant &candidate)
{
    return candidate.canConvert<RequestCandidate>() ? candidateKey(candidate.value<RequestCandidate>()) : QString();
}

std::optional<Badge> badge(const L &l, const RequestCandidate &candidate)
{
    const QString status = candidate.status.value_or(QString());
    // Tested before the missing status: a title on the server gets this badge even when nobody
    // requested it.
    if (candidate.onServer || status == "Available"_L1)
        return Badge{l.text(u"requestBadgeOnServer"_s), u"ok"_s, u"check_circle"_s};
    if (!candidate.status)
        return std::nullopt;
    if (status == "Pending"_L1)
        return Badge{l.text(u"requestBadgeRequested"_s), u"amber"_s, u"schedule"_s};
    if (status == "Approved"_L1 || status == "Failed"_L1)
        return Badge{l.text(u"requestBadgeApproved"_s), u"ok"_s, u"download"_s};
    if (status == "Declined"_L1)
        return Badge{l.text(u"requestBadgeDeclined"_s), u"onAir"_s, u"block"_s};
    // An unknown status becomes the badge's own text, as in statusLabel.
    return Badge{status, u"bulb"_s, u"info"_s};
}

} // namespace requestLook

RequestLook *RequestLook::create(QQmlEngine *, QJSEngine *)
{
    static RequestLook look;
    return cppOwnedSingleton(&look);
}

QString RequestLook::statusLabel(const QString &status) const
{
    return requestLook::statusLabel(L::of(), status);
}

QVariant RequestLook::badge(const QVariant &candidate) const
{
    // Only a variant holding exactly a RequestCandidate passes; candidateKey is looser and takes
    // what can be converted.
    if (candidate.metaType() != QMetaType::fromType<RequestCandidate>())
        return {};
    const auto shown = requestLook::badge(L::of(), candidate.value<RequestCandidate>());
    if (!shown)
        return {};
    return QVariantMap{{u"text"_s, shown->text}, {u"tone"_s, shown->tone}, {u"icon"_s, shown->icon}};
}

QString RequestLook::kindLine(const QVariant &candidate) const
{
    if (candidate.metaType() != QMetaType::fromType<RequestCandidate>())
        return {};
    const RequestCandidate c = candidate.value<RequestCandidate>();
    const QString kind = L::of().text(c.isTv ? u"candidateSeries"_s : u"candidateMovie"_s);
    // A year of 1999 gives "1999 · " and then the kind.
    return c.year ? QString::number(*c.year) + u" · "_s + kind : kind;
}
