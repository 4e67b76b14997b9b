/*
 * Renames or deletes one collection on the server, by way of a menu and one further dialog.
 * editCollection hands the work to a replacement runner when one is set and otherwise to runEdit,
 * which finishes its questions before it sends a single PUT or DELETE. The page can go while a
 * dialog is open, so its guard is tested after each dialog and before the page is used again.
 */
#include "admin/manage/edit_collection.h"

#include "admin/web_admin.h"
#include "core/nav/dialog_service.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

using namespace Qt::StringLiterals;

namespace {

EditCollectionRunner &runner()
{
    static EditCollectionRunner current;
    return current;
}

// The parameters are taken by value so that the coroutine frame owns them while the call is
// awaited.
QCoro::Task<void> renameCollection(std::shared_ptr<Api> api, QString id, QString name)
{
    JsonBody body = JsonBody::object();
    body["name"] = name.toStdString();
    co_await api->put(u"/api/admin/collections/"_s + Api::segment(id), std::move(body));
}

QCoro::Task<void> deleteCollection(std::shared_ptr<Api> api, QString id)
{
    co_await api->del(u"/api/admin/collections/"_s + Api::segment(id));
}

QCoro::Task<std::optional<QString>> runEdit(PageState *page, QString id, QString name)
{
    const std::shared_ptr<Api> api = adminApi(page->session());
    if (!api)
        co_return std::nullopt;
    const L &l = L::of();
    DialogService *dialogs = DialogService::instance();
    // Taken before the first await, while the page is known to exist.
    const PageState::Guard stands = page->standing();
    // The lists are made before the await (GCC 12 and braced lists inside
    // a co_await expression).
    const QStringList options{l.text(u"adminRenameList"_s), l.text(u"adminDeleteCollection"_s)};
    const QStringList icons{u"edit"_s, u"delete"_s};
    const std::optional<int> chosen = co_await dialogs->sheet(name, options, icons);
    if (!chosen || !stands)
        co_return std::nullopt;
    // The index follows the order of `options`: 0 renames, 1 deletes. A change of order there has
    // to be repeated here.
    if (*chosen == 0) {
        const std::optional<QString> typed =
            co_await dialogs->askText(l.text(u"adminRenameList"_s), l.text(u"adminListName"_s), std::nullopt, name);
        if (!typed || typed->trimmed().isEmpty() || !stands)
            co_return std::nullopt;
        const bool renamed = co_await page->acting(renameCollection(api, id, typed->trimmed()));
        co_return renamed ? std::optional<QString>(u"renamed"_s) : std::nullopt;
    }
    if (*chosen != 1)
        co_return std::nullopt;
    const bool confirmed = co_await dialogs->confirm(l.text(u"adminDeleteAsk"_s).arg(name),
                                                     l.text(u"adminDeleteKeeps"_s), l.text(u"adminRemove"_s));
    if (!confirmed || !stands)
        co_return std::nullopt;
    const bool deleted = co_await page->acting(deleteCollection(api, id));
    co_return deleted ? std::optional<QString>(u"deleted"_s) : std::nullopt;
}

} // namespace

void setEditCollectionRunner(EditCollectionRunner replacement)
{
    runner() = std::move(replacement);
}

QCoro::Task<std::optional<QString>> editCollection(PageState *page, QString id, QString name)
{
    // The copy lives in the coroutine frame, so a runner that is replaced during the await is not
    // destroyed while its task still uses it.
    if (const EditCollectionRunner run = runner())
        co_return co_await run(page, std::move(id), std::move(name));
    co_return co_await runEdit(page, std::move(id), std::move(name));
}
