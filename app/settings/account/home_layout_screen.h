#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "settings/account/home_layout.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// The home layout page: which rows the home page shows and in which order,
// and which libraries stay off it. Every change shows at once and saves
// the whole layout. One save is in flight at a time: changes made
// meanwhile are sent together once it is done, so the server ends with the
// last layout whatever order answers come in. A refused save shows its
// message and loads the server's layout again.
class HomeLayoutScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // {id, label, visible} per row, in order; changed in place by id, so a
    // row moved up or down keeps its line (and the focus on its button).
    Q_PROPERTY(KeyedRows *sectionRows READ sectionRows CONSTANT)
    // {id, name, shown} per library that can be kept off the home page.
    Q_PROPERTY(KeyedRows *libraryRows READ libraryRows CONSTANT)

public:
    explicit HomeLayoutScreenState(QObject *parent = nullptr);

    bool loaded() const { return m_layout.has_value(); }
    const std::optional<HomeLayout> &layout() const { return m_layout; }
    QVariantList sectionLines() const;
    QVariantList libraryLines() const;
    KeyedRows *sectionRows() const { return m_sectionRows; }
    KeyedRows *libraryRows() const { return m_libraryRows; }
    // Whether a save is on its way.
    bool saving() const { return m_saving; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setVisible(int index, bool visible);
    // Moves the row at `index` by `step` places, when it stays in the list.
    Q_INVOKABLE void move(int index, int step);
    Q_INVOKABLE void setLibraryShown(const QString &id, bool shown);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<HomeLayout> fetch(std::shared_ptr<Api> api);
    // Shows a change and saves it.
    void changedByUser();
    QCoro::Task<void> saveAll();

    std::optional<HomeLayout> m_layout;
    bool m_saving = false;
    // A change came while a save was on its way.
    bool m_unsaved = false;
    KeyedRows *m_sectionRows;
    KeyedRows *m_libraryRows;
};
