/*
 * Turns the session, its account and the player settings into a list of settings categories, and
 * each category into a map for QML. categories() works from top to bottom and appends as it goes,
 * so the order of its blocks is the order of the list. The small label helpers turn enum values
 * and codes into the texts that the summaries join with a middle dot. Signing in, a kids profile,
 * the main profile, admin rights and the presence of an API decide which categories and rows are
 * offered.
 */
#include "settings/categories/settings_catalogue.h"

#include "core/net/connection_manager.h"
#include "core/session/player_settings.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "settings/device/connection_label.h"
#include "settings/device/sound_state.h"

#include <QVariantList>

namespace SettingsScreen {

namespace {

// A middle dot between two spaces, written as an escape so that it doesn't depend on the source
// file's encoding.
const QString dot = QStringLiteral(" \u00B7 ");

QString t(const L &l, const char *name)
{
    return l.text(QString::fromLatin1(name));
}

// One translated text holds all the words, so "sound|audio" gives two keywords. A doubled bar
// leaves an empty keyword, which matches no query but an empty one.
QStringList keywords(const L &l, const char *name)
{
    return t(l, name).split(QLatin1Char('|'));
}

QString outputLabel(const L &l, Player::AudioOutput output)
{
    // Hdmi breaks out to the last return, which also labels a value outside the enum. Without a
    // default case the compiler can warn when a new output is added but not handled here.
    switch (output) {
    case Player::AudioOutput::Spdif:
        return t(l, "setOutputSpdif");
    case Player::AudioOutput::Device:
        return t(l, "setOutputDevice");
    case Player::AudioOutput::Hdmi:
        break;
    }
    return t(l, "setOutputHdmi");
}

QString formatLabel(const L &l, Player::AudioMode mode)
{
    // Auto takes the way through the last return, so an unknown mode reads as automatic too.
    switch (mode) {
    case Player::AudioMode::Stereo:
        return t(l, "setFormatStereo");
    case Player::AudioMode::Surround:
        return t(l, "setFormatSurround");
    case Player::AudioMode::Passthrough:
        return t(l, "setFormatPassthrough");
    case Player::AudioMode::Auto:
        break;
    }
    return t(l, "setFormatAuto");
}

QString sizeLabel(const L &l, Player::SubtitleSize size)
{
    // Medium is the label for whatever the other cases don't name.
    switch (size) {
    case Player::SubtitleSize::Small:
        return t(l, "setSizeSmall");
    case Player::SubtitleSize::Large:
        return t(l, "setSizeLarge");
    case Player::SubtitleSize::ExtraLarge:
        return t(l, "setSizeExtraLarge");
    case Player::SubtitleSize::Medium:
        break;
    }
    return t(l, "setSizeMedium");
}

QString onOff(const L &l, bool on)
{
    return on ? t(l, "setOn") : t(l, "setOff");
}

} // namespace

bool Category::matches(const QString &query) const
{
    // The texts are put in lower case here but the query is not, so a query with a capital letter
    // finds nothing. An empty query matches every category, because every string contains the
    // empty one.
    if (title.toLower().contains(query) || summary.toLower().contains(query))
        return true;
    for (const QString &keyword : keywords) {
        if (keyword.toLower().contains(query))
            return true;
    }
    return false;
}

// The keywords stay out of the map: the search runs in C++ through matches() and QML gets only its
// result.
QVariantMap Category::toVariant(const L &l) const
{
    QVariantList rows;
    for (const Action &action : actions) {
        rows.append(QVariantMap{{QStringLiteral("id"), action.id},
                                {QStringLiteral("icon"), action.icon},
                                {QStringLiteral("label"), action.label}});
    }
    // Stays empty for a category without a scope, for which scopeText() of the screen state gives
    // an empty badge text.
    QString scopeName;
    if (scope)
        scopeName = *scope == Scope::Device ? QStringLiteral("device") : QStringLiteral("profile");
    // The group goes out as its enum number, Device as 0 up to Admin as 4, so reordering the enum
    // changes the numbers QML sees.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("group"), int(group)},
            {QStringLiteral("groupTitle"), groupTitle(l, group)},
            {QStringLiteral("tint"), groupTint(group)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("scope"), scopeName},
            {QStringLiteral("actions"), rows}};
}

QString groupTitle(const L &l, Group group)
{
    // Admin leaves the switch and shares the last return with a value outside the enum.
    switch (group) {
    case Group::Device:
        return t(l, "setGroupDevice");
    case Group::Profile:
        return t(l, "setGroupProfile");
    case Group::Account:
        return t(l, "setGroupAccount");
    case Group::App:
        return t(l, "setGroupApp");
    case Group::Admin:
        break;
    }
    return t(l, "setGroupAdmin");
}

QString groupTint(Group group)
{
    // The device group alone has a fixed colour; the tints of the others follow the palette.
    switch (group) {
    case Group::Device:
        return QStringLiteral("#4ea1f5");
    case Group::Profile:
        return QStringLiteral("bulb");
    case Group::Account:
        return QStringLiteral("ok");
    case Group::App:
        return QStringLiteral("muted");
    case Group::Admin:
        break;
    }
    return QStringLiteral("onAir");
}

