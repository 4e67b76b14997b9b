/*
 * Holds the Dutch wording behind the same interface as LEn, and is what L::lookupL returns for a
 * locale whose language code is "nl". A name in the table is the link between the two languages:
 * code asks for the name and the active object decides the wording. L::text searches only the
 * table of the object it is called on, so a name left out here shows as the bare name with a
 * warning, not as the English text. The plural rule comes from L and is shared with English.
 */
#include "l10n/l_nl.h"

#include <QHash>

using namespace Qt::StringLiterals;

const LNl &LNl::instance()
{
    // One constant object for the whole run. L::lookupL returns it by reference, so it has to
    // outlast the call, which a static local does.
    static const LNl texts;
    return texts;
}

// Every text without arguments, under the same names as in LEn.
const QList<QPair<QString, QString>> &LNl::texts() const
{
    // Entries follow LEn's order, so the two tables can be compared side by side. Keep each marker
    // when rewording; markers go by number, not place, so %2 may come before %1 where Dutch word
    // order asks for it. The season sentences need their One form here because the verb changes:
    // "Alle 8 afleveringen van Seizoen 2 worden als bekeken gemarkeerd" against "De aflevering van
    // Seizoen 2 wordt als bekeken gemarkeerd". seasonEpisodesZero is plural too, so it goes with
    // the "worden" sentence.
    static const QList<QPair<QString, QString>> table = {
        {u"appTitle"_s, u"Orvelo"_s},
        {u"cast"_s, u"Cast"_s},
        {u"scrollLeft"_s, u"Naar links"_s},
        {u"scrollRight"_s, u"Naar rechts"_s},
        // Connect and sign-in screens.
        {u"connectTitle"_s, u"Verbind met je server"_s},
        {u"connectIntro"_s, u"Vul het adres van je Orvelo-server in. Thuis is dat meestal het IP-adres."_s},
        {u"serverAddress"_s, u"Serveradres"_s},
        {u"serverAddressHint"_s, u"192.168.1.10 of media.example.com"_s},
        {u"connectButton"_s, u"Verbinden"_s},
        {u"signInTitle"_s, u"Inloggen bij %1"_s},
        {u"withCode"_s, u"Met een code"_s},
        {u"withPassword"_s, u"Met wachtwoord"_s},
        {u"otherServer"_s, u"Andere server"_s},
        {u"username"_s, u"Gebruikersnaam"_s},
        {u"password"_s, u"Wachtwoord"_s},
        {u"signInButton"_s, u"Inloggen"_s},
        {u"quickConnectIntro"_s, u"Ga op je telefoon of computer naar %1 en vul deze code in."_s},
        {u"quickConnectScan"_s, u"Of scan de QR-code met je telefoon."_s},
        {u"codeExpired"_s, u"Deze code is verlopen."_s},
        {u"newCode"_s, u"Nieuwe code"_s},
        {u"waitingForApproval"_s, u"Wachten op goedkeuring…"_s},
        {u"tryAgain"_s, u"Opnieuw"_s},
        // Profile picker and navigation shell.
        {u"whosWatching"_s, u"Wie kijkt er?"_s},
        {u"kidsLabel"_s, u"Kinderen"_s},
        {u"pinFor"_s, u"Pincode voor %1"_s},
        {u"navHome"_s, u"Home"_s},
        {u"navSearch"_s, u"Zoeken"_s},
        {u"navWatchlist"_s, u"Kijklijst"_s},
        {u"navLiveTv"_s, u"Live-tv"_s},
        {u"navRequests"_s, u"Verzoeken"_s},
        {u"navSettings"_s, u"Instellingen"_s},
        {u"navNotifications"_s, u"Meldingen"_s},
        {u"profileMenu"_s, u"Profielmenu"_s},
        {u"joinWatchParty"_s, u"Meekijken met een code"_s},
        {u"routeHome"_s, u"Je bent thuis: overgeschakeld naar de directe verbinding."_s},
        {u"routeOutside"_s, u"Overgeschakeld naar het externe adres."_s},
        {u"pageNotInBuild"_s, u"Deze pagina zit nog niet in deze versie."_s},
        {u"playerTitle"_s, u"Speler"_s},
        {u"updateAvailable"_s, u"Update beschikbaar"_s},
        {u"updateVersion"_s, u"Versie %1"_s},
        {u"updateLater"_s, u"Later"_s},
        {u"updateInstallNotInBuild"_s, u"Updates installeren zit nog niet in deze versie."_s},
        // Media tiles.
        {u"newSeason"_s, u"Nieuw seizoen"_s},
        {u"newEpisode"_s, u"Nieuwe aflevering"_s},
        // Item menu.
        {u"markWatched"_s, u"Markeer als bekeken"_s},
        {u"markAllWatched"_s, u"Alles markeren als bekeken"_s},
        {u"markUnwatched"_s, u"Markeer als niet bekeken"_s},
        {u"markAllUnwatched"_s, u"Alles markeren als niet bekeken"_s},
        {u"goToMovie"_s, u"Ga naar de film"_s},
        {u"goToSeries"_s, u"Ga naar de serie"_s},
        {u"itemDetails"_s, u"Details"_s},
        {u"addToWatchlist"_s, u"Op kijklijst zetten"_s},
        {u"removeFromContinue"_s, u"Verwijderen uit Verder kijken"_s},
        {u"markedWatched"_s, u"Gemarkeerd als bekeken"_s},
        {u"markedUnwatched"_s, u"Gemarkeerd als niet bekeken"_s},
        {u"addedToWatchlist"_s, u"Op je kijklijst gezet"_s},
        {u"removedFromContinue"_s, u"Verwijderd uit Verder kijken"_s},
        {u"seasonNumber"_s, u"Seizoen %1"_s},
        {u"markSeasonWatchedTitle"_s, u"Hele seizoen als bekeken markeren?"_s},
        {u"markSeasonUnwatchedTitle"_s, u"Hele seizoen als niet bekeken markeren?"_s},
        {u"seasonEpisodesZero"_s, u"Alle afleveringen"_s},
        {u"seasonEpisodesOne"_s, u"De aflevering"_s},
        {u"seasonEpisodesOther"_s, u"Alle %1 afleveringen"_s},
        {u"seasonWatchedText"_s, u"%1 van %2 worden als bekeken gemarkeerd, ook de afleveringen die je nog niet gezien hebt. Waar je in een aflevering gebleven was, vervalt."_s},
        {u"seasonWatchedTextOne"_s, u"%1 van %2 wordt als bekeken gemarkeerd, ook als je die nog niet gezien hebt. Waar je in de aflevering gebleven was, vervalt."_s},
        {u"seasonUnwatchedText"_s, u"%1 van %2 worden als niet bekeken gemarkeerd, en waar je in een aflevering gebleven was, vervalt."_s},
        {u"seasonUnwatchedTextOne"_s, u"%1 van %2 wordt als niet bekeken gemarkeerd, en waar je in de aflevering gebleven was, vervalt."_s},
        {u"markSeasonZero"_s, u"Ja, markeer het seizoen"_s},
        {u"markSeasonOne"_s, u"Ja, markeer 1 aflevering"_s},
        {u"markSeasonOther"_s, u"Ja, markeer alle %1 afleveringen"_s},
        {u"cancel"_s, u"Annuleren"_s},
        // Screen time.
        {u"watchTimeLeftOne"_s, u"Nog 1 minuut kijktijd"_s},
        {u"watchTimeLeftOther"_s, u"Nog %1 minuten kijktijd"_s},
        {u"timesUpTitle"_s, u"Tijd is op voor vandaag"_s},
        {u"timesUpText"_s, u"De kijktijd van dit profiel is op."_s},
        {u"bedtimeTitle"_s, u"Bedtijd"_s},
        {u"bedtimeText"_s, u"Het is bedtijd voor dit profiel. Slaap lekker!"_s},
        {u"againToday"_s, u"Vandaag weer om %1"_s},
        {u"againTomorrow"_s, u"Morgen weer om %1"_s},
        {u"againOn"_s, u"Weer op %1 om %2"_s},
        {u"parentExtraTime"_s, u"Een ouder kan extra tijd geven"_s},
        {u"switchProfile"_s, u"Ander profiel"_s},
        {u"extraTimeTitle"_s, u"Extra tijd"_s},
        {u"extraMinutes"_s, u"%1 minuten"_s},
        {u"noBedtimeTonight"_s, u"Vanavond geen bedtijd"_s},
        {u"mainProfileCode"_s, u"Code van het hoofdprofiel"_s},
        {u"adminStoppedTitle"_s, u"Gestopt door de beheerder"_s},
        {u"adminStoppedText"_s, u"De beheerder heeft deze video gestopt."_s},
        {u"ok"_s, u"OK"_s},
    };
    return table;
}

