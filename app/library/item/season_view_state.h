#pragma once

#include "core/nav/page_state.h"
#include "core/records/item_detail.h"
#include "core/records/media_card.h"

#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Api;

// The request of one item's detail through `api`.
QCoro::Task<ItemDetail> fetchItemDetail(std::shared_ptr<Api> api, QString id);

// The state of one season's view on a show's page: the season's episodes,
// the chosen episode with its buttons, playing, the chosen episode's own
// page and marking the whole season. It loads when started and again on
// every counted watched change (Watched::changes) and after the player
// closes; only the newest load's answer or failure is applied.
//
//   SeasonViewState { id: view; seasonId: season.id; season: season
//                     Component.onCompleted: view.start() }
class SeasonViewState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seasonId READ seasonId WRITE setSeasonId NOTIFY seasonChanged)
    // The season's card (a mediaCard): names the season in the question.
    Q_PROPERTY(QVariant season READ qmlSeason WRITE setQmlSeason NOTIFY seasonChanged)
    // The episodes (mediaCard values); empty until the first answer.
    Q_PROPERTY(QVariantList episodes READ qmlEpisodes NOTIFY episodesChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY episodesChanged)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY chosenChanged)
    // The chosen episode (a mediaCard), undefined without one.
    Q_PROPERTY(QVariant chosen READ qmlChosen NOTIFY chosenChanged)
    // The buttons under the chosen episode, in order: maps of key ("play",
    // "fromStart", "details", "markSeason", "more"), label, icon and
    // filled. Empty without a chosen episode.
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY buttonsChanged)

public:
    // The width of an episode tile and the gap after it.
    static constexpr int tileWidth = 240;
    static constexpr int tileGap = 14;

    explicit SeasonViewState(QObject *parent = nullptr);

    QString seasonId() const { return m_seasonId; }
    void setSeasonId(const QString &id);
    const MediaCard &season() const { return m_season; }
    void setSeason(const MediaCard &season);
    const std::optional<QList<MediaCard>> &episodes() const { return m_episodes; }
    bool loaded() const { return m_episodes.has_value(); }
    int chosenIndex() const;
    std::optional<MediaCard> chosen() const { return m_chosen; }
    QVariantList buttons() const;

    // Where the row scrolls to show the episode at `position`: position x
    // (tile + gap) - 40, held to 0..maxOffset.
    Q_INVOKABLE static double scrollOffset(int position, double maxOffset);

    // The first load; later ones follow the watched changes.
    Q_INVOKABLE void start();
    // The pointer or the focus is on a tile: it becomes the chosen one.
    Q_INVOKABLE void highlight(int index);
    // A tile was activated: a tile not chosen is chosen, the chosen one
    // plays.
    Q_INVOKABLE void tap(int index);
    // The button of that key.
    Q_INVOKABLE void press(const QString &key);
    // The item menu of an episode (-1: the chosen one).
    Q_INVOKABLE void openMenu(int index = -1);

    QCoro::Task<void> reload();
    QCoro::Task<void> play(MediaCard episode, bool fromStart);
    QCoro::Task<void> markSeason(bool watched);

Q_SIGNALS:
    void seasonChanged();
    void episodesChanged();
    void chosenChanged();
    void buttonsChanged();
    // After the first answer: the row scrolls to this position once the
    // next frame is drawn.
    void scrollRequested(int position);

private:
    QVariant qmlSeason() const { return QVariant::fromValue(m_season); }
    void setQmlSeason(const QVariant &season);
    QVariantList qmlEpisodes() const;
    QVariant qmlChosen() const { return optionalToVariant(m_chosen); }
    void apply(const ItemDetail &detail);
    void choose(const std::optional<MediaCard> &episode);
    bool allWatched() const;
    void openDetails(const MediaCard &episode);

    QString m_seasonId;
    MediaCard m_season;
    bool m_started = false;
    std::optional<QList<MediaCard>> m_episodes;
    std::optional<MediaCard> m_chosen;
    std::shared_ptr<QCoro::Task<void>> m_lastLoad;
};
