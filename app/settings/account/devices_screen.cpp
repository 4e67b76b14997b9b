/*
 * Loads the account's devices, shows them as keyed rows, and carries out rename, removal and code
 * approval. An answer is parsed off the GUI thread, stored in `m_devices` and turned into rows by
 * `update()`; `deviceLine()` makes the texts only when the view asks for a row. The invokable
 * methods take a row index, check it and start a coroutine with a copy of the device. The list is
 * not edited in place: after a change it is fetched again.
 */
#include "settings/account/devices_screen.h"

#include "core/nav/dialog_service.h"
#include "core/net/api.h"
#include "core/net/off_thread.h"
#include "core/records/json_reader.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/account_actions.h"
#include "core/net/json_body.h"

namespace {

QString devicePath(const std::optional<QString> &id)
{
    return QStringLiteral("/api/devices/") + Api::segment(id.value_or(QString()));
}

// The parameters are taken by value because the coroutine outlives the call's temporaries: it
// needs its own copies when it resumes.
QCoro::Task<void> putName(std::shared_ptr<Api> api, std::optional<QString> id, QString name)
{
    JsonBody body = JsonBody::object();
    body["name"] = name.toStdString();
    co_await api->put(devicePath(id), std::move(body));
}

QCoro::Task<void> deleteDevice(std::shared_ptr<Api> api, std::optional<QString> id)
{
    co_await api->del(devicePath(id));
}

// One line of the list: a device and its place. What the line shows is
// made from it when the view builds the line.
struct DeviceLine
{
    SignedInDevice device;
    int index = 0;
    // Stored in the line although it depends on the other devices too: when the server starts or
    // stops marking a device as current, the other lines compare unequal and can be told apart
    // from their old state.
    bool removable = false;
    bool operator==(const DeviceLine &other) const = default;
};

} // namespace

// The macro specialises a Qt template and must stand at global scope, hence the break between the
// two anonymous namespaces.
Q_DECLARE_METATYPE(DeviceLine)

namespace {

// Rows are identified by the device id alone, so a renamed or moved device keeps its key.
QString deviceKey(const QVariant &row)
{
    return row.value<DeviceLine>().device.id.value_or(QString());
}

QVariant deviceLine(const QVariant &row)
{
    const auto line = row.value<DeviceLine>();
    const SignedInDevice &device = line.device;
    return QVariantMap{{QStringLiteral("id"), device.id.value_or(QString())},
                       {QStringLiteral("index"), line.index},
                       {QStringLiteral("name"), device.name},
                       {QStringLiteral("icon"), SignedInDevice::icon(device.platform)},
                       {QStringLiteral("subtitle"), device.subtitle()},
                       {QStringLiteral("current"), device.current},
                       {QStringLiteral("removable"), line.removable}};
}

// Handed to `readOffThread()`, so it must work on the answer alone and not touch the page. An
// empty answer, or one that is not an array, throws.
QList<SignedInDevice> readDevices(const Api::Answer &answer)
{
    if (!answer || !answer->isArray())
        throw MalformedAnswer(QStringLiteral("the devices are not a list"));
    // The reader works on objects, so the bare array is wrapped in one under a name of its own.
    const JsonReader list(QJsonObject{{QStringLiteral("devices"), *answer}}, QStringLiteral("devices"));
    return list.records<SignedInDevice>(QStringLiteral("devices"), &SignedInDevice::fromJson);
}

} // namespace

SignedInDevice SignedInDevice::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("device"));
    SignedInDevice device;
    device.id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    device.name = r.anyText(QStringLiteral("name")).value_or(QString());
    device.platform = r.anyText(QStringLiteral("platform")).value_or(QString());
    device.appVersion = r.anyText(QStringLiteral("appVersion"));
    device.lastSeen = ShortDate::date(object.value(QStringLiteral("lastSeenAtUtc")));
    // Compared as JSON values, so the number 1, the string "true" and a missing field all give
    // false.
    device.current = object.value(QStringLiteral("isCurrent")) == QJsonValue(true);
    return device;
}

// The platform is lowered first, so "AndroidTV" matches "androidtv". Names not listed fall through
// to the generic glyph.
QString SignedInDevice::icon(const QString &platform)
{
    const QString kind = platform.toLower();
    if (kind == QLatin1String("windows") || kind == QLatin1String("macos") || kind == QLatin1String("linux"))
        return QStringLiteral("computer");
    if (kind == QLatin1String("androidtv") || kind == QLatin1String("firetv") || kind == QLatin1String("kodi"))
        return QStringLiteral("tv");
    if (kind == QLatin1String("android") || kind == QLatin1String("ios"))
        return QStringLiteral("smartphone");
    if (kind == QLatin1String("web"))
        return QStringLiteral("public");
    return QStringLiteral("devices_other");
}

// Platform "web" with version "2.1" gives "web 2.1"; with neither version nor date the line is
// just "web".
QString SignedInDevice::subtitle() const
{
    QString first = platform;
    if (appVersion && !appVersion->isEmpty())
        first += QLatin1Char(' ') + *appVersion;
    QStringList parts{first};
    if (lastSeen)
        parts.append(L::of().text(QStringLiteral("devicesLastSeen")).arg(shortDate(*lastSeen)));
    return parts.join(QStringLiteral("  \u00B7  "));
}

