/*
 * Turns error codes and recommendation kinds into Dutch or English text. Error codes are looked up
 * in a constant table, while row titles come from a chain of comparisons, since they take in a
 * library, genre, actor or season. The free functions do the work in the language of the L they
 * are given. The ErrorText methods adapt QML calls to them: they turn the variants into optionals
 * and pass L::of(), fetched on each call, so no language is stored here.
 */
#include "kit/error_text.h"

#include "core/nav/qml_singleton.h"

#include "l10n/l.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool dutch(const L &l)
{
    // Compared exactly: any name other than "nl" gets the English texts.
    return l.localeName() == "nl"_L1;
}

struct Message
{
    // Codes that share one message, such as insecure_connection and not_allowed.
    QStringList codes;
    QString en;
    QString nl;
};

const QList<Message> &messages()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lookup stops at the first entry that lists a code; a code added to a second entry
    // would still show the earlier one's text.
    static const QList<Message> table = {
        {{u"network"_s},
         u"Can't reach the server. Check the address and your network."_s,
         u"De server is niet bereikbaar. Controleer het adres en je netwerk."_s},
        {{u"tls"_s},
         u"The secure connection failed. Check the certificate on your proxy."_s,
         u"De beveiligde verbinding is mislukt. Controleer het certificaat op je proxy."_s},
        {{u"invalid_address"_s},
         u"That is not a valid address."_s,
         u"Dat is geen geldig adres."_s},
        {{u"server_not_found"_s},
         u"No Orvelo server answered at this address."_s,
         u"Op dit adres antwoordt geen Orvelo-server."_s},
        {{u"invalid_credentials"_s},
         u"Wrong username or password."_s,
         u"Verkeerde gebruikersnaam of wachtwoord."_s},
        {{u"quick_connect_disabled"_s},
         u"Quick Connect is turned off on this server."_s,
         u"Quick Connect staat uit op deze server."_s},
        {{u"insecure_connection"_s, u"not_allowed"_s},
         u"This connection is not allowed by your administrator."_s,
         u"Je beheerder staat deze verbinding niet toe."_s},
        {{u"invalid_pin"_s},
         u"Wrong PIN, try again."_s,
         u"Verkeerde pincode, probeer het opnieuw."_s},
        {{u"parent_pin_missing"_s},
         u"The main profile has no code yet. Set one in the web app first."_s,
         u"Het hoofdprofiel heeft nog geen code. Stel die eerst in via de webapp."_s},
        {{u"checksum_mismatch"_s},
         u"The download is damaged. Try again."_s,
         u"De download is beschadigd. Probeer het opnieuw."_s},
        {{u"requests_not_allowed"_s},
         u"Requests are not available for this profile."_s,
         u"Verzoeken zijn niet beschikbaar voor dit profiel."_s},
        {{u"already_available"_s},
         u"This title is already on the server."_s,
         u"Deze titel staat al op de server."_s},
        {{u"too_many_requests"_s},
         u"You have many open requests. Wait until some are handled."_s,
         u"Je hebt veel open verzoeken. Wacht tot er een paar zijn afgehandeld."_s},
        {{u"too_many_streams"_s},
         u"This account is already watching as many videos at the same time as it may. "
         u"Stop one on another device and try again."_s,
         u"Dit account kijkt al zoveel video's tegelijk als mag. "
         u"Stop er een op een ander apparaat en probeer het opnieuw."_s},
        {{u"tmdb_required"_s},
         u"The server has no TMDB key, so requests don't work yet."_s,
         u"De server heeft geen TMDB-sleutel, dus verzoeken werken nog niet."_s},
        {{u"subtitles_not_configured"_s},
         u"Subtitle search is not set up on the server."_s,
         u"Ondertitels zoeken is niet ingesteld op de server."_s},
        {{u"subtitles_not_allowed"_s},
         u"This profile may not search for subtitles."_s,
         u"Dit profiel mag geen ondertitels zoeken."_s},
        {{u"subtitles_limit"_s},
         u"The daily download limit is reached. Try again later."_s,
         u"De daglimiet voor downloads is bereikt. Probeer het later opnieuw."_s},
        {{u"subtitles_key_refused"_s, u"subtitles_unreachable"_s},
         u"OpenSubtitles can't be reached right now."_s,
         u"OpenSubtitles is nu niet bereikbaar."_s},
        {{u"linked_server_unreachable"_s},
         u"The linked server can't be reached right now."_s,
         u"De gekoppelde server is nu niet bereikbaar."_s},
        {{u"linked_server_refused"_s},
         u"The linked server no longer accepts this server. "
         u"Link again in the web admin under Admin \u2192 Linked servers."_s,
         u"De gekoppelde server accepteert deze server niet meer. "
         u"Koppel opnieuw in het webbeheer onder Beheer \u2192 Gekoppelde servers."_s},
        {{u"recording_not_allowed"_s},
         u"Only admins can record on this server."_s,
         u"Op deze server kunnen alleen beheerders opnemen."_s},
        {{u"already_planned"_s},
         u"This is already being recorded."_s,
         u"Dit wordt al opgenomen."_s},
    };
    return table;
}

