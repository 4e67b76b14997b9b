/*
 * Drives one season's view: it loads the season's detail, keeps the episodes found among its
 * children, tracks which one is chosen, and derives the buttons from that choice and the watched
 * marks. start() triggers the first reload(), which hands a good answer to apply(); later reloads
 * follow watched changes and a return from the player. Input from the view arrives by tile index
 * or button key and ends in a new choice, a coroutine started through launch(), or a pushed page.
 * Progress and watched state are read from the shared Watched instance on each use, so an override
 * shows without a new load.
 */
#include "library/item/season_view_state.h"

#include "core/nav/navigator.h"
#include "core/nav/watched.h"
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/net/attempt.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "library/item/show_rules.h"
#include "library/open_item.h"
#include "playback/player_screen.h"
#include "shell/itemmenu/item_menu.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

// Both arguments are taken by value so that the coroutine frame owns them while the request is
// pending. An empty answer or one that is not a JSON object throws, which reload() tells apart
// from a failed request.
QCoro::Task<ItemDetail> fetchItemDetail(std::shared_ptr<Api> api, QString id)
{
    const Api::Answer answer = co_await api->get(u"/api/items/"_s + Api::segment(id));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(u"item detail"_s);
    co_return ItemDetail::fromJson(answer->toObject());
}

SeasonViewState::SeasonViewState(QObject *parent) : PageState(parent)
{
    // Changes before start() are ignored, since there is no loaded list to refresh yet.
    connect(&Watched::instance(), &Watched::changed, this, [this] {
        if (m_started)
            launch(reload());
    });
    // The buttons and the marks follow every override, also one set ahead
    // of a request.
    connect(&Watched::instance(), &Watched::marksChanged, this, &SeasonViewState::buttonsChanged);
}

void SeasonViewState::setSeasonId(const QString &id)
{
    if (m_seasonId == id)
        return;
    m_seasonId = id;
    Q_EMIT seasonChanged();
}

void SeasonViewState::setSeason(const MediaCard &season)
{
    m_season = season;
    // An id set earlier wins over the card's. The id is what reload() fetches and markSeason()
    // sends; the card supplies the label in the confirmation.
    if (m_seasonId.isEmpty())
        m_seasonId = season.id;
    Q_EMIT seasonChanged();
}

void SeasonViewState::setQmlSeason(const QVariant &season)
{
    // Undefined or any other value that is not a card leaves the present season in place.
    if (season.canConvert<MediaCard>())
        setSeason(season.value<MediaCard>());
}

QVariantList SeasonViewState::qmlEpisodes() const
{
    return m_episodes ? toVariantList(*m_episodes) : QVariantList();
}

int SeasonViewState::chosenIndex() const
{
    if (!m_chosen || !m_episodes)
        return -1;
    for (int i = 0; i < m_episodes->size(); ++i) {
        if (m_episodes->at(i).id == m_chosen->id)
            return i;
    }
    return -1;
}

double SeasonViewState::scrollOffset(int position, double maxOffset)
{
    // Leaves 40 units of the preceding content visible before the tile. Position 0 gives -40,
    // which is clamped to 0. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp does not allow, when the content is narrower than the view and maxOffset is
    // negative.
    return std::clamp(double(position) * (tileWidth + tileGap) - 40.0, 0.0, std::max(0.0, maxOffset));
}

void SeasonViewState::start()
{
    if (m_started)
        return;
    m_started = true;
    launch(reload());
}

QCoro::Task<void> SeasonViewState::reload()
{
    const Guard guard = begin();
    const Attempt<ItemDetail> detail = co_await attempt(fetchItemDetail(api(), m_seasonId));
    // Checked before any member is touched after the wait; a load whose guard no longer holds is
    // dropped, result and failure alike.
    if (!guard)
        co_return;
    if (detail.value) {
        setError(QString());
        apply(*detail.value);
    } else if (!isMalformed(detail.failure)) {
        // Refused, unreachable or broken off: the view says so. Nothing of
        // a malformed answer is applied, and nothing is said.
        fail(guard, detail.failure);
    }
}

