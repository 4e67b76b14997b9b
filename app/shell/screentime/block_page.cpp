/*
 * Words the page that stands in front of a blocked profile and runs the request for extra time.
 * Nothing is cached: each getter reads the poller's status anew, and one changed() signal covers
 * the status, the account and the language. extra() goes from the sheet to the main profile's PIN
 * dialog, whose action hands the PIN and the choice to the poller.
 */
#include "shell/screentime/block_page.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/session/clock.h"
#include "core/session/screen_time.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "shell/profiles/profiles_screen.h"

#include <QLocale>

namespace {

// The order matters: extra() offers these first and uses the chosen row as the index into this
// list.
const QList<int> extraMinutes{15, 30, 60};

// The PIN dialog's check: extra time with the typed PIN.
QCoro::Task<void> askExtra(QPointer<ScreenTime> poller, std::optional<int> minutes, bool bedtime, QString pin)
{
    // The poller may have gone while the dialog was open. Throwing keeps that from passing as a
    // correct PIN.
    if (!poller)
        throw ApiException(0, QStringLiteral("network"));
    co_await poller->giveExtra(minutes, bedtime, std::move(pin));
}

} // namespace

BlockPageState::BlockPageState(QObject *parent) : PageState(parent), m_session(session())
{
    QObject::connect(&LTexts::instance(), &LTexts::languageChanged, this, &BlockPageState::changed);
    if (!m_session)
        return;
    m_poller = m_session->screenTime();
    QObject::connect(m_poller, &ScreenTime::changed, this, &BlockPageState::changed);
    QObject::connect(m_session, &Session::changed, this, &BlockPageState::changed);
}

std::optional<ScreenTimeStatus> BlockPageState::status() const
{
    // Without a session there is no poller, and the page then reads as having no status and takes
    // the time's up form.
    return m_poller ? m_poller->status() : std::nullopt;
}

bool BlockPageState::hasStatus() const
{
    return status().has_value();
}

bool BlockPageState::isBedtime(const ScreenTimeStatus &status)
{
    // The minutes tell the two blocks apart. Blocked with 0 minutes left means the time is used
    // up; blocked with 20 left, or with no minutes given, must have another cause, so it is
    // bedtime.
    return status.blocked && (!status.remainingMinutes || *status.remainingMinutes >= 1);
}

bool BlockPageState::bedtime() const
{
    const auto s = status();
    return s && isBedtime(*s);
}

QString BlockPageState::icon() const
{
    return bedtime() ? QStringLiteral("bedtime") : QStringLiteral("hourglass_empty");
}

QString BlockPageState::title() const
{
    return L::of().text(bedtime() ? QStringLiteral("bedtimeTitle") : QStringLiteral("timesUpTitle"));
}

QString BlockPageState::text() const
{
    return L::of().text(bedtime() ? QStringLiteral("bedtimeText") : QStringLiteral("timesUpText"));
}

QString BlockPageState::whenText() const
{
    const auto s = status();
    if (!s || !s->allowedAgain)
        return QString();
    return when(*s->allowedAgain, Clock::instance().now(), L::of());
}

QString BlockPageState::when(const QDateTime &allowedAgain, const QDateTime &now, const L &l)
{
    const QDateTime at = allowedAgain.toLocalTime();
    // Both moments are turned to local time before their dates are compared. At 23:30 on Monday,
    // 07:00 on Tuesday is "tomorrow" although it is under eight hours away; at 00:30 on Tuesday
    // the same moment is "today".
    const QDate today = now.toLocalTime().date();
    const QString time = at.time().toString(QStringLiteral("HH:mm"));
    if (at.date() == today)
        return l.text(QStringLiteral("againToday")).arg(time);
    if (at.date() == today.addDays(1))
        return l.text(QStringLiteral("againTomorrow")).arg(time);
    // The date follows the application's language, not the system's: the fourth of May gets the
    // day before the month in Dutch and after it in English.
    const bool dutch = l.localeName() == QLatin1String("nl");
    const QLocale locale(dutch ? QLocale::Dutch : QLocale::English);
    const QString date = locale.toString(at.date(), dutch ? QStringLiteral("ddd d MMM") : QStringLiteral("ddd, MMM d"));
    return l.text(QStringLiteral("againOn")).arg(date, time);
}

std::optional<QString> BlockPageState::mainProfileId() const
{
    if (!m_session || !m_session->me())
        return std::nullopt;
    for (const ProfileSummary &profile : m_session->me()->profiles) {
        if (profile.isMain)
            return profile.id;
    }
    return std::nullopt;
}

bool BlockPageState::canGiveExtra() const
{
    return mainProfileId().has_value();
}

void BlockPageState::giveExtra()
{
    launch(extra());
}

QCoro::Task<void> BlockPageState::extra()
{
    const Guard page = standing();
    const L &l = L::of();
    // Read once before the wait, so the rows offered match the form the page had when the sheet
    // opened.
    const bool bedtimeForm = bedtime();
    QStringList options;
    for (const int minutes : extraMinutes)
        options.append(l.text(QStringLiteral("extraMinutes")).arg(minutes));
    if (bedtimeForm)
        options.append(l.text(QStringLiteral("noBedtimeTonight")));
    const QString sheetTitle = l.text(QStringLiteral("extraTimeTitle"));
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(sheetTitle, options);
    // The page is checked first, since members may be read only while it exists. A sheet closed
    // without a choice ends the flow.
    if (!page || !chosen || *chosen < 0 || *chosen >= options.size())
        co_return;
    // Looked up after the wait, because the account may have changed while the sheet was open.
    const std::optional<QString> mainId = mainProfileId();
    if (!mainId)
        co_return;
    // Rows 0 to 2 are the minutes, so row 1 gives 30. Row 3, there only at bedtime, lies past the
    // list: it sends no minutes and sets the bedtime flag instead.
    const bool noBedtime = *chosen >= extraMinutes.size();
    const std::optional<int> minutes = noBedtime ? std::nullopt : std::optional<int>(extraMinutes.at(*chosen));
    // The action captures the poller weakly and not this page, so it can run after the page has
    // gone.
    QPointer<ScreenTime> poller = m_poller;
    PinEntry::Action action = [poller, minutes, noBedtime](QString pin) {
        return askExtra(poller, minutes, noBedtime, std::move(pin));
    };
    const QString pinTitle = L::of().text(QStringLiteral("mainProfileCode"));
    co_await ProfilesScreenState::askPin(*mainId, pinTitle, std::move(action));
}

void BlockPageState::switchProfile()
{
    if (m_session)
        m_session->chooseProfile();
}
