#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class L;
class Session;

// The settings catalogue: every settings category the current session,
// account and device offer, in catalogue order, with the values behind
// their summaries. Nothing is kept: the views compute it afresh whenever
// the session, the player settings or the connection manager notify.
namespace SettingsScreen {

// The settings groups, in display order.
enum class Group { Device, Profile, Account, App, Admin };
// Where a category's values are stored.
enum class Scope { Device, Profile };

// One row of a category's body that opens a page or starts an action.
struct Action
{
    QString id; // "homeLayout", "switchProfile", "approveCode", ...
    QString icon;
    QString label;
};

// One settings category.
struct Category
{
    QString id;
    Group group = Group::Device;
    QString icon;
    QString title;
    // One line of the current values; may be empty.
    QString summary;
    std::optional<Scope> scope;
    // Further words the search finds the category under.
    QStringList keywords;
    // The rows of a body made of rows (home, profiles, devices, admin);
    // empty for a body of its own.
    QList<Action> actions;

    // True when the title, the summary or a keyword, in lower case,
    // contains `query` (already trimmed and in lower case).
    bool matches(const QString &query) const;
    // For QML: id, group (its number), groupTitle, tint, icon, title,
    // summary, scope ("device", "profile" or ""), actions.
    QVariantMap toVariant(const L &l) const;
};

// The categories for the session, its account and this device.
QList<Category> categories(const L &l, Session &session);
QString groupTitle(const L &l, Group group);
// The tint of a group's icon tiles: a palette colour's name ("bulb") or a
// fixed colour ("#4ea1f5").
QString groupTint(Group group);

// "+40 ms", "-120 ms"; empty for no delay.
QString delayText(int milliseconds);
// A language code's name: "Original language", "None", else L::langName.
QString languageName(const L &l, const QString &code);

} // namespace SettingsScreen
