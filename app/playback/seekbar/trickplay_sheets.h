#pragma once

#include "core/nav/page_state.h"
#include "playback/timeline.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Api;

// The trickplay sheets of one file, for one player page: each sheet is
// fetched once (GET /api/files/<fileId>/trickplay/<sheet>.jpg with the
// Api's authorization header, past the artwork cache) and decoded off the
// GUI thread. The last few sheets used are kept, the least recently used
// one dropped first; a sheet that failed is not asked for again.
class TrickplaySheets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player page")

public:
    static constexpr int defaultKept = 4;

    TrickplaySheets(std::shared_ptr<Api> api, QString fileId, Trickplay geometry, QObject *parent = nullptr,
                    int kept = defaultKept);

    const Trickplay &geometry() const { return m_geometry; }
    QString fileId() const { return m_fileId; }
    // The sheet's image when it is here; else a null image, and the sheet
    // is fetched (sheetReady or sheetFailed follows).
    QImage sheet(int number);
    bool failed(int number) const { return m_failed.contains(number); }
    // Requests sent so far.
    int requests() const { return m_requests; }
    // The address of a sheet.
    QString address(int number) const;

Q_SIGNALS:
    void sheetReady(int number);
    void sheetFailed(int number);

private:
    QCoro::Task<void> fetch(QString address, QList<QPair<QByteArray, QByteArray>> headers, int number);
    void keep(int number, QImage image);

    std::shared_ptr<Api> m_api;
    QString m_fileId;
    Trickplay m_geometry;
    int m_kept;
    QHash<int, QImage> m_images;
    QList<int> m_recent; // most recently used last
    QSet<int> m_loading;
    QSet<int> m_failed;
    int m_requests = 0;
    // Stands while the sheets do: what a fetch checks after its wait.
    PageState m_stands;
};
