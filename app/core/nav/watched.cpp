/*
 * Lays watched marks over what media cards say, so a card fetched before a change still reads
 * correctly after it. Marks stored after a server request and marks set locally share one table
 * keyed by id, which is consulted before the card's own values. Counters and signals tell
 * listeners that something moved.
 */
#include "core/nav/watched.h"

#include "core/net/api.h"
#include "core/nav/qml_singleton.h"
#include "core/net/json_body.h"

Watched &Watched::instance()
{
    static Watched watched;
    return watched;
}

Watched *Watched::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

std::optional<bool> Watched::overrideOf(const QString &id) const
{
    const auto it = m_overrides.constFind(id);
    if (it == m_overrides.constEnd())
        return std::nullopt;
    return *it;
}

bool Watched::watched(const MediaCard &card) const
{
    return overrideOf(card.id).value_or(card.watched);
}

double Watched::progress(const MediaCard &card) const
{
    // Either kind of override zeroes the progress: a card at 0.4 that was marked unwatched also
    // reads 0.
    return m_overrides.contains(card.id) ? 0.0 : card.progress;
}

bool Watched::canMark(const MediaCard &card) const
{
    static const QStringList markable{QStringLiteral("movie"), QStringLiteral("episode"), QStringLiteral("show"),
                                      QStringLiteral("season"), QStringLiteral("musicvideo"),
                                      QStringLiteral("video")};
    return markable.contains(card.type.toLower());
}

bool Watched::canHide(const MediaCard &card) const
{
    const QString type = card.type.toLower();
    // Goes through progress(), so a card with an override cannot be hidden.
    return type != QLatin1String("show") && type != QLatin1String("season") && progress(card) > 0;
}

QCoro::Task<void> Watched::set(std::shared_ptr<Api> api, QString id, bool watched)
{
    const QString path = QStringLiteral("/api/items/") + Api::segment(id) + QStringLiteral("/watched");
    JsonBody body = JsonBody::object();
    body["watched"] = watched;
    const quint64 epoch = m_epoch;
    // If the post throws, nothing below runs: no override is stored and no signal is sent.
    co_await api->post(path, body);
    // An answer that lands after the stage changed (another profile, a
    // sign-out) belongs to overrides that were dropped: keep it out.
    if (epoch == m_epoch)
        m_overrides.insert(id, watched);
    countChange();
}

QCoro::Task<void> Watched::hideFromContinue(std::shared_ptr<Api> api, QString id)
{
    const QString path = QStringLiteral("/api/items/") + Api::segment(id) + QStringLiteral("/hide-continue");
    co_await api->post(path);
    countChange();
}

void Watched::clear()
{
    m_overrides.clear();
    // Makes a set() still awaiting its answer skip its override: it saved 3, say, and now finds 4.
    // No signal is sent here.
    ++m_epoch;
}

void Watched::forget(const QString &id)
{
    m_overrides.remove(id);
}

void Watched::mark(const QString &id, std::optional<bool> watched)
{
    if (watched)
        m_overrides.insert(id, *watched);
    else
        m_overrides.remove(id);
    // Leaves m_changes and changed() alone; those move only after a server request, through
    // countChange().
    ++m_marks;
    Q_EMIT marksChanged();
}

void Watched::countChange()
{
    ++m_changes;
    ++m_marks;
    Q_EMIT marksChanged();
    Q_EMIT changed();
}
