/*
 * Sends collection editing through one replaceable function that the whole program shares.
 */
#include "admin/edit_collection.h"

namespace {

EditCollectionRunner &runner()
{
    static EditCollectionRunner current;
    return current;
}

} // namespace

void setEditCollectionRunner(EditCollectionRunner replacement)
{
    runner() = std::move(replacement);
}

QCoro::Task<std::optional<QString>> editCollection(const QObject *context, QString id, QString name)
{
    // The copy keeps the running function alive if the runner is replaced while this task waits.
    if (const EditCollectionRunner run = runner())
        co_return co_await run(context, std::move(id), std::move(name));
    co_return std::nullopt;
}
