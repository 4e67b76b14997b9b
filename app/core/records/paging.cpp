/*
 * Tracks how far a paged list has got. Each arrived() call updates the total and either the loaded
 * end or the empty mark, from which end(), rows() and count() are worked out afresh.
 */
#include "core/records/paging.h"

#include <algorithm>
#include <cmath>

Paging::Paging(qint64 bound) : m_bound(std::max<qint64>(0, bound)) {}

std::optional<qint64> Paging::totalOf(const JsonReader &r, const QString &key)
{
    const QJsonValue value = r.object().value(key);
    if (!value.isDouble() || value.toDouble() != std::trunc(value.toDouble()))
        return std::nullopt;
    return r.count(key);
}

void Paging::reset()
{
    m_total.reset();
    m_loaded = 0;
    m_emptyAt = nowhere;
    m_keys.clear();
}

void Paging::arrived(qint64 skip, qint64 brought, std::optional<qint64> total)
{
    m_total = total && *total <= m_bound ? total : std::nullopt;
    skip = std::max<qint64>(0, skip);
    if (brought <= 0) {
        m_emptyAt = std::min(m_emptyAt, skip);
        return;
    }
    // A page never lowers this: with bound 100, a page at 80 bringing 50 gives 100, and a later
    // one at 0 keeps it.
    m_loaded = std::max(m_loaded, std::min(m_bound, skip + std::min(brought, m_bound)));
}

qint64 Paging::end() const
{
    return std::min({m_bound, m_emptyAt, m_total.value_or(nowhere)});
}

qint64 Paging::rows() const
{
    const qint64 told = m_total ? std::min({*m_total, m_emptyAt, m_bound}) : 0;
    // Loaded entries win over a smaller total: 12 loaded and 10 told give 12 rows.
    return std::max(m_loaded, told);
}

std::optional<qint64> Paging::count() const
{
    if (m_total)
        return rows();
    if (!more())
        return m_loaded;
    return std::nullopt;
}
