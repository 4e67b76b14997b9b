/*
 * Keeps the page of one podcast in step with the server: its details, a filtered and paged list of
 * episodes, and the feed's management. loading() replaces details and episodes together and
 * restarts m_paging, while moreLoading() appends at the offset m_paging has reached; both must go
 * through m_paging so that the offset matches the list. Refreshing the feed and saving its
 * settings end in loading() when they succeed, and unfollowing leaves the page. setItemId() does
 * not load by itself.
 */
#include "listen/podcasts/podcast_screen.h"

#include "core/nav/dialog_service.h"
#include "core/nav/navigator.h"
#include "core/session/listen_api.h"
#include "core/session/listen_player.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/item/show_rules.h"
#include "listen/listen_routines.h"
#include "listen/podcast_rules.h"
#include "listen/podcasts/podcast_settings_dialog.h"
#include "listen/record_list_model.h"

// These strings go to the server as they stand, and a filter's place in the list is its
// filterIndex.
const QStringList PodcastScreenState::filters = {QStringLiteral("all"), QStringLiteral("unplayed"),
                                                 QStringLiteral("downloaded")};

PodcastScreenState::PodcastScreenState(QObject *parent)
    : PageState(parent), m_episodes(new RecordListModel("episode", this))
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PodcastScreenState::detailChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PodcastScreenState::errorChanged);
    connect(m_episodes, &RecordListModel::countChanged, this, &PodcastScreenState::countsChanged);
    if (Session *session = this->session()) {
        // manages and feedFailed depend on the session's user but notify through detailChanged.
        connect(session, &Session::changed, this, &PodcastScreenState::detailChanged);
        if (const auto &item = session->listen()->item()) {
            m_playerItem = item->id;
            m_playerPodcast = item->podcastId;
        }
        connect(session->listen(), &ListenPlayer::changed, this, &PodcastScreenState::playerChanged);
    }
}

void PodcastScreenState::setItemId(const QString &id)
{
    if (m_itemId == id)
        return;
    m_itemId = id;
    Q_EMIT itemIdChanged();
}

void PodcastScreenState::playerChanged()
{
    Session *session = this->session();
    const auto &item = session->listen()->item();
    const std::optional<QString> id = item ? std::optional<QString>(item->id) : std::nullopt;
    if (id == m_playerItem)
        return;
    // Both the podcast being left and the one being entered count, so this must be worked out
    // before the members are overwritten. Going from an episode of A to one of B reloads the page
    // of A and the page of B. An item without a podcast compares unequal to any id.
    const std::optional<QString> podcast = item ? item->podcastId : std::nullopt;
    // The rows show the server's positions: it has the player's last report
    // of an episode of this podcast now.
    const bool concerned = m_playerPodcast == m_itemId || podcast == m_itemId;
    m_playerItem = id;
    m_playerPodcast = podcast;
    if (concerned && m_detail)
        load();
}

QVariant PodcastScreenState::qmlPodcast() const
{
    return m_detail ? QVariant::fromValue(m_detail->podcast) : QVariant();
}

QString PodcastScreenState::overview() const
{
    return m_detail ? m_detail->overview.value_or(QString()) : QString();
}

QString PodcastScreenState::facts() const
{
    if (!m_detail)
        return QString();
    const L &l = L::of();
    const Podcast &podcast = m_detail->podcast;
    QStringList parts{countWords(l, podcast.episodes, QStringLiteral("podcastEpisodesOne"),
                                 QStringLiteral("podcastEpisodesOther"))};
    if (podcast.unplayed > 0)
        parts.append(l.text(QStringLiteral("podcastUnplayed")).arg(podcast.unplayed));
    // mid() copes with fewer than two genres, and with none it adds no part.
    parts.append(m_detail->genres.mid(0, 2));
    return parts.join(QStringLiteral(" · "));
}

QString PodcastScreenState::errorMessage() const
{
    if (error().isEmpty())
        return QString();
    const L &l = L::of();
    // A 404 answered with or without a code of its own.
    if (error() == QLatin1String("http_404") || error() == QLatin1String("not_found"))
        return l.text(QStringLiteral("listenGone"));
    return errorText(l, error());
}

bool PodcastScreenState::manages() const
{
    return m_detail && m_detail->feed && isAdmin(session());
}

bool PodcastScreenState::feedFailed() const
{
    // manages() comes first because it proves that both m_detail and its feed are set before they
    // are dereferenced.
    return manages() && m_detail->feed->lastError.has_value();
}

bool PodcastScreenState::moreShown() const
{
    return m_detail && m_paging.more();
}

