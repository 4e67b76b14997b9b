#include "settings/profiles/manage_profiles_screen.h"

#include "core/nav/dialog_service.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/account_page.h"
#include "settings/profiles/pin_entry_dialog_state.h"
#include "settings/profiles/profile_dialog_state.h"
#include "core/net/json_body.h"

#include <QJsonArray>

namespace {

QString profText(const char *name)
{
    return L::of().text(QString::fromLatin1(name));
}

QVariantMap dialogArgs(const QString &title)
{
    return {{QStringLiteral("title"), title}};
}

QString profilePath(const QString &id)
{
    return QStringLiteral("/api/profiles/") + Api::segment(id);
}

// The requests of one change. The path is made inside the task, so an id
// that cannot stand in a path fails the change, not the page.
QCoro::Task<Api::Answer> sendProfile(std::shared_ptr<Api> api, std::optional<QString> id, JsonBody body)
{
    if (!id)
        co_return co_await api->post(QStringLiteral("/api/profiles"), std::move(body));
    co_return co_await api->put(profilePath(*id), std::move(body));
}

QCoro::Task<Api::Answer> deleteProfile(std::shared_ptr<Api> api, QString id)
{
    co_return co_await api->del(profilePath(id));
}

QCoro::Task<Api::Answer> sendPin(std::shared_ptr<Api> api, QString id, std::optional<QString> pin)
{
    JsonBody body = JsonBody::object();
    if (pin)
        body["pin"] = pin->toStdString();
    else
        body["pin"] = nullptr;
    co_return co_await api->put(profilePath(id) + QStringLiteral("/pin"), std::move(body));
}

QCoro::Task<ProfileList> fetchProfiles(std::shared_ptr<Api> api)
{
    co_return ProfileList::fromJson(co_await api->get(QStringLiteral("/api/profiles")));
}

QCoro::Task<void> openProfilePage(QObject *from, Navigator::Page page)
{
    co_await openAccountPage(from, std::move(page));
}

} // namespace

ProfileList ProfileList::fromJson(const Api::Answer &answer)
{
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("a profile list that is not an object"));
    const JsonReader r(*answer, QStringLiteral("profiles"));
    ProfileList list;
    list.profiles = r.records<ProfileSummary>(QStringLiteral("profiles"), [](const QJsonObject &object) {
        ProfileSummary profile = ProfileSummary::fromJson(object);
        // Every change of a profile names it in a path.
        Api::segment(profile.id);
        return profile;
    });
    list.maxProfiles = JsonReader::clampToInt(r.integer(QStringLiteral("maxProfiles"), 8));
    if (const auto ages = r.list(QStringLiteral("ages"))) {
        QList<int> read;
        for (const QJsonValue &age : *ages) {
            if (!age.isDouble())
                r.fail(QStringLiteral("ages"), QStringLiteral("an age that is not a number"));
            read.append(JsonReader::clampToInt(JsonReader::truncate(age.toDouble())));
        }
        list.ages = read;
    }
    return list;
}

ManageProfilesScreenState::ManageProfilesScreenState(QObject *parent)
    : PageState(parent), m_cards(new KeyedRows(this))
{
    connect(this, &ManageProfilesScreenState::changed, this, [this] { m_cards->setRows(profileList()); });
    connect(this, &PageState::errorChanged, this, &ManageProfilesScreenState::messageChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, [this] {
        Q_EMIT changed();
        Q_EMIT messageChanged();
    });
}

QVariantList ManageProfilesScreenState::profileList() const
{
    QVariantList list;
    const L &l = L::of();
    for (const ProfileSummary &p : m_profiles.value_or(QList<ProfileSummary>())) {
        list.append(QVariantMap{
            {QStringLiteral("id"), p.id},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("avatar"), p.avatar},
            {QStringLiteral("isKids"), p.isKids},
            {QStringLiteral("hasPin"), p.hasPin},
            {QStringLiteral("isMain"), p.isMain},
            {QStringLiteral("ageLine"), ageLine(l, p)},
            {QStringLiteral("profile"), QVariant::fromValue(p)},
        });
    }
    return list;
}

QString ManageProfilesScreenState::message() const
{
    return error().isEmpty() ? QString() : errorText(L::of(), error());
}

QString ManageProfilesScreenState::profileError(const L &l, const QString &code)
{
    if (code == QLatin1String("too_many_profiles"))
        return l.text(QStringLiteral("profAtMost"));
    if (code == QLatin1String("invalid_pin"))
        return l.text(QStringLiteral("profBadPin"));
    if (code == QLatin1String("invalid_profile_name"))
        return l.text(QStringLiteral("profBadName"));
    return errorText(l, code);
}

QString ManageProfilesScreenState::ageLine(const L &l, const ProfileSummary &profile)
{
    if (profile.isKids)
        return l.text(QStringLiteral("profKidsUpTo")).arg(profile.maxAge.value_or(ProfileDialogState::kidsAge));
    if (profile.maxAge)
        return l.text(QStringLiteral("profUpTo")).arg(*profile.maxAge);
    return l.text(QStringLiteral("profEverything"));
}

void ManageProfilesScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    launch(load());
}

std::optional<ProfileSummary> ManageProfilesScreenState::at(int index) const
{
    if (!m_profiles || index < 0 || index >= m_profiles->size())
        return std::nullopt;
    return m_profiles->at(index);
}

