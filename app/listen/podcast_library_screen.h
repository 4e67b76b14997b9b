#pragma once

#include "core/nav/page_state.h"
#include "core/records/library.h"
#include "core/records/listen_records.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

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
    Q_PROPERTY(QVariantList continueListening READ continueListening NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList latest READ latest NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList podcasts READ podcasts NOTIFY overviewChanged)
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
    QVariantList continueListening() const;
    QVariantList latest() const;
    QVariantList podcasts() const;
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

private:
    QVariant qmlLibrary() const { return QVariant::fromValue(m_library); }
    void setLibraryValue(const QVariant &value);
    void playerChanged();

    Library m_library;
    std::optional<PodcastOverview> m_overview;
    std::optional<QString> m_playerItem;
};
