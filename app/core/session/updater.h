#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <string>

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
    // Back from toVariant's map (a field of another type reads as absent).
    static UpdateCheck fromVariant(const QVariantMap &map);
};

// The install's own failure: "download_failed" (the checksum file or the
// installer answered other than 200, or an address that is not one of the
// server's own paths) or "checksum_mismatch" (the file's digest differs; the
// file is gone).
class UpdateFailure : public std::exception
{
public:
    explicit UpdateFailure(QString code) : m_code(std::move(code)), m_what(m_code.toStdString()) {}
    const QString &code() const { return m_code; }
    const char *what() const noexcept override { return m_what.c_str(); }
    // The code of an UpdateFailure, or none for any other failure.
    static std::optional<QString> codeOf(std::exception_ptr failure);

private:
    QString m_code;
    std::string m_what;
};

// Starting the installer and ending the application: a detached process
// (it outlives the application) from a program and an argument list, never
// a command line, and the end of the event loop with an exit code.
class UpdateLauncher
{
public:
    virtual ~UpdateLauncher() = default;
    // Whether the process started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    virtual void quit(int code) = 0;
    // QProcess::startDetached and QCoreApplication::exit.
    static UpdateLauncher &system();
};

// The client's self-updater, made for one use with the session whose Api,
// device profile and update channel it uses.
class Updater
{
public:
    // `launcher` (the system's when none) starts the installer and ends the
    // application; it must outlive an install.
    explicit Updater(Session *session, UpdateLauncher *launcher = nullptr)
        : m_session(session), m_launcher(launcher ? launcher : &UpdateLauncher::system())
    {
    }

    // Asks the server whether an update exists for this client. Fails with
    // the Api's ApiException ("network" while no server is attached).
    QCoro::Task<UpdateCheck> check();

    // The most of the installer the network layer holds ahead of the file.
    static constexpr qint64 readBufferBytes = 1024 * 1024;

    // Runs on the installer file's writing thread before each chunk is
    // written (tests slow the disk down with it); none by default.
    void setWriteGate(std::function<bool()> gate) { m_writeGate = std::move(gate); }

    // Fetches the installer's checksum and the installer from the server
    // paths the check gives (both must be given), writes it chunk by chunk
    // on a thread of its own to a fresh owner-only folder as it arrives,
    // whether or not its length is known, and reads from the network no
    // faster than the disk takes it (never more than readBufferBytes in the
    // network layer and BodyFile::defaultAhead waiting for the disk). When
    // the application ends meanwhile, the transfer stops and the install
    // fails, its folder gone. Reports the fraction
    // received to `progress` while the expected size is known, compares the
    // SHA-256 of what was written (summed chunk by chunk on the way) with
    // the checksum and only then starts it silently and ends
    // the application with 0. Fails with UpdateFailure, or passes on the
    // failure of a step (no answer, a broken or stalled transfer, the disk,
    // the start); the folder goes with every failure. Reads nothing of the
    // Updater after its first await, so the Updater may go meanwhile.
    QCoro::Task<void> install(UpdateCheck check, std::function<void(double)> progress);

    // The installer's file name: "orvelo-update-<latest>.exe" for a latest
    // of 1 to 64 letters, digits and "._+-", else "orvelo-update.exe".
    static QString installerName(const std::optional<QString> &latest);
    // The expected digest in a checksum file: its first white-space piece,
    // in lower case (empty for an empty file).
    static QString expectedDigest(const QByteArray &checksumFile);
    // The arguments the installer is started with, in order.
    static QStringList installerArguments();

    // "platform=<p>&channel=<c>&current=<v>", each value form-encoded.
    static QString query(const QString &platform, const QString &channel, const QString &current);
    // The platform as the server names it: "windows", "macos", "linux",
    // else "android".
    static QString platformName(const QString &devicePlatform);

private:
    Session *m_session;
    UpdateLauncher *m_launcher;
    std::function<bool()> m_writeGate;
};
