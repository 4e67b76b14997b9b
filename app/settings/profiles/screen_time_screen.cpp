/*
 * Fetches the screen-time settings of one profile, turns them into choice rows and sends changes
 * back to the server. start() launches load(), and the answers to loads, saves and grants alike
 * end in take(), which replaces the settings and the status and emits changed, so the rows are
 * rebuilt. pick() asks for a new value and hands it to save(); save() and extra() only add a
 * function to m_queue, which drain() empties one entry at a time. The profile has to be set before
 * start(), because the request path is made from its id.
 */
#include "settings/profiles/screen_time_screen.h"

#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/choice_picker.h"
#include "core/net/json_body.h"

#include <QHash>
#include <QJsonDocument>

namespace {

// These serve both as names in the settings JSON and as keys of the choice rows, so the key of a
// picked row can be looked up in the settings directly.
const QString weekdayKey = QStringLiteral("weekdayLimitMinutes");
const QString weekendKey = QStringLiteral("weekendLimitMinutes");
const QString fromKey = QStringLiteral("bedtimeFrom");
const QString untilKey = QStringLiteral("bedtimeUntil");
const QString weekendFromKey = QStringLiteral("weekendBedtimeFrom");
// The end that a new bedtime gets when none is set.
const QString defaultUntil = QStringLiteral("07:00");

QString scheduleText(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

JsonBody bodyOf(const QJsonObject &object)
{
    // Goes through compact JSON text, so nested values and keys that nothing here reads are
    // carried over too.
    return JsonBody::parse(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

// The parameters are values, not references: a coroutine keeps its own copies while it waits, and
// the shared pointer keeps the Api alive until the answer is there.
QCoro::Task<ScreenTimeSchedule> fetchSchedule(std::shared_ptr<Api> api, QString path)
{
    co_return ScreenTimeSchedule::fromJson(co_await api->get(path));
}

QCoro::Task<ScreenTimeSchedule> putSchedule(std::shared_ptr<Api> api, QString path, QJsonObject settings)
{
    co_return ScreenTimeSchedule::fromJson(co_await api->put(path, bodyOf(settings)));
}

QCoro::Task<ScreenTimeSchedule> postExtra(std::shared_ptr<Api> api, QString path, JsonBody body)
{
    co_return ScreenTimeSchedule::fromJson(co_await api->post(path + QStringLiteral("/extra"), std::move(body)));
}

// Bedtimes from 18:00 to 23:00, every half hour.
QStringList bedtimes()
{
    QStringList times;
    // Counts half hours from midnight: 36 is 18:00, 37 gives 37 / 2 = 18 with a remainder and so
    // 18:30, and 46 is 23:00, eleven times in all.
    for (int half = 36; half <= 46; ++half)
        times.append(QStringLiteral("%1:%2").arg(half / 2, 2, 10, QLatin1Char('0')).arg(half % 2 ? 30 : 0, 2, 10,
                                                                                            QLatin1Char('0')));
    return times;
}

int wholeNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key or a value that is not a number counts as 0.
    return value.isDouble() ? JsonReader::clampToInt(JsonReader::truncate(value.toDouble())) : 0;
}

} // namespace

ScreenTimeSchedule ScreenTimeSchedule::fromJson(const Api::Answer &answer)
{
    // The order matters: the answer must exist before it is dereferenced and be an object before
    // its settings are looked up.
    if (!answer || !answer->isObject() || !answer->toObject().value(QStringLiteral("settings")).isObject())
        throw MalformedAnswer(QStringLiteral("a screen-time answer without a settings object"));
    const QJsonObject object = answer->toObject();
    ScreenTimeSchedule schedule;
    schedule.settings = object.value(QStringLiteral("settings")).toObject();
    const QJsonValue status = object.value(QStringLiteral("status"));
    // A status that is missing or not an object is no error; it stays unset, and usage() is then
    // empty.
    if (status.isObject())
        schedule.status = status.toObject();
    return schedule;
}

ScreenTimeScreenState::ScreenTimeScreenState(QObject *parent)
    : PageState(parent), m_limits(new KeyedRows(this, QStringLiteral("key"))),
      m_bedtimes(new KeyedRows(this, QStringLiteral("key")))
{
    // Connected in the constructor, so both row models are up to date before slots that are
    // connected to changed later run.
    connect(this, &ScreenTimeScreenState::changed, this, [this] {
        m_limits->setRows(limitRows());
        m_bedtimes->setRows(bedtimeRows());
    });
    // message() is built from the error kept in PageState but notifies through changed, so a new
    // error has to be passed on here.
    connect(this, &PageState::errorChanged, this, &ScreenTimeScreenState::changed);
    // Both signals are needed: the title notifies through profileChanged, the rows, usage and
    // message through changed.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] {
        Q_EMIT profileChanged();
        Q_EMIT changed();
    });
}

