#pragma once

#include "core/nav/page_state.h"
#include "core/records/item_detail.h"
#include "core/records/media_card.h"

#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The state of one item's page: its detail, the collections that hold it,
// its extras and similar titles, the season chosen on a show's page, and
// what the buttons do. The detail is loaded when the page starts and again
// on every counted watched change, after the player, the watch-list and
// follow toggles, the list chooser and the administration menu; only the
// newest load's answer or failure is applied.
//
// Everything the page shows is derived here and read by ItemScreen.qml;
// every derived property changes with `changed`.
class ItemScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs.
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    // The card the page was opened from (a mediaCard), or undefined.
    Q_PROPERTY(QVariant hero READ qmlHero WRITE setQmlHero NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    // What the page shows.
    // "busy", "error", "season", "show" or "item".
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QVariant current READ qmlCurrent NOTIFY changed)
    Q_PROPERTY(bool detailLoaded READ detailLoaded NOTIFY changed)
    Q_PROPERTY(QVariant detail READ qmlDetail NOTIFY changed)
    Q_PROPERTY(QVariant backdrop READ backdrop NOTIFY changed)
    Q_PROPERTY(bool isLinked READ isLinked NOTIFY changed)
    // "On <name>" in a linked server's scope, else "".
    Q_PROPERTY(QString linkedLabel READ linkedLabel NOTIFY changed)
    Q_PROPERTY(QString season READ season NOTIFY changed)
    Q_PROPERTY(QVariant seasonCard READ seasonCard NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QVariantMap showHeader READ showHeader NOTIFY changed)
    Q_PROPERTY(QVariantMap seasonsRow READ seasonsRow NOTIFY changed)
    Q_PROPERTY(bool hasSeasons READ hasSeasons NOTIFY changed)
    // The item body's title block.
    Q_PROPERTY(QString episodeLine READ episodeLine NOTIFY changed)
    Q_PROPERTY(bool hasEpisodeLine READ hasEpisodeLine NOTIFY changed)
    Q_PROPERTY(bool titleAsLogo READ titleAsLogo NOTIFY changed)
    Q_PROPERTY(QString facts READ facts NOTIFY changed)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(QString tagline READ tagline NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QStringList fileChips READ fileChips NOTIFY changed)
    Q_PROPERTY(QVariantList cast READ cast NOTIFY changed)
    Q_PROPERTY(QVariantList children READ children NOTIFY changed)
    // The tail rows: maps of kind ("extras", "partOf", "moreLikeThis"),
    // title and items.
    Q_PROPERTY(QVariantList tailRows READ tailRows NOTIFY changed)
    Q_PROPERTY(QString trailerId READ trailerId NOTIFY changed)

public:
    struct PartOf
    {
        QString name;
        QList<MediaCard> items;
    };

    explicit ItemScreenState(QObject *parent = nullptr);

    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    std::optional<MediaCard> hero() const { return m_hero; }
    void setHero(std::optional<MediaCard> hero);
    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);

    const std::optional<ItemDetail> &itemDetail() const { return m_detail; }
    std::optional<MediaCard> currentCard() const;
    const QList<PartOf> &partOf() const { return m_partOf; }
    const QList<MediaCard> &extras() const { return m_extras; }
    const QList<MediaCard> &moreLikeThis() const { return m_moreLikeThis; }

    QString body() const;
    QString errorMessage() const;
    bool detailLoaded() const { return m_detail.has_value(); }
    QVariant backdrop() const;
    bool isLinked() const;
    QString linkedLabel() const;
    QString season() const { return m_season; }
    QVariant seasonCard() const;
    QVariantList tabs() const;
    QVariantMap showHeader() const;
    QVariantMap seasonsRow() const;
    bool hasSeasons() const;
    QString episodeLine() const;
    bool hasEpisodeLine() const;
    bool titleAsLogo() const;
    QString facts() const;
    QVariantList buttons() const;
    QString tagline() const;
    QString overview() const;
    QStringList fileChips() const;
    QVariantList cast() const;
    QVariantList children() const;
    QVariantList tailRows() const;
    QString trailerId() const { return m_trailerId.value_or(QString()); }

    // The first load; later ones follow the watched changes.
    Q_INVOKABLE void start();
    // A season tab or tile: the id, or "" for the overview.
    Q_INVOKABLE void selectSeason(const QString &id);
    // Back while a season is chosen: the overview again.
    Q_INVOKABLE void closeSeason() { selectSeason(QString()); }
    // A button of the item body, or an action of the show header
    // ("play", "fromStart", "watchlist", "lists", "follow", "action",
    // "more", "manage", "watched", "unwatched", "trailer", "moreSheet").
    Q_INVOKABLE void press(const QString &key);
    // A card of a tail row, a child, an extra, a cast member.
    Q_INVOKABLE void openCard(const QVariant &card);
    Q_INVOKABLE void openChild(const QVariant &card);
    Q_INVOKABLE void openExtra(const QVariant &card);
    Q_INVOKABLE void openCast(int index);

    QCoro::Task<void> reload();
    QCoro::Task<void> play(bool fromStart);
    QCoro::Task<void> toggleWatchlist();
    QCoro::Task<void> toggleFollow();

Q_SIGNALS:
    void changed();

private:
    QVariant qmlHero() const { return optionalToVariant(m_hero); }
    void setQmlHero(const QVariant &hero);
    QVariant qmlCurrent() const { return optionalToVariant(currentCard()); }
    QVariant qmlDetail() const { return optionalToVariant(m_detail); }
    bool isShow() const;
    std::optional<MediaCard> chosenSeason() const;

    QCoro::Task<void> toggle(QString path, bool remove);
    QCoro::Task<void> runLists();
    QCoro::Task<void> runAdmin();
    QCoro::Task<void> runMoreSheet();
    QCoro::Task<void> loadPartOf();
    QCoro::Task<void> loadExtras();

    QString m_itemId;
    std::optional<MediaCard> m_hero;
    double m_windowWidth = 1280;
    bool m_started = false;
    std::optional<ItemDetail> m_detail;
    QList<PartOf> m_partOf;
    QList<MediaCard> m_extras;
    QList<MediaCard> m_moreLikeThis;
    std::optional<QString> m_trailerId;
    bool m_extrasLoaded = false;
    QString m_season;
};
