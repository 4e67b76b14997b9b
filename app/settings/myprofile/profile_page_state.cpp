#include "settings/myprofile/profile_page_state.h"

#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/categories/settings_catalogue.h"

namespace {

// The account's text preferences and their defaults.
const struct
{
    const char *key;
    const char *fallback;
} textPrefs[] = {
    {"preferredAudioLanguage", "original"}, {"fallbackAudioLanguage", "original"},
    {"subtitleMode", "ForeignAudioOnly"},   {"preferredSubtitleLanguage", "en"},
    {"fallbackSubtitleLanguage", "none"},
};
// Its switches and their defaults.
const struct
{
    const char *key;
    bool fallback;
} flagPrefs[] = {
    {"askAudioLanguage", false}, {"autoplayNext", true}, {"autoSkipIntro", false},
    {"notifyInApp", true},       {"notifyEmail", false},
};

// The languages offered, in their order.
const char *const offeredLanguages[] = {"nl", "en", "de", "fr", "es", "it", "ja"};

QVariantMap option(const QString &value, const QString &label)
{
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

ProfilePageState::ProfilePageState(QObject *parent) : SettingsPageState(parent)
{
    if (Session *session = this->session())
        connect(session, &Session::changed, this, &ProfilePageState::changed);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &ProfilePageState::changed);
}

QVariantMap ProfilePageState::values() const
{
    const Session *session = this->session();
    const Me empty;
    const Me &me = session && session->me() ? *session->me() : empty;
    QVariantMap values;
    for (const auto &pref : textPrefs) {
        const QString key = QString::fromLatin1(pref.key);
        values.insert(key, me.pref(key, QString::fromLatin1(pref.fallback)));
    }
    for (const auto &pref : flagPrefs) {
        const QString key = QString::fromLatin1(pref.key);
        values.insert(key, me.flag(key, pref.fallback));
    }
    return values;
}

bool ProfilePageState::signedIn() const
{
    const Session *session = this->session();
    return session && session->me();
}

bool ProfilePageState::isMain() const
{
    const Session *session = this->session();
    return session && session->me() && session->me()->profile.isMain;
}

QVariantMap ProfilePageState::profile() const
{
    return currentProfile(session());
}

QVariantList ProfilePageState::languageOptions(bool original, bool none) const
{
    const L &l = L::of();
    QVariantList options;
    if (original)
        options.append(option(QStringLiteral("original"), SettingsScreen::languageName(l, QStringLiteral("original"))));
    if (none)
        options.append(option(QStringLiteral("none"), SettingsScreen::languageName(l, QStringLiteral("none"))));
    for (const char *code : offeredLanguages)
        options.append(option(QString::fromLatin1(code), l.langName(QString::fromLatin1(code))));
    return options;
}

QVariantList ProfilePageState::subtitleModes() const
{
    const L &l = L::of();
    return {option(QStringLiteral("Off"), l.text(QStringLiteral("setSubtitleModeOff"))),
            option(QStringLiteral("ForeignAudioOnly"), l.text(QStringLiteral("setSubtitleModeForeign"))),
            option(QStringLiteral("Always"), l.text(QStringLiteral("setSubtitleModeAlways"))),
            option(QStringLiteral("ForcedOnly"), l.text(QStringLiteral("setSubtitleModeForced")))};
}