// The season as it fits into the "seasonal" title, not as a name to show by itself.
QString seasonName(bool nl, const std::optional<QString> &value)
{
    if (!value)
        return QString();
    if (*value == "christmas"_L1)
        return nl ? u"Kerst"_s : u"Christmas"_s;
    if (*value == "halloween"_L1)
        return u"Halloween"_s;
    if (*value == "valentine"_L1)
        return nl ? u"Valentijn"_s : u"Valentine's"_s;
    // The Dutch name carries its article because it follows "Voor ": "Voor de zomer", against
    // "Summer favourites" in English.
    if (*value == "summer"_L1)
        return nl ? u"de zomer"_s : u"Summer"_s;
    // A season without a translation here is shown as the server spelled it, in both languages.
    return *value;
}

// Keeps "absent" apart from text: QML's undefined arrives as an invalid variant and null as a null
// one, and both become nullopt, which the free functions test for.
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Values of other types are converted too: a code given as the number 404 becomes "404" and
    // reads "Something went wrong (404)."
    return value.toString();
}

} // namespace

QString errorText(const L &l, const std::optional<QString> &code)
{
    if (!code)
        return QString();
    const bool nl = dutch(l);
    // A plain walk through the table is enough for its few entries. A code that no entry lists
    // leaves the loop and gets the general message below.
    for (const Message &message : messages()) {
        if (message.codes.contains(*code))
            return nl ? message.nl : message.en;
    }
    // The code is put in as it is: it is shown, never interpreted.
    return (nl ? u"Er ging iets mis (%1)."_s : u"Something went wrong (%1)."_s).arg(*code);
}

QString recommendationTitle(const L &l, const std::optional<QString> &kind,
                            const std::optional<QString> &value, const QString &library,
                            const QString &fallback)
{
    if (!kind)
        return fallback;
    const bool nl = dutch(l);
    if (*kind == "recentlyReleased"_L1)
        return (nl ? u"Net uitgekomen in %1"_s : u"Recently released in %1"_s).arg(library);
    if (*kind == "topUnwatched"_L1)
        return (nl ? u"Top nog niet gezien in %1"_s : u"Top unwatched in %1"_s).arg(library);
    // The value is tested in the condition, not inside the branch, so that a missing one falls
    // through to the fallback at the end. Both texts go in with a single arg call, which replaces
    // the two places in one pass: a "%2" inside a genre's name stays as it is. The wording is the
    // same in both languages.
    if (*kind == "topInGenre"_L1 && value)
        return u"Top %1 in %2"_s.arg(*value, library);
    if (*kind == "topByActor"_L1 && value)
        return (nl ? u"Met %1"_s : u"With %1"_s).arg(*value);
    // The word order differs, so each language joins its own parts: "christmas" gives "Voor Kerst"
    // in Dutch and "Christmas favourites" in English.
    if (*kind == "seasonal"_L1)
        return nl ? u"Voor "_s + seasonName(nl, value) : seasonName(nl, value) + u" favourites"_s;
    if (*kind == "recentlyWatched"_L1)
        return (nl ? u"Onlangs bekeken in %1"_s : u"Recently watched in %1"_s).arg(library);
    // The row's own title is returned untranslated, so a kind new to this program still gets a
    // heading.
    return fallback;
}

ErrorText &ErrorText::instance()
{
    static ErrorText texts;
    return texts;
}

ErrorText *ErrorText::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

QString ErrorText::errorText(const QVariant &code) const
{
    // The leading :: is needed: inside the class the bare name finds this method, which hides the
    // free function of the same name.
    return ::errorText(L::of(), optionalText(code));
}

QString ErrorText::recommendationTitle(const QVariant &kind, const QVariant &value, const QString &library,
                                       const QString &fallback) const
{
    // Kind and value may be absent and go through optionalText; library and fallback are plain
    // strings, for which empty stands for absent.
    return ::recommendationTitle(L::of(), optionalText(kind), optionalText(value), library, fallback);
}
