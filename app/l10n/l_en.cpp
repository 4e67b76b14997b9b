/*
 * Holds the English wording and serves as the fallback language, since L::lookupL returns this
 * object for every locale that is not Dutch. Fixed texts live in one table that L::text searches
 * by name; the methods after it build the texts that need a value or a lookup. The object has no
 * fields of its own, and its tables are statics filled on first use and not changed afterwards, so
 * calls can come in any order.
 */
#include "l10n/l_en.h"

#include <QHash>

using namespace Qt::StringLiterals;

const LEn &LEn::instance()
{
    // Built on the first call and kept until the program ends, so the reference L::lookupL hands
    // out stays valid. A static local is also initialised just once when several threads arrive
    // together.
    static const LEn texts;
    return texts;
}

// Every text without arguments. Names are lowerCamelCase identifiers (QML
// reads them as L.<name>); values that take arguments write %1, %2. LNl
// must define the same names with the same arguments.
const QList<QPair<QString, QString>> &LEn::texts() const
{
    // Names with Zero, One and Other forms fit L::countText: for markSeason, 0 gives "Yes, mark
    // the season", 1 gives "Yes, mark 1 episode" and 8 gives "Yes, mark all 8 episodes". Their One
    // forms hold no marker, because that form is returned without filling one in. seasonEpisodes
    // texts start with a capital, so the result can open a sentence as %1: "All 8 episodes of
    // Season 2 will be marked as watched". seasonWatchedText and seasonWatchedTextOne read alike
    // in English, but both names must stay, as Dutch needs a different verb.
    static const QList<QPair<QString, QString>> table = {
        {u"appTitle"_s, u"Orvelo"_s},
        {u"cast"_s, u"Cast"_s},
        {u"scrollLeft"_s, u"Scroll left"_s},
        {u"scrollRight"_s, u"Scroll right"_s},
        // Connect and sign-in screens.
        {u"connectTitle"_s, u"Connect to your server"_s},
        {u"connectIntro"_s, u"Enter the address of your Orvelo server. At home that is usually its IP address."_s},
        {u"serverAddress"_s, u"Server address"_s},
        {u"serverAddressHint"_s, u"192.168.1.10 or media.example.com"_s},
        {u"connectButton"_s, u"Connect"_s},
        {u"signInTitle"_s, u"Sign in to %1"_s},
        {u"withCode"_s, u"With a code"_s},
        {u"withPassword"_s, u"With password"_s},
        {u"otherServer"_s, u"Other server"_s},
        {u"username"_s, u"Username"_s},
        {u"password"_s, u"Password"_s},
        {u"signInButton"_s, u"Sign in"_s},
        {u"quickConnectIntro"_s, u"On your phone or computer, go to %1 and enter this code."_s},
        {u"quickConnectScan"_s, u"Or scan the QR code with your phone."_s},
        {u"codeExpired"_s, u"This code has expired."_s},
        {u"newCode"_s, u"New code"_s},
        {u"waitingForApproval"_s, u"Waiting for approval…"_s},
        {u"tryAgain"_s, u"Try again"_s},
        // Profile picker and navigation shell.
        {u"whosWatching"_s, u"Who's watching?"_s},
        {u"kidsLabel"_s, u"Kids"_s},
        {u"pinFor"_s, u"PIN for %1"_s},
        {u"navHome"_s, u"Home"_s},
        {u"navSearch"_s, u"Search"_s},
        {u"navWatchlist"_s, u"Watchlist"_s},
        {u"navLiveTv"_s, u"Live TV"_s},
        {u"navRequests"_s, u"Requests"_s},
        {u"navSettings"_s, u"Settings"_s},
        {u"navNotifications"_s, u"Notifications"_s},
        {u"profileMenu"_s, u"Profile menu"_s},
        {u"joinWatchParty"_s, u"Join a watch party"_s},
        {u"routeHome"_s, u"You're home: switched to the direct connection."_s},
        {u"routeOutside"_s, u"Switched to the outside address."_s},
        {u"pageNotInBuild"_s, u"This page is not in this build yet."_s},
        {u"playerTitle"_s, u"Player"_s},
        {u"updateAvailable"_s, u"Update available"_s},
        {u"updateVersion"_s, u"Version %1"_s},
        {u"updateLater"_s, u"Later"_s},
        {u"updateInstallNotInBuild"_s, u"Installing updates is not in this build yet."_s},
        // Media tiles.
        {u"newSeason"_s, u"New season"_s},
        {u"newEpisode"_s, u"New episode"_s},
        // Item menu.
        {u"markWatched"_s, u"Mark as watched"_s},
        {u"markAllWatched"_s, u"Mark all as watched"_s},
        {u"markUnwatched"_s, u"Mark as unwatched"_s},
        {u"markAllUnwatched"_s, u"Mark all as unwatched"_s},
        {u"goToMovie"_s, u"Go to the movie"_s},
        {u"goToSeries"_s, u"Go to the series"_s},
        {u"itemDetails"_s, u"Details"_s},
        {u"addToWatchlist"_s, u"Add to watchlist"_s},
        {u"removeFromContinue"_s, u"Remove from Continue watching"_s},
        {u"markedWatched"_s, u"Marked as watched"_s},
        {u"markedUnwatched"_s, u"Marked as unwatched"_s},
        {u"addedToWatchlist"_s, u"Added to your watchlist"_s},
        {u"removedFromContinue"_s, u"Removed from Continue watching"_s},
        {u"seasonNumber"_s, u"Season %1"_s},
        {u"markSeasonWatchedTitle"_s, u"Mark the whole season as watched?"_s},
        {u"markSeasonUnwatchedTitle"_s, u"Mark the whole season as unwatched?"_s},
        {u"seasonEpisodesZero"_s, u"All episodes"_s},
        {u"seasonEpisodesOne"_s, u"The episode"_s},
        {u"seasonEpisodesOther"_s, u"All %1 episodes"_s},
        {u"seasonWatchedText"_s, u"%1 of %2 will be marked as watched, including the ones you haven't seen yet. Where you left off in an episode is cleared."_s},
        {u"seasonWatchedTextOne"_s, u"%1 of %2 will be marked as watched, including the ones you haven't seen yet. Where you left off in an episode is cleared."_s},
        {u"seasonUnwatchedText"_s, u"%1 of %2 will be marked as unwatched, and where you left off in each episode is cleared."_s},
        {u"seasonUnwatchedTextOne"_s, u"%1 of %2 will be marked as unwatched, and where you left off in each episode is cleared."_s},
        {u"markSeasonZero"_s, u"Yes, mark the season"_s},
        {u"markSeasonOne"_s, u"Yes, mark 1 episode"_s},
        {u"markSeasonOther"_s, u"Yes, mark all %1 episodes"_s},
        {u"cancel"_s, u"Cancel"_s},
        // Screen time.
        {u"watchTimeLeftOne"_s, u"1 minute of watch time left"_s},
        {u"watchTimeLeftOther"_s, u"%1 minutes of watch time left"_s},
        {u"timesUpTitle"_s, u"Time's up for today"_s},
        {u"timesUpText"_s, u"The watch time for this profile is used up."_s},
        {u"bedtimeTitle"_s, u"Bedtime"_s},
        {u"bedtimeText"_s, u"It's bedtime for this profile. Sleep well!"_s},
        {u"againToday"_s, u"Again today at %1"_s},
        {u"againTomorrow"_s, u"Again tomorrow at %1"_s},
        {u"againOn"_s, u"Again on %1 at %2"_s},
        {u"parentExtraTime"_s, u"A parent can give extra time"_s},
        {u"switchProfile"_s, u"Switch profile"_s},
        {u"extraTimeTitle"_s, u"Extra time"_s},
        {u"extraMinutes"_s, u"%1 minutes"_s},
        {u"noBedtimeTonight"_s, u"No bedtime tonight"_s},
        {u"mainProfileCode"_s, u"Code of the main profile"_s},
        {u"adminStoppedTitle"_s, u"Stopped by the admin"_s},
        {u"adminStoppedText"_s, u"The admin stopped this video."_s},
        {u"ok"_s, u"OK"_s},
    };
    return table;
}

