// The library page's sort and filter sheet: the buttons it shows, the
// choice dialogs behind them and the queries they make.
#include "library/library_screen.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "l10n/l.h"

// --- sort and filters -----------------------------------------------------

QList<FilterPick> LibraryScreenState::picks() const
{
    // The list is built anew from the current query and filter lists on each call, so the active
    // marks and option numbers hold only for that moment; callers look picks up by key.
    return LibraryFilters::picks(L::of(), m_library.kind, m_query, m_genres, m_facetCounts);
}

QVariantList LibraryScreenState::filterButtons() const
{
    const L &l = L::of();
    QVariantList list;
    const QList<FilterPick> all = picks();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const FilterPick &pick = all.at(i);
        list.append(QVariantMap{{QStringLiteral("type"), QStringLiteral("pick")},
                                {QStringLiteral("key"), pick.key},
                                {QStringLiteral("icon"), pick.icon},
                                {QStringLiteral("label"), pick.label},
                                {QStringLiteral("text"), pick.text()},
                                {QStringLiteral("active"), pick.active()}});
        // The direction control follows the first pick, so three picks give pick, direction, pick,
        // pick, with clear at the end if a filter is set. Without picks there is no direction
        // control. Its arrow comes from the sort and the reversed flag together, while selected
        // tells the flag alone.
        if (i == 0) {
            list.append(QVariantMap{
                {QStringLiteral("type"), QStringLiteral("direction")},
                {QStringLiteral("key"), QStringLiteral("sort-direction")},
                {QStringLiteral("icon"), LibraryLayout::sortsUp(m_query.sort, m_query.reversed)
                                             ? QStringLiteral("arrow_upward")
                                             : QStringLiteral("arrow_downward")},
                {QStringLiteral("arrowUp"), LibraryLayout::sortsUp(m_query.sort, m_query.reversed)},
                {QStringLiteral("selected"), m_query.reversed},
                {QStringLiteral("text"), l.text(m_query.reversed ? QStringLiteral("sortReversedTip")
                                                                 : QStringLiteral("sortNormalTip"))}});
        }
    }
    if (anyFilter()) {
        list.append(QVariantMap{{QStringLiteral("type"), QStringLiteral("clear")},
                                {QStringLiteral("key"), QStringLiteral("clear")},
                                {QStringLiteral("icon"), QStringLiteral("filter_alt_off")},
                                {QStringLiteral("text"), l.text(QStringLiteral("clearFilters"))}});
    }
    return list;
}

void LibraryScreenState::choose(const QString &key)
{
    launch(chooseFrom(key));
}

// Takes the key by value, because the coroutine needs its own copy across the wait for the sheet;
// a reference could dangle once choose() has returned.
QCoro::Task<void> LibraryScreenState::chooseFrom(QString key)
{
    const Guard page = standing();
    FilterPick pick;
    for (const FilterPick &p : picks()) {
        if (p.key == key)
            pick = p;
    }
    // A key that matches no pick leaves the default pick with its empty key, and no sheet opens.
    if (pick.key.isEmpty())
        co_return;
    QStringList texts;
    QStringList icons;
    const int current = pick.current();
    for (qsizetype i = 0; i < pick.options.size(); ++i) {
        texts.append(pick.options.at(i).text);
        icons.append(i == current ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"));
    }
    const auto chosen = co_await DialogService::instance()->sheet(pick.label, texts, icons);
    // The guard was taken before the wait and is tested before pickOption() touches the page,
    // which may be gone by now. A sheet closed without a choice ends here too.
    if (!page || !chosen)
        co_return;
    pickOption(key, *chosen);
}

void LibraryScreenState::pickOption(const QString &key, int option)
{
    for (const FilterPick &pick : picks()) {
        if (pick.key != key)
            continue;
        // With five options, 0 to 4 are in range; picking the current one returns here, so the
        // query is not started afresh for the same titles.
        if (option < 0 || option >= pick.options.size() || option == pick.current())
            return;
        const QVariant value = pick.options.at(option).value;
        reload([&](LibraryQuery &q) { LibraryFilters::apply(q, key, value); });
        return;
    }
}

void LibraryScreenState::toggleDirection()
{
    reload([](LibraryQuery &q) { q.reversed = !q.reversed; });
}

void LibraryScreenState::sortOn(const QString &column)
{
    if (!LibraryLayout::columnFromName(column))
        return;
    // The same column again flips the direction, another column starts unreversed: from A, A gives
    // A reversed, and B then gives B not reversed.
    reload([&](LibraryQuery &q) {
        if (q.sort == column) {
            q.reversed = !q.reversed;
        } else {
            q.sort = column;
            q.reversed = false;
        }
    });
}

void LibraryScreenState::clear()
{
    reload([](LibraryQuery &q) { q.clearFilters(); });
}
