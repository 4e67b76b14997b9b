#include "core/session/updater.h"

#include "core/net/api.h"
#include "core/net/body_file.h"
#include "core/net/reply_wait.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// A checksum file holds a digest and perhaps a file name.
constexpr qint64 maxChecksumBytes = 64 * 1024;

class SystemLauncher : public UpdateLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    void quit(int code) override { QCoreApplication::exit(code); }
};

// The full address of one of the server's own paths. A full address, a
// "//host" path or a path with dot segments is refused before any request:
// the check's addresses are server paths.
QUrl ownAddress(const Api &api, const QString &path)
{
    if (!path.startsWith(u'/') || path.startsWith(QLatin1String("//")) || Api::hasDotSegment(path))
        throw UpdateFailure(QStringLiteral("download_failed"));
    const QUrl address(api.url(path));
    if (!address.isValid() || !api.isOwnOrigin(address))
        throw UpdateFailure(QStringLiteral("download_failed"));
    return address;
}

QNetworkReply *sendGet(const Api::Client &client, const QUrl &address,
                       const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return client->get(request);
}

// Waits for the answer's status: no answer passes on the network's failure,
// anything but 200 (a redirect too) is "download_failed". Waiting longer
// than a transfer may stand still counts as a broken transfer.
QCoro::Task<void> expectOk(QNetworkReply *reply)
{
    const bool inTime = co_await waitForHeaders(reply, Api::transferIdleTimeout);
    if (!inTime)
        throw TransferFailed(QStringLiteral("no answer arrived"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        co_await waitForFinished(reply, Api::transferIdleTimeout);
        if (reply->error() == QNetworkReply::SslHandshakeFailedError)
            throw ApiException(0, QStringLiteral("tls"));
        throw ApiException(0, QStringLiteral("network"));
    }
    if (status.toInt() != 200)
        throw UpdateFailure(QStringLiteral("download_failed"));
}

// A body that ended otherwise than complete.
void expectComplete(BodyEnd end, const QNetworkReply &reply, const QString &what)
{
    if (end == BodyEnd::TooLarge)
        throw MalformedAnswer(QStringLiteral("a %1 larger than expected").arg(what));
    if (end == BodyEnd::Stalled)
        throw TransferFailed(QStringLiteral("the %1 stopped arriving").arg(what));
    if (isTransportError(reply.error()))
        throw TransferFailed(reply.errorString());
}

// Ends an install when the application ends (the window closed): the
// event loop runs no more, so nothing the install awaits would ever resume
// it. The transfer is aborted, the file closed and the installer's folder
// removed at once; the install itself stays suspended until the program is
// gone.
class QuitWatch : public QObject
{
public:
    QuitWatch()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            connect(app, &QCoreApplication::aboutToQuit, this, &QuitWatch::stop);
    }
    void follow(QNetworkReply *reply) { m_reply = reply; }
    void follow(BodyFile *file) { m_file = file; }
    void follow(const QString &folder) { m_folder = folder; }

private:
    void stop()
    {
        if (m_reply)
            m_reply->abort();
        if (m_file)
            m_file->cancel();
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    QPointer<QNetworkReply> m_reply;
    QPointer<BodyFile> m_file;
    QString m_folder;
};

} // namespace

UpdateLauncher &UpdateLauncher::system()
{
    static SystemLauncher launcher;
    return launcher;
}

std::optional<QString> UpdateFailure::codeOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UpdateFailure &e) {
        return e.code();
    } catch (...) {
        return std::nullopt;
    }
}

UpdateCheck UpdateCheck::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("update check"));
    UpdateCheck c;
    c.latest = r.text(QStringLiteral("latest"));
    c.updateAvailable = r.boolean(QStringLiteral("updateAvailable"), false);
    c.isDowngrade = r.boolean(QStringLiteral("isDowngrade"), false);
    c.notes = r.text(QStringLiteral("notes"));
    c.size = r.integer(QStringLiteral("size"));
    c.downloadUrl = r.text(QStringLiteral("downloadUrl"), JsonReader::Length::Whole);
    c.checksumUrl = r.text(QStringLiteral("checksumUrl"), JsonReader::Length::Whole);
    return c;
}

QVariantMap UpdateCheck::toVariant() const
{
    QVariantMap map;
    if (latest)
        map.insert(QStringLiteral("latest"), *latest);
    map.insert(QStringLiteral("updateAvailable"), updateAvailable);
    map.insert(QStringLiteral("isDowngrade"), isDowngrade);
    if (notes)
        map.insert(QStringLiteral("notes"), *notes);
    if (size)
        map.insert(QStringLiteral("size"), *size);
    if (downloadUrl)
        map.insert(QStringLiteral("downloadUrl"), *downloadUrl);
    if (checksumUrl)
        map.insert(QStringLiteral("checksumUrl"), *checksumUrl);
    return map;
}