QString LEn::wrappedHoursShort(const QString &n) const
{
    // n arrives as finished text, so rounding and the decimal sign are settled before this call:
    // "7.5" gives "7.5 h".
    return u"%1 h"_s.arg(n);
}

QString LEn::wrappedListenKicker(int books, int episodes) const
{
    // Each count picks its own form, so the halves can differ: 1 and 3 give "1 book, 3 podcast
    // episodes", while 0 and 1 give "0 books, 1 podcast episode". A half with a count of 0 is
    // still written.
    return plural(books, u"1 book"_s, u"%1 books"_s) + u", "_s
           + plural(episodes, u"1 podcast episode"_s, u"%1 podcast episodes"_s);
}

QString LEn::themeName(const QString &id) const
{
    // The keys are ids shared with LNl; the values are for display, so rewording one leaves the id
    // alone.
    static const QHash<QString, QString> names = {
        {u"orvelo"_s, u"Orvelo"_s},     {u"crimson"_s, u"Crimson"_s}, {u"midnight"_s, u"Midnight"_s},
        {u"emerald"_s, u"Emerald"_s},   {u"neon"_s, u"Neon"_s},       {u"daylight"_s, u"Daylight"_s},
        {u"rose"_s, u"Rose"_s},         {u"ocean"_s, u"Ocean"_s},     {u"sage"_s, u"Sage"_s},
        {u"lavender"_s, u"Lavender"_s},
    };
    // The id is passed a second time as the default, so an id without an entry does not turn into
    // an empty text.
    return names.value(id, id);
}

QString LEn::langName(const QString &code) const
{
    // Names more languages than L::supportedLanguages lists: a code here needs no translation of
    // the client.
    static const QHash<QString, QString> names = {
        {u"nl"_s, u"Dutch"_s},   {u"en"_s, u"English"_s}, {u"de"_s, u"German"_s},
        {u"fr"_s, u"French"_s},  {u"es"_s, u"Spanish"_s}, {u"it"_s, u"Italian"_s},
        {u"ja"_s, u"Japanese"_s},
    };
    // The match is exact, so "nl" gives "Dutch" but "nl_BE" and "NL" come back unchanged.
    // L::languageCode reduces a locale name to the bare code.
    return names.value(code, code);
}