void ManageProfilesScreenState::add()
{
    launch(edit(std::optional<ProfileSummary>()));
}

void ManageProfilesScreenState::edit(int index)
{
    if (const auto profile = at(index))
        launch(edit(profile));
}

void ManageProfilesScreenState::remove(int index)
{
    if (const auto profile = at(index); profile && !profile->isMain)
        launch(del(*profile));
}

void ManageProfilesScreenState::pin(int index)
{
    if (const auto profile = at(index))
        launch(pin(*profile));
}

void ManageProfilesScreenState::openScreenTime(int index, QObject *from)
{
    const auto profile = at(index);
    if (!profile || profile->isMain)
        return;
    act(openProfilePage(from ? from : this, Navigator::Page::named(QStringLiteral("screenTime"),
                                                           {{QStringLiteral("profile"), QVariant::fromValue(*profile)}})));
}

void ManageProfilesScreenState::apply(ProfileList list)
{
    m_profiles = std::move(list.profiles);
    m_maxProfiles = list.maxProfiles;
    if (list.ages)
        m_ages = *list.ages;
    Q_EMIT changed();
}

QCoro::Task<void> ManageProfilesScreenState::load()
{
    return loading<ProfileList>(fetchProfiles(api()), [this](ProfileList list) { apply(std::move(list)); },
                                ErrorRule::Replaced);
}

QCoro::Task<void> ManageProfilesScreenState::edit(std::optional<ProfileSummary> profile)
{
    const Guard standing = this->standing();
    auto *model = new ProfileDialogState(profile, m_ages);
    const QVariantMap args = dialogArgs(model->title());
    const QVariant answer =
        co_await DialogService::instance()->open(QString::fromLatin1(ProfileDialogState::kind), args, model);
    if (!standing || !answer.isValid())
        co_return;
    const QVariantMap result = answer.toMap();
    JsonBody body = JsonBody::object();
    body["name"] = result.value(QStringLiteral("name")).toString().toStdString();
    body["avatar"] = result.value(QStringLiteral("avatar")).toInt();
    body["isKids"] = result.value(QStringLiteral("kids")).toBool();
    const QVariant age = result.value(QStringLiteral("age"));
    if (age.isNull())
        body["maxAge"] = nullptr;
    else
        body["maxAge"] = age.toInt();
    const std::optional<QString> id = profile ? std::optional<QString>(profile->id) : std::nullopt;
    co_await run(sendProfile(api(), id, std::move(body)));
}

QCoro::Task<void> ManageProfilesScreenState::del(ProfileSummary profile)
{
    // The main profile is the account's own: never deleted from here.
    if (profile.isMain)
        co_return;
    const Guard standing = this->standing();
    const bool confirmed = co_await DialogService::instance()->confirm(
        profText("profDeleteAsk").arg(profile.name), profText("profDeleteText"), profText("profRemove"));
    if (!standing || !confirmed)
        co_return;
    const Session *s = session();
    const bool current = s && s->me() && s->me()->profile.id == profile.id;
    co_await run(deleteProfile(api(), profile.id), current);
}

QCoro::Task<void> ManageProfilesScreenState::pin(ProfileSummary profile)
{
    const Guard standing = this->standing();
    if (profile.hasPin) {
        const QVariantMap args{{QStringLiteral("title"), profText("profPin")},
                               {QStringLiteral("text"), profText("profHasPin")},
                               {QStringLiteral("accept"), profText("profChangePin")},
                               {QStringLiteral("decline"), profText("profRemovePin")},
                               {QStringLiteral("acceptFirst"), true}};
        const QVariant choice =
            co_await DialogService::instance()->open(QString::fromLatin1(DialogService::questionKind), args);
        if (!standing || !choice.isValid())
            co_return;
        if (!choice.toBool()) {
            co_await run(sendPin(api(), profile.id, std::nullopt));
            co_return;
        }
    }
    const QVariantMap entryArgs = dialogArgs(profText("profPin"));
    const QVariant pin = co_await DialogService::instance()->open(QString::fromLatin1(PinEntryDialogState::kind),
                                                                  entryArgs, new PinEntryDialogState);
    if (!standing || !pin.isValid())
        co_return;
    co_await run(sendPin(api(), profile.id, pin.toString()));
}

QCoro::Task<void> ManageProfilesScreenState::run(QCoro::Task<Api::Answer> action, bool leavesProfile)
{
    const Guard standing = this->standing();
    // Every failure of a change is worded for this page; the dialog that
    // collected it is closed already.
    const Handler worded = [](std::exception_ptr failure) {
        MessageBar::instance().show(profileError(L::of(), failureCode(failure)));
        return true;
    };
    const bool sent = co_await acting(std::move(action), {}, FailureTo::MessageBar, worded);
    if (!sent)
        co_return;
    co_await load();
    Session *s = session();
    if (!standing || !s)
        co_return;
    co_await acting(s->refreshMe(), {}, FailureTo::MessageBar, worded);
    // The list just loaded is the newest word on the profiles: the shell's
    // profile box shows a renamed current profile at once.
    if (standing && m_profiles)
        s->takeProfiles(*m_profiles);
    // The session must not stay on a profile that is gone.
    if (leavesProfile)
        s->chooseProfile();
}