void SeasonViewState::apply(const ItemDetail &detail)
{
    QList<MediaCard> episodes;
    for (const MediaCard &child : detail.children) {
        if (child.type == "Episode"_L1)
            episodes.append(child);
    }
    // Must be read before m_episodes is assigned below. Only the first applied load may request a
    // scroll, so later reloads don't move the row under the user.
    const bool first = !m_episodes.has_value();
    const Watched &watched = Watched::instance();
    // The choice survives a reload by id, but takes the fresh card. Otherwise the first episode in
    // progress wins, then the first unwatched, then the first of all. With episode 1 watched, 2
    // untouched and 3 half played, 3 is chosen.
    auto pick = [&]() -> std::optional<MediaCard> {
        if (m_chosen) {
            for (const MediaCard &e : episodes) {
                if (e.id == m_chosen->id)
                    return e;
            }
        }
        for (const MediaCard &e : episodes) {
            if (watched.progress(e) > 0 && !watched.watched(e))
                return e;
        }
        for (const MediaCard &e : episodes) {
            if (!watched.watched(e))
                return e;
        }
        if (!episodes.isEmpty())
            return episodes.first();
        return std::nullopt;
    };
    // pick() reads the local list by reference, so it has to run before the list is moved away.
    // Signals follow once both members agree, so that chosenIndex() finds the new choice in the
    // new list.
    const std::optional<MediaCard> chosen = pick();
    m_episodes = std::move(episodes);
    m_chosen = chosen;
    Q_EMIT episodesChanged();
    Q_EMIT chosenChanged();
    Q_EMIT buttonsChanged();
    if (first && m_chosen)
        Q_EMIT scrollRequested(chosenIndex());
}

void SeasonViewState::choose(const std::optional<MediaCard> &episode)
{
    if (m_chosen == episode)
        return;
    m_chosen = episode;
    Q_EMIT chosenChanged();
    Q_EMIT buttonsChanged();
}

bool SeasonViewState::allWatched() const
{
    // std::all_of is true for an empty range, so an empty season is ruled out first.
    if (!m_episodes || m_episodes->isEmpty())
        return false;
    return std::all_of(m_episodes->begin(), m_episodes->end(),
                       [](const MediaCard &e) { return Watched::instance().watched(e); });
}

QVariantList SeasonViewState::buttons() const
{
    if (!m_chosen)
        return {};
    const L &l = L::of();
    const Watched &watched = Watched::instance();
    // An episode marked watched offers a plain play even if progress remains on it.
    const bool inProgress = watched.progress(*m_chosen) > 0 && !watched.watched(*m_chosen);
    QVariantList list;
    auto add = [&list](const QString &key, const QString &label, const QString &icon, bool filled) {
        list.append(QVariantMap{{u"key"_s, key}, {u"label"_s, label}, {u"icon"_s, icon}, {u"filled"_s, filled}});
    };
    add(u"play"_s, l.text(inProgress ? u"seasonResume"_s : u"showPlay"_s), u"play_arrow"_s, true);
    if (inProgress)
        add(u"fromStart"_s, l.text(u"itemFromBeginning"_s), u"replay"_s, false);
    add(u"details"_s, l.text(u"itemDetails"_s), u"info"_s, false);
    if (m_episodes && !m_episodes->isEmpty()) {
        if (allWatched())
            add(u"markSeason"_s, l.text(u"seasonMarkUnwatched"_s), u"remove_done"_s, false);
        else
            add(u"markSeason"_s, l.text(u"seasonMarkWatched"_s), u"done_all"_s, false);
    }
    if (watched.canMark(*m_chosen))
        add(u"more"_s, l.text(u"itemMoreOptions"_s), u"more_horiz"_s, false);
    return list;
}

void SeasonViewState::highlight(int index)
{
    if (m_episodes && index >= 0 && index < m_episodes->size())
        choose(m_episodes->at(index));
}

