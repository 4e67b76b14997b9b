/*
 * Holds small stateless helpers that check typed and received addresses and turn dates, counts and
 * keep limits into what the podcast pages show.
 */
#include "listen/podcast_rules.h"

#include "kit/short_date.h"
#include "l10n/l.h"

#include <algorithm>
#include <array>

std::optional<QString> feedAddress(const QString &typed)
{
    const QString address = typed.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    // trimmed() clears only the ends, so blanks inside are caught here, as are invisible format
    // characters such as a zero-width space.
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return address;
}

bool hasWebScheme(const QString &typed)
{
    const QString address = typed.trimmed();
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QUrl directoryImage(const std::optional<QString> &image)
{
    if (!image)
        return QUrl();
    const QUrl url(image->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

QString mediumDate(const QDateTime &time, const QString &language)
{
    // Converting first decides the day: 23:30 UTC on March 5 is March 6 for a reader one hour
    // ahead of UTC. An invalid time ends as empty text.
    const QDate date = time.toLocalTime().date();
    if (!date.isValid())
        return QString();
    const QString month = ShortDate::month(date.month(), language);
    if (language == QLatin1String("nl"))
        return QStringLiteral("%1 %2 %3").arg(QString::number(date.day()), month, QString::number(date.year()));
    return QStringLiteral("%1 %2, %3").arg(month, QString::number(date.day()), QString::number(date.year()));
}

int reloadTake(qsizetype loaded)
{
    // 30 loaded episodes ask for 50, 120 for 120 and 500 for 200.
    return int(std::clamp<qsizetype>(loaded, 50, 200));
}

QList<qint64> keepChoices(qint64 current)
{
    QList<qint64> choices{3, 5, 10, 25, 50, 0};
    // A current value of 7 gives 3, 5, 10, 25, 50, 0, 7, so the value in force is among the
    // choices.
    if (!choices.contains(current))
        choices.append(current);
    return choices;
}

QString keepText(const L &l, qint64 keep)
{
    if (keep == 0)
        return l.text(QStringLiteral("podcastKeepAll"));
    return l.text(QStringLiteral("podcastKeepNewest")).arg(keep);
}