DevicesScreenState::DevicesScreenState(QObject *parent) : PageState(parent), m_rows(new KeyedRows(this, &deviceKey))
{
    // The rows hold `DeviceLine` values, and this function turns one into what the view reads.
    // That is why a change of language needs only a refresh and no new load.
    m_rows->setView(&deviceLine);
    // The subtitles are texts of the active language.
    connect(&LTexts::instance(), &LTexts::languageChanged, m_rows, &KeyedRows::refresh);
}

QList<QVariantMap> DevicesScreenState::deviceLines() const
{
    QList<QVariantMap> lines;
    lines.reserve(m_rows->count());
    for (int i = 0; i < m_rows->count(); ++i)
        lines.append(m_rows->at(i).toMap());
    return lines;
}

// False before the first answer and for an index out of range. With three devices and the second
// marked current, rows 0 and 2 are removable and row 1 is not; with none marked, no row is.
bool DevicesScreenState::removable(int index) const
{
    if (!m_devices || index < 0 || index >= m_devices->size())
        return false;
    return m_someCurrent && !m_devices->at(index).current;
}

void DevicesScreenState::update()
{
    const QList<SignedInDevice> devices = m_devices.value_or(QList<SignedInDevice>());
    // Has to be settled before the loop below, since `removable()` reads both this flag and
    // `m_devices`.
    m_someCurrent = std::any_of(devices.cbegin(), devices.cend(),
                                [](const SignedInDevice &device) { return device.current; });
    QVariantList rows;
    rows.reserve(devices.size());
    for (int i = 0; i < devices.size(); ++i)
        rows.append(QVariant::fromValue(DeviceLine{devices.at(i), i, removable(i)}));
    m_rows->setRows(rows);
    Q_EMIT changed();
}

// Static and given its own share of the `Api`, so it uses nothing of the page while it waits for
// the network.
QCoro::Task<QList<SignedInDevice>> DevicesScreenState::fetch(std::shared_ptr<Api> api)
{
    Api::Answer answer = co_await api->get(QStringLiteral("/api/devices"));
    co_return co_await readOffThread(std::move(answer), &readDevices);
}

QCoro::Task<void> DevicesScreenState::reload()
{
    // A load's error stays while the page is open, also after a later
    // load succeeded.
    return loading<QList<SignedInDevice>>(
        fetch(api()),
        [this](QList<SignedInDevice> devices) {
            // Stored before `update()`, which builds the rows from this member.
            m_devices = std::move(devices);
            update();
        },
        ErrorRule::Kept);
}

void DevicesScreenState::load()
{
    launch(reload());
}

QCoro::Task<void> DevicesScreenState::renameDevice(SignedInDevice device)
{
    // Taken before the dialog opens and tested after it closes, because the page may go away while
    // the user is typing.
    const Guard standing = this->standing();
    const std::optional<QString> typed = co_await DialogService::instance()->askText(
        L::of().text(QStringLiteral("devicesRename")), L::of().text(QStringLiteral("devicesName")), std::nullopt,
        device.name);
    // A cancelled dialog and a name of blanks only both end here without a request; "  TV " is
    // sent as "TV".
    if (!typed || typed->trimmed().isEmpty() || !standing)
        co_return;
    const bool renamed = co_await acting(putName(api(), device.id, typed->trimmed()));
    // After a failed request the list is left as it was.
    if (renamed)
        co_await reload();
}

// Works on its own copy of the device, so a reload that replaces `m_devices` while the question is
// open does not change which device is removed.
QCoro::Task<void> DevicesScreenState::removeDevice(SignedInDevice device)
{
    const Guard standing = this->standing();
    const L &l = L::of();
    const bool confirmed = co_await DialogService::instance()->confirm(
        l.text(QStringLiteral("devicesRemoveAsk")).arg(device.name), l.text(QStringLiteral("devicesRemoveText")),
        l.text(QStringLiteral("devicesRemove")));
    if (!confirmed || !standing)
        co_return;
    const bool removed = co_await acting(deleteDevice(api(), device.id));
    if (removed)
        co_await reload();
}

QCoro::Task<void> DevicesScreenState::approval()
{
    const Guard standing = this->standing();
    co_await approveCode(this);
    // The outcome of the approval is not looked at, only whether the page still stands.
    if (standing)
        co_await reload();
}

// The index is resolved to a device right away; rows that move later do not matter to the running
// operation.
void DevicesScreenState::rename(int index)
{
    if (m_devices && index >= 0 && index < m_devices->size())
        launch(renameDevice(m_devices->at(index)));
}

void DevicesScreenState::remove(int index)
{
    // Asks again here instead of relying on the view to hide the action. True also implies that
    // `m_devices` is set and the index is in range.
    if (removable(index))
        launch(removeDevice(m_devices->at(index)));
}

void DevicesScreenState::approve()
{
    launch(approval());
}