void ScreenTimeScreenState::setProfile(ProfileSummary profile)
{
    // Only stores the profile; nothing is loaded again here.
    m_profile = std::move(profile);
    Q_EMIT profileChanged();
}

void ScreenTimeScreenState::setQmlProfile(const QVariant &profile)
{
    // A value that does not convert is ignored: the profile stays as it was and no signal is sent.
    if (profile.canConvert<ProfileSummary>())
        setProfile(profile.value<ProfileSummary>());
}

QString ScreenTimeScreenState::path() const
{
    return QStringLiteral("/api/profiles/") + Api::segment(m_profile.id) + QStringLiteral("/screen-time");
}

QString ScreenTimeScreenState::title() const
{
    return scheduleText("stTitle").arg(m_profile.name);
}

QString ScreenTimeScreenState::message() const
{
    return error().isEmpty() ? QString() : errorText(L::of(), error());
}

QString ScreenTimeScreenState::usage() const
{
    // Both parts of an answer must be there, and "limited" must be true; if it is missing or not a
    // boolean it counts as false.
    if (!m_settings || !m_status || !m_status->value(QStringLiteral("limited")).toBool(false))
        return QString();
    return scheduleText("stUsed")
        .arg(wholeNumber(*m_status, QStringLiteral("usedMinutes")))
        .arg(wholeNumber(*m_status, QStringLiteral("limitMinutes")));
}