QString delayText(int milliseconds)
{
    // The empty text lets the sound summary drop the delay together with its dot.
    return milliseconds == 0 ? QString() : SoundState::delayLabel(milliseconds);
}

QString languageName(const L &l, const QString &code)
{
    // These two values are choices rather than language codes, so they are caught before
    // langName() is asked.
    if (code == QLatin1String("original"))
        return t(l, "setOriginalLanguage");
    if (code == QLatin1String("none"))
        return t(l, "setNoLanguage");
    return l.langName(code);
}

QList<Category> categories(const L &l, Session &session)
{
    // The player settings are needed signed in or not, so the session must already have them when
    // this is called.
    PlayerSettings &player = *session.player();
    const std::optional<Me> &me = session.me();
    const bool signedIn = me.has_value();
    // The && keeps the account from being read while there is none; kids is therefore false when
    // nobody is signed in.
    const bool kids = signedIn && me->profile.isKids;
    const bool hasApi = session.api() != nullptr;
    QList<Category> list;
    // The braces fill Category by position, so the order here has to follow the order of its
    // members. A call that leaves out the actions makes a category without rows.
    const auto add = [&list](QString id, Group group, const char *icon, QString title, QString summary,
                             std::optional<Scope> scope, QStringList words, QList<Action> actions = {}) {
        list.append({std::move(id), group, QString::fromLatin1(icon), std::move(title), std::move(summary), scope,
                     std::move(words), std::move(actions)});
    };

    // The appearance's values, the palette and the interface language, are
    // stored on the account while signed in and on this device only while
    // nobody is: its badge says where they are kept now.
    const QString language =
        L::languageCode(session.locale()) == QLatin1String("nl") ? QStringLiteral("Nederlands") : QStringLiteral("English");
    // Added first and without a condition, so this is what the two-pane layout shows until a
    // category is selected. The group stays Device in both cases; only the scope changes with
    // signing in.
    add(QStringLiteral("appearance"), Group::Device, "contrast", t(l, "setAppearance"),
        l.themeName(session.themeId()) + dot + language, signedIn ? Scope::Profile : Scope::Device,
        keywords(l, "setKeywordsAppearance"));
    // The category exists only while at least one of the two codec lists has an entry. When both
    // become empty it leaves the catalogue, and looking it up by id gives an empty map.
    if (!player.badCodecs().isEmpty() || !player.softwareCodecs().isEmpty()) {
        add(QStringLiteral("video"), Group::Device, "tv", t(l, "setVideo"), t(l, "setConvertedByServer"), Scope::Device,
            keywords(l, "setKeywordsVideo"));
    }
    // With a delay of 40 ms the summary has three parts, the output, the format and "+40 ms"; with
    // 0 ms it ends after the format, without a trailing dot.
    QString sound = outputLabel(l, player.audioOutput()) + dot + formatLabel(l, player.audioMode());
    if (const QString delay = delayText(player.audioDelayMs()); !delay.isEmpty())
        sound += dot + delay;
    add(QStringLiteral("sound"), Group::Device, "volume_up", t(l, "setSound"), sound, Scope::Device,
        keywords(l, "setKeywordsSound"));
    // Every position other than Top is labelled as bottom.
    const QString position = player.subtitlePosition() == Player::SubtitlePosition::Top ? t(l, "setPositionTop")
                                                                                       : t(l, "setPositionBottom");
    add(QStringLiteral("subtitleLook"), Group::Device, "subtitles", t(l, "setSubtitleLook"),
        sizeLabel(l, player.subtitleSize()) + dot + position, Scope::Device, keywords(l, "setKeywordsSubtitleLook"));
    // Without an API the category is left out, and the connection's route is not read either.
    if (hasApi) {
        add(QStringLiteral("connection"), Group::Device, "wifi", t(l, "setConnection"),
            connectionLabel(l, session.connection()->route()), Scope::Device, keywords(l, "setKeywordsConnection"));
    }

    if (signedIn) {
        const QString audio = me->pref(QStringLiteral("preferredAudioLanguage"), QStringLiteral("original"));
        const QString subtitles = me->pref(QStringLiteral("preferredSubtitleLanguage"), QStringLiteral("en"));
        add(QStringLiteral("languages"), Group::Profile, "translate", t(l, "setLanguages"),
            languageName(l, audio) + dot + t(l, "setSubtitlesSection") + QLatin1Char(' ') + languageName(l, subtitles),
            Scope::Profile, keywords(l, "setKeywordsLanguages"));

        // Collects the names of the switches that are on. Both on gives two names with a dot
        // between them; both off gives the label for off, so the summary is not left empty.
        QStringList on;
        if (me->flag(QStringLiteral("autoplayNext"), true))
            on.append(t(l, "setAutoplayNext"));
        if (me->flag(QStringLiteral("autoSkipIntro"), false))
            on.append(t(l, "setAutoSkipIntro"));
        add(QStringLiteral("playback"), Group::Profile, "play_arrow", t(l, "setPlayback"),
            on.isEmpty() ? t(l, "setOff") : on.join(dot), Scope::Profile, keywords(l, "setKeywordsPlayback"));

        // Both values go into one arg() call, in-app first and email second, so a translation may
        // swap %1 and %2 in its sentence but not their meaning.
        add(QStringLiteral("notifications"), Group::Profile, "notifications", t(l, "setNotifications"),
            t(l, "setNotifySummary")
                .arg(onOff(l, me->flag(QStringLiteral("notifyInApp"), true)),
                     onOff(l, me->flag(QStringLiteral("notifyEmail"), false))),
            Scope::Profile, keywords(l, "setKeywordsNotifications"));

        // The ids of these rows are the names under which runAction() of the screen state opens
        // their pages, so both places have to change together.
        add(QStringLiteral("home"), Group::Profile, "dashboard_customize", t(l, "setHome"),
            t(l, "setHomeLayout") + dot + t(l, "setWatchHistory"), Scope::Profile, keywords(l, "setKeywordsHome"),
            {{QStringLiteral("homeLayout"), QStringLiteral("dashboard_customize"), t(l, "setHomeLayout")},
             {QStringLiteral("history"), QStringLiteral("history"), t(l, "setWatchHistory")}});

        const bool isMain = me->profile.isMain;
        QList<Action> profileRows;
        // Managing profiles is offered only from a profile that is not a kids profile and has no
        // maxAge set.
        if (!kids && !me->profile.maxAge)
            profileRows.append({QStringLiteral("manageProfiles"), QStringLiteral("manage_accounts"),
                                t(l, "setManageProfiles")});
        // With a single profile there is nothing to switch to.
        if (me->profiles.size() > 1)
            profileRows.append({QStringLiteral("switchProfile"), QStringLiteral("switch_account"),
                                t(l, "switchProfile")});
        if (isMain)
            profileRows.append({QStringLiteral("changePassword"), QStringLiteral("password"),
                                t(l, "setChangePassword")});
        // A kids profile that is neither the main one nor accompanied by another has no rows at
        // all, and then the whole category is left out.
        if (!profileRows.isEmpty()) {
            const qsizetype count = me->profiles.size();
            // The text for no profiles is the plural text with 0 already filled in; the last
            // argument is the same text with its placeholder still open.
            QString summary = l.countText(count, t(l, "setProfileCountOther").arg(0), t(l, "setProfileCountOne"),
                                           t(l, "setProfileCountOther"));
            if (isMain)
                summary += dot + t(l, "setChangePassword");
            add(QStringLiteral("profiles"), Group::Account, "manage_accounts", t(l, "setProfiles"), summary,
                std::nullopt, keywords(l, "setKeywordsProfiles"), profileRows);
        }

        // A kids profile keeps the row to the devices page but not the one that approves a code,
        // and its summary stays empty so that it doesn't mention what is missing.
        QList<Action> deviceRows{{QStringLiteral("devices"), QStringLiteral("devices"), t(l, "setDevices")}};
        if (!kids)
            deviceRows.append({QStringLiteral("approveCode"), QStringLiteral("qr_code_scanner"),
                               t(l, "approveCodeTitle")});
        add(QStringLiteral("devices"), Group::Account, "devices", t(l, "setDevices"),
            kids ? QString() : t(l, "setQuickConnect"), std::nullopt, keywords(l, "setKeywordsDevices"), deviceRows);
    }

    // Only the exact name "Test" counts as the test channel; any other name is shown as
    // production.
    QString updates =
        session.channel() == QLatin1String("Test") ? t(l, "setChannelTest") : t(l, "setChannelProduction");
    if (player.autoUpdate())
        updates += dot + t(l, "setCheckAtStart");
    add(QStringLiteral("updates"), Group::App, "system_update", t(l, "setUpdates"), updates, std::nullopt,
        keywords(l, "setKeywordsUpdates"));
    // Version 1.4 reads "v1.4" without an API; with one, a dot and the what's-new label follow.
    QString info = QStringLiteral("v") + session.deviceProfile().version;
    if (hasApi)
        info += dot + t(l, "setWhatsNew");
    add(QStringLiteral("info"), Group::App, "info_outline", t(l, "setInfo"), info, std::nullopt,
        keywords(l, "setKeywordsInfo"));

    // The admin role alone is not enough: an admin who is using a kids profile doesn't get this
    // category. The signedIn test comes first because the account is read right after it.
    if (signedIn && me->isAdmin() && !kids) {
        add(QStringLiteral("admin"), Group::Admin, "admin_panel_settings", t(l, "setAdmin"),
            t(l, "setDashboard") + dot + t(l, "setImportedAccounts"), std::nullopt, keywords(l, "setKeywordsAdmin"),
            {{QStringLiteral("dashboard"), QStringLiteral("dashboard"), t(l, "setDashboard")},
             {QStringLiteral("importedUsers"), QStringLiteral("group_add"), t(l, "setImportedAccounts")},
             {QStringLiteral("webAdmin"), QStringLiteral("open_in_new"), t(l, "setOpenWebAdmin")}});
    }
    return list;
}

} // namespace SettingsScreen
