#pragma once

#include "core/records/json_reader.h"
#include "core/records/result_page.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <limits>
#include <optional>

// The one rule of every list the client loads a page at a time, whatever
// its server says of the list's length and however long it goes on
// answering:
// - the total a page tells is a count from 0 to the list's bound, else it
//   is unknown (missing, not a number, a fraction, negative, past the
//   bound);
// - a page that brings no entry the list does not hold yet ends the paging
//   (asking on would bring the same nothing), as do the total once the
//   entries reach it and the bound;
// - the list has a row for each entry of its known total (a view shows
//   places for the entries still to come), else a row for each entry
//   loaded; entries a page brought always have their rows, and no list
//   has more rows than its bound.
// So a list never pages by itself past what its pages bring, never sizes
// itself by a number it cannot hold, and its count is either one it can
// stand by or none.
//
// A list that appends its pages hands each page to take(), which keeps the
// entries new to the list; a list that puts each page at its start (the
// library's grid) tells arrived() what a page brought.
class Paging
{
public:
    // The most entries a list holds: far more than anyone scrolls through,
    // few enough that a list's memory stays bounded.
    static constexpr qint64 maxEntries = 100000;

    explicit Paging(qint64 bound = maxEntries);

    // The total a page's answer tells at `key`: a whole count of
    // JsonReader::count's range, or none for anything else (a text
    // included: an unreadable total leaves the page's entries readable).
    static std::optional<qint64> totalOf(const JsonReader &r, const QString &key = QStringLiteral("total"));

    // The first `take` elements of the list at `key`, each read by `read`
    // (every element must be an object): an answer that gives more than
    // was asked for keeps what was asked for, and only that is read.
    template<typename Record, typename Read>
    static QList<Record> firstOf(const JsonReader &r, const QString &key, qsizetype take, Read read)
    {
        QList<Record> records;
        const QJsonArray elements = r.list(key).value_or(QJsonArray());
        const qsizetype count = std::min<qsizetype>(elements.size(), std::max<qsizetype>(0, take));
        records.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            if (!elements.at(i).isObject())
                r.fail(key, QStringLiteral("an element is not an object"));
            records.append(read(elements.at(i).toObject()));
        }
        return records;
    }

    // A page asked for with take=`take`: its records at `key` (by their
    // fromJson) and its total.
    template<typename Record>
    static ResultPage<Record> pageOf(const JsonReader &r, qsizetype take, const QString &key = QStringLiteral("items"))
    {
        ResultPage<Record> page;
        page.items = firstOf<Record>(r, key, take, [](const QJsonObject &object) { return Record::fromJson(object); });
        page.total = totalOf(r);
        return page;
    }

    qint64 bound() const { return m_bound; }
    // A new query: nothing loaded, nothing known.
    void reset();

    // A page that starts at `skip` arrived: it brought `brought` entries
    // the list did not hold (0 ends the paging there) and told `total`.
    void arrived(qint64 skip, qint64 brought, std::optional<qint64> total);

    // The next page of a list that appends: of `items`, the entries whose
    // key (a text; an empty one tells nothing) the list has not met yet, in
    // order and up to the bound. They are the list's next rows.
    template<typename Record, typename Key>
    QList<Record> take(QList<Record> items, std::optional<qint64> total, Key key)
    {
        const qint64 skip = m_loaded;
        QList<Record> fresh;
        for (Record &item : items) {
            if (skip + fresh.size() >= m_bound)
                break;
            const QString id = key(std::as_const(item));
            if (!id.isEmpty()) {
                if (m_keys.contains(id))
                    continue;
                m_keys.insert(id);
            }
            fresh.append(std::move(item));
        }
        arrived(skip, fresh.size(), total);
        return fresh;
    }
    // The same, keyed by each record's id.
    template<typename Record>
    QList<Record> take(QList<Record> items, std::optional<qint64> total)
    {
        return take(std::move(items), total, [](const Record &record) { return record.id; });
    }

    // Where the entries surely end: at the total, at the start of a page
    // that brought nothing, or at the bound, whichever comes first.
    qint64 end() const;
    // Whether a page that starts at `skip` may bring entries.
    bool asks(qint64 skip) const { return skip >= 0 && skip < end(); }
    // Whether the next page of a list that appends may bring entries.
    bool more() const { return asks(m_loaded); }
    // The end of the entries loaded: the place after the last one.
    qint64 loaded() const { return m_loaded; }
    // The rows the list shows.
    qint64 rows() const;
    // The count the list shows: its rows while the total is known, the
    // entries loaded once the paging ended without one; none before.
    std::optional<qint64> count() const;

private:
    static constexpr qint64 nowhere = std::numeric_limits<qint64>::max();

    qint64 m_bound;
    std::optional<qint64> m_total;
    qint64 m_loaded = 0;
    // The start of the first page that brought nothing.
    qint64 m_emptyAt = nowhere;
    // The keys of the entries taken.
    QSet<QString> m_keys;
};
