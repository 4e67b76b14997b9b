#pragma once

#include "core/records/music_records.h"
#include "core/records/result_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The answers of the music catalogue's reads (MusicApi), built from the
// records of music_records.h.

// A music library's front page: its counts, genres and two album rows.
struct MusicOverview
{
    qint64 albums = 0;
    qint64 artists = 0;
    qint64 tracks = 0;
    QStringList genres; // in server order
    QList<Album> recentlyAdded;
    QList<Album> recentlyPlayed;
};

// An album's page.
struct AlbumDetail
{
    Album album;
    std::optional<Artist> artist;
    double duration = 0; // the album's total seconds
    QList<Album> more;   // other albums of the artist
    QList<Track> tracks; // in server order
};

// An artist's page.
struct ArtistDetail
{
    Artist artist;
    std::optional<QString> libraryId; // the music library that holds the artist
    QList<Album> albums;
    QList<Track> popular; // in server order
};
