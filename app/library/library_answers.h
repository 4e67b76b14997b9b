#pragma once

#include "core/records/home_data.h"
#include "library/library_filters.h"
#include "library/library_screen.h"

#include <QJsonValue>
#include <QList>
#include <QStringList>

// The library page's lists as the server answers them. Each throws
// MalformedAnswer when the answer does not read.
QList<HomeSection> readSections(const QJsonValue &value); // recommendations, empty rows left out
QStringList readGenres(const QJsonValue &value);
FacetCounts readFacets(const QJsonValue &value);
QList<LibraryScreenState::Artist> readArtists(const QJsonValue &value);
QList<LibraryScreenState::Letter> readLetters(const QJsonValue &value);
