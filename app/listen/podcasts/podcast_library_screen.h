#pragma once

#include "core/nav/page_state.h"
#include "core/records/library.h"
#include "core/records/listen_records.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "listen/record_list_model.h"

// One row of the podcast library's list: a heading ("continue",
// "podcasts", "latest"), an episode of the continue or latest section, or a
// line of podcast tiles (as many as fit across; `first` is the index of its
// first podcast). The id names the row across reloads.
struct ShelfRow
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString section MEMBER section CONSTANT)
    Q_PROPERTY(QVariant episode MEMBER episode CONSTANT)
    Q_PROPERTY(QVariantList podcasts MEMBER podcasts CONSTANT)
    Q_PROPERTY(int first MEMBER first CONSTANT)

public:
    QString id;
    QString kind;
    QString section;
    QVariant episode;
    QVariantList podcasts;
    int first = 0;

    bool operator==(const ShelfRow &other) const = default;
};

// The page of one podcast library: the overview (episodes in progress, the
// followed podcasts, the latest episodes), reloaded by a pull, by a change
// an episode row made, after a podcast was added and when the listen
// player's item changes; only the newest answer applies. Administrators
// add podcasts from it.
class PodcastLibraryScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant library READ qmlLibrary WRITE setLibraryValue NOTIFY libraryChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY overviewChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY overviewChanged)
    // The headings, episodes and lines of podcast tiles, in the page's
    // order; a list view builds only the rows near its view.
    Q_PROPERTY(RecordListModel *rows READ rows CONSTANT)
    // The overview has episodes to continue.
    Q_PROPERTY(bool continues READ continues NOTIFY overviewChanged)
    // How many podcast tiles fit across a line (the view sets it).
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    // The administrator on a grown-up profile: "Add podcast" and its empty
    // text.
    Q_PROPERTY(bool admin READ admin NOTIFY adminChanged)
    // The empty text when the overview holds no podcasts; else empty.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY overviewChanged)

public:
    explicit PodcastLibraryScreenState(QObject *parent = nullptr);

    Library library() const { return m_library; }
    void setLibrary(const Library &library);
    bool loaded() const { return m_overview.has_value(); }
    const std::optional<PodcastOverview> &overview() const { return m_overview; }
    QString countText() const;
    RecordListModel *rows() const { return m_rows; }
    bool continues() const { return m_overview && !m_overview->continueListening.isEmpty(); }
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The rows of an overview with `columns` tiles a line.
    static QList<ShelfRow> rowsOf(const PodcastOverview &overview, int columns);
    bool admin() const;
    QString emptyText() const;

    // Asks for the overview; the newest answer applies.
    Q_INVOKABLE void load();
    // The add dialog; a podcast it added opens after the reload.
    Q_INVOKABLE void add();
    Q_INVOKABLE void open(const QString &podcastId);
    // Awaitable forms, for tests.
    QCoro::Task<void> loading();
    QCoro::Task<void> adding();

Q_SIGNALS:
    void libraryChanged();
    void overviewChanged();
    void adminChanged();
    void columnsChanged();

private:
    QVariant qmlLibrary() const { return QVariant::fromValue(m_library); }
    void setLibraryValue(const QVariant &value);
    void playerChanged();

    void rebuildRows();

    Library m_library;
    std::optional<PodcastOverview> m_overview;
    RecordListModel *m_rows;
    int m_columns = 1;
    std::optional<QString> m_playerItem;
};
