/*
 * Builds the profile menu for the signed-in account, shows it as a sheet and carries out the
 * chosen entry. The entries are gathered in one list, split into parallel lists for the dialog,
 * and found again by the index it answers with. The list must therefore stay unchanged while the
 * sheet is open. What follows a choice runs on the session or through the opener, so the opener
 * must still stand once the sheet closes.
 */
#include "settings/myprofile/profile_menu.h"

#include "admin/yearreview/choose_wrapped_year.h"
#include "core/nav/dialog_service.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "playback/party/join_dialog_state.h"
#include "settings/account_page.h"
#include "settings/settings_page_state.h"

namespace {

// One entry of the menu: its result, text, icon and second line.
struct Entry
{
    // Not passed to the sheet; the branches after the answer compare it to tell which entry was
    // chosen.
    QString result;
    QString label;
    QString icon;
    QString hint;
};

Navigator::Page profileSettingsPage()
{
    return Navigator::Page::named(QStringLiteral("profileSettings"));
}

} // namespace

ProfileMenu::ProfileMenu(QObject *parent) : PageState(parent) {}

void ProfileMenu::open()
{
    launch(openProfileMenu(this));
}

QCoro::Task<void> openProfileMenu(ProfileMenu *opener)
{
    Session *session = opener->session();
    if (!session || !session->me())
        co_return;
    // Both references are used just for building the entries, before the first co_await, so
    // neither has to outlast the open sheet.
    const Me &me = *session->me();
    const L &l = L::of();
    QList<Entry> entries;
    // With two profiles the menu has five entries and starts with the switch; with one it has four
    // and starts with the settings.
    if (me.profiles.size() > 1)
        entries.append({QString::fromLatin1(ProfileMenu::switchEntry), l.text(QStringLiteral("switchProfile")),
                        QStringLiteral("switch_account"), QString()});
    entries.append({QString::fromLatin1(ProfileMenu::settingsEntry), l.text(QStringLiteral("setProfileSettings")), QStringLiteral("tune"),
                    l.text(QStringLiteral("setProfileSettingsHint"))});
    entries.append({QString::fromLatin1(ProfileMenu::partyEntry), l.text(QStringLiteral("joinWatchParty")), QStringLiteral("groups"),
                    QString()});
    entries.append({QString::fromLatin1(ProfileMenu::wrappedEntry), l.text(QStringLiteral("setYearInReview")),
                    QStringLiteral("auto_awesome"), QString()});
    entries.append({QString::fromLatin1(ProfileMenu::signOutEntry), l.text(QStringLiteral("setSignOut")), QStringLiteral("logout"),
                    QString()});
    // One position in all three lists belongs to one entry, so each entry adds to each list, an
    // empty hint included.
    QStringList labels;
    QStringList icons;
    QStringList hints;
    for (const Entry &entry : entries) {
        labels.append(entry.label);
        icons.append(entry.icon);
        hints.append(entry.hint);
    }

    const PageState::Guard standing = opener->standing();
    // The first entry has the focus: "Switch profile" when it is there,
    // else "Profile settings".
    // The sheet is headed by the profile's avatar and name; a divider
    // stands before "Sign out", the last entry.
    QVariantMap args;
    args.insert(QStringLiteral("title"), QString());
    args.insert(QStringLiteral("profile"), SettingsPageState::currentProfile(session));
    args.insert(QStringLiteral("options"), labels);
    args.insert(QStringLiteral("icons"), icons);
    args.insert(QStringLiteral("hints"), hints);
    // Five entries give 4 and four give 3, the index of the last one. An entry added after "Sign
    // out" would take the divider with it.
    args.insert(QStringLiteral("dividerBefore"), int(entries.size()) - 1);
    const QVariant answer =
        co_await DialogService::instance()->open(QString::fromLatin1(DialogService::sheetKind), args);
    // toInt() gives 0 when it fails, which is also the first entry's index, so ok has to tell the
    // two apart. The range is tested before entries.at(), which requires a valid index, and the
    // guard before the opener is used again.
    bool ok = false;
    const int chosen = answer.toInt(&ok);
    if (!answer.isValid() || !ok || chosen < 0 || chosen >= entries.size() || !standing)
        co_return;
    // Chosen by result and not by index, because indexes shift: 0 is the switch with several
    // profiles but the settings with one.
    const QString result = entries.at(chosen).result;
    if (result == QLatin1String(ProfileMenu::switchEntry)) {
        session->chooseProfile();
    } else if (result == QLatin1String(ProfileMenu::settingsEntry)) {
        co_await opener->acting(openAccountPage(opener, profileSettingsPage()), {});
    } else if (result == QLatin1String(ProfileMenu::partyEntry)) {
        co_await opener->acting(joinPartyWithCode(opener));
    } else if (result == QLatin1String(ProfileMenu::wrappedEntry)) {
        co_await opener->acting(chooseWrappedYear(opener), {});
    } else if (result == QLatin1String(ProfileMenu::signOutEntry)) {
        co_await opener->acting(session->signOut());
    }
}
