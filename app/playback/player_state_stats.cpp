// The player's statistics panel: one per stream while it is shown.
#include "playback/player_screen_state.h"

#include "core/session/player_settings.h"
#include "playback/engine/mpv_engine.h"
#include "playback/stats/nerd_stats_state.h"

using namespace Qt::StringLiterals;

void PlayerScreenState::setNerdStatsShown(bool shown)
{
    if (closed())
        return;
    if (!m_nerdStatsWatched) {
        // A new stream, a chosen file, the bad-picture remedy or the page's
        // end all come with a repaint.
        m_nerdStatsWatched = true;
        connect(this, &PlayerScreenState::changed, this, &PlayerScreenState::syncNerdStats);
    }
    if (m_statsShown != shown) {
        m_statsShown = shown;
        Q_EMIT changed();
    }
    syncNerdStats();
    if (!shown)
        Q_EMIT focusRequested(u"player"_s);
}

bool PlayerScreenState::nerdStatsKey(int key, int modifiers)
{
    if (key != Qt::Key_I || !(modifiers & Qt::ShiftModifier))
        return false;
    toggleNerdStats();
    return true;
}

void PlayerScreenState::syncNerdStats()
{
    const bool wanted = m_statsShown && stream() && m_file && !closed();
    const QString key = wanted ? stream()->sessionId.value_or(stream()->url) : QString();
    if (m_nerdStats && wanted && key == m_nerdStatsKey)
        return;
    if (!m_nerdStats && !wanted)
        return;
    if (m_nerdStats) {
        m_nerdStats->stop();
        m_nerdStats->deleteLater();
        m_nerdStats = nullptr;
    }
    m_nerdStatsKey = key;
    if (wanted) {
        NerdStatsState::Inputs inputs;
        inputs.engine = engine();
        inputs.api = m_api;
        inputs.stream = *stream();
        inputs.file = *m_file;
        const std::optional<QString> format = m_file->videoFormat();
        inputs.badCodec = format && m_settings && m_settings->badCodecs().contains(*format);
        // The panel is a child of this state: it never calls back into a
        // state that is gone.
        inputs.position = [this] { return currentPosition(); };
        inputs.onClose = [this] { setNerdStatsShown(false); };
        if (stream()->method != "Transcode"_L1)
            inputs.onBadPicture = [this] { badPicture(); };
        m_nerdStats = new NerdStatsState(std::move(inputs), this);
        m_nerdStats->start();
    }
    Q_EMIT nerdStatsChanged();
}
