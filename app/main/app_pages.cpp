#include "main/app_pages.h"

#include "core/nav/page_registry.h"

#include <QUrl>

void registerAppPages()
{
    // Every QML file of the application stands at qrc:/Orvelo/<file>.
    static const struct
    {
        const char *name;
        const char *file;
    } pages[] = {
        {"player", "PlayerScreen.qml"},
        {"castRemote", "CastRemoteScreen.qml"},
        // The pages of one item, of a podcast and of an audiobook.
        {"item", "ItemScreen.qml"},
        {"podcast", "PodcastScreen.qml"},
        {"audiobook", "BookScreen.qml"},
        // The listen player's page.
        {"listenNow", "ListenNowScreen.qml"},
        // The music album and artist pages and the music player's page.
        {"album", "MusicAlbumScreen.qml"},
        {"artist", "MusicArtistScreen.qml"},
        {"nowPlaying", "NowPlayingScreen.qml"},
        {"home", "HomeScreen.qml"},
        // Photo albums and the photo viewer.
        {"photoAlbum", "AlbumScreen.qml"},
        {"photoViewer", "PhotoViewer.qml"},
        {"search", "SearchScreen.qml"},
        {"watchlist", "WatchlistScreen.qml"},
        {"live", "LiveScreen.qml"},
        {"livePlayer", "LivePlayerScreen.qml"},
        {"libraryGate", "LibraryLockGate.qml"},
        {"library", "LibraryScreen.qml"},
        {"musicLibrary", "MusicLibraryScreen.qml"},
        {"audiobookLibrary", "AudiobookLibraryScreen.qml"},
        {"podcastLibrary", "PodcastLibraryScreen.qml"},
        {"linkedServer", "LinkedServerScreen.qml"},
        {"requests", "RequestsScreen.qml"},
        {"settings", "SettingsScreen.qml"},
        {"settingsCategory", "CategoryPage.qml"},
        {"profileSettings", "ProfileSettingsScreen.qml"},
        {"notifications", "NotificationsScreen.qml"},
        // The account pages.
        {"history", "HistoryScreen.qml"},
        {"homeLayout", "HomeLayoutScreen.qml"},
        {"devices", "DevicesScreen.qml"},
        // Profile management and a profile's screen-time schedule.
        {"manageProfiles", "ManageProfilesScreen.qml"},
        {"screenTime", "ScreenTimeScreen.qml"},
        {"person", "PersonScreen.qml"},
        {"collection", "CollectionScreen.qml"},
        {"wrapped", "WrappedScreen.qml"},
        {"whatsNew", "WhatsNewScreen.qml"},
        {"dashboard", "AdminDashboardScreen.qml"},
        {"importedUsers", "ImportedUsersScreen.qml"},
    };
    PageRegistry *registry = PageRegistry::instance();
    for (const auto &page : pages) {
        registry->add(QString::fromLatin1(page.name),
                      QUrl(QStringLiteral("qrc:/Orvelo/") + QString::fromLatin1(page.file)));
    }
}
