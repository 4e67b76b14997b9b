#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <optional>

// The steps of a server update, in the order the panel lists them.
enum class UpdateStep { Checking, Downloading, Verifying, BackingUp, Installing, Restarting, Done };

// The step of one of the server's phase names ("Checking" ... "Installing");
// none for any other name and for none. No phase is Restarting or Done.
std::optional<UpdateStep> stepOf(const std::optional<QString> &phase);

// What the panel's step list shows of a progress answer (read with
// readUpdateProgress) while it follows an update or after it failed.
struct UpdateSteps
{
    static UpdateSteps of(const QJsonObject &progress, bool restarting);

    // The step under way: Restarting while the server restarts, else the
    // step of the failed phase or of the phase; Checking for a phase that
    // names no step.
    UpdateStep current = UpdateStep::Checking;
    bool failed = false;
    // "fromVersion" (empty when absent) and "toVersion" ("…" when absent).
    QString fromVersion;
    QString toVersion;
    // The server's description of a failure; empty when absent.
    QString error;

    // The download's bar and figures, shown while the current step is the
    // download and it did not fail.
    bool showsDownload = false;
    // Without a total of at least one byte the bar has no fraction.
    bool indeterminate = true;
    // bytesDone / bytesTotal, held between 0 and 1.
    double fraction = 0;
    // "12.3 MB / 45.6 MB · 27%", or "12.3 MB" without a total.
    QString figures;

    // One row per step in order: {"key": "backingUp", "name": "serverStepBackingUp",
    // "hint": "serverStepBackingUpHint" or "", "state": "past" | "current" |
    // "failed" | "later"}; name and hint are text names for L.
    QVariantList rows() const;

    // Megabytes (1048576 bytes) with one decimal: "50.0".
    static QString megabytes(qint64 bytes);
    // done * 100 / total, halves away from zero, not capped.
    static qint64 percent(qint64 done, qint64 total);
};

// The server's progress answer checked against its shape: an object whose
// known keys have their JSON types ("phase", "failedAt", "error",
// "fromVersion", "toVersion" text; "bytesDone", "bytesTotal" numbers;
// "last" an object with a boolean "succeeded", text versions and a list
// "logTail"). Throws MalformedAnswer otherwise; gives the object as it came.
QJsonObject readUpdateProgress(const QJsonValue &answer);
