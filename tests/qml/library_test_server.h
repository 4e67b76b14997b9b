#pragma once

#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "fake_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

// A library for QML tests of the library page: `total` titles "t<index>"
// served sixty at a time after `delayMs` (the pages after the first after
// `laterDelayMs` instead, when that is set; when it is negative they wait
// for releaseHeld()), telling the total unless `told` is false, letters
// every 100 titles, and
// `artists` artists, `collections` collections, two rows of recommendations,
// the library PIN 2468; scope() gives the page a scope whose Api talks to it.
class LibraryTestServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int total MEMBER m_total)
    Q_PROPERTY(bool told MEMBER m_told)
    Q_PROPERTY(int delayMs MEMBER m_delayMs)
    Q_PROPERTY(int laterDelayMs MEMBER m_laterDelayMs)
    Q_PROPERTY(int artists MEMBER m_artists)
    Q_PROPERTY(int collections MEMBER m_collections)

public:
    LibraryTestServer()
    {
        m_server.listen();
        m_server.route("GET", "/api/libraries/*/items", [this](const fixtures::RecordedRequest &request) {
            const int skip = request.query.queryItemValue(QStringLiteral("skip")).toInt();
            QJsonArray items;
            for (int i = skip; i < std::min(m_total, skip + 60); ++i)
                items.append(QJsonObject{{"id", QStringLiteral("t%1").arg(i)},
                                         {"title", QStringLiteral("Title %1").arg(i)}});
            const int delay = skip > 0 && m_laterDelayMs > 0 ? m_laterDelayMs : m_delayMs;
            QJsonObject page{{"items", items}};
            if (m_told)
                page.insert("total", m_total);
            fixtures::Reply reply = fixtures::Reply::json(page);
            if (skip > 0 && m_laterDelayMs < 0)
                return reply.hold();
            return reply.delay(delay);
        });
        m_server.route("GET", "/api/libraries/*/letters", [this](const fixtures::RecordedRequest &) {
            QJsonArray letters;
            for (int i = 0; i * 100 < m_total && i < 26; ++i)
                letters.append(QJsonObject{{"letter", QString(QChar(u'A' + i))}, {"index", i * 100}});
            return fixtures::Reply::json(letters);
        });
        m_server.route("GET", "/api/libraries/*/artists", [this](const fixtures::RecordedRequest &) {
            QJsonArray list;
            for (int i = 0; i < m_artists; ++i)
                list.append(QJsonObject{{"artist", QStringLiteral("Artist %1").arg(i)}, {"count", 1 + i}});
            return fixtures::Reply::json(list);
        });
        m_server.route("POST", "/api/libraries/*/unlock", [](const fixtures::RecordedRequest &request) {
            if (request.json().toObject().value("pin").toString() == QLatin1String("2468"))
                return fixtures::Reply::empty();
            return fixtures::Reply::json(QJsonObject{{"error", "invalid_pin"}}, 403);
        });
        m_server.route("POST", "/api/libraries/*/lock", fixtures::Reply::empty());
        m_server.route("GET", "/api/libraries/*/genres", fixtures::Reply::json(QJsonArray()));
        m_server.route("GET", "/api/libraries/*/facets", fixtures::Reply::json(QJsonObject()));
        m_server.route("GET", "/api/libraries/*/collections", [this](const fixtures::RecordedRequest &) {
            QJsonArray list;
            for (int i = 0; i < m_collections; ++i)
                list.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i)}, {"name", QStringLiteral("Saga %1").arg(i)}});
            return fixtures::Reply::json(list);
        });
        // Two rows of three titles.
        m_server.route("GET", "/api/libraries/*/recommended", [](const fixtures::RecordedRequest &) {
            QJsonArray sections;
            for (int row = 0; row < 2; ++row) {
                QJsonArray items;
                for (int i = 0; i < 3; ++i)
                    items.append(QJsonObject{{"id", QStringLiteral("r%1-%2").arg(row).arg(i)}, {"title", QStringLiteral("Pick %1").arg(i)}});
                sections.append(QJsonObject{{"kind", "recent"}, {"items", items}});
            }
            return fixtures::Reply::json(QJsonObject{{"sections", sections}});
        });
    }

    // A new scope over this server, owned by `owner`.
    Q_INVOKABLE PageScope *scope(QObject *owner)
    {
        const auto api = Api::create(m_server.baseUrl().toString(), QStringLiteral("tok"));
        return new PageScope(api, std::nullopt, owner);
    }
    // The skip of every items request since the last clear.
    Q_INVOKABLE QStringList skips() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            if (request.path.endsWith(QStringLiteral("/items")))
                list.append(request.query.queryItemValue(QStringLiteral("skip")));
        }
        return list;
    }
    Q_INVOKABLE void clear() { m_server.clearRequests(); }
    // Sends the pages held so far.
    Q_INVOKABLE void releaseHeld() { m_server.releaseHeld(); }

private:
    fixtures::FakeServer m_server;
    int m_total = 300;
    bool m_told = true;
    int m_delayMs = 0;
    int m_laterDelayMs = 0;
    int m_artists = 0;
    int m_collections = 0;
};