QCoro::Task<void> PodcastScreenState::loading()
{
    return PageState::loading<PodcastDetail>(
        ListenApi(api()).podcast(m_itemId, m_filter, 0, reloadTake(m_episodes->count())),
        [this](PodcastDetail detail) {
            // The paging restarts before it takes the page, or the new episodes would be counted
            // on top of the old ones. The episodes are read before detail is moved from.
            m_paging.reset();
            m_episodes->replace(m_paging.take(detail.episodes, detail.total));
            m_detail = std::move(detail);
            Q_EMIT detailChanged();
            // Emitted even if the number of rows stayed the same, as a new total alone can change
            // moreShown.
            Q_EMIT countsChanged();
        },
        ErrorRule::Replaced);
}

void PodcastScreenState::load()
{
    launch(loading());
}

void PodcastScreenState::more()
{
    launch(moreLoading());
}

QCoro::Task<void> PodcastScreenState::moreLoading()
{
    // The offset only moves when an answer is taken, so a second request started meanwhile would
    // ask for the same episodes again.
    if (m_moreRunning || !m_paging.more())
        co_return;
    const Guard page = standing();
    // A load that begins meanwhile brings back what is shown: this answer
    // would add its episodes twice.
    const Guard newest = current();
    m_moreRunning = true;
    const Attempt<PodcastDetail> answer =
        co_await attempt(ListenApi(api()).podcast(m_itemId, m_filter, int(m_paging.loaded())));
    if (!page)
        co_return;
    // Released before the check for a newer load; otherwise a dropped answer would leave the flag
    // set and block further pages for good.
    m_moreRunning = false;
    if (!newest)
        co_return;
    // A failure leaves list and offset alone, so the next try asks for the same page: with 50
    // loaded, again from 50.
    if (answer.failure)
        MessageBar::instance().showFailure(answer.failure);
    else
        m_episodes->append(m_paging.take(answer.value->episodes, answer.value->total));
    Q_EMIT countsChanged();
}

void PodcastScreenState::setFilterIndex(int index)
{
    if (index < 0 || index >= filters.size() || filters.at(index) == m_filter)
        return;
    m_filter = filters.at(index);
    // With the list emptied first, load() sizes its request for 0 rows instead of the old filter's
    // count, and no rows of the old filter stay under the new one.
    m_episodes->clear();
    m_paging.reset();
    Q_EMIT filterChanged();
    load();
}

void PodcastScreenState::playLatest()
{
    // Takes the first row as the server ordered it under the current filter; an empty list plays
    // nothing.
    const QList<Episode> shown = m_episodes->records<Episode>();
    if (!shown.isEmpty())
        act(playEpisode(this, shown.first()));
}

void PodcastScreenState::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void PodcastScreenState::refresh()
{
    launch(refreshing());
}

QCoro::Task<void> PodcastScreenState::refreshing()
{
    // m_checking is both what the page shows and the lock against a second check. It stays set
    // through the reload, so the check ends only when the new episodes had their chance to appear.
    if (m_checking)
        co_return;
    const Guard page = standing();
    setChecking(true);
    const bool checked = co_await acting<qint64>(ListenApi(api()).refresh(m_itemId), [](qint64 added) {
        const L &l = L::of();
        const QString text = added == 0 ? l.text(QStringLiteral("podcastAddedNone"))
                                        : countWords(l, added, QStringLiteral("podcastAddedOne"),
                                                     QStringLiteral("podcastAddedOther"));
        toast(text);
    });
    if (checked)
        co_await loading();
    if (page)
        setChecking(false);
}

void PodcastScreenState::settings()
{
    launch(editing());
}

QCoro::Task<void> PodcastScreenState::editing()
{
    if (!m_detail || !m_detail->feed)
        co_return;
    const Guard page = standing();
    const std::optional<bool> saved = co_await editPodcastSettings(m_itemId, *m_detail->feed);
    // Only an explicit true reloads; a dialog closed without an answer counts as false.
    if (page && saved.value_or(false))
        co_await loading();
}

void PodcastScreenState::unfollow()
{
    launch(unfollowing());
}

QCoro::Task<void> PodcastScreenState::unfollowing()
{
    const Guard page = standing();
    const L &l = L::of();
    QVariantMap args;
    args.insert(QStringLiteral("title"), l.text(QStringLiteral("podcastRemove")));
    args.insert(QStringLiteral("text"), m_detail ? m_detail->podcast.title : QString());
    const QVariant answer = co_await DialogService::instance()->open(QStringLiteral("removePodcast"), args);
    // Any Bool confirms the removal, false included: its value is merely passed on to unfollow().
    // An answer of another type, such as an invalid QVariant, cancels.
    if (!page || answer.typeId() != QMetaType::Bool)
        co_return;
    // The player closes an episode of this podcast before the podcast is unfollowed.
    if (m_playerPodcast == m_itemId) {
        co_await session()->listen()->close();
        if (!page)
            co_return;
    }
    const bool removed = co_await acting(ListenApi(api()).unfollow(m_itemId, answer.toBool()));
    // A refused removal keeps the user on the page.
    if (removed)
        Navigator::instance()->pop();
}
