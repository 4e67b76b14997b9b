/*
 * Runs each channel load as a coroutine and writes its answer into the row model, the groups and
 * the loaded flag. Tab and group changes are stored and signalled first; the load that may follow
 * reads the stored group. Opening a channel hands the current entries to the player and refreshes
 * the rows after it.
 */
#include "livetv/live_screen_state.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "core/session/session.h"
#include "livetv/live_player_screen.h"

#include <stdexcept>

namespace {

// The channels of a group from the session's own server, which live TV
// always talks to; without one it fails like a request.
QCoro::Task<ChannelList> channelsOf(std::shared_ptr<Api> api, std::optional<QString> group)
{
    // Thrown inside the coroutine, this is stored in the task and reaches load() through
    // attempt(), not the caller of channelsOf().
    if (!api)
        throw std::logic_error("live TV without a server");
    co_return co_await loadChannels(api, group);
}

} // namespace

LiveScreenState::LiveScreenState(QObject *parent) : PageState(parent), m_rows(this)
{
}

void LiveScreenState::start()
{
    launch(load());
}

void LiveScreenState::chooseTab(int tab)
{
    if (tab < 0 || tab > 2)
        return;
    if (tab != m_tab) {
        m_tab = tab;
        Q_EMIT tabChanged();
    }
    // Choosing tab 0 loads even when it is already the current one.
    if (tab == 0)
        launch(load());
}

void LiveScreenState::pickGroup(const QVariant &group)
{
    std::optional<QString> picked;
    if (group.isValid() && !group.isNull())
        picked = group.toString();
    if (picked != m_group) {
        m_group = picked;
        Q_EMIT groupChanged();
    }
    launch(load());
}

QCoro::Task<void> LiveScreenState::load()
{
    const Guard guard = begin();
    const std::optional<QString> group = m_group;
    // Made beforehand: GCC 12 destroys a temporary of a conditional
    // expression inside a co_await operand twice.
    const std::shared_ptr<Api> api = session() ? session()->api() : nullptr;
    Attempt<ChannelList> answer = co_await attempt(channelsOf(api, group));
    if (!guard)
        co_return;
    if (answer.failure) {
        setError(failureCode(answer.failure));
        co_return;
    }
    apply(std::move(*answer.value));
    setError(QString());
}

void LiveScreenState::apply(ChannelList list)
{
    // m_group is still the group this answer was asked for: a newer pick would have failed the
    // guard in load().
    if (!m_group && list.groups != m_groups) {
        m_groups = list.groups;
        Q_EMIT groupsChanged();
    }
    m_rows.setEntries(std::move(list.channels));
    if (!m_loaded) {
        m_loaded = true;
        Q_EMIT loadedChanged();
    }
}

void LiveScreenState::openChannel(int index, QObject *from)
{
    launch(watch(index, from));
}

QCoro::Task<void> LiveScreenState::watch(int index, QObject *from)
{
    // A copy, so `index` keeps its meaning when a load replaces the model's entries during the
    // wait.
    const QList<ChannelEntry> channels = m_rows.entries();
    if (index < 0 || index >= channels.size())
        co_return;
    const Guard page = standing();
    co_await LivePlayerScreen::open(from, channels, index);
    if (page)
        m_rows.refresh();
}
