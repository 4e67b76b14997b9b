/*
 * Keeps the requests page in step with the server through separate loads for the search, the own
 * requests and the discover categories. Each load fetches through the session's Api, reads the
 * answer off the thread, and then a handler stores the list and emits its change signal. Those
 * signals drive syncCandidates and syncMine, which pass the lists on to the KeyedRows models.
 * Handlers end with redraw, because shownChanged is the one notifier for the query, the heading,
 * the discover mode and the nothing-found line. Withdrawing or requesting a title changes the
 * server first and then loads the own requests again.
 */
#include "admin/requests/requests_screen.h"

#include "admin/requests/request_dialog_state.h"
#include "admin/requests/request_look.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

const QString searchPart = u"search"_s;
const QString minePart = u"mine"_s;
const QString categoriesPart = u"categories"_s;

// An answer that is a list of records; null or nothing is an empty list.
template<typename Record>
QList<Record> recordList(const Api::Answer &answer, Record (*read)(const QJsonObject &), const QString &what)
{
    QList<Record> records;
    if (!answer || answer->isNull())
        return records;
    // The text in `what` only names the list in the failure: an object in place of the own
    // requests throws "the requests are not a list".
    if (!answer->isArray())
        throw MalformedAnswer(u"%1 are not a list"_s.arg(what));
    for (const QJsonValue &element : answer->toArray()) {
        // One bad element fails the whole list; it is not skipped, so a caller never gets a
        // shortened list without notice.
        if (!element.isObject())
            throw MalformedAnswer(u"an element of %1 is not an object"_s.arg(what));
        records.append(read(element.toObject()));
    }
    return records;
}

// The parameters are taken by value because a coroutine keeps copies in its frame; references
// could dangle once it is suspended at the first co_await.
QCoro::Task<QList<RequestCandidate>> fetchCandidates(std::shared_ptr<Api> api, QString text)
{
    Api::Answer answer = co_await api->get(u"/api/requests/search?q="_s + Api::queryValue(text));
    co_return co_await readOffThread(std::move(answer), [](const Api::Answer &found) {
        return recordList<RequestCandidate>(found, &RequestCandidate::fromJson, u"the found titles"_s);
    });
}

QList<MediaRequest> ownRequests(const Api::Answer &answer)
{
    QList<MediaRequest> own;
    // The answer may hold requests that are not the user's own, and they are dropped here. The
    // list is a temporary that lives as long as the loop, so its elements can be moved out.
    for (MediaRequest &request : recordList<MediaRequest>(answer, &MediaRequest::fromJson, u"the requests"_s)) {
        if (request.own)
            own.append(std::move(request));
    }
    return own;
}

QCoro::Task<QList<MediaRequest>> fetchMine(std::shared_ptr<Api> api)
{
    Api::Answer answer = co_await api->get(u"/api/requests"_s);
    co_return co_await readOffThread(std::move(answer), &ownRequests);
}

QCoro::Task<QList<DiscoverCategory>> fetchCategories(std::shared_ptr<Api> api)
{
    Api::Answer answer = co_await api->get(u"/api/requests/discover"_s);
    co_return co_await readOffThread(std::move(answer), [](const Api::Answer &categories) {
        return recordList<DiscoverCategory>(categories, &DiscoverCategory::fromJson, u"the discover categories"_s);
    });
}

QString mineKey(const QVariant &row)
{
    return row.value<MediaRequest>().id;
}

// What the line of an own request shows.
QVariant mineLine(const QVariant &row)
{
    const auto request = row.value<MediaRequest>();
    QString status = requestLook::statusLabel(L::of(), request.status);
    // A note of the administrator follows the label after a dot; a missing or empty note adds
    // nothing, so no dot is left hanging.
    if (request.adminNote && !request.adminNote->isEmpty())
        status += u" · "_s + *request.adminNote;
    // The flags come from the raw status, not from the label, which changes with the language.
    // "Dune" with the year 2021 reads "Dune (2021)"; both values go into one arg call, so a "%2"
    // inside a title is not taken for a placeholder.
    return QVariantMap{
        {u"id"_s, request.id},
        {u"title"_s, request.year ? u"%1 (%2)"_s.arg(request.title, QString::number(*request.year)) : request.title},
        {u"poster"_s, optionalToVariant(request.poster)},
        {u"status"_s, status},
        {u"tone"_s, requestLook::statusTone(request.status)},
        {u"withdrawable"_s, request.status == "Pending"_L1},
        {u"opens"_s, request.status == "Available"_L1 && request.itemId.has_value()},
    };
}

