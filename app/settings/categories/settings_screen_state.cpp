/*
 * Holds the catalogue for the settings views, answers their questions about it and starts what
 * their rows ask for. recompute() replaces the list, calls the recomputed() hook and only then
 * emits changed(), so a subclass has settled its own state before the views read again. The
 * getters build their maps from the stored list on each read. Actions go to the session, or as
 * tasks through act() and launch().
 */
#include "settings/categories/settings_screen_state.h"

#include "admin/web_admin.h"
#include "core/net/connection_manager.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/account_actions.h"
#include "settings/account_page.h"

using namespace SettingsScreen;

namespace {

// Waits until the page is popped and drops its result, which gives act() a task without a value.
QCoro::Task<void> openPage(QObject *from, Navigator::Page page)
{
    co_await openAccountPage(from, std::move(page));
}

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent) : SettingsPageState(parent)
{
    if (Session *session = this->session()) {
        connect(session, &Session::changed, this, &SettingsScreenState::recompute);
        connect(session->player(), &PlayerSettings::changed, this, &SettingsScreenState::recompute);
        connect(session->connection(), &ConnectionManager::changed, this, &SettingsScreenState::recompute);
    }
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &SettingsScreenState::recompute);
    // While this constructor runs, the virtual call reaches only this class's own recomputed(). A
    // subclass has to set its first state itself, as SettingsTwoPaneState does with m_shown.
    recompute();
}

void SettingsScreenState::recompute()
{
    Session *session = this->session();
    // Without a session the catalogue is empty, and so are the lists built from it.
    m_catalogue = session ? categories(L::of(), *session) : QList<Category>();
    recomputed();
    Q_EMIT changed();
}

QVariantList SettingsScreenState::categoryList() const
{
    QVariantList list;
    for (const Category &category : m_catalogue)
        list.append(category.toVariant(L::of()));
    return list;
}

void SettingsScreenState::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    // The groups and the no-match line depend on the query but notify through this signal, so
    // queryChanged() alone would leave them stale. The catalogue itself is not computed again.
    Q_EMIT changed();
}

QVariantList SettingsScreenState::groups() const
{
    const L &l = L::of();
    QVariantList groups;
    if (searching()) {
        // matches() expects this form: " Sound " has to become "sound" before it can find
        // anything.
        const QString wanted = m_query.trimmed().toLower();
        QVariantList found;
        for (const Category &category : m_catalogue) {
            if (category.matches(wanted))
                found.append(category.toVariant(l));
        }
        if (!found.isEmpty())
            groups.append(QVariantMap{{QStringLiteral("title"), QString()}, {QStringLiteral("categories"), found}});
        return groups;
    }
    // The groups follow this fixed order, while the categories within one keep the order of the
    // catalogue.
    for (const Group group : {Group::Device, Group::Profile, Group::Account, Group::App, Group::Admin}) {
        QVariantList members;
        for (const Category &category : m_catalogue) {
            if (category.group == group)
                members.append(category.toVariant(l));
        }
        if (!members.isEmpty()) {
            groups.append(QVariantMap{{QStringLiteral("title"), groupTitle(l, group)},
                                      {QStringLiteral("categories"), members}});
        }
    }
    return groups;
}

QString SettingsScreenState::noMatch() const
{
    // Asks groups() instead of searching separately, so during a search the line appears exactly
    // when the result is empty.
    if (!searching() || !groups().isEmpty())
        return QString();
    return L::of().text(QStringLiteral("setNoMatch")).arg(m_query.trimmed());
}

bool SettingsScreenState::signedIn() const
{
    const Session *session = this->session();
    return session && session->me();
}

QVariantMap SettingsScreenState::profile() const
{
    return currentProfile(session());
}

QString SettingsScreenState::username() const
{
    const Session *session = this->session();
    return session && session->me() ? session->me()->username : QString();
}

QVariantMap SettingsScreenState::category(const QString &id) const
{
    for (const Category &category : m_catalogue) {
        if (category.id == id)
            return category.toVariant(L::of());
    }
    return {};
}

bool SettingsScreenState::contains(const QString &id) const
{
    return std::any_of(m_catalogue.cbegin(), m_catalogue.cend(),
                       [&id](const Category &category) { return category.id == id; });
}

QString SettingsScreenState::scopeText(const QString &scope) const
{
    // The two words compared here are the ones Category::toVariant() writes as the scope; anything
    // else gives no text.
    const L &l = L::of();
    if (scope == QLatin1String("device"))
        return l.text(QStringLiteral("setScopeDevice"));
    if (scope == QLatin1String("profile"))
        return l.text(QStringLiteral("setScopeProfile")).arg(profile().value(QStringLiteral("name")).toString());
    return QString();
}

// The ids are those of the rows made in categories(), so a new row there needs a branch or an
// entry in the page list here. An id that is in neither does nothing.
void SettingsScreenState::runAction(const QString &id, QObject *from)
{
    // The rows that open a page of the registry by their own id.
    static const QStringList pages{QStringLiteral("dashboard"), QStringLiteral("importedUsers"),
                                   QStringLiteral("history"),   QStringLiteral("homeLayout"),
                                   QStringLiteral("devices"),   QStringLiteral("manageProfiles")};
    if (id == QLatin1String("switchProfile")) {
        if (Session *s = session())
            s->chooseProfile();
    } else if (id == QLatin1String("changePassword")) {
        launch(::changePassword(this));
    } else if (id == QLatin1String("approveCode")) {
        launch(::approveCode(this));
    } else if (pages.contains(id)) {
        // The view that asked becomes the context of the page; this object stands in when no view
        // was given.
        act(openPage(from ? from : this, Navigator::Page::named(id)));
    } else if (id == QLatin1String("webAdmin")) {
        launch(openWebAdmin(this));
    }
}

void SettingsScreenState::openCategory(const QString &id, QObject *from)
{
    // One registered page serves all categories and learns from its categoryId argument which one
    // to show.
    act(openPage(from ? from : this, Navigator::Page::named(QStringLiteral("settingsCategory"),
                                                           {{QStringLiteral("categoryId"), id}})));
}

// Like changeServer() below, this does nothing without a session and otherwise hands the session's
// task to act().
void SettingsScreenState::signOut()
{
    if (Session *s = session())
        act(s->signOut());
}

void SettingsScreenState::changeServer()
{
    if (Session *s = session())
        act(s->changeServer());
}
