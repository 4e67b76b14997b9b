#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;

// The entry to the video player.
class PlayerScreen
{
public:
    struct Options
    {
        bool fromStart = false; // else the server's resume point
        bool homeVideo = false;
        QString party;          // a watch-party code, or empty
        QStringList queue;      // further item ids, each played from the start
    };

    // Plays `itemId` as one full page in the nearest scope of `context`
    // (so the player talks to the server of the page that opened it), in
    // the dark video theme. The item's local watched mark is dropped first:
    // the server's answer after playing is what counts. Completes when the
    // player page is closed; the player shows its own errors.
    static QCoro::Task<void> open(const QObject *context, QString itemId, Options options);
    static QCoro::Task<void> open(const QObject *context, QString itemId)
    {
        return open(context, std::move(itemId), Options{});
    }
};