QCoro::Task<void> deleteRequest(std::shared_ptr<Api> api, QString id)
{
    co_await api->del(u"/api/requests/"_s + Api::segment(id));
}

} // namespace

// qOverload picks the QVariant form of candidateKey, since the function also exists for
// RequestCandidate and the bare name would be ambiguous.
RequestsScreenState::RequestsScreenState(QObject *parent)
    : PageState(parent), m_candidateRows(nullptr, qOverload<const QVariant &>(&requestLook::candidateKey)),
      m_mineRows(nullptr, &mineKey)
{
    // The own requests' lines are made as the view builds them.
    m_mineRows.setView(&mineLine);
    // The search of the first frame is on its way from the start.
    setBusy(true);
    m_delay.setSingleShot(true);
    m_delay.setInterval(searchDelay);
    connect(&m_delay, &QTimer::timeout, this, &RequestsScreenState::search);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &RequestsScreenState::redraw);
    // The lines contain labels already put into a language, so redraw alone would not change them;
    // the rows have to be made again.
    connect(&LTexts::instance(), &LTexts::languageChanged, &m_mineRows, &KeyedRows::refresh);
    connect(this, &RequestsScreenState::candidatesChanged, this, &RequestsScreenState::syncCandidates);
    connect(this, &RequestsScreenState::mineChanged, this, &RequestsScreenState::syncMine);
    if (Session *session = this->session())
        connect(session, &Session::changed, this, &RequestsScreenState::redraw);
}

std::shared_ptr<Api> RequestsScreenState::sessionApi() const
{
    const Session *session = this->session();
    // Null without a session, so every caller tests the result before it starts a request.
    return session ? session->api() : nullptr;
}

void RequestsScreenState::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    // Starting a running single-shot timer sets it back to the full delay, so quick typing leads
    // to one search after the last change.
    m_delay.start();
    Q_EMIT textChanged();
}

void RequestsScreenState::redraw()
{
    // The signal goes out even when the text is the same, because the properties behind it also
    // depend on the busy state, the error, the lists and the language.
    m_shown = m_text;
    Q_EMIT shownChanged();
}

QString RequestsScreenState::heading() const
{
    return L::of().text(query().isEmpty() ? u"requestsTrending"_s : u"requestsSearch"_s);
}

bool RequestsScreenState::nothingFound() const
{
    // An empty query asks for the trending titles, so an empty answer to it is not reported as
    // nothing found. With "dune" typed, the line shows once the search has ended without an error
    // and without results.
    return !busy() && error().isEmpty() && m_candidates.isEmpty() && !query().isEmpty();
}

void RequestsScreenState::start()
{
    search();
    loadMine();
    loadCategories();
}

void RequestsScreenState::search()
{
    const std::shared_ptr<Api> api = sessionApi();
    if (!api)
        return;
    setBusy(true);
    redraw();
    load<QList<RequestCandidate>>(
        searchPart, fetchCandidates(api, m_text.trimmed()),
        [this](QList<RequestCandidate> found) {
            m_candidates = std::move(found);
            setError(QString());
            // Error and busy state are settled before redraw, because nothingFound reads both and
            // is read again on shownChanged.
            setBusy(false);
            Q_EMIT candidatesChanged();
            redraw();
        },
        [this](const QString &code) {
            // m_candidates is left alone here, so the earlier results stay beside the error code.
            setError(code);
            setBusy(false);
            redraw();
        });
}

void RequestsScreenState::loadMine()
{
    // A list that cannot be had leaves the rows as they were.
    if (const std::shared_ptr<Api> api = sessionApi()) {
        load<QList<MediaRequest>>(minePart, fetchMine(api), [this](QList<MediaRequest> own) {
            m_mine = std::move(own);
            Q_EMIT mineChanged();
            redraw();
        });
    }
}

