#pragma once

#include "core/nav/page_state.h"
#include "core/records/listen_records.h"
#include "core/records/paging.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "listen/record_list_model.h"

// The page of one followed podcast: its details and its episodes under a
// filter, paged by "Show more", and for an administrator the feed's check,
// settings and removal. Only the newest load applies; a further page runs
// one at a time and is dropped once a load began after it (the load brings
// back as many episodes as are shown). The page loads again when the
// listen player's item changes to or from one of its episodes.
class PodcastScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY detailChanged)
    // The Podcast, or undefined before the first answer.
    Q_PROPERTY(QVariant podcast READ qmlPodcast NOTIFY detailChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY detailChanged)
    // "<n> episodes", "<n> new" and two genres, joined with " · ".
    Q_PROPERTY(QString facts READ facts NOTIFY detailChanged)
    // The first load's failure in words ("http_404" as a podcast that is
    // gone).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    // An administrator on a grown-up profile, of a podcast with a feed:
    // check, settings and removal.
    Q_PROPERTY(bool manages READ manages NOTIFY detailChanged)
    // The feed's last check failed (only with manages).
    Q_PROPERTY(bool feedFailed READ feedFailed NOTIFY detailChanged)
    Q_PROPERTY(int filterIndex READ filterIndex NOTIFY filterChanged)
    Q_PROPERTY(RecordListModel *episodes READ episodes CONSTANT)
    // A further page may bring episodes (Paging).
    Q_PROPERTY(bool moreShown READ moreShown NOTIFY countsChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    // The filters, in the order of the choice.
    static const QStringList filters;

    explicit PodcastScreenState(QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool loaded() const { return m_detail.has_value(); }
    const std::optional<PodcastDetail> &detail() const { return m_detail; }
    QString overview() const;
    QString facts() const;
    QString errorMessage() const;
    bool manages() const;
    bool feedFailed() const;
    QString filter() const { return m_filter; }
    int filterIndex() const { return int(filters.indexOf(m_filter)); }
    RecordListModel *episodes() const { return m_episodes; }
    bool moreShown() const;
    bool checking() const { return m_checking; }

    // Details and episodes again, as many as are shown (50 to 200).
    Q_INVOKABLE void load();
    QCoro::Task<void> loading();
    // The next 50 episodes, while a further page may bring any.
    Q_INVOKABLE void more();
    QCoro::Task<void> moreLoading();
    Q_INVOKABLE void setFilterIndex(int index);
    Q_INVOKABLE void playLatest();
    Q_INVOKABLE void refresh();
    QCoro::Task<void> refreshing();
    Q_INVOKABLE void settings();
    QCoro::Task<void> editing();
    Q_INVOKABLE void unfollow();
    QCoro::Task<void> unfollowing();

Q_SIGNALS:
    void itemIdChanged();
    void detailChanged();
    void filterChanged();
    void countsChanged();
    void checkingChanged();

private:
    QVariant qmlPodcast() const;
    void playerChanged();
    void setChecking(bool checking);

    QString m_itemId;
    std::optional<PodcastDetail> m_detail;
    RecordListModel *m_episodes;
    Paging m_paging;
    QString m_filter = QStringLiteral("all");
    bool m_checking = false;
    bool m_moreRunning = false;
    // The player's item and its podcast when the page last looked.
    std::optional<QString> m_playerItem;
    std::optional<QString> m_playerPodcast;
};
