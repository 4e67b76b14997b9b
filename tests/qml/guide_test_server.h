#pragma once

#include "core/net/api.h"
#include "core/session/session.h"
#include "fake_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <memory>
#include <utility>

// A programme guide for QML tests of the guide view: `channels` channels
// with a programme every half hour around the clock's time (an empty
// first row with `emptyFirst`; with `crowded`, that many programmes of
// equal length in the first row's eight hours, titled "Crowded n").
// attach() points the session at it, detach() back at the server it had.
class GuideTestServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int channels MEMBER m_channels)
    Q_PROPERTY(bool emptyFirst MEMBER m_emptyFirst)
    Q_PROPERTY(int crowded MEMBER m_crowded)

public:
    explicit GuideTestServer(Session *session) : m_session(session)
    {
        m_server.listen();
        m_server.route("GET", "/api/live/guide", [this](const fixtures::RecordedRequest &request) {
            const QDateTime from =
                QDateTime::fromString(request.query.queryItemValue(QStringLiteral("from"), QUrl::FullyDecoded),
                                      Qt::ISODateWithMs);
            QJsonArray rows;
            for (int c = 0; c < m_channels; ++c) {
                QJsonArray programmes;
                for (int i = 0; c == 0 && i < m_crowded; ++i) {
                    const qint64 length = 8 * 3600 / m_crowded;
                    const QDateTime start = from.addSecs(i * length);
                    programmes.append(QJsonObject{
                        {"title", QStringLiteral("Crowded %1").arg(i)},
                        {"start", start.toUTC().toString(Qt::ISODate)},
                        {"end", start.addSecs(length).toUTC().toString(Qt::ISODate)}});
                }
                for (int i = 0; i < 16 && !(c == 0 && (m_emptyFirst || m_crowded > 0)); ++i) {
                    const QDateTime start = from.addSecs(i * 1800);
                    programmes.append(QJsonObject{
                        {"title", QStringLiteral("Programme %1.%2").arg(c).arg(i)},
                        {"start", start.toUTC().toString(Qt::ISODate)},
                        {"end", start.addSecs(1800).toUTC().toString(Qt::ISODate)}});
                }
                rows.append(QJsonObject{
                    {"channel", QJsonObject{{"id", QString::number(c + 1)},
                                            {"name", QStringLiteral("Channel %1").arg(c + 1)},
                                            {"number", c + 1}}},
                    {"programmes", programmes}});
            }
            return fixtures::Reply::json(QJsonObject{{"channels", rows}});
        });
    }

    Q_INVOKABLE void attach()
    {
        m_previous = m_session->api();
        m_session->attach(Api::create(m_server.baseUrl().toString(), QStringLiteral("tok")));
    }
    Q_INVOKABLE void detach() { m_session->attach(std::exchange(m_previous, nullptr)); }

private:
    Session *m_session;
    fixtures::FakeServer m_server;
    std::shared_ptr<Api> m_previous;
    int m_channels = 40;
    bool m_emptyFirst = false;
    int m_crowded = 0;
};
