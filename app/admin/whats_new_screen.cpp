/*
 * Loads the changelog and turns its entries into maps for QML, treating a missing changelog like
 * an empty one.
 */
#include "admin/whats_new_screen.h"

#include "admin/changelog.h"
#include "core/session/session.h"

WhatsNewScreenState::WhatsNewScreenState(QObject *parent) : PageState(parent) {}

void WhatsNewScreenState::load()
{
    using Changelog = std::optional<QList<ChangelogEntry>>;
    PageState::load<Changelog>(loadChangelog(api()), [this](Changelog changelog) {
        // Passed to toVariant to mark the running app's entry; empty without a session.
        const QString running = session() ? session()->deviceProfile().version : QString();
        m_entries.clear();
        for (const ChangelogEntry &entry : changelog.value_or(QList<ChangelogEntry>()))
            m_entries.append(entry.toVariant(running));
        m_empty = m_entries.isEmpty();
        Q_EMIT loaded();
    });
}