QString LNl::wrappedHoursShort(const QString &n) const
{
    // Dutch shortens "uur" to "u", so "7,5" gives "7,5 u". The number is placed as received,
    // decimal comma or point included.
    return u"%1 u"_s.arg(n);
}

QString LNl::wrappedListenKicker(int books, int episodes) const
{
    // Both nouns choose their form separately: 1 and 0 give "1 boek, 0 podcastafleveringen", since
    // 0 counts as plural. The singular texts have no marker because L::plural returns them as they
    // are.
    return plural(books, u"1 boek"_s, u"%1 boeken"_s) + u", "_s
           + plural(episodes, u"1 podcastaflevering"_s, u"%1 podcastafleveringen"_s);
}

QString LNl::themeName(const QString &id) const
{
    // Same ids as in LEn, but some names describe the colours instead of translating the English:
    // crimson is "Rood-zwart" and rose is "Rood-wit". A new id needs an entry in both classes.
    static const QHash<QString, QString> names = {
        {u"orvelo"_s, u"Orvelo"_s},     {u"crimson"_s, u"Rood-zwart"_s}, {u"midnight"_s, u"Middernacht"_s},
        {u"emerald"_s, u"Smaragd"_s},   {u"neon"_s, u"Neon"_s},          {u"daylight"_s, u"Daglicht"_s},
        {u"rose"_s, u"Rood-wit"_s},     {u"ocean"_s, u"Oceaan"_s},       {u"sage"_s, u"Salie"_s},
        {u"lavender"_s, u"Lavendel"_s},
    };
    // The default is the id itself, so a palette without a Dutch name is shown by its id, not by
    // its English name.
    return names.value(id, id);
}

QString LNl::langName(const QString &code) const
{
    // Keys are bare lower-case codes, the form L::languageCode returns for these languages.
    static const QHash<QString, QString> names = {
        {u"nl"_s, u"Nederlands"_s}, {u"en"_s, u"Engels"_s},   {u"de"_s, u"Duits"_s},
        {u"fr"_s, u"Frans"_s},      {u"es"_s, u"Spaans"_s},   {u"it"_s, u"Italiaans"_s},
        {u"ja"_s, u"Japans"_s},
    };
    // "de" gives "Duits"; a code without an entry, such as "sv", comes back as "sv".
    return names.value(code, code);
}
