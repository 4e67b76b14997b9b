#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

class QJsonValue;
class Session;

// The server's answer to "is there a newer build of this client?". The
// client never compares versions itself: it shows and acts on this answer.
struct UpdateCheck
{
    std::optional<QString> latest;
    bool updateAvailable = false;
    bool isDowngrade = false;
    std::optional<QString> notes;
    std::optional<qint64> size;
    std::optional<QString> downloadUrl;
    std::optional<QString> checksumUrl;

    // Fails with MalformedAnswer for an answer that is not an object or a
    // listed key of another JSON type.
    static UpdateCheck fromJson(const QJsonValue &value);
    // Whether an install can be offered: both addresses are given.
    bool installable() const { return downloadUrl.has_value() && checksumUrl.has_value(); }
    // For QML: every field by name; absent ones are left out.
    QVariantMap toVariant() const;
};

// The client's self-updater, made for one use with the session whose Api,
// device profile and update channel it uses.
class Updater
{
public:
    explicit Updater(Session *session) : m_session(session) {}

    // Asks the server whether an update exists for this client. Fails with
    // the Api's ApiException ("network" while no server is attached).
    QCoro::Task<UpdateCheck> check();

    // "platform=<p>&channel=<c>&current=<v>", each value form-encoded.
    static QString query(const QString &platform, const QString &channel, const QString &current);
    // The platform as the server names it: "windows", "macos", "linux",
    // else "android".
    static QString platformName(const QString &devicePlatform);

private:
    Session *m_session;
};
