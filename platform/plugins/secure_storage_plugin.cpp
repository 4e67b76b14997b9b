/*
 * Answers the secure storage channel with QtKeychain jobs. A call is first checked for a key, then
 * starts the job for its method and returns at once; the reply follows from the job's finished
 * signal. finishWith() turns the job's outcome into a value or an error text, after the read and
 * delete callbacks have dealt with a missing entry themselves.
 */
#include "plugins/secure_storage_plugin.h"

#include "engine/message_channels.h"

#include <QVariantMap>
#include <qt6keychain/keychain.h>

namespace orvelo {

namespace {

// An error without a text of its own gets a fixed one, so that the failed reply does not carry an
// empty error, which is how success looks.
void finishWith(QKeychain::Job *job, const ChannelReplyHandler &reply, QVariant value)
{
    if (job->error() == QKeychain::NoError)
        reply(ChannelReply{std::move(value), {}});
    else
        reply(ChannelReply{{}, job->errorString().isEmpty() ? QStringLiteral("keyring error")
                                                            : job->errorString()});
}

} // namespace

void registerSecureStoragePlugin(MessageChannels &channels, const QString &service)
{
    channels.registerChannel(
        QStringLiteral("orvelo/secure_storage"),
        [service](const QString &method, const QVariant &arguments, ChannelReplyHandler reply) {
            // Arguments that are not a map become an empty one and so end in the missing key reply
            // below.
            const QVariantMap args = arguments.toMap();
            const QString key = args.value(QStringLiteral("key")).toString();
            if (key.isEmpty()) {
                reply(ChannelReply{{}, QStringLiteral("missing key")});
                return;
            }
            if (method == QLatin1String("read")) {
                auto *job = new QKeychain::ReadPasswordJob(service);
                // The job deletes itself after it has finished, so no pointer to it is kept here.
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                job->setKey(key);
                QObject::connect(job, &QKeychain::Job::finished, [reply](QKeychain::Job *j) {
                    // A missing entry is not an error for a reader: the reply holds a null value,
                    // which differs from a stored empty text.
                    if (j->error() == QKeychain::EntryNotFound)
                        reply(ChannelReply{QVariant::fromValue(nullptr), {}});
                    else
                        finishWith(j, reply, static_cast<QKeychain::ReadPasswordJob *>(j)->textData());
                });
                job->start();
            } else if (method == QLatin1String("write")) {
                auto *job = new QKeychain::WritePasswordJob(service);
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                job->setKey(key);
                // An absent value turns into an empty text here and is written as such.
                job->setTextData(args.value(QStringLiteral("value")).toString());
                QObject::connect(job, &QKeychain::Job::finished,
                                 [reply](QKeychain::Job *j) { finishWith(j, reply, {}); });
                job->start();
            } else if (method == QLatin1String("delete")) {
                auto *job = new QKeychain::DeletePasswordJob(service);
                job->setAutoDelete(true);
                job->setInsecureFallback(false);
                job->setKey(key);
                QObject::connect(job, &QKeychain::Job::finished, [reply](QKeychain::Job *j) {
                    // Deleting what is not there counts as success, so a delete can be repeated.
                    if (j->error() == QKeychain::EntryNotFound)
                        reply(ChannelReply{{}, {}});
                    else
                        finishWith(j, reply, {});
                });
                job->start();
            } else {
                reply(ChannelReply{{}, QStringLiteral("unknown method %1").arg(method)});
            }
        });
}

} // namespace orvelo
