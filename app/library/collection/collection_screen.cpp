/*
 * Drives the collection page, from paged requests to playback and administration. A scroll near
 * the end calls more(), which fetches the next page and hands it to apply(); that refreshes the
 * header, appends the titles and announces a changed total. The title to play is worked out afresh
 * from the loaded titles on each read. A rename goes through reload(), which empties the list and
 * starts paging again.
 */
#include "library/collection/collection_screen.h"

#include "admin/manage/edit_collection.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "core/session/session.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "library/open_item.h"
#include "playback/player_screen.h"

CollectionScreenState::CollectionScreenState(QObject *parent) : PageState(parent), m_titles(this)
{
    connect(&m_titles, &CollectionTitles::countChanged, this, &CollectionScreenState::nextChanged);
    // canManage depends on m_answered, and each change of that flag comes with totalChanged, so
    // the signal is passed on.
    connect(this, &CollectionScreenState::totalChanged, this, &CollectionScreenState::canManageChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &CollectionScreenState::totalChanged);
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &CollectionScreenState::nextChanged);
    if (Session *session = this->session())
        connect(session, &Session::changed, this, &CollectionScreenState::canManageChanged);
}

void CollectionScreenState::setCollectionId(const QString &id)
{
    if (m_id == id)
        return;
    m_id = id;
    Q_EMIT collectionIdChanged();
}

QVariant CollectionScreenState::qmlBackdrop() const
{
    return optionalToVariant(m_backdrop);
}

QString CollectionScreenState::countText() const
{
    const std::optional<qint64> total = this->total();
    if (!total)
        return QString();
    const L &l = L::of();
    const QString other = l.text(QStringLiteral("collectionTitlesOther"));
    // The zero form is the plural filled with 0; the plural itself is handed over with its marker
    // still in place.
    return l.countText(*total, other.arg(0), l.text(QStringLiteral("collectionTitlesOne")), other);
}

std::optional<MediaCard> CollectionScreenState::next() const
{
    const QList<MediaCard> &cards = m_titles.cards();
    // The first unwatched title wins; when all loaded ones are watched, the first title is offered
    // again. With 60 watched titles loaded that is title 1, until a further page brings an
    // unwatched one.
    for (const MediaCard &card : cards) {
        if (!card.watched)
            return card;
    }
    if (cards.isEmpty())
        return std::nullopt;
    return cards.first();
}

QVariant CollectionScreenState::qmlNext() const
{
    return optionalToVariant(next());
}

QString CollectionScreenState::playText() const
{
    const std::optional<MediaCard> card = next();
    if (!card)
        return QString();
    const bool resumes = card->progress > 0 && !card->watched;
    return L::of().text(resumes ? QStringLiteral("collectionContinue") : QStringLiteral("collectionPlay")).arg(card->title);
}

bool CollectionScreenState::canManage() const
{
    const Session *session = this->session();
    // Nobody can manage the collection before its first page has arrived, nor during a reload
    // until a new page is in.
    if (!session || !session->me() || !m_answered)
        return false;
    const Me &me = *session->me();
    return me.isAdmin() && !me.profile.isKids && !linked();
}

QCoro::Task<CollectionScreenState::Page> CollectionScreenState::fetch(std::shared_ptr<Api> api, QString id,
                                                                      qint64 skip)
{
    // With 60 titles loaded this asks for skip=60&take=60.
    const QString path = QStringLiteral("/api/collections/%1?skip=%2&take=%3")
                             .arg(Api::segment(id), QString::number(skip), QString::number(pageSize));
    const Api::Answer answer = co_await api->get(path);
    const JsonReader r(answer.value_or(QJsonValue()), QStringLiteral("collection"));
    Page page;
    page.name = r.text(QStringLiteral("name"), QString());
    page.overview = r.text(QStringLiteral("overview"));
    page.backdrop = r.text(QStringLiteral("backdrop"), JsonReader::Length::Whole);
    page.titles = Paging::pageOf<MediaCard>(r, pageSize);
    co_return page;
}

void CollectionScreenState::more()
{
    if (busy() || !m_paging.more())
        return;
    // A page that fails keeps the titles and the number; the next scroll
    // asks again.
    load<Page>(fetch(api(), m_id, m_paging.loaded()), [this](Page page) { apply(std::move(page)); });
}

void CollectionScreenState::apply(Page page)
{
    m_name = page.name;
    m_overview = page.overview;
    m_backdrop = page.backdrop;
    Q_EMIT headerChanged();
    // The total is read before take() updates the paging, or the comparison below would never see
    // a change.
    const std::optional<qint64> before = total();
    m_titles.append(m_paging.take(page.titles.items, page.titles.total));
    // The first answer is announced even if the total stays unknown, because canManage hangs on it
    // too.
    if (!m_answered || total() != before) {
        m_answered = true;
        Q_EMIT totalChanged();
    }
}

void CollectionScreenState::scrolled(double position, double maxExtent)
{
    // With maxExtent 2000, loading starts beyond 1400. When maxExtent is under 600 the limit is
    // negative, so position 0 already asks for more.
    if (position > maxExtent - loadAhead)
        more();
}

void CollectionScreenState::play()
{
    const std::optional<MediaCard> card = next();
    if (!card)
        return;
    if (card->type.toLower() == QLatin1String("movie"))
        launch(PlayerScreen::open(this, card->id));
    else
        launch(openItem(this, *card));
}

void CollectionScreenState::open(int index)
{
    if (index < 0 || index >= m_titles.rowCount())
        return;
    launch(openItem(this, m_titles.cards().at(index)));
}

void CollectionScreenState::manage()
{
    launch(runManage());
}

QCoro::Task<void> CollectionScreenState::runManage()
{
    // The guard is taken before the wait and tested after it, before the page is touched again.
    const Guard stands = standing();
    const std::optional<QString> outcome = co_await editCollection(this, m_id, m_name);
    if (!stands || !outcome)
        co_return;
    if (*outcome == QLatin1String("deleted")) {
        Navigator *navigator = Navigator::instance();
        // pop() takes no page, so it is called only while this page is the top one; otherwise
        // another page would close.
        if (QQuickItem *page = navigator->pageOf(this); page && page == navigator->top())
            navigator->pop();
    } else if (*outcome == QLatin1String("renamed")) {
        reload();
    }
}

void CollectionScreenState::reload()
{
    // A page still under way belongs to the old name: its answer is
    // dropped (a new query begins) and the list starts again from its
    // first title.
    begin();
    // more() returns at once while busy, so the flag must be lowered before the call below.
    setBusy(false);
    m_titles.clear();
    m_paging.reset();
    if (m_answered) {
        m_answered = false;
        Q_EMIT totalChanged();
    }
    more();
}
