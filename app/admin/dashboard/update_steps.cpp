/*
 * Turns the server's JSON answer about an update into what the panel draws: the current step, a
 * failure flag, versions, download figures and one row per step. readUpdateProgress checks the
 * types of an answer and hands the object on unchanged; UpdateSteps::of then picks the fields out
 * of it, and rows() gives each row its state by comparing its step with the current one. No
 * progress is kept between calls, so each answer makes a fresh UpdateSteps.
 */
#include "admin/dashboard/update_steps.h"

#include "core/records/json_reader.h"

#include <QVariantMap>
#include <array>
#include <cmath>

namespace {

struct StepText
{
    UpdateStep step;
    const char *key;
    const char *name;
    bool hasHint;
};

// The entries stand in the order of the UpdateStep enumerators, because rows() lists them as they
// come and compares them with <. A new step needs an entry at the same place here and a larger
// array size.
constexpr std::array<StepText, 7> steps = {{
    {UpdateStep::Checking, "checking", "serverStepChecking", false},
    {UpdateStep::Downloading, "downloading", "serverStepDownloading", true},
    {UpdateStep::Verifying, "verifying", "serverStepVerifying", true},
    {UpdateStep::BackingUp, "backingUp", "serverStepBackingUp", true},
    {UpdateStep::Installing, "installing", "serverStepInstalling", true},
    {UpdateStep::Restarting, "restarting", "serverStepRestarting", true},
    {UpdateStep::Done, "done", "serverStepDone", false},
}};

} // namespace

std::optional<UpdateStep> stepOf(const std::optional<QString> &phase)
{
    // The match is exact, case included: "Downloading" is found, "downloading" is not.
    static const std::array<std::pair<const char *, UpdateStep>, 5> phases = {{
        {"Checking", UpdateStep::Checking},
        {"Downloading", UpdateStep::Downloading},
        {"Verifying", UpdateStep::Verifying},
        {"BackingUp", UpdateStep::BackingUp},
        {"Installing", UpdateStep::Installing},
    }};
    if (!phase)
        return std::nullopt;
    for (const auto &[name, step] : phases) {
        if (*phase == QLatin1String(name))
            return step;
    }
    return std::nullopt;
}

UpdateSteps UpdateSteps::of(const QJsonObject &progress, bool restarting)
{
    const JsonReader reader(progress, QStringLiteral("update progress"));
    const std::optional<QString> phase = reader.text(QStringLiteral("phase"));
    UpdateSteps shown;
    // A restart outranks a reported failure. An absent phase is not equal to "Failed", so it
    // counts as no failure.
    shown.failed = !restarting && phase == QStringLiteral("Failed");
    // On a failure the phase is only "Failed", which names no step, so the step comes from
    // "failedAt". With "failedAt" as "Installing", the four steps before it are past and
    // Installing is failed.
    if (restarting)
        shown.current = UpdateStep::Restarting;
    else
        shown.current = stepOf(shown.failed ? reader.text(QStringLiteral("failedAt")) : phase)
                            .value_or(UpdateStep::Checking);
    shown.fromVersion = reader.text(QStringLiteral("fromVersion"), QString());
    shown.toVersion = reader.text(QStringLiteral("toVersion"), QStringLiteral("\u2026"));
    shown.error = reader.text(QStringLiteral("error"), QString());

    shown.showsDownload = shown.current == UpdateStep::Downloading && !shown.failed;
    const qint64 done = reader.integer(QStringLiteral("bytesDone"), 0);
    const std::optional<qint64> total = reader.integer(QStringLiteral("bytesTotal"));
    // This check keeps the division and percent() away from a zero total. Otherwise the bar keeps
    // its defaults: indeterminate, with fraction 0.
    if (total && *total >= 1) {
        shown.indeterminate = false;
        // Only the bar is clamped: 120 of 100 bytes gives 1.0 here, while the figures say 120%.
        shown.fraction = std::clamp(double(done) / double(*total), 0.0, 1.0);
        // The last percent sign is literal: 52428800 of 104857600 bytes gives "50.0 MB / 100.0 MB
        // · 50%".
        shown.figures = QStringLiteral("%1 MB / %2 MB \u00B7 %3%")
                            .arg(megabytes(done), megabytes(*total), QString::number(percent(done, *total)));
    } else {
        shown.figures = megabytes(done) + QStringLiteral(" MB");
    }
    return shown;
}

QVariantList UpdateSteps::rows() const
{
    QVariantList rows;
    for (const StepText &step : steps) {
        QString state;
        // The enum's order decides past and later. Since of() sets no step beyond Restarting, the
        // Done row of its result is "later".
        if (step.step < current)
            state = QStringLiteral("past");
        else if (step.step == current)
            state = failed ? QStringLiteral("failed") : QStringLiteral("current");
        else
            state = QStringLiteral("later");
        const QString name = QLatin1String(step.name);
        rows.append(QVariantMap{{QStringLiteral("key"), QLatin1String(step.key)},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("hint"), step.hasHint ? name + QStringLiteral("Hint") : QString()},
                                {QStringLiteral("state"), state}});
    }
    return rows;
}

QString UpdateSteps::megabytes(qint64 bytes)
{
    // QString::number ignores the locale, so the decimal sign is a point in every language.
    return QString::number(double(bytes) / 1048576.0, 'f', 1);
}

qint64 UpdateSteps::percent(qint64 done, qint64 total)
{
    return qint64(std::round(double(done) * 100.0 / double(total)));
}

QJsonObject readUpdateProgress(const QJsonValue &answer)
{
    const JsonReader reader(answer, QStringLiteral("update progress"));
    // The values are dropped: these reads are made for their type check alone, so a wrong type
    // fails here and not later in of().
    for (const char *key : {"phase", "failedAt", "error", "fromVersion", "toVersion"})
        reader.text(QLatin1String(key));
    reader.number(QStringLiteral("bytesDone"));
    reader.number(QStringLiteral("bytesTotal"));
    if (const std::optional<QJsonObject> last = reader.objectAt(QStringLiteral("last"))) {
        const JsonReader outcome(*last, QStringLiteral("update outcome"));
        outcome.boolean(QStringLiteral("succeeded"));
        outcome.text(QStringLiteral("fromVersion"));
        outcome.text(QStringLiteral("toVersion"));
        outcome.text(QStringLiteral("finishedAtUtc"));
        outcome.list(QStringLiteral("logTail"));
    }
    return reader.object();
}