UpdateCheck UpdateCheck::fromVariant(const QVariantMap &map)
{
    const auto text = [&map](const char *key) -> std::optional<QString> {
        const QVariant value = map.value(QLatin1String(key));
        return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    UpdateCheck c;
    c.latest = text("latest");
    c.updateAvailable = map.value(QStringLiteral("updateAvailable")).toBool();
    c.isDowngrade = map.value(QStringLiteral("isDowngrade")).toBool();
    c.notes = text("notes");
    bool ok = false;
    const qint64 size = map.value(QStringLiteral("size")).toLongLong(&ok);
    if (ok)
        c.size = size;
    c.downloadUrl = text("downloadUrl");
    c.checksumUrl = text("checksumUrl");
    return c;
}

QString Updater::platformName(const QString &devicePlatform)
{
    if (devicePlatform == QLatin1String("Windows"))
        return QStringLiteral("windows");
    if (devicePlatform == QLatin1String("macOS"))
        return QStringLiteral("macos");
    if (devicePlatform == QLatin1String("Linux"))
        return QStringLiteral("linux");
    return QStringLiteral("android");
}

QString Updater::query(const QString &platform, const QString &channel, const QString &current)
{
    return QStringLiteral("platform=") + Api::queryValue(platform) + QStringLiteral("&channel=")
           + Api::queryValue(channel) + QStringLiteral("&current=") + Api::queryValue(current);
}

QCoro::Task<UpdateCheck> Updater::check()
{
    const auto api = m_session ? m_session->api() : nullptr;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    const DeviceProfile &device = m_session->deviceProfile();
    const QString path = QStringLiteral("/api/clients/update?")
                         + query(platformName(device.platform), m_session->channel(), device.version);
    const Api::Answer answer = co_await api->get(path);
    co_return UpdateCheck::fromJson(answer.value_or(QJsonValue()));
}

QString Updater::installerName(const std::optional<QString> &latest)
{
    static const QRegularExpression safe(QStringLiteral("^[0-9A-Za-z._+-]{1,64}$"));
    if (latest && safe.match(*latest).hasMatch())
        return QStringLiteral("orvelo-update-") + *latest + QStringLiteral(".exe");
    return QStringLiteral("orvelo-update.exe");
}

QString Updater::expectedDigest(const QByteArray &checksumFile)
{
    const QString text = QString::fromUtf8(checksumFile).trimmed();
    return text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toLower();
}

QStringList Updater::installerArguments()
{
    return {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/CLOSEAPPLICATIONS")};
}

QCoro::Task<void> Updater::install(UpdateCheck check, std::function<void(double)> progress)
{
    // Everything of the Updater is read before the first await.
    const std::shared_ptr<Api> api = m_session ? m_session->api() : nullptr;
    UpdateLauncher *const launcher = m_launcher;
    if (!api)
        throw ApiException(0, QStringLiteral("network"));
    if (!check.checksumUrl || !check.downloadUrl)
        throw UpdateFailure(QStringLiteral("download_failed"));
    const QUrl checksumAddress = ownAddress(*api, *check.checksumUrl);
    const QUrl installerAddress = ownAddress(*api, *check.downloadUrl);
    const Api::Client client = api->client();
    const auto headers = api->authHeaders();
    const BodyFile::Gate writeGate = m_writeGate;
    // The application's end ends the install, whatever it waits for.
    QuitWatch quit;

    // The checksum first: without it no installer is asked for.
    ReplyHandle checksumReply(sendGet(client, checksumAddress, headers));
    quit.follow(checksumReply.get());
    co_await expectOk(checksumReply.get());
    const ReplyBody checksum = co_await readBody(checksumReply.get(), Api::transferIdleTimeout, maxChecksumBytes);
    expectComplete(checksum.end, *checksumReply, QStringLiteral("checksum"));
    const QString expected = expectedDigest(checksum.bytes);
    checksumReply.reset();

    // A fresh folder only this user can enter: nothing planted in the shared
    // temporary folder is written to or run. It goes with any failure.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvelo-update-XXXXXX"));
    if (!folder.isValid())
        throw std::runtime_error("no folder for the installer: " + folder.errorString().toStdString());
    const QString path = folder.filePath(installerName(check.latest));
    quit.follow(folder.path());

    ReplyHandle installerReply(sendGet(client, installerAddress, headers));
    quit.follow(installerReply.get());
    // The network layer holds at most this much of the body ahead of the
    // file: a transfer faster than the disk waits instead of piling up in
    // memory.
    installerReply->setReadBufferSize(readBufferBytes);
    co_await expectOk(installerReply.get());
    const QVariant length = installerReply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 total = length.isValid() ? length.toLongLong() : check.size.value_or(0);

    // The file is written on a thread of its own, never more than a few
    // chunks behind the transfer, whether or not its length is known.
    BodyFile file(path, BodyFile::defaultAhead, writeGate);
    if (!file.open())
        throw std::runtime_error("the installer cannot be written: " + file.errorString().toStdString());
    quit.follow(&file);
    // The digest grows with each chunk as it goes to the file: the GUI
    // thread never reads the whole installer back in one go.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    const auto seen = [&hash, &received, total, &progress](const QByteArray &piece) {
        hash.addData(piece);
        received += piece.size();
        if (total > 0 && progress)
            progress(double(received) / double(total));
    };
    const BodyEnd end = co_await streamBody(installerReply.get(), Api::transferIdleTimeout, &file, seen);
    if (end == BodyEnd::Refused)
        throw std::runtime_error("the installer cannot be written: " + file.errorString().toStdString());
    expectComplete(end, *installerReply, QStringLiteral("installer"));
    installerReply.reset();
    if (!co_await file.finish())
        throw std::runtime_error("the installer cannot be written: " + file.errorString().toStdString());

    if (QString::fromLatin1(hash.result().toHex()) != expected) {
        if (!QFile::remove(path))
            throw std::runtime_error("the damaged installer cannot be removed");
        throw UpdateFailure(QStringLiteral("checksum_mismatch"));
    }

    // Only a file that matched becomes runnable, and only by its owner.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("the installer cannot be made runnable");
    if (!launcher->startDetached(path, installerArguments()))
        throw std::runtime_error("the installer did not start");
    // The installer runs from the folder: it stays.
    folder.setAutoRemove(false);
    quit.follow(QString());
    launcher->quit(0);
}