void SeasonViewState::tap(int index)
{
    if (!m_episodes || index < 0 || index >= m_episodes->size())
        return;
    const MediaCard episode = m_episodes->at(index);
    // The first tap on a tile only chooses it; a tap on the tile already chosen plays it.
    if (!m_chosen || m_chosen->id != episode.id) {
        choose(episode);
        return;
    }
    launch(play(episode, false));
}

void SeasonViewState::press(const QString &key)
{
    if (!m_chosen)
        return;
    // The keys match those given out by buttons(). "markSeason" asks for the opposite of
    // allWatched(), the same test that picks its label; an unknown key does nothing.
    if (key == "play"_L1)
        launch(play(*m_chosen, false));
    else if (key == "fromStart"_L1)
        launch(play(*m_chosen, true));
    else if (key == "details"_L1)
        openDetails(*m_chosen);
    else if (key == "markSeason"_L1)
        launch(markSeason(!allWatched()));
    else if (key == "more"_L1)
        openMenu(-1);
}

void SeasonViewState::openMenu(int index)
{
    // A negative or out-of-range index, such as the -1 from press(), means the chosen episode.
    std::optional<MediaCard> episode = m_chosen;
    if (index >= 0 && m_episodes && index < m_episodes->size())
        episode = m_episodes->at(index);
    if (!episode)
        return;
    launch(showItemMenu(this, *episode, Watched::instance().progress(*episode) > 0));
}

// The episode is a copy because a reload may replace m_chosen while the player is open. The reload
// afterwards picks up what playback changed, provided the view still stands.
QCoro::Task<void> SeasonViewState::play(MediaCard episode, bool fromStart)
{
    const Guard view = standing();
    const PlayerScreen::Options options{.fromStart = fromStart};
    co_await PlayerScreen::open(this, episode.id, options);
    if (view)
        co_await reload();
}

void SeasonViewState::openDetails(const MediaCard &episode)
{
    // The navigator puts this view's scope on the page.
    const QVariantMap hero{{u"hero"_s, QVariant::fromValue(episode)}};
    launch(Navigator::instance()->push(itemPage(u"item"_s, episode.id, episode.title, hero), this));
}

QCoro::Task<void> SeasonViewState::markSeason(bool watched)
{
    const Guard view = standing();
    // Copied before the dialog opens, since a reload during the wait can replace m_episodes. The
    // marks, the count shown and the rollback thus all work on the same list.
    const QList<MediaCard> episodes = m_episodes.value_or(QList<MediaCard>());
    const QString seasonId = m_seasonId;
    const QString label = seasonLabel(L::of(), m_season);
    const bool confirmed = co_await confirmSeasonWatched(this, label, watched, int(episodes.size()));
    if (!confirmed || !view)
        co_return;
    // Fetched while the view is known to stand; from here on no member of the view is used, so the
    // request and a rollback can finish without it.
    std::shared_ptr<Api> api = this->api();

    // The marks show at once; each episode's earlier override is kept to
    // be put back when the server refuses.
    Watched &overlay = Watched::instance();
    // Runs parallel to episodes by index. An empty entry means there was no override, and putting
    // it back restores exactly that.
    QList<std::optional<bool>> earlier;
    for (const MediaCard &episode : episodes) {
        earlier.append(overlay.overrideOf(episode.id));
        overlay.mark(episode.id, watched);
    }
    // Whatever failed, the marks go back and the message says why, also
    // when the view closed meanwhile.
    const Attempt<void> sent = co_await attempt(overlay.set(api, seasonId, watched));
    if (sent.failure) {
        for (int i = 0; i < episodes.size(); ++i)
            overlay.mark(episodes.at(i).id, earlier.at(i));
        MessageBar::instance().showFailure(sent.failure);
        co_return;
    }
    MessageBar::instance().show(L::of().text(watched ? u"markedWatched"_s : u"markedUnwatched"_s));
}
