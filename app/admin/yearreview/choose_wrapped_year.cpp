/*
 * Leads from a tap in the menu to the review of one year. The coroutine loads the years, then
 * opens the only one, asks with a sheet, or says that there are none. A page state made for the
 * call carries the request, its failure and the check that the asking view still stands.
 */
#include "admin/yearreview/choose_wrapped_year.h"

#include "admin/yearreview/open_wrapped.h"
#include "admin/yearreview/wrapped_years.h"
#include "core/nav/dialog_service.h"
#include "core/nav/page_state.h"
#include "core/nav/qml_singleton.h"
#include "core/session/session.h"
#include "kit/message_bar.h"
#include "l10n/l.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A page state that stands while the asking view does: it goes with it.
class Asking
{
public:
    // PageState takes a non-const parent, hence the cast. As a child of the context it is deleted
    // along with it.
    explicit Asking(const QObject *context) : m_state(new PageState(const_cast<QObject *>(context))) {}
    // The context may have deleted the state already; the QPointer is null then, and deleting null
    // does nothing.
    ~Asking() { delete m_state.data(); }
    Asking(const Asking &) = delete;
    Asking &operator=(const Asking &) = delete;
    PageState &state() { return *m_state; }

private:
    QPointer<PageState> m_state;
};

} // namespace

QCoro::Task<void> chooseWrappedYear(const QObject *context)
{
    const bool bar = MessageBar::instance().hosted();
    Asking asking(context);
    const PageState::Guard shown = asking.state().standing();
    const Session *session = asking.state().session();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        co_return;

    std::optional<WrappedYears> years;
    // Without a bar a failure goes unsaid.
    const PageState::Handler unsaid = [bar](std::exception_ptr) { return !bar; };
    // The callback writes into this coroutine's own `years`, so it is read only after the `loaded`
    // check.
    const bool loaded = co_await asking.state().acting<WrappedYears>(
        loadWrappedYears(api), [&years](WrappedYears answer) { years = std::move(answer); },
        PageState::FailureTo::MessageBar, unsaid);
    if (!loaded)
        co_return;

    const L &l = L::of();
    if (years->years.isEmpty()) {
        if (bar)
            MessageBar::instance().show(l.text(u"wrappedNoYears"_s));
        co_return;
    }
    if (years->years.size() == 1) {
        co_await openWrapped(context, years->years.first());
        co_return;
    }
    QStringList options;
    for (int year : std::as_const(years->years))
        options.append(QString::number(year));
    // A sheet of the years, each in large text.
    QVariantMap args;
    args.insert(u"title"_s, l.text(u"wrappedPickTitle"_s));
    args.insert(u"options"_s, options);
    args.insert(u"large"_s, true);
    const QVariant answer = co_await DialogService::instance()->open(QString::fromLatin1(DialogService::sheetKind), args);
    bool ok = false;
    const int picked = answer.toInt(&ok);
    // The sheet answers with an index into the options, not with a year: for 2024 and 2023, answer
    // 1 opens 2023. `shown` is tested here because the view may have gone while the sheet was
    // open.
    if (!answer.isValid() || !ok || !shown || picked < 0 || picked >= years->years.size())
        co_return;
    co_await openWrapped(context, years->years.at(picked));
}

YearReview *YearReview::create(QQmlEngine *, QJSEngine *)
{
    static YearReview review;
    return cppOwnedSingleton(&review);
}

void YearReview::choose(QObject *context)
{
    launch(chooseWrappedYear(context));
}
