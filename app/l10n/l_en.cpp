#include "l10n/l_en.h"

#include <QHash>

using namespace Qt::StringLiterals;

const LEn &LEn::instance()
{
    static const LEn texts;
    return texts;
}

// Every text without arguments. Names are lowerCamelCase identifiers (QML
// reads them as L.<name>); values that take arguments write %1, %2. LNl
// must define the same names with the same arguments.
const QList<QPair<QString, QString>> &LEn::texts() const
{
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
        // Person and collection pages.
        {u"back"_s, u"Back"_s},
        {u"personNotFound"_s, u"This person could not be found."_s},
        {u"personBorn"_s, u"Born %1"_s},
        {u"personDied"_s, u"Died %1"_s},
        {u"readMore"_s, u"Read more"_s},
        {u"showLess"_s, u"Show less"_s},
        {u"filterAll"_s, u"All"_s},
        {u"filterMovies"_s, u"Movies"_s},
        {u"filterSeries"_s, u"Series"_s},
        {u"personOnServer"_s, u"On this server (%1)"_s},
        {u"personNothingOnServer"_s, u"Nothing with this person is on this server yet."_s},
        {u"personAs"_s, u"as %1"_s},
        {u"personAlsoPlayed"_s, u"Also played in"_s},
        {u"personAlsoPlayedNote"_s, u"Films and series that are not on this server."_s},
        {u"creditSeries"_s, u"Series"_s},
        {u"creditMovie"_s, u"Movie"_s},
        {u"collectionTitlesOne"_s, u"1 title"_s},
        {u"collectionTitlesOther"_s, u"%1 titles"_s},
        {u"collectionContinue"_s, u"Continue %1"_s},
        {u"collectionPlay"_s, u"Play %1"_s},
        {u"manage"_s, u"Manage"_s},
        // Search page, music tiles and request candidates.
        {u"searchHint"_s, u"Movies, series, episodes, artists…"_s},
        {u"searchNothingFound"_s, u"Nothing found for “%1”."_s},
        {u"searchMovies"_s, u"Movies"_s},
        {u"searchShows"_s, u"Series"_s},
        {u"searchEpisodes"_s, u"Episodes"_s},
        {u"searchMusicVideos"_s, u"Music videos"_s},
        {u"searchAlbums"_s, u"Albums"_s},
        {u"searchArtists"_s, u"Artists"_s},
        {u"searchSongs"_s, u"Songs"_s},
        {u"searchOnServer"_s, u"On %1"_s},
        {u"searchCandidates"_s, u"Not on the server yet: request it"_s},
        {u"candidateSeries"_s, u"Series"_s},
        {u"candidateMovie"_s, u"Movie"_s},
        {u"requestTitle"_s, u"Request"_s},
        {u"close"_s, u"Close"_s},
        // Photo albums and the photo viewer.
        {u"photosSlideshow"_s, u"Slideshow"_s},
        {u"photosCountOne"_s, u"1 photo or video"_s},
        {u"photosCountOther"_s, u"%1 photos and videos"_s},
        {u"photosEmpty"_s, u"This album is empty."_s},
        {u"photosFolders"_s, u"Folders"_s},
        {u"photosAlbums"_s, u"Albums"_s},
        {u"photosNoDate"_s, u"No date"_s},
        {u"photosBack"_s, u"Back"_s},
        // Date patterns (QLocale::toString) in this language.
        {u"dateMediumPattern"_s, u"MMM d, yyyy"_s},
        {u"dateFullPattern"_s, u"dddd, MMMM d, yyyy"_s},
        // Library pages, the library PIN pad, views, sorting and filters.
        {u"libraryTitlesOne"_s, u"1 title"_s},
        {u"libraryTitlesOther"_s, u"%1 titles"_s},
        {u"libraryFoldersOne"_s, u"1 folder"_s},
        {u"libraryFoldersOther"_s, u"%1 folders"_s},
        {u"libraryLockAgain"_s, u"Lock again"_s},
        {u"libraryLockAgainTip"_s, u"Close this library on this device right away; the PIN is needed again."_s},
        {u"libraryAllTitles"_s, u"All titles"_s},
        {u"libraryRecommended"_s, u"Recommended"_s},
        {u"libraryCollections"_s, u"Collections · %1"_s},
        {u"libraryShuffleAll"_s, u"Shuffle all"_s},
        {u"libraryNoMatch"_s, u"Nothing matches these filters."_s},
        {u"libraryEmpty"_s, u"This library is empty."_s},
        {u"libraryNothingRecommended"_s, u"Nothing to recommend yet."_s},
        {u"libraryRecentIn"_s, u"Recently added in %1"_s},
        {u"libraryLocked"_s, u"This library is locked. Enter the PIN to open it on this device."_s},
        {u"libraryPinTooMany"_s, u"Too many wrong tries. Wait a minute and try again."_s},
        {u"libraryPinWrong"_s, u"That PIN is not right."_s},
        {u"viewSmaller"_s, u"Smaller tiles"_s},
        {u"viewLarger"_s, u"Larger tiles"_s},
        {u"viewGrid"_s, u"Tiles"_s},
        {u"viewBanner"_s, u"Banners"_s},
        {u"viewList"_s, u"List"_s},
        {u"viewDetails"_s, u"Details"_s},
        {u"columnTitle"_s, u"Title"_s},
        {u"columnYear"_s, u"Year"_s},
        {u"columnRuntime"_s, u"Runtime"_s},
        {u"columnResolution"_s, u"Picture"_s},
        {u"columnRating"_s, u"Rating"_s},
        {u"columnAdded"_s, u"Added"_s},
        {u"columnWatched"_s, u"Watched"_s},
        {u"sortLabel"_s, u"Sort"_s},
        {u"sortTitle"_s, u"Title"_s},
        {u"sortArtist"_s, u"Artist"_s},
        {u"sortName"_s, u"Name"_s},
        {u"sortAdded"_s, u"Recently added"_s},
        {u"sortYear"_s, u"Year"_s},
        {u"sortTaken"_s, u"Date taken"_s},
        {u"sortRating"_s, u"Rating"_s},
        {u"sortRuntime"_s, u"Longest"_s},
        {u"sortResolution"_s, u"Best picture"_s},
        {u"sortWatched"_s, u"Unwatched first"_s},
        {u"sortReversedTip"_s, u"Reversed order (press for normal)"_s},
        {u"sortNormalTip"_s, u"Normal order (press to reverse)"_s},
        {u"filterWatched"_s, u"Watched"_s},
        {u"filterUnwatched"_s, u"Not watched"_s},
        {u"filterInProgress"_s, u"In progress"_s},
        {u"filterAllGenres"_s, u"All genres"_s},
        {u"filterDecade"_s, u"Decade"_s},
        {u"filterAnyDecade"_s, u"Any decade"_s},
        {u"filterDecadeOf"_s, u"%1s"_s},
        {u"filterRating"_s, u"Rating"_s},
        {u"filterAnyRating"_s, u"Any rating"_s},
        {u"filterRatingFrom"_s, u"%1 or higher"_s},
        {u"filterAge"_s, u"Age"_s},
        {u"filterAnyAge"_s, u"Any age"_s},
        {u"filterAllAges"_s, u"All ages"_s},
        {u"filterUpTo"_s, u"Up to %1"_s},
        {u"filterAdded"_s, u"Added"_s},
        {u"filterAnyTime"_s, u"Any time"_s},
        {u"filterLastDay"_s, u"Last day"_s},
        {u"filterLastDays"_s, u"Last %1 days"_s},
        {u"facetResolution"_s, u"Resolution"_s},
        {u"facetCodec"_s, u"Video codec"_s},
        {u"clearFilters"_s, u"Clear filters"_s},
        {u"textDialogOk"_s, u"OK"_s},
        {u"watchlistDefault"_s, u"Watchlist"_s},
        {u"watchlistHeading"_s, u"Watchlist"_s},
        {u"watchlistTitlesOne"_s, u"1 title"_s},
        {u"watchlistTitlesOther"_s, u"%1 titles"_s},
        {u"watchlistNew"_s, u"New list"_s},
        {u"watchlistName"_s, u"List name"_s},
        {u"watchlistRename"_s, u"Rename list"_s},
        {u"watchlistDelete"_s, u"Delete list"_s},
        {u"watchlistDeleteTitle"_s, u"Delete %1?"_s},
        {u"watchlistDeleteText"_s, u"The titles stay in your library."_s},
        {u"watchlistDeleteConfirm"_s, u"Remove"_s},
        {u"watchlistShare"_s, u"Share list"_s},
        {u"watchlistShareSwitch"_s, u"Share with a link"_s},
        {u"watchlistShareText"_s, u"Anyone with an account on this server can open the link. Turning it off breaks the link."_s},
        {u"watchlistCopyLink"_s, u"Copy link"_s},
        {u"watchlistClose"_s, u"Close"_s},
        {u"watchlistAddTo"_s, u"Add to list"_s},
        {u"watchlistEmptyDefault"_s, u"Your watchlist is empty. Add titles from their page."_s},
        {u"watchlistEmptyList"_s, u"This list is empty. Add titles from their page."_s},
        // Home page.
        {u"homeContinue"_s, u"Continue watching"_s},
        {u"homeWatchlist"_s, u"My watchlist"_s},
        {u"homeNewIn"_s, u"New in %1"_s},
        {u"homeNothing"_s, u"Nothing to show yet. Add a library on the server."_s},
        {u"homeYearInReview"_s, u"Your %1 in review"_s},
        {u"homeFrom"_s, u"From %1"_s},
        {u"homeEverythingFrom"_s, u"Everything from %1"_s},
        {u"homePlay"_s, u"Play"_s},
        {u"homeMoreInfo"_s, u"More info"_s},
        {u"homeMinutes"_s, u"%1 min"_s},
    };
    return table;
}

