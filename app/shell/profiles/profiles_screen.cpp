/*
 * Lists the account's profiles and switches between them, directly or through a PIN dialog. Both
 * states look profiles up in the session on each call and keep no copy, so a change of the session
 * needs only a signal. A pick that needs a PIN goes through askPin(), which gives a PinDialogState
 * to the dialog service and waits; the entry sends the typed PIN to run(), and its accepted signal
 * ends the wait with true.
 */
#include "shell/profiles/profiles_screen.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

namespace {

// Returns a copy, which a caller can hold across a wait even if the session replaces its list. No
// session, no account and an unknown id all give nullopt.
std::optional<ProfileSummary> findProfile(const Session *session, const QString &id)
{
    if (!session || !session->me())
        return std::nullopt;
    for (const ProfileSummary &profile : session->me()->profiles) {
        if (profile.id == id)
            return profile;
    }
    return std::nullopt;
}

} // namespace

// --- ProfilesScreenState ---------------------------------------------------

ProfilesScreenState::ProfilesScreenState(QObject *parent) : PageState(parent)
{
    if (Session *session = this->session())
        QObject::connect(session, &Session::changed, this, &ProfilesScreenState::profilesChanged);
}

QVariantMap ProfilesScreenState::toVariant(const ProfileSummary &profile, bool current)
{
    return {
        {QStringLiteral("id"), profile.id},
        {QStringLiteral("name"), profile.name},
        {QStringLiteral("avatar"), profile.avatar},
        {QStringLiteral("isKids"), profile.isKids},
        {QStringLiteral("hasPin"), profile.hasPin},
        {QStringLiteral("isMain"), profile.isMain},
        {QStringLiteral("current"), current},
        {QStringLiteral("profile"), QVariant::fromValue(profile)},
    };
}

QVariantList ProfilesScreenState::profiles() const
{
    QVariantList list;
    const Session *session = this->session();
    if (!session || !session->me())
        return list;
    const Me &me = *session->me();
    // The current profile is recognised by its id, the same test as in currentIndex(), so the
    // marked tile and the focused one agree.
    for (const ProfileSummary &profile : me.profiles)
        list.append(toVariant(profile, profile.id == me.profile.id));
    return list;
}

int ProfilesScreenState::currentIndex() const
{
    const Session *session = this->session();
    if (!session || !session->me())
        return -1;
    const Me &me = *session->me();
    for (int i = 0; i < me.profiles.size(); ++i) {
        if (me.profiles.at(i).id == me.profile.id)
            return i;
    }
    return -1;
}

void ProfilesScreenState::pick(const QString &profileId)
{
    // The id comes from QML and may be out of date by now; one that the account no longer lists
    // does nothing.
    const auto profile = findProfile(session(), profileId);
    if (!profile)
        return;
    if (profile->hasPin) {
        launch(askPin(profile->id));
        return;
    }
    if (Session *session = this->session())
        load(session->switchProfile(*profile, std::nullopt), {});
}

// Static, so that other pages can ask for a PIN without a picker. The parameters are taken by
// value because the coroutine outlives the call that starts it.
QCoro::Task<bool> ProfilesScreenState::askPin(QString profileId, QString title, PinEntry::Action action)
{
    auto *dialog = new PinDialogState;
    dialog->setProfileId(profileId);
    dialog->setTitle(title);
    // Without an action the dialog keeps its own use of the PIN, the profile switch in run().
    if (action)
        dialog->setAction(std::move(action));
    QVariantMap args;
    args.insert(QStringLiteral("profileId"), profileId);
    const QVariant answer =
        co_await DialogService::instance()->open(QString::fromLatin1(DialogService::profilePinKind), args, dialog);
    // An answer that holds no value reads as false, so only a positive answer counts as a
    // successful check.
    co_return answer.toBool();
}

// --- PinDialogState ----------------------------------------------------------

PinDialogState::PinDialogState(QObject *parent) : QObject(parent)
{
    m_entry.setMaxDigits(4);
    // The entry is this dialog's own member: it runs the action only while
    // the dialog exists. Not a lambda coroutine: the work runs in a member
    // coroutine.
    m_entry.setAction([this](QString pin) -> QCoro::Task<void> { return run(std::move(pin)); });
    // accepted() goes out before finished(true), which is the answer askPin() waits for.
    QObject::connect(&m_entry, &PinEntry::accepted, this, [this] {
        Q_EMIT accepted();
        Q_EMIT finished(true);
    });
    // The title and the profile map share one signal, so a new language and a changed account both
    // refresh everything the dialog shows.
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &PinDialogState::profileChanged);
    if (Session *session = sessionOf(this))
        QObject::connect(session, &Session::changed, this, &PinDialogState::profileChanged);
}

void PinDialogState::setProfileId(const QString &id)
{
    if (m_profileId == id)
        return;
    m_profileId = id;
    Q_EMIT profileChanged();
}

void PinDialogState::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT profileChanged();
}

std::optional<ProfileSummary> PinDialogState::profile() const
{
    return findProfile(sessionOf(this), m_profileId);
}

QVariantMap PinDialogState::profileMap() const
{
    const auto found = profile();
    if (!found)
        return {};
    // No null check is needed here: a profile is found only when the session and its account
    // exist.
    const Session *session = sessionOf(this);
    return ProfilesScreenState::toVariant(*found, session->me()->profile.id == found->id);
}

QString PinDialogState::titleText() const
{
    if (!m_title.isEmpty())
        return m_title;
    const auto found = profile();
    // When the account does not list the profile, the title is still built, with an empty name.
    return L::of().text(QStringLiteral("pinFor")).arg(found ? found->name : QString());
}

QCoro::Task<void> PinDialogState::run(QString pin)
{
    if (m_action) {
        // The copy lives in this coroutine's frame, so the callable stays alive through the wait
        // even if m_action is replaced or destroyed.
        const Action action = m_action;
        co_await action(pin);
        co_return;
    }
    const auto found = profile();
    Session *session = sessionOf(this);
    // A plain return would count as a successful check and close the dialog with true; the
    // exception makes it a failure that the entry can show.
    if (!found || !session)
        throw ApiException(0, QStringLiteral("not_found"));
    co_await session->switchProfile(*found, std::optional<QString>(pin));
}