void RequestsScreenState::loadCategories()
{
    if (const std::shared_ptr<Api> api = sessionApi()) {
        load<QList<DiscoverCategory>>(categoriesPart, fetchCategories(api),
                                      [this](QList<DiscoverCategory> categories) { setCategories(categories); });
    }
}

void RequestsScreenState::setCategories(const QList<DiscoverCategory> &categories)
{
    // A row stays with its category id, and keeps its pages; a category that
    // went takes its row along.
    QHash<QString, DiscoverRowState *> old;
    for (DiscoverRowState *row : std::as_const(m_rows))
        old.insert(row->categoryId(), row);
    QList<DiscoverRowState *> rows;
    for (const DiscoverCategory &category : categories) {
        // Taking a row out of `old` marks it as still used; what remains there after the loop has
        // no category any more.
        DiscoverRowState *row = old.take(category.id);
        if (!row) {
            row = new DiscoverRowState(category, this);
            // Connected only when the row is made. A kept row still has its connection, and a
            // second one would load the own requests twice for one signal.
            connect(row, &DiscoverRowState::requested, this, &RequestsScreenState::loadMine);
        } else if (rows.contains(row)) {
            continue;
        }
        // A kept row gets the new category data too, since more than the id may have changed.
        row->setCategory(category);
        rows.append(row);
    }
    // deleteLater waits for the event loop, so the views hear of the new list through rowsChanged
    // before the old rows are destroyed.
    for (DiscoverRowState *row : std::as_const(old))
        row->deleteLater();
    m_rows = rows;
    Q_EMIT rowsChanged();
    // discoverMode depends on m_rows but is notified by shownChanged, so rowsChanged alone would
    // not update it.
    redraw();
}

void RequestsScreenState::syncCandidates()
{
    m_candidateRows.setRows(candidates());
}

void RequestsScreenState::syncMine()
{
    m_mineRows.setRows(toVariantList(m_mine));
}

QList<QObject *> RequestsScreenState::rows() const
{
    // Holds the same pointers under the type the property needs; the rows stay children of this
    // state.
    QList<QObject *> list;
    for (DiscoverRowState *row : m_rows)
        list.append(row);
    return list;
}

QVariantList RequestsScreenState::mine() const
{
    QVariantList list;
    for (int i = 0; i < m_mineRows.count(); ++i)
        list.append(m_mineRows.at(i));
    return list;
}

void RequestsScreenState::withdraw(int index)
{
    // The index comes from the view, so the range and the status are checked again here against
    // the current list.
    if (index < 0 || index >= m_mine.size() || m_mine.at(index).status != "Pending"_L1)
        return;
    launch(runWithdraw(m_mine.at(index).id));
}

// The id is a copy, because an answer to loadMine may replace m_mine while the deletion is
// awaited.
QCoro::Task<void> RequestsScreenState::runWithdraw(QString id)
{
    const std::shared_ptr<Api> api = sessionApi();
    if (!api)
        co_return;
    const bool withdrawn = co_await acting(deleteRequest(api, id));
    if (!withdrawn)
        co_return;
    // The own list must lose the request, and the search is repeated because a result may carry
    // the status of the withdrawn request.
    loadMine();
    search();
}

void RequestsScreenState::openMine(int index)
{
    if (index < 0 || index >= m_mine.size())
        return;
    const MediaRequest &request = m_mine.at(index);
    // The same condition as the "opens" flag in mineLine; if one changes, the other has to follow.
    if (request.status != "Available"_L1 || !request.itemId)
        return;
    launch(Navigator::instance()->push(itemPage(u"item"_s, *request.itemId, request.title), this));
}

void RequestsScreenState::pick(int index)
{
    launch(requestAt(index));
}

QCoro::Task<void> RequestsScreenState::requestAt(int index)
{
    // requestFrom works on m_candidates itself through the pointer. The signal below makes
    // syncCandidates hand the list to the model again, so a change made there reaches the grid.
    const bool asked = co_await requestFrom(this, &m_candidates, index);
    if (!asked)
        co_return;
    Q_EMIT candidatesChanged();
    loadMine();
}
