/*
 * Builds the management menu of an item from its type and library, then runs the tool that was
 * picked. Three parallel lists hold the key, text and icon of each entry offered; the index from
 * the sheet is turned back into a key, so the branches do not depend on which entries were left
 * out. The page's guard is tested once the menu has closed, before any tool starts.
 */
#include "admin/manage/item_admin.h"

#include "admin/manage/collections_state.h"
#include "admin/manage/fix_match_state.h"
#include "admin/web_admin.h"
#include "core/nav/dialog_service.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "kit/message_bar.h"
#include "l10n/l.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> refreshItem(std::shared_ptr<Api> api, QString id)
{
    // The path is made inside the task: an id that cannot stand in a path
    // fails the refresh like a malformed answer.
    co_await api->post(u"/api/admin/items/"_s + Api::segment(id) + u"/refresh"_s);
}

} // namespace

QCoro::Task<bool> showItemAdmin(PageState *page, ItemDetail detail)
{
    const std::shared_ptr<Api> api = adminApi(page->session());
    if (!api)
        co_return false;
    // The reference holds across the awaits because `detail` is a by-value parameter, kept in the
    // coroutine frame.
    const MediaCard &card = detail.item;
    const bool plainVideo = card.type == "MusicVideo"_L1 || card.type == "Video"_L1;
    const bool matchable = card.type == "Movie"_L1 || card.type == "Show"_L1;
    const bool collectable = (matchable || card.type == "MusicVideo"_L1) && detail.libraryId.has_value();

    const L &l = L::of();
    QStringList keys;
    QStringList options;
    QStringList icons;
    // Entries are added through this helper alone, which keeps the three lists equal in length and
    // order.
    const auto offer = [&](const char *key, const QString &text, const char *icon) {
        keys.append(QString::fromLatin1(key));
        options.append(text);
        icons.append(QString::fromLatin1(icon));
    };
    if (!plainVideo)
        offer("refresh", l.text(u"adminRefreshMetadata"_s), "refresh");
    if (matchable)
        offer("match", l.text(u"adminFixMatch"_s), "auto_fix_high");
    if (collectable)
        offer("collections", l.text(u"adminCollections"_s), "collections_bookmark");

    const PageState::Guard stands = page->standing();
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(l.text(u"adminManage"_s), options, icons);
    if (!chosen || *chosen < 0 || *chosen >= keys.size() || !stands)
        co_return false;
    // For a music video with a library the list holds just "collections", so index 0 means that
    // tool here, while for a film it means "refresh".
    const QString key = keys.at(*chosen);

    if (key == "refresh"_L1) {
        // True marks the failure as dealt with; false leaves it to the MessageBar rule passed to
        // acting.
        const PageState::Handler needsKey = [](std::exception_ptr failure) {
            if (failureCode(failure) != "tmdb_key"_L1)
                return false;
            MessageBar::instance().show(L::of().text(u"adminTmdbKey"_s));
            return true;
        };
        const bool refreshed = co_await page->acting(
            refreshItem(api, card.id),
            [] { MessageBar::instance().show(L::of().text(u"adminRefreshing"_s)); },
            PageState::FailureTo::MessageBar, needsKey);
        co_return refreshed;
    }
    if (key == "match"_L1) {
        const bool matched = co_await askFixMatch(card);
        co_return matched;
    }
    // The key left over is "collections", which is offered only when libraryId has a value, so it
    // can be dereferenced.
    co_await showCollections(card.id, *detail.libraryId);
    co_return true;
}
