/*
 * Holds one year's statistics, the slides built from them and the index of the slide shown. load()
 * stores the raw statistics and calls rebuild(), which a change of language calls again without a
 * new request. Keys and taps move through go(), which sets the index first and then signals the
 * pager.
 */
#include "admin/yearreview/wrapped_screen.h"

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<QJsonObject> fetchStats(std::shared_ptr<Api> api, int year)
{
    const Api::Answer answer = co_await api->get(u"/api/wrapped/"_s + QString::number(year));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(u"the year's statistics are not an object"_s);
    // Read once here, so that statistics of the wrong shape fail the load
    // instead of a redraw.
    const QJsonObject stats = answer->toObject();
    // The slides are dropped; only an exception from reading them matters here.
    wrapped::slides(L::of(), year, stats);
    co_return stats;
}

} // namespace

WrappedScreenState::WrappedScreenState(QObject *parent) : PageState(parent)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &WrappedScreenState::rebuild);
}

void WrappedScreenState::setYear(int year)
{
    if (m_year == year)
        return;
    m_year = year;
    Q_EMIT yearChanged();
}

QVariantList WrappedScreenState::slides() const
{
    QVariantList list;
    for (const WrappedSlide &slide : m_slides)
        list.append(slide.toVariant());
    return list;
}

void WrappedScreenState::load()
{
    const Session *session = this->session();
    std::shared_ptr<Api> api = session ? session->api() : nullptr;
    if (!api)
        return;
    // The request takes the year as it is now, so setYear() has to come before load().
    PageState::load<QJsonObject>(fetchStats(api, m_year), [this](QJsonObject stats) {
        m_stats = std::move(stats);
        rebuild();
    });
}

void WrappedScreenState::rebuild()
{
    // The language may change before the statistics have arrived.
    if (!m_stats)
        return;
    // The statistics were read once already: they read the same again.
    const auto slides = unlessMalformed([this] { return wrapped::slides(L::of(), m_year, *m_stats); });
    // m_current stays as it is: which slides exist depends on the statistics and not on the
    // language, so the reader keeps their place.
    m_slides = slides.value_or(QList<WrappedSlide>());
    Q_EMIT slidesChanged();
}

void WrappedScreenState::setCurrent(int index)
{
    if (m_current == index)
        return;
    m_current = index;
    Q_EMIT currentChanged();
}

void WrappedScreenState::go(int index)
{
    if (index < 0 || index >= count())
        return;
    // The index is set before the pager moves. When the pager reports the same index back,
    // setCurrent() finds no change and emits nothing.
    setCurrent(index);
    Q_EMIT moveTo(index);
}

bool WrappedScreenState::key(int key, bool released)
{
    if (released)
        return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        // The key counts as taken even on the last slide, where go() does nothing.
        go(m_current + 1);
        return true;
    case Qt::Key_Left:
        go(m_current - 1);
        return true;
    case Qt::Key_Escape:
        leave();
        return true;
    default:
        return false;
    }
}

void WrappedScreenState::tap(double x, double width)
{
    // With a width of 900, a tap at 299 goes back and one at 300 goes on.
    if (x < width / 3)
        go(m_current - 1);
    else
        go(m_current + 1);
}

void WrappedScreenState::leave()
{
    Navigator::instance()->pop();
}
