#include "settings/account/history_screen.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

HistoryScreenState::HistoryScreenState(QObject *parent) : PageState(parent)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &HistoryScreenState::changed);
}

QString HistoryScreenState::hoursLine() const
{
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
    if (busy() || m_complete)
        return;
    // A failure stays on the page's error line while later pages load.
    launch(loading<Page>(fetch(api(), m_rows.count()), [this](Page page) { apply(std::move(page)); },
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
    page.total = r.integer(QStringLiteral("total"));
    page.weekHours = r.number(QStringLiteral("weekHours"), 0);
    page.monthHours = r.number(QStringLiteral("monthHours"), 0);
    page.entries = r.records<HistoryEntry>(QStringLiteral("items"), &HistoryEntry::fromJson);
    co_return page;
}

void HistoryScreenState::apply(Page page)
{
    m_answered = true;
    m_weekHours = page.weekHours;
    m_monthHours = page.monthHours;
    const int brought = int(page.entries.size());
    m_rows.append(page.entries);
    // A page without entries ends the paging too: asking again would bring
    // the same nothing.
    if (page.total)
        m_complete = m_rows.count() >= *page.total || brought == 0;
    else
        m_complete = brought < pageSize;
    Q_EMIT changed();
}

void HistoryScreenState::open(int row, QObject *from)
{
    if (row < 0 || row >= m_rows.count() || !m_rows.entries().at(row).enabled())
        return;
    launch(openItem(from ? from : this, m_rows.entries().at(row).card()));
}
