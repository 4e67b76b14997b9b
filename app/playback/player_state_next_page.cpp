// The player moving on to another item: this page gives way to a new
// player page without a transition.
#include "playback/player_screen_state.h"

#include "core/nav/launch.h"
#include "core/nav/navigator.h"
#include "playback/party/party_client.h"

#include <QQuickItem>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// Hands playback over to a new player page for itemId. autoPlays goes along as the new page's
// count of automatic continuations, so passing 0 starts that count afresh.
void PlayerScreenState::replaceWith(const QString &itemId, int autoPlays)
{
    if (m_disposed || m_replacing || itemId.isEmpty())
        return;
    Navigator *navigator = Navigator::instance();
    if (!navigator || !m_page || navigator->top() != m_page)
        return;
    // With a queue of A, B, C, moving to A passes on B, C; moving to an item that isn't the head
    // passes on an empty queue.
    const QStringList rest = !m_queue.isEmpty() && m_queue.first() == itemId ? m_queue.mid(1) : QStringList();
    const QVariantMap properties{
        {u"itemId"_s, itemId},
        {u"fromStart"_s, true},
        {u"autoPlays"_s, autoPlays},
        {u"party"_s, m_partyClient ? m_partyClient->code() : QString()},
        {u"queue"_s, rest},
        {u"homeVideo"_s, false},
        {u"restoreFullscreen"_s, m_wasFullscreen},
    };
    // Set before the launch, so that a second call while the replacement runs returns at the check
    // above.
    m_replacing = true;
    launch(navigator->replace(Navigator::Page::named(u"player"_s, properties), this, QVariant(), false));
}
