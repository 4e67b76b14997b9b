#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

class QObject;

// Asks the server for a shuffled list of a library's items (or of one
// artist's) and plays it in the video player: the first item from the
// start, the rest as its queue. An empty list plays nothing; a refused
// request shows its message in the message bar while `context` stands.
QCoro::Task<void> playMix(const QObject *context, QString libraryId, std::optional<QString> artist = std::nullopt);