QString ScreenTimeScreenState::hm(const L &l, int minutes)
{
    // 45 stays in minutes, 120 gives 2 hours with no rest and so the short form, and 90 gives 1
    // hour and 30 minutes.
    if (minutes < 60)
        return l.text(QStringLiteral("stMin")).arg(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (rest == 0)
        return l.text(QStringLiteral("stHours")).arg(hours);
    return l.text(QStringLiteral("stHoursMin")).arg(hours).arg(rest);
}

// The list for the end of the bedtime has no null entry, because the end is cleared together with
// the start in sendSaved(). A key that is none of the five gives an empty list.
QList<ScreenTimeScreenState::Option> ScreenTimeScreenState::options(const L &l, const QString &key)
{
    QList<Option> list;
    if (key == weekdayKey || key == weekendKey) {
        list.append({QJsonValue(QJsonValue::Null), l.text(QStringLiteral("stNoLimit"))});
        for (const int minutes : {30, 60, 90, 120, 180, 240})
            list.append({QJsonValue(minutes), hm(l, minutes)});
        return list;
    }
    QStringList times;
    if (key == untilKey) {
        times = {QStringLiteral("05:00"), QStringLiteral("06:00"), QStringLiteral("06:30"), defaultUntil,
                 QStringLiteral("07:30"), QStringLiteral("08:00"), QStringLiteral("09:00")};
    } else if (key == fromKey || key == weekendFromKey) {
        list.append({QJsonValue(QJsonValue::Null),
                     l.text(key == fromKey ? QStringLiteral("stNoBedtime") : QStringLiteral("stSameDays"))});
        times = bedtimes();
    }
    for (const QString &time : times)
        list.append({QJsonValue(time), time});
    return list;
}

QJsonValue ScreenTimeScreenState::current(const QString &key) const
{
    // Before the first answer this is null as well, since a default QJsonValue is Null, so callers
    // need to test for null only.
    const QJsonValue value = m_settings ? m_settings->value(key) : QJsonValue();
    // An absent key means what null means: no limit, no bedtime.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

QString ScreenTimeScreenState::rowTitle(const L &l, const QString &key)
{
    static const QHash<QString, QString> titles{{weekdayKey, QStringLiteral("stWeekdays")},
                                                {weekendKey, QStringLiteral("stWeekend")},
                                                {fromKey, QStringLiteral("stBedtimeFrom")},
                                                {untilKey, QStringLiteral("stUntil")},
                                                {weekendFromKey, QStringLiteral("stWeekendBedtime")}};
    // A key without a title is shown as it is.
    return titles.contains(key) ? l.text(titles.value(key)) : key;
}

QVariantMap ScreenTimeScreenState::choice(const QString &icon, const QString &key) const
{
    const QJsonValue value = current(key);
    QString label;
    bool found = false;
    for (const Option &option : options(L::of(), key)) {
        // The comparison includes the JSON type: the number 60 matches the one-hour option, the
        // text "60" does not.
        if (option.value == value) {
            label = option.label;
            found = true;
            break;
        }
    }
    // A limit of 45, for example, matches no option and gets the label "45". The null option of a
    // limit was already found above, so its text is used.
    if (!found) {
        // A value the options do not hold is written out; a missing end
        // of a bedtime stays empty.
        if (value.isDouble())
            label = QString::number(value.toDouble());
        else if (value.isString())
            label = value.toString();
        else if (value.isArray() || value.isObject())
            label = QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    }
    return {{QStringLiteral("key"), key},
            {QStringLiteral("title"), rowTitle(L::of(), key)},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("label"), label}};
}

QVariantList ScreenTimeScreenState::limitRows() const
{
    if (!m_settings)
        return {};
    return {choice(QStringLiteral("work"), weekdayKey),
            choice(QStringLiteral("weekend"), weekendKey)};
}

bool ScreenTimeScreenState::bedtime() const
{
    return m_settings && !current(fromKey).isNull();
}

QVariantList ScreenTimeScreenState::bedtimeRows() const
{
    if (!m_settings)
        return {};
    QVariantList rows{choice(QStringLiteral("bedtime"), fromKey)};
    // The end and the weekend variant mean something only with a bedtime, so without one the first
    // row stands alone.
    if (bedtime()) {
        rows.append(choice(QStringLiteral("wb_sunny"), untilKey));
        rows.append(choice(QStringLiteral("nights_stay"), weekendFromKey));
    }
    return rows;
}

void ScreenTimeScreenState::start()
{
    if (m_started)
        return;
    // Set before the path is tried, so a start that fails on the path counts too and a second call
    // does nothing.
    m_started = true;
    // The path is tried out first: if it cannot be built from the profile's id, the page shows an
    // error and no request is launched.
    const std::optional<QString> where = unlessMalformed([this] { return path(); });
    if (!where) {
        setError(QStringLiteral("invalid_response"));
        return;
    }
    launch(load());
}

QCoro::Task<void> ScreenTimeScreenState::load()
{
    // Not a coroutine itself: it hands on the task of loading(), and the path is read from the
    // profile at the moment of the call.
    return loading<ScreenTimeSchedule>(fetchSchedule(api(), path()),
                                       [this](ScreenTimeSchedule schedule) { take(std::move(schedule)); },
                                       ErrorRule::Replaced);
}

void ScreenTimeScreenState::take(ScreenTimeSchedule schedule)
{
    // Stored before setError(), because a change of the error also leads to changed, and the rows
    // would then be rebuilt from the old settings.
    m_settings = std::move(schedule.settings);
    m_status = std::move(schedule.status);
    setError(QString());
    Q_EMIT changed();
}

void ScreenTimeScreenState::pick(const QString &key)
{
    // Without settings there is no current value to mark or change, so no dialog opens.
    if (m_settings)
        launch(ask(key));
}

QCoro::Task<void> ScreenTimeScreenState::ask(QString key)
{
    // Taken before the dialog opens, so that after the wait it can be tested before any member is
    // touched.
    const Guard standing = this->standing();
    const QList<Option> choices = options(L::of(), key);
    QList<ChoiceOption> listed;
    // The dialog works with positions in the list, and -1 marks none, as for a limit of 45 that is
    // not among the options.
    int marked = -1;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        listed.append({QVariant(int(i)), choices.at(i).label, QString()});
        if (choices.at(i).value == current(key))
            marked = int(i);
    }
    const std::optional<QVariant> picked = co_await ChoicePicker::ask(rowTitle(L::of(), key), listed, QVariant(marked));
    if (!standing || !picked)
        co_return;
    const QJsonValue value = choices.value(picked->toInt()).value;
    // The current value is read again, because an answer may have come in while the dialog was
    // open. Picking what already stands sends nothing.
    if (value != current(key))
        save(key, value);
}

