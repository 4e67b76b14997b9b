/*
 * Reads watch history entries from JSON and offers them to QML as a flat list that only grows.
 * `fromJson()` fills an entry, `append()` adds a page of them, and `data()` derives each role's
 * value from the entry when asked. Subtitles are therefore not stored, and a change of language
 * needs only a `dataChanged` signal.
 */
#include "settings/account/history_rows.h"

#include "core/records/json_reader.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

namespace {
const QString historySeparator = QStringLiteral("  \u00B7  ");
} // namespace

HistoryEntry HistoryEntry::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("history entry"));
    HistoryEntry entry;
    entry.itemId = r.anyText(QStringLiteral("itemId"), JsonReader::Length::Whole);
    entry.itemType = r.text(QStringLiteral("itemType"), QStringLiteral("Movie"));
    entry.title = r.text(QStringLiteral("title"), QString());
    entry.showTitle = r.text(QStringLiteral("showTitle"));
    entry.season = r.anyText(QStringLiteral("seasonNumber"));
    entry.episode = r.anyText(QStringLiteral("episodeNumber"));
    entry.when = ShortDate::date(object.value(QStringLiteral("lastSeenUtc")));
    // The start time stands in only when the last-seen field is absent altogether. A field that is
    // present but gives no date leaves `when` empty.
    if (!entry.when && !object.contains(QStringLiteral("lastSeenUtc")))
        entry.when = ShortDate::date(object.value(QStringLiteral("startedAtUtc")));
    entry.minutes = r.int32(QStringLiteral("minutes"), 0);
    entry.device = r.anyText(QStringLiteral("device"));
    entry.completed = r.boolean(QStringLiteral("completed"), false);
    entry.available = r.boolean(QStringLiteral("available"), false);
    entry.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    return entry;
}

// An episode goes by its series' title here; its own title moves to the subtitle.
QString HistoryEntry::rowTitle() const
{
    return showTitle ? *showTitle : title;
}

// Season "2" and episode "5" give "S2E5"; if either is missing the mark is dropped and the title
// stands alone. A film's title is not repeated, as the row title shows it. The minutes are always
// included, so an entry with nothing else still reads "0 min".
QString HistoryEntry::subtitle(const QString &language) const
{
    QStringList parts;
    if (showTitle) {
        QStringList episodeParts;
        if (season && episode)
            episodeParts.append(QStringLiteral("S%1E%2").arg(*season, *episode));
        if (!title.isEmpty())
            episodeParts.append(title);
        if (!episodeParts.isEmpty())
            parts.append(episodeParts.join(QStringLiteral(" \u00B7 ")));
    }
    if (when)
        parts.append(shortDate(*when, language));
    parts.append(QStringLiteral("%1 min").arg(minutes));
    if (device && !device->isEmpty())
        parts.append(*device);
    return parts.join(historySeparator);
}

MediaCard HistoryEntry::card() const
{
    return MediaCard::make(itemId.value_or(QString()), itemType, title);
}

HistoryRows::HistoryRows(QObject *parent) : QAbstractListModel(parent)
{
    // The dates follow the language.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] {
        // An empty list has no last row to name. Only the subtitle role is announced, since no
        // other role depends on the language.
        if (count() > 0)
            Q_EMIT dataChanged(index(0), index(count() - 1), {SubtitleRole});
    });
}

int HistoryRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant HistoryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const HistoryEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.rowTitle();
    case SubtitleRole:
        return entry.subtitle(L::of().localeName());
    case PosterRole:
        // A missing poster gives an invalid variant instead of an empty string, so the two can be
        // told apart.
        return entry.poster ? QVariant(*entry.poster) : QVariant();
    case CompletedRole:
        return entry.completed;
    case EnabledRole:
        return entry.enabled();
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryRows::roleNames() const
{
    // Delegates bind to these names, so renaming one breaks the QML that uses it.
    return {{TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {PosterRole, "poster"},
            {CompletedRole, "completed"},
            {EnabledRole, "enabled"}};
}

void HistoryRows::append(const QList<HistoryEntry> &entries)
{
    // Zero entries would announce a range that ends before it starts.
    if (entries.isEmpty())
        return;
    // The last row is inclusive: 10 entries added to 20 are announced as rows 20 to 29. This must
    // come before the list grows, as `count()` is read from it.
    beginInsertRows(QModelIndex(), count(), count() + int(entries.size()) - 1);
    m_entries.append(entries);
    endInsertRows();
    Q_EMIT countChanged();
}
