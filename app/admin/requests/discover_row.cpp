/*
 * Loads a discover category page by page into one row and lets its titles be requested. show and
 * scrolled lead to more, which fetches the page held in m_next; apply then appends the new titles
 * and sets the page to follow, or clears m_next to end the row. itemsChanged also refreshes
 * m_itemRows, so it is emitted after the members are up to date.
 */
#include "admin/requests/discover_row.h"

#include "admin/requests/request_dialog_state.h"
#include "admin/requests/request_look.h"
#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

using namespace Qt::StringLiterals;

DiscoverRowState::DiscoverRowState(DiscoverCategory category, QObject *parent)
    : PageState(parent), m_category(std::move(category)), m_itemRows(nullptr, qOverload<const QVariant &>(&requestLook::candidateKey))
{
    connect(this, &DiscoverRowState::itemsChanged, this, [this] {
        m_itemRows.setRows(items());
    });
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &DiscoverRowState::labelChanged);
}

void DiscoverRowState::setCategory(const DiscoverCategory &category)
{
    if (category == m_category)
        return;
    m_category = category;
    Q_EMIT labelChanged();
}

QString DiscoverRowState::label() const
{
    return m_category.label(L::of().localeName());
}

// Static and fed with copies, so the coroutine does not depend on the row, which may go while the
// answer is awaited.
QCoro::Task<DiscoverRowState::Page> DiscoverRowState::fetch(std::shared_ptr<Api> api, QString id, int page,
                                                            qsizetype shown)
{
    const QString path = u"/api/requests/discover/"_s + Api::segment(id) + u"?page="_s + QString::number(page)
                         + u"&shown="_s + QString::number(shown);
    Api::Answer answer = co_await api->get(path);
    co_return co_await readOffThread(std::move(answer), [](const Api::Answer &found) {
        const JsonReader r(found.value_or(QJsonValue()), u"discover page"_s);
        Page result;
        result.items = r.records<RequestCandidate>(u"items"_s, &RequestCandidate::fromJson);
        if (const auto next = r.count(u"next"_s))
            result.next = JsonReader::clampToInt(*next);
        return result;
    });
}

void DiscoverRowState::show()
{
    if (!m_asked)
        more();
}

void DiscoverRowState::more()
{
    // The busy test keeps one page from being fetched twice when scrolling calls this repeatedly
    // during a load.
    if (busy() || !m_next)
        return;
    Session *session = this->session();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        return;
    // Set only once a load is certain to start, so a show without a session can be tried again
    // later.
    m_asked = true;
    // The error of a failed page stays until a page arrives; the page asked
    // for stays the same until then.
    launch(loading<Page>(fetch(api, m_category.id, *m_next, m_items.size()),
                         [this](Page page) { apply(std::move(page)); }, ErrorRule::Kept));
}

void DiscoverRowState::apply(Page page)
{
    const int asked = m_next.value_or(0);
    m_items.append(m_paging.take(std::move(page.items), std::nullopt, [](const RequestCandidate &candidate) {
        return requestLook::candidateKey(candidate);
    }));
    // Evaluated after take, which has updated m_paging by then. With page 3 asked for, a next of 4
    // goes on, while 3 or 2 would repeat pages and ends the row.
    m_next = m_paging.more() && page.next && *page.next > asked ? page.next : std::nullopt;
    setError(QString());
    Q_EMIT itemsChanged();
}

void DiscoverRowState::scrolled(double remaining, double tileWidth)
{
    // With tiles 150 wide the limit is 4 * 150 = 600: 599 left to scroll asks for a page, 600 does
    // not.
    if (remaining < loadAheadTiles * tileWidth)
        more();
}

void DiscoverRowState::pick(int index)
{
    launch(requestAt(index));
}

QCoro::Task<void> DiscoverRowState::requestAt(int index)
{
    const bool asked = co_await requestFrom(this, &m_items, index);
    if (!asked)
        co_return;
    Q_EMIT itemsChanged();
    Q_EMIT requested();
}