QString LEn::wrappedHoursShort(const QString &n) const
{
    return u"%1 h"_s.arg(n);
}

QString LEn::wrappedListenKicker(int books, int episodes) const
{
    return plural(books, u"1 book"_s, u"%1 books"_s) + u", "_s
           + plural(episodes, u"1 podcast episode"_s, u"%1 podcast episodes"_s);
}

QString LEn::themeName(const QString &id) const
{
    static const QHash<QString, QString> names = {
        {u"orvelo"_s, u"Orvelo"_s},     {u"crimson"_s, u"Crimson"_s}, {u"midnight"_s, u"Midnight"_s},
        {u"emerald"_s, u"Emerald"_s},   {u"neon"_s, u"Neon"_s},       {u"daylight"_s, u"Daylight"_s},
        {u"rose"_s, u"Rose"_s},         {u"ocean"_s, u"Ocean"_s},     {u"sage"_s, u"Sage"_s},
        {u"lavender"_s, u"Lavender"_s},
    };
    return names.value(id, id);
}

QString LEn::langName(const QString &code) const
{
    static const QHash<QString, QString> names = {
        {u"nl"_s, u"Dutch"_s},   {u"en"_s, u"English"_s}, {u"de"_s, u"German"_s},
        {u"fr"_s, u"French"_s},  {u"es"_s, u"Spanish"_s}, {u"it"_s, u"Italian"_s},
        {u"ja"_s, u"Japanese"_s},
    };
    return names.value(code, code);
}