void ScreenTimeScreenState::save(const QString &key, const QJsonValue &value)
{
    // Key and value are copied into the function, since it may run long after save() has returned.
    enqueue([this, key, value] { return sendSaved(key, value); });
}

void ScreenTimeScreenState::grant(int minutes)
{
    extra(minutes);
}

void ScreenTimeScreenState::skipBedtime()
{
    extra(std::nullopt, true);
}

void ScreenTimeScreenState::extra(std::optional<int> minutes, bool bedtime)
{
    enqueue([this, minutes, bedtime] { return sendExtra(minutes, bedtime); });
}

void ScreenTimeScreenState::enqueue(std::function<QCoro::Task<void>()> change)
{
    m_queue.push_back(std::move(change));
    // A running drain() finds the new entry in its loop. Starting a second one would send two
    // changes side by side.
    if (!m_draining)
        launch(drain());
}

QCoro::Task<void> ScreenTimeScreenState::drain()
{
    const Guard standing = this->standing();
    m_draining = true;
    // The guard comes first in the test, because the queue is gone once this object is.
    while (standing && !m_queue.empty()) {
        const std::function<QCoro::Task<void>()> next = std::move(m_queue.front());
        // The change leaves the queue before it runs, so entries added during the wait line up
        // behind it and it cannot run twice.
        m_queue.pop_front();
        co_await next();
    }
    if (standing)
        m_draining = false;
}

QCoro::Task<void> ScreenTimeScreenState::sendSaved(QString key, QJsonValue value)
{
    // Built on the settings of the last answer, which the change before
    // this one may have brought.
    if (!m_settings)
        co_return;
    // The change is made on a copy: m_settings is replaced only by an answer, so until then the
    // rows show the old value.
    QJsonObject copy = *m_settings;
    copy.insert(key, value);
    // A start of 21:30 with no end is sent with the end 07:00, while an end of 06:30 that is
    // already set stays. Clearing the start clears the end and the weekend start with it.
    if (key == fromKey && !value.isNull()) {
        if (copy.value(untilKey).isNull() || copy.value(untilKey).isUndefined())
            copy.insert(untilKey, defaultUntil);
    } else if (key == fromKey) {
        copy.insert(weekendFromKey, QJsonValue::Null);
        copy.insert(untilKey, QJsonValue::Null);
    }
    co_await acting<ScreenTimeSchedule>(putSchedule(api(), path(), copy),
                                        [this](ScreenTimeSchedule schedule) { take(std::move(schedule)); });
}

QCoro::Task<void> ScreenTimeScreenState::sendExtra(std::optional<int> minutes, bool bedtime)
{
    JsonBody body = JsonBody::object();
    if (minutes)
        body["minutes"] = *minutes;
    else
        body["minutes"] = nullptr;
    body["bedtime"] = bedtime;
    co_await acting<ScreenTimeSchedule>(postExtra(api(), path(), std::move(body)),
                                        [this, minutes, bedtime](ScreenTimeSchedule schedule) {
                                            // The new status is taken over before the message
                                            // appears, so the usage line already matches it.
                                            take(std::move(schedule));
                                            MessageBar::instance().show(
                                                bedtime ? scheduleText("stNoBedtimeDone")
                                                        : scheduleText("stExtraDone").arg(minutes.value_or(0)));
                                        });
}
