/*
 * Searches the server's metadata for an item and posts the picked result's tmdbId as the item's
 * match. search and pick launch the awaitable searching and picking, whose failures both pass
 * through showFailure to reach the error line. The results are kept as the JSON the server sent,
 * so the rows and picking read the same array by the same index. The dialog ends through finish,
 * whose answer askFixMatch turns into a bool.
 */
#include "admin/manage/fix_match_state.h"

#include "admin/web_admin.h"
#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QJsonArray> fetchMatches(std::shared_ptr<Api> api, QString path)
{
    const Api::Answer answer = co_await api->get(path);
    // A null answer counts as an empty list, so it leads to nothingFound and not to an error.
    if (!answer || answer->isNull())
        co_return QJsonArray();
    if (!answer->isArray())
        throw MalformedAnswer(u"the metadata search's results are not a list"_s);
    // One element that is no object rejects the whole answer, so the later toObject calls work on
    // real objects.
    for (const QJsonValue &result : answer->toArray()) {
        if (!result.isObject())
            throw MalformedAnswer(u"a metadata search result is not an object"_s);
    }
    co_return answer->toArray();
}

// A JSON value as it goes into a request body, unchanged.
JsonBody bodyValue(const QJsonValue &value)
{
    // A QJsonDocument holds an array or an object at its top, not a bare value, hence the array
    // around it: 603 is written as [603], and at(0) takes 603 out again.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return JsonBody::parse(text.toStdString()).at(0);
}

QCoro::Task<void> postMatch(std::shared_ptr<Api> api, QString itemId, QJsonValue tmdbId)
{
    JsonBody body = JsonBody::object();
    body["tmdbId"] = bodyValue(tmdbId);
    co_await api->post(u"/api/admin/items/"_s + Api::segment(itemId) + u"/match"_s, std::move(body));
}

} // namespace

// The fields start from m_card because `card` has been moved from by then. This relies on m_card
// being declared before m_title and m_year. A card without a year gives an empty year field.
FixMatchState::FixMatchState(MediaCard card, QObject *parent)
    : PageState(parent), m_card(std::move(card)), m_title(m_card.title),
      m_year(m_card.year ? QString::number(*m_card.year) : QString())
{
}

void FixMatchState::setTitle(const QString &title)
{
    // Stopping at an equal value keeps a two-way QML binding from going round in circles.
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT fieldsChanged();
}

void FixMatchState::setYear(const QString &year)
{
    if (m_year == year)
        return;
    m_year = year;
    Q_EMIT fieldsChanged();
}

void FixMatchState::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

QVariantList FixMatchState::results() const
{
    QVariantList rows;
    // No search yet and a search without results both give no rows here; nothingFound tells the
    // two apart.
    for (const QJsonValue &value : m_results.value_or(QJsonArray())) {
        const QJsonObject result = value.toObject();
        const QString title = JsonReader::textForm(result.value(u"title"_s)).value_or(QString());
        const std::optional<QString> year = JsonReader::textForm(result.value(u"year"_s));
        const QJsonValue poster = result.value(u"poster"_s);
        // "Heat" with the year "1995" becomes "Heat (1995)", and without a year it stays "Heat".
        // The two-argument arg fills both places in one pass, so a title that itself contains %2
        // is not altered.
        rows.append(QVariantMap{
            {u"title"_s, year && !year->isEmpty() ? u"%1 (%2)"_s.arg(title, *year) : title},
            {u"overview"_s, JsonReader::textForm(result.value(u"overview"_s)).value_or(QString())},
            {u"poster"_s, poster.isString() ? QVariant(poster.toString()) : QVariant()},
        });
    }
    return rows;
}

QString FixMatchState::searchPath() const
{
    // Every value is query-encoded: a year typed as "2019&type=Show" stays
    // one value.
    QString path = u"/api/admin/metadata/search?type="_s + Api::queryValue(m_card.type) + u"&q="_s
        + Api::queryValue(m_title.trimmed());
    // A blank year is left out of the query altogether, not sent as an empty value.
    if (const QString year = m_year.trimmed(); !year.isEmpty())
        path += u"&year="_s + Api::queryValue(year);
    return path;
}

bool FixMatchState::showFailure(std::exception_ptr failure, bool keyText)
{
    if (!isRefusal(failure) && !isMalformed(failure))
        return false;
    const QString code = failureCode(failure);
    // searching passes true for keyText and picking passes false, so the special text for tmdb_key
    // appears after a search only; a pick shows the general text for the same code.
    setMessage(keyText && code == "tmdb_key"_L1 ? L::of().text(u"adminTmdbKey"_s) : errorText(L::of(), code));
    return true;
}

void FixMatchState::search()
{
    launch(searching());
}

QCoro::Task<void> FixMatchState::searching()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    // A successful search does not touch the error line, so an earlier failure has to be cleared
    // here or it would stand above the new results.
    setMessage(QString());
    co_await loading<QJsonArray>(
        fetchMatches(api, searchPath()),
        [this](QJsonArray found) {
            m_results = std::move(found);
            Q_EMIT resultsChanged();
        },
        ErrorRule::Replaced, {}, [this](std::exception_ptr failure) { return showFailure(failure, true); });
}

void FixMatchState::pick(int index)
{
    launch(picking(index));
}

QCoro::Task<void> FixMatchState::picking(int index)
{
    const std::shared_ptr<Api> api = adminApi(session());
    // Before the first search there is no list to index. With 5 results, 0 to 4 are accepted,
    // while -1 and 5 end here without a request.
    if (!api || !m_results || index < 0 || index >= m_results->size())
        co_return;
    // The result and its title are copied before the await: a search that ends in the meantime
    // replaces m_results, and the index could then name another title.
    const QJsonObject result = m_results->at(index).toObject();
    const QString title = JsonReader::textForm(result.value(u"title"_s)).value_or(QString());
    setBusy(true);
    const Guard dialog = standing();
    const bool matched = co_await acting(
        postMatch(api, m_card.id, result.value(u"tmdbId"_s)), {}, FailureTo::MessageBar,
        [this](std::exception_ptr failure) { return showFailure(failure, false); });
    // The state may be gone after the await, so the guard comes before any member is used, setBusy
    // included.
    if (!dialog)
        co_return;
    setBusy(false);
    if (matched) {
        MessageBar::instance().show(L::of().text(u"adminMatched"_s).arg(title));
        finish(true);
    }
}

void FixMatchState::finish(bool matched)
{
    // Nothing that lands after the dialog closed changes it.
    closePage();
    Q_EMIT finished(matched);
}

QCoro::Task<bool> askFixMatch(MediaCard card)
{
    auto *model = new FixMatchState(card);
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"adminFixMatch"_s));
    const QVariant answer = co_await DialogService::instance()->open(QString::fromLatin1(FixMatchState::kind), args, model);
    // An answer without a value converts to false, so it counts as not matched.
    co_return answer.toBool();
}
