#pragma once

#include "settings/categories/settings_catalogue.h"
#include "settings/settings_page_state.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class FocusNode;

// The state behind both settings layouts and the category page: the
// catalogue, computed afresh whenever the session, the player settings,
// the connection manager or the language notify, the search of the narrow
// layout and the actions of the category rows and the sign-out rows.
class SettingsScreenState : public SettingsPageState
{
    Q_OBJECT
    QML_ELEMENT
    // Every category (Category::toVariant), in catalogue order.
    Q_PROPERTY(QVariantList categories READ categoryList NOTIFY changed)
    // The search field's text, as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The query trimmed is not empty.
    Q_PROPERTY(bool searching READ searching NOTIFY queryChanged)
    // Without a query: the groups that hold categories, each {title,
    // categories}. With one: one untitled group of the matching
    // categories, or none.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
    // The line shown when a query matches nothing; empty otherwise.
    Q_PROPERTY(QString noMatch READ noMatch NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    // The current profile ({name, avatar}) and the account's user name.
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)

public:
    explicit SettingsScreenState(QObject *parent = nullptr);

    const QList<SettingsScreen::Category> &catalogue() const { return m_catalogue; }
    QVariantList categoryList() const;
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searching() const { return !m_query.trimmed().isEmpty(); }
    QVariantList groups() const;
    QString noMatch() const;
    bool signedIn() const;
    QVariantMap profile() const;
    QString username() const;

    // The category of that id, or an empty map when it is not in the
    // catalogue.
    Q_INVOKABLE QVariantMap category(const QString &id) const;
    bool contains(const QString &id) const;
    // The scope badge's text: "Only on this device", "For <profile> on
    // every device".
    Q_INVOKABLE QString scopeText(const QString &scope) const;

    // A category row's action (its id), from the view `from`.
    Q_INVOKABLE void runAction(const QString &id, QObject *from);
    // Opens the category page of that id from the view `from`.
    Q_INVOKABLE void openCategory(const QString &id, QObject *from);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void changeServer();

Q_SIGNALS:
    void changed();
    void queryChanged();

protected:
    // The catalogue was computed again.
    virtual void recomputed() {}

private:
    void recompute();

    QList<SettingsScreen::Category> m_catalogue;
    QString m_query;
};
