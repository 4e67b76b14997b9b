#pragma once

#include "core/nav/page_state.h"
#include "core/records/home_data.h"
#include "core/records/linked_server.h"
#include "library/home/home_rows.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;
class L;

// The home page's state: the server's home for this profile (shown from
// the stored copy first), the year-review entry and the newest titles of
// every linked server.
//
// Every load is numbered (PageState::begin): only the newest load applies
// its answer, stores it as the copy and asks for its linked rows and its
// review year, and those apply only while their load is still the newest.
// Loads run at the start, on every watched change, on retry and on pull
// to refresh.
class HomeScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // A home page is shown (the stored copy or an answer).
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(bool hasHero READ hasHero NOTIFY dataChanged)
    // The hero's mediaCard, undefined without one.
    Q_PROPERTY(QVariant hero READ qmlHero NOTIFY dataChanged)
    // The hero's year, rating, running time and two genres.
    Q_PROPERTY(QString heroFacts READ heroFacts NOTIFY dataChanged)
    // No hero and no row with a card: the "nothing to show" line.
    Q_PROPERTY(bool empty READ empty NOTIFY dataChanged)
    // The year of the year-review entry; undefined without one.
    Q_PROPERTY(QVariant year READ qmlYear NOTIFY yearChanged)
    Q_PROPERTY(HomeRows *rows READ rows CONSTANT)
    // A pull to refresh runs (until its load has its review year).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    // At most this many cards of one linked server.
    static constexpr int linkedLimit = 20;

    // Shows the stored copy (when it reads) and starts the first load.
    explicit HomeScreenState(QObject *parent = nullptr);
    ~HomeScreenState() override;

    const std::optional<HomeData> &data() const { return m_data; }
    bool hasData() const { return m_data.has_value(); }
    bool hasHero() const { return m_data && m_data->hero; }
    QString heroFacts() const;
    bool empty() const;
    std::optional<int> year() const { return m_year; }
    HomeRows *rows() const { return m_rows; }
    bool refreshing() const { return m_refreshing; }

    // The title of a section's row in a language.
    static QString sectionTitle(const L &l, const HomeSection &section);
    // "<year>  ·  <rating>  ·  <minutes> min  ·  <genre>  ·  <genre>" of
    // what the card has.
    static QString facts(const L &l, const MediaCard &card);
    // The hero's height at a width: 470 below 600, else 42 % of the
    // width kept between 340 and 560.
    Q_INVOKABLE static double heroHeight(double width);

    // Loads the home again (retry, watched changes).
    Q_INVOKABLE void reload();
    // The same for the pull gesture: refreshing until the load is done.
    Q_INVOKABLE void refresh();
    // The actions of the page, each from the view that asks (whose scope
    // the pushed page keeps).
    Q_INVOKABLE void open(const QVariant &card, QObject *from);
    Q_INVOKABLE void openHero(QObject *from);
    Q_INVOKABLE void openYear(QObject *from);
    Q_INVOKABLE void openLinkedServer(int row, QObject *from);

Q_SIGNALS:
    void dataChanged();
    void yearChanged();
    void refreshingChanged();

private:
    struct LinkedCards;

    QCoro::Task<void> load();
    QCoro::Task<void> loadSteps(Guard guard);
    QCoro::Task<void> loadLinked(Guard guard, std::shared_ptr<Api> api);
    static QCoro::Task<LinkedCards> linkedCards(std::shared_ptr<Api> main, LinkedServer server);
    void apply(HomeData data);
    void rebuild();
    void setYear(std::optional<int> year);
    void setRefreshing(bool refreshing);
    QVariant qmlHero() const;
    QVariant qmlYear() const;

    std::optional<HomeData> m_data;
    std::optional<int> m_year;
    QList<HomeRow> m_linked;
    HomeRows *m_rows;
    bool m_refreshing = false;
    // The generation of the newest pull to refresh.
    quint64 m_refreshFrom = 0;
};
