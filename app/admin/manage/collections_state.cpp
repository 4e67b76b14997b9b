/*
 * Lets an administrator put one item in or take it out of a library's collections. The toggle and
 * the new collection each build a request and give it to reloadAfter(), which runs it and loads
 * the list again on success. The stored list therefore comes from a server answer each time and is
 * not patched locally. Failures of loads and changes alike pass through keepFailure(), which
 * decides whether they become the dialog's error line.
 */
#include "admin/manage/collections_state.h"

#include "admin/web_admin.h"
#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

using namespace Qt::StringLiterals;

namespace {

const QString collectionsPart = u"list"_s;

QCoro::Task<QJsonArray> fetchCollections(std::shared_ptr<Api> api, QString libraryId, QString itemId)
{
    const Api::Answer answer = co_await api->get(u"/api/admin/collections?libraryId="_s + Api::queryValue(libraryId)
                                                 + u"&itemId="_s + Api::queryValue(itemId));
    // An answer without content counts as an empty list, so hasList() turns true and the dialog
    // can tell "no collections" from "not loaded".
    if (!answer || answer->isNull())
        co_return QJsonArray();
    if (!answer->isArray())
        throw MalformedAnswer(u"the collections are not a list"_s);
    // All entries are checked during the load, where a failure can become the error line.
    // collections() reads the count again from a property getter, which has no such handling.
    for (const QJsonValue &entry : answer->toArray()) {
        if (!entry.isObject())
            throw MalformedAnswer(u"a collection is not an object"_s);
        // The count must be a number when it is there.
        static_cast<void>(JsonReader(entry.toObject(), u"collection"_s).int32(u"count"_s));
    }
    co_return answer->toArray();
}

// The two directions differ in form: adding posts a list of ids to the collection's items, while
// removing deletes the address of the single item.
QCoro::Task<void> setCollectionMember(std::shared_ptr<Api> api, QString collectionId, QString itemId, bool member)
{
    const QString items = u"/api/admin/collections/"_s + Api::segment(collectionId) + u"/items"_s;
    if (!member) {
        co_await api->del(items + u"/"_s + Api::segment(itemId));
        co_return;
    }
    JsonBody body = JsonBody::object();
    body["itemIds"] = JsonBody::array({itemId.toStdString()});
    co_await api->post(items, std::move(body));
}

// The item goes along in the request that makes the collection, so no second call is needed that
// could fail and leave the collection without it.
QCoro::Task<void> makeCollection(std::shared_ptr<Api> api, QString libraryId, QString name, QString itemId)
{
    JsonBody body = JsonBody::object();
    body["libraryId"] = libraryId.toStdString();
    body["name"] = name.toStdString();
    body["kind"] = "Manual";
    body["sort"] = "custom";
    body["onHome"] = false;
    body["itemIds"] = JsonBody::array({itemId.toStdString()});
    co_await api->post(u"/api/admin/collections"_s, std::move(body));
}

} // namespace

CollectionsState::CollectionsState(QString itemId, QString libraryId, QObject *parent)
    : PageState(parent), m_itemId(std::move(itemId)), m_libraryId(std::move(libraryId))
{
}

QVariantList CollectionsState::collections() const
{
    const L &l = L::of();
    QVariantList rows;
    for (const QJsonValue &value : m_list.value_or(QJsonArray())) {
        const QJsonObject entry = value.toObject();
        // An absent count reads as 0 and takes the plural text; only exactly 1 takes the singular.
        const int count = JsonReader(entry, u"collection"_s).int32(u"count"_s, 0);
        // Only the JSON value true counts as containing the item. toggling() makes the same test,
        // so a tap reverses what the row shows.
        rows.append(QVariantMap{
            {u"name"_s, JsonReader::textForm(entry.value(u"name"_s)).value_or(QString())},
            {u"count"_s, l.text(count == 1 ? u"adminTitlesOne"_s : u"adminTitlesOther"_s).arg(count)},
            {u"contains"_s, entry.value(u"contains"_s) == QJsonValue(true)},
        });
    }
    return rows;
}

// Returns true when it has taken the failure over as the message. Failures that are neither a
// refusal nor a malformed answer give false and are left to PageState.
bool CollectionsState::keepFailure(std::exception_ptr failure)
{
    if (!isRefusal(failure) && !isMalformed(failure))
        return false;
    m_message = errorText(L::of(), failureCode(failure));
    Q_EMIT messageChanged();
    return true;
}

void CollectionsState::load()
{
    launch(loadList());
}

QCoro::Task<void> CollectionsState::loadList()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    co_await loadingPart<QJsonArray>(
        collectionsPart, fetchCollections(api, m_libraryId, m_itemId),
        [this](QJsonArray list) {
            m_list = std::move(list);
            Q_EMIT collectionsChanged();
        },
        {}, [this](std::exception_ptr failure) { return keepFailure(failure); });
}

// Takes over the task and hands it to acting(). When the change fails no load follows, so the rows
// still show the last loaded list.
QCoro::Task<void> CollectionsState::reloadAfter(QCoro::Task<void> change)
{
    const bool changed = co_await acting(std::move(change), {}, FailureTo::Error,
                                         [this](std::exception_ptr failure) { return keepFailure(failure); });
    if (changed)
        co_await loadList();
}

void CollectionsState::toggle(int index)
{
    launch(toggling(index));
}

QCoro::Task<void> CollectionsState::toggling(int index)
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api || !m_list || index < 0 || index >= m_list->size())
        co_return;
    // The id and the membership are read before the first wait, so a load that replaces the list
    // cannot shift the index to another collection. A row that contains the item asks for its
    // removal, any other for its addition.
    const QJsonObject entry = m_list->at(index).toObject();
    const QString id = JsonReader::textForm(entry.value(u"id"_s), JsonReader::Length::Whole).value_or(QString());
    const bool contains = entry.value(u"contains"_s) == QJsonValue(true);
    co_await reloadAfter(setCollectionMember(api, id, m_itemId, !contains));
}

void CollectionsState::addNew()
{
    launch(adding());
}

QCoro::Task<void> CollectionsState::adding()
{
    const std::shared_ptr<Api> api = adminApi(session());
    if (!api)
        co_return;
    // Taken before the name is asked for, since this dialog can close while the question is open.
    const Guard dialog = standing();
    const L &l = L::of();
    const std::optional<QString> typed =
        co_await DialogService::instance()->askText(l.text(u"adminNewCollection"_s), l.text(u"adminListName"_s));
    // A cancelled question or a name of blanks only, such as "  ", ends here without a request.
    if (!dialog || !typed || typed->trimmed().isEmpty())
        co_return;
    co_await reloadAfter(makeCollection(api, m_libraryId, typed->trimmed(), m_itemId));
}

void CollectionsState::close()
{
    closePage();
    Q_EMIT finished(QVariant());
}

QCoro::Task<void> showCollections(QString itemId, QString libraryId)
{
    // The state has no parent and goes to open() with the request. It is not used here after the
    // wait, so it need not outlive the dialog.
    auto *model = new CollectionsState(itemId, libraryId);
    QVariantMap args;
    args.insert(u"title"_s, L::of().text(u"adminCollections"_s));
    co_await DialogService::instance()->open(QString::fromLatin1(CollectionsState::kind), args, model);
}
