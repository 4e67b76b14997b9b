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
        {"pending", "PendingPage.qml"},
        {"player", "PlayerScreen.qml"},
        // The pages of one item; a stand-in each until they are built.
        {"item", "ItemScreen.qml"},
        {"photoAlbum", "StandInPage.qml"},
        {"collection", "StandInPage.qml"},
        {"podcast", "StandInPage.qml"},
        {"audiobook", "StandInPage.qml"},
        {"home", "HomeScreen.qml"},
        {"search", "SearchScreen.qml"},
        {"watchlist", "WatchlistScreen.qml"},
        {"live", "LiveScreen.qml"},
        {"libraryGate", "LibraryLockGate.qml"},
        {"library", "LibraryScreen.qml"},
        {"musicLibrary", "MusicLibraryScreen.qml"},
        {"audiobookLibrary", "AudiobookLibraryScreen.qml"},
        {"podcastLibrary", "PodcastLibraryScreen.qml"},
        {"linkedServer", "LinkedServerScreen.qml"},
        {"requests", "RequestsScreen.qml"},
        {"settings", "SettingsScreen.qml"},
        {"notifications", "NotificationsScreen.qml"},
    };
    PageRegistry *registry = PageRegistry::instance();
    for (const auto &page : pages) {
        registry->add(QString::fromLatin1(page.name),
                      QUrl(QStringLiteral("qrc:/Orvelo/") + QString::fromLatin1(page.file)));
    }
}
