#pragma once

#include <QList>
#include <QString>
#include <optional>

// The four ways a library shows its titles, stored by name.
enum class LibraryMode { Grid, Banner, List, Details };
// The columns of the details table; each name is also the server's sort
// key of that column.
enum class LibColumn { Title, Year, Runtime, Resolution, Rating, Added, Watched };

// The geometry of a library's titles area in each mode, the modes and
// columns a kind offers, and which way the sort arrow points.
class LibraryLayout
{
public:
    static QString modeName(LibraryMode mode);
    static std::optional<LibraryMode> modeFromName(const QString &name);
    static QString columnName(LibColumn column);
    static std::optional<LibColumn> columnFromName(const QString &name);

    // "Photos" and "OtherVideos".
    static bool isPhotoKind(const QString &kind);
    // Grid, list and details for the photo kinds; all four otherwise.
    static QList<LibraryMode> modes(const QString &kind);
    // The stored mode when the kind offers it, else the grid.
    static LibraryMode offeredMode(const QString &kind, const QString &stored);
    // The details columns for a titles area `width` wide.
    static QList<LibColumn> columns(const QString &kind, double width);
    // A column's share of the row.
    static int weight(LibColumn column);

    // The scale of a size step (1 to 5; others are held to that range).
    static double scale(int step);
    static double tileWidth(int step) { return 130 * scale(step); }
    static double bannerWidth(int step) { return 300 * scale(step); }

    // A grid of columns at most `largest` wide (about), `spacing` apart.
    static int columnCount(double width, double largest, double spacing);
    static double columnWidth(double width, double spacing, int columns);

    // Where the rows of one mode stand in a titles area `width` wide.
    struct Rows
    {
        int columns = 1;
        double columnWidth = 0; // the tile's column, spacing left out
        double spacing = 0;     // between columns
        double cellHeight = 0;  // the tile's own height
        double stride = 0;      // from one row's top to the next one's
    };
    static Rows rows(LibraryMode mode, double width, int step);
    // The scroll offset of the row that holds `index`.
    static double offsetOf(LibraryMode mode, double width, int step, int index);

    // Whether the sort arrow points up: for "title" and "watched" in
    // normal order, for every other key reversed.
    static bool sortsUp(const QString &sort, bool reversed);
};
