/*
 * Loads the watch history one page at a time and keeps the rows and two hour totals that the page
 * shows. more() requests the next page at the offset the paging has reached, fetch() reads the
 * answer without touching the object, and apply() stores it and emits changed(), which makes the
 * bound texts be read again. The texts are built on each read, so a language change needs only the
 * same signal.
 */
#include "settings/account/history_screen.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

#include <cmath>

HistoryScreenState::HistoryScreenState(QObject *parent) : PageState(parent)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &HistoryScreenState::changed);
}

QString HistoryScreenState::hoursLine() const
{
    // Tells "no answer yet" from an answer of zero hours, which does get a line.
    if (!m_answered)
        return QString();
    return L::of()
        .text(QStringLiteral("historyHours"))
        .arg(QString::number(m_weekHours, 'f', 1), QString::number(m_monthHours, 'f', 1));
}

QString HistoryScreenState::emptyText() const
{
    return m_answered && m_rows.count() == 0 ? L::of().text(QStringLiteral("historyEmpty")) : QString();
}

void HistoryScreenState::more()
{
    // With 50 entries loaded, the request is skip=50&take=50.
    if (busy() || !m_paging.more())
        return;
    // A failure stays on the page's error line while later pages load.
    launch(loading<Page>(fetch(api(), int(m_paging.loaded())), [this](Page page) { apply(std::move(page)); },
                         ErrorRule::Kept));
}

QCoro::Task<HistoryScreenState::Page> HistoryScreenState::fetch(std::shared_ptr<Api> api, int skip)
{
    const Api::Answer answer = co_await api->get(
        QStringLiteral("/api/history?skip=%1&take=%2").arg(skip).arg(pageSize));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("the history is not an object"));
    const JsonReader r(*answer, QStringLiteral("history"));
    Page page;
    // Hours up to the longest time the reader believes (about 2,800); 0
    // for any other number.
    const auto hours = [&r](const QString &key) {
        // 12.5 passes; -3 or 5000 becomes 0, so a bad total costs the number and not the page.
        const double value = r.number(key, 0);
        return std::isfinite(value) && value >= 0 && value <= JsonReader::maxSeconds / 3600 ? value : 0.0;
    };
    page.weekHours = hours(QStringLiteral("weekHours"));
    page.monthHours = hours(QStringLiteral("monthHours"));
    page.entries = Paging::pageOf<HistoryEntry>(r, pageSize);
    co_return page;
}

void HistoryScreenState::apply(Page page)
{
    m_answered = true;
    // Each page brings the totals anew, so the line follows the latest answer.
    m_weekHours = page.weekHours;
    m_monthHours = page.monthHours;
    // A title may be watched more than once: two entries are the same only
    // when their title and time are.
    m_rows.append(m_paging.take(page.entries.items, page.entries.total, [](const HistoryEntry &entry) {
        // Without an id or a time there is nothing to compare, so the key stays empty.
        if (!entry.itemId || !entry.when)
            return QString();
        return *entry.itemId + QLatin1Char(' ') + entry.when->toString(Qt::ISODateWithMs);
    }));
    Q_EMIT changed();
}

void HistoryScreenState::open(int row, QObject *from)
{
    // Checked first, because at() must not be given a row outside the list.
    if (row < 0 || row >= m_rows.count() || !m_rows.entries().at(row).enabled())
        return;
    launch(openItem(from ? from : this, m_rows.entries().at(row).card()));
}
