#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QObject;

// The administration of one collection (rename or delete it), opened from
// the collection page: "renamed", "deleted", or none when nothing changed.
// The dialogs show their own errors and then answer none.
//
// Not in this build yet: it answers none at once. Tests put their own
// answer in its place with setEditCollectionRunner.
QCoro::Task<std::optional<QString>> editCollection(const QObject *context, QString id, QString name);

using EditCollectionRunner =
    std::function<QCoro::Task<std::optional<QString>>(const QObject *context, QString id, QString name)>;
// Replaces what editCollection does; an empty runner restores it.
void setEditCollectionRunner(EditCollectionRunner runner);
