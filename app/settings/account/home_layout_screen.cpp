/*
 * Keeps an editable copy of the home layout, shows it as two keyed lists and sends it whole after
 * each change. The editing methods change the copy and then call changedByUser(), which emits
 * changed() and starts a save or marks one as due. changed() is also what rebuilds both lists, so
 * code that alters the layout must emit it. A loaded layout replaces the copy entirely.
 */
#include "settings/account/home_layout_screen.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "core/net/json_body.h"

namespace {

QCoro::Task<void> putLayout(std::shared_ptr<Api> api, JsonBody body)
{
    co_await api->put(QStringLiteral("/api/home/layout"), std::move(body));
}

} // namespace

HomeLayoutScreenState::HomeLayoutScreenState(QObject *parent)
    : PageState(parent), m_sectionRows(new KeyedRows(this)), m_libraryRows(new KeyedRows(this))
{
    // The labels are translated while the lines are built, so a new language has to rebuild them.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &HomeLayoutScreenState::changed);
    // Connected in the constructor, ahead of outside listeners: Qt calls slots in the order of
    // connection, so those find the rows already renewed.
    connect(this, &HomeLayoutScreenState::changed, this, [this] {
        m_sectionRows->setRows(sectionLines());
        m_libraryRows->setRows(libraryLines());
    });
}

QVariantList HomeLayoutScreenState::sectionLines() const
{
    QVariantList lines;
    if (!m_layout)
        return lines;
    for (const HomeLayout::Section &section : m_layout->sections) {
        lines.append(QVariantMap{{QStringLiteral("id"), section.id},
                                 {QStringLiteral("label"), m_layout->label(L::of(), section.id)},
                                 {QStringLiteral("visible"), section.visible}});
    }
    return lines;
}

QVariantList HomeLayoutScreenState::libraryLines() const
{
    QVariantList lines;
    if (!m_layout)
        return lines;
    // The libraries come from the server's list and only the mark is worked out: with 2 and 3
    // listed and 3 hidden, 2 is shown and 3 is not.
    for (const QJsonValue &value : m_layout->libraries) {
        const QJsonObject library = value.toObject();
        const QString id = JsonReader::textForm(library.value(QStringLiteral("id")), JsonReader::Length::Whole).value_or(QString());
        lines.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), JsonReader::textForm(library.value(QStringLiteral("name"))).value_or(QString())},
            {QStringLiteral("shown"), !m_layout->hiddenLibraries.contains(id)}});
    }
    return lines;
}

QCoro::Task<HomeLayout> HomeLayoutScreenState::fetch(std::shared_ptr<Api> api)
{
    const Api::Answer answer = co_await api->get(QStringLiteral("/api/home/layout"));
    if (!answer || !answer->isObject())
        throw MalformedAnswer(QStringLiteral("the home layout is not an object"));
    co_return HomeLayout::fromJson(answer->toObject());
}

void HomeLayoutScreenState::load()
{
    PageState::load<HomeLayout>(fetch(api()), [this](HomeLayout layout) {
        m_layout = std::move(layout);
        Q_EMIT changed();
    });
}

void HomeLayoutScreenState::setVisible(int index, bool visible)
{
    if (!m_layout || index < 0 || index >= m_layout->sections.size())
        return;
    m_layout->sections[index].visible = visible;
    changedByUser();
}

void HomeLayoutScreenState::move(int index, int step)
{
    if (!m_layout)
        return;
    // Both ends are checked: index 0 with step -1 gives -1 and is refused, as is a step of 0,
    // which would save an unchanged layout.
    const int to = index + step;
    if (index < 0 || index >= m_layout->sections.size() || to < 0 || to >= m_layout->sections.size()
        || to == index)
        return;
    m_layout->sections.move(index, to);
    changedByUser();
}

void HomeLayoutScreenState::setLibraryShown(const QString &id, bool shown)
{
    if (!m_layout)
        return;
    // Hiding adds an id only when it is absent, and showing removes every copy of it.
    if (shown)
        m_layout->hiddenLibraries.removeAll(id);
    else if (!m_layout->hiddenLibraries.contains(id))
        m_layout->hiddenLibraries.append(id);
    changedByUser();
}

void HomeLayoutScreenState::changedByUser()
{
    Q_EMIT changed();
    if (m_saving) {
        m_unsaved = true;
        return;
    }
    // A QCoro task runs at once up to its first wait, so m_saving is set before another change can
    // come in.
    launch(saveAll());
}

QCoro::Task<void> HomeLayoutScreenState::saveAll()
{
    // Taken before the first wait; it is asked after each one, before any member is touched again.
    const Guard standing = this->standing();
    m_saving = true;
    do {
        // Cleared before the body is built. A change during the wait sets it again and causes one
        // more round; clearing it after the wait would lose that change. Three changes during one
        // save thus make one further request that holds all three.
        m_unsaved = false;
        const bool saved = co_await acting(putLayout(api(), m_layout->body()));
        if (!standing)
            co_return;
        if (!saved) {
            // The screen no longer shows what the server keeps.
            m_saving = false;
            // Changes made during the refused save are given up too, since load() brings the
            // server's layout in their place.
            m_unsaved = false;
            load();
            co_return;
        }
    } while (m_unsaved);
    m_saving = false;
}
