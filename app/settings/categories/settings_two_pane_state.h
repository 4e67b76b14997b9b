#pragma once

#include "settings/categories/settings_screen_state.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class FocusNode;

// The wide settings layout: the category list beside the shown category's
// page. The focus passing a row selects its category; arrow right on a
// row enters the pane; a back key in the pane returns to the selected row
// (the key's repeats and release are taken with it). While the layout
// stands the shell asks it first on back (settingsBackHandler).
class SettingsTwoPaneState : public SettingsScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The selected category's id; empty while none was selected.
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    // The category the pane shows: the selected one, else the first.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString shownId READ shownId NOTIFY shownChanged)
    // The pane's focus scope.
    Q_PROPERTY(QQuickItem *pane READ pane WRITE setPane NOTIFY paneChanged)

public:
    explicit SettingsTwoPaneState(QObject *parent = nullptr);
    ~SettingsTwoPaneState() override;

    QString selected() const { return m_selected; }
    QString shownId() const;
    QVariantMap shown() const { return category(shownId()); }
    QQuickItem *pane() const { return m_pane; }
    void setPane(QQuickItem *pane);

    // The focus node of a category's row: made the first time it is asked
    // for (its debug label "settings <id>") and kept while the layout
    // stands, also when its category leaves the catalogue.
    Q_INVOKABLE FocusNode *rowNode(const QString &id);
    Q_INVOKABLE void select(const QString &id);

    // Moves the focus from the pane back to the selected category's row:
    // true when that row took it.
    Q_INVOKABLE bool backToList();
    // Moves the focus to the pane's first control.
    Q_INVOKABLE void enterPane();
    // The layout's key handler: true when it took the event (arrow right
    // on a row; a back key that returned to the list, its repeats and its
    // release).
    Q_INVOKABLE bool onKey(int key, bool pressed, bool autoRepeat);

Q_SIGNALS:
    void selectedChanged();
    void shownChanged();
    void paneChanged();

protected:
    void recomputed() override;

private:
    bool rowHasFocus() const;

    QString m_selected;
    QString m_shown;
    QHash<QString, FocusNode *> m_nodes;
    QPointer<QQuickItem> m_pane;
    bool m_backSwallowed = false;
};
