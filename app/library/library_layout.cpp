/*
 * Works out how a library's titles are laid out: which modes and columns a kind gets, how large
 * the cells are and where a row starts. It holds no state, so the same arguments give the same
 * answer. The geometry starts from the size step and the width of the area, from which the column
 * count and then the real column width follow. Scroll offsets come from that same geometry, so
 * they match rows placed with it.
 */
#include "library/library_layout.h"

#include <QtMath>
#include <algorithm>
#include <array>

namespace {
// The position in each array is the enum's value, so both must keep the order of LibraryMode and
// LibColumn. A change on one side alone would turn names into the wrong mode or column, stored
// modes included.
const std::array<const char *, 4> modeNames = {"grid", "banner", "list", "details"};
const std::array<const char *, 7> columnNames = {"title", "year", "runtime", "resolution", "rating", "added",
                                                 "watched"};
} // namespace

QString LibraryLayout::modeName(LibraryMode mode)
{
    return QString::fromLatin1(modeNames.at(size_t(mode)));
}

std::optional<LibraryMode> LibraryLayout::modeFromName(const QString &name)
{
    for (size_t i = 0; i < modeNames.size(); ++i) {
        if (name == QLatin1String(modeNames.at(i)))
            return LibraryMode(i);
    }
    return std::nullopt;
}

QString LibraryLayout::columnName(LibColumn column)
{
    return QString::fromLatin1(columnNames.at(size_t(column)));
}

std::optional<LibColumn> LibraryLayout::columnFromName(const QString &name)
{
    for (size_t i = 0; i < columnNames.size(); ++i) {
        if (name == QLatin1String(columnNames.at(i)))
            return LibColumn(i);
    }
    return std::nullopt;
}

bool LibraryLayout::isPhotoKind(const QString &kind)
{
    return kind == QLatin1String("Photos") || kind == QLatin1String("OtherVideos");
}

QList<LibraryMode> LibraryLayout::modes(const QString &kind)
{
    if (isPhotoKind(kind))
        return {LibraryMode::Grid, LibraryMode::List, LibraryMode::Details};
    return {LibraryMode::Grid, LibraryMode::Banner, LibraryMode::List, LibraryMode::Details};
}

LibraryMode LibraryLayout::offeredMode(const QString &kind, const QString &stored)
{
    const auto mode = modeFromName(stored);
    // An unknown name and a mode the kind lacks both fall back: a stored "banner" for "Photos"
    // gives the grid.
    return mode && modes(kind).contains(*mode) ? *mode : LibraryMode::Grid;
}

QList<LibColumn> LibraryLayout::columns(const QString &kind, double width)
{
    const bool photos = isPhotoKind(kind);
    // A width of exactly 720 already gets the wide set.
    if (width < 720) {
        if (photos)
            return {LibColumn::Title, LibColumn::Year};
        return {LibColumn::Title, LibColumn::Year, LibColumn::Runtime, LibColumn::Watched};
    }
    if (photos)
        return {LibColumn::Title, LibColumn::Year, LibColumn::Added};
    QList<LibColumn> list{LibColumn::Title, LibColumn::Year, LibColumn::Runtime, LibColumn::Resolution};
    // Music videos go without the rating column, which leaves them six columns where other kinds
    // have seven.
    if (kind != QLatin1String("MusicVideos"))
        list.append(LibColumn::Rating);
    list.append({LibColumn::Added, LibColumn::Watched});
    return list;
}

int LibraryLayout::weight(LibColumn column)
{
    switch (column) {
    case LibColumn::Title:
        return 6;
    case LibColumn::Runtime:
    case LibColumn::Resolution:
    case LibColumn::Added:
        return 3;
    case LibColumn::Year:
    case LibColumn::Rating:
    case LibColumn::Watched:
        return 2;
    }
    return 2;
}

double LibraryLayout::scale(int step)
{
    static constexpr std::array<double, 5> scales = {0.72, 0.86, 1.0, 1.25, 1.55};
    // Steps count from 1 and the array from 0. Step 0 is held to 1 and gives 0.72; step 9 is held
    // to 5 and gives 1.55.
    return scales.at(size_t(std::clamp(step, 1, 5) - 1));
}

int LibraryLayout::columnCount(double width, double largest, double spacing)
{
    // An area without a width yet still has one column, which keeps the divisions in columnWidth
    // and offsetOf away from zero.
    if (width <= 0)
        return 1;
    // Rounding up adds a column rather than letting the tiles grow much past the largest width:
    // 1000 / (136 + 12) is about 6.8, so 7 columns.
    return std::max(1, int(qCeil(width / (largest + spacing))));
}

double LibraryLayout::columnWidth(double width, double spacing, int columns)
{
    // There is one gap fewer than there are columns: 7 columns in 1000 with gaps of 12 are (1000 -
    // 72) / 7, about 132.6 wide.
    return (width - spacing * (columns - 1)) / columns;
}

LibraryLayout::Rows LibraryLayout::rows(LibraryMode mode, double width, int step)
{
    Rows r;
    switch (mode) {
    case LibraryMode::Grid:
        r.spacing = 12;
        r.columns = columnCount(width, tileWidth(step) + 6, r.spacing);
        r.columnWidth = columnWidth(width, r.spacing, r.columns);
        // The height follows the size step and not the real column width, so it stays put while
        // the window is resized: step 3 gives 130 * 1.5 + 92 = 287 and a stride of 301.
        r.cellHeight = tileWidth(step) * 1.5 + 92;
        r.stride = r.cellHeight + 14;
        break;
    case LibraryMode::Banner:
        r.spacing = 16;
        r.columns = columnCount(width, bannerWidth(step) + 16, r.spacing);
        r.columnWidth = columnWidth(width, r.spacing, r.columns);
        // A banner keeps 16:9 on its real width, so its height and stride do change with the area.
        r.cellHeight = r.columnWidth * 9 / 16;
        r.stride = r.cellHeight + 16;
        break;
    case LibraryMode::List:
        // List and details rows keep the default of one column without spacing and take the full
        // width.
        r.columnWidth = width;
        r.cellHeight = 100;
        r.stride = 112;
        break;
    case LibraryMode::Details:
        r.columnWidth = width;
        r.cellHeight = 56;
        r.stride = 62;
        break;
    }
    return r;
}

double LibraryLayout::offsetOf(LibraryMode mode, double width, int step, int index)
{
    const Rows r = rows(mode, width, step);
    // The integer division finds the row: with 7 columns, index 15 stands in row 2, so the offset
    // is two strides.
    return (index / r.columns) * r.stride;
}

bool LibraryLayout::sortsUp(const QString &sort, bool reversed)
{
    if (sort == QLatin1String("title") || sort == QLatin1String("watched"))
        return !reversed;
    return reversed;
}
