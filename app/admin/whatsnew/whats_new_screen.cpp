/*
 * Loads the changelog, marks each entry against the running client's version and puts the
 * resulting maps into the list's rows.
 */
#include "admin/whatsnew/whats_new_screen.h"

#include "admin/whatsnew/changelog.h"
#include "core/session/session.h"

WhatsNewScreenState::WhatsNewScreenState(QObject *parent) : PageState(parent) {}

void WhatsNewScreenState::load()
{
    using Changelog = std::optional<QList<ChangelogEntry>>;
    PageState::load<Changelog>(loadChangelog(api()), [this](Changelog changelog) {
        const QString running = session() ? session()->deviceProfile().version : QString();
        QVariantList entries;
        for (const ChangelogEntry &entry : changelog.value_or(QList<ChangelogEntry>()))
            entries.append(entry.toVariant(running));
        // Read before the entries are moved into the rows; loaded() follows last, so its listeners
        // find both members set.
        m_empty = entries.isEmpty();
        m_entries.setRows(std::move(entries));
        Q_EMIT loaded();
    });
}
