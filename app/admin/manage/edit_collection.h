#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class PageState;
class QObject;

// The administration of one collection, opened from the collection page
// `page`: a menu titled with its name offers "Rename list" (asks for the
// new name, sends it trimmed) and "Delete collection" (after a
// confirmation). Completes with "renamed" or "deleted", or with none when
// the menu or a later dialog was dismissed, the new name was blank, the
// deletion was not confirmed, the page went or a call failed (its message
// shows in the message bar).
QCoro::Task<std::optional<QString>> editCollection(PageState *page, QString id, QString name);

using EditCollectionRunner =
    std::function<QCoro::Task<std::optional<QString>>(const QObject *context, QString id, QString name)>;
// Replaces what editCollection does (tests of the collection page); an
// empty runner restores it.
void setEditCollectionRunner(EditCollectionRunner runner);
