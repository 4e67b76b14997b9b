#pragma once

#include "core/nav/page_scope.h"
#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/records/home_data.h"
#include "core/records/linked_server.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class L;

// The page of one linked server, in the shell or pushed on its own: chips
// for its overview and each browsable library, the overview's header,
// library tiles and home rows, or the chosen library's page. Everything on
// it, and every page opened from it, talks to the linked server through
// the page's scope. The home rows load once, and only while the server is
// online; switching between the overview and the libraries asks nothing.
class LinkedServerScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The LinkedServer shown.
    Q_PROPERTY(QVariant linked READ qmlLinked WRITE setQmlLinked NOTIFY linkedChanged)
    // The scope the page's content stands in; null when the server's id
    // cannot name it.
    Q_PROPERTY(PageScope *scope READ scope NOTIFY linkedChanged)
    Q_PROPERTY(QString name READ name NOTIFY linkedChanged)
    // Maps {id ("" for the overview), label, selected}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // The overview's library tiles: maps {library, name, icon, count}; none
    // while the server is offline.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The chosen Library, or null for the overview.
    Q_PROPERTY(QVariant library READ qmlLibrary NOTIFY changed)
    // The chosen library page's key: "linked-<server>-<library>".
    Q_PROPERTY(QString libraryKey READ libraryKey NOTIFY changed)
    // The header's line under the server's name.
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // The home rows: maps {title, items}.
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)
    // The chips, tiles and rows for the view, changed in place (a chip's
    // choice changes only the chips' marks, so the focused chip stays).
    Q_PROPERTY(KeyedRows *chipRows READ chipRows CONSTANT)
    Q_PROPERTY(KeyedRows *tileRows READ tileRows CONSTANT)
    Q_PROPERTY(KeyedRows *homeRows READ homeRows CONSTANT)

public:
    explicit LinkedServerScreenState(QObject *parent = nullptr);

    const std::optional<LinkedServer> &server() const { return m_server; }
    void setLinked(LinkedServer server);
    PageScope *scope() const { return m_scope; }
    QString name() const { return m_server ? m_server->name : QString(); }
    QVariantList chips() const;
    QVariantList tiles() const;
    const std::optional<Library> &selected() const { return m_selected; }
    QString libraryKey() const;
    QString line() const;
    const QList<HomeSection> &rows() const { return m_rows; }
    QVariantList rowList() const;
    KeyedRows *chipRows() const { return m_chipRows; }
    KeyedRows *tileRows() const { return m_tileRows; }
    KeyedRows *homeRows() const { return m_homeRows; }

    // The row titles: "Continue watching", "New in <title>", a
    // recommendation's own title, else the section's title.
    static QString title(const L &l, const HomeSection &section);
    // The home sections the page shows: the non-empty continue, recent
    // and recommendation rows, in order.
    static QList<HomeSection> kept(const QList<HomeSection> &sections);

    // The one load of the page.
    Q_INVOKABLE void start();
    // A library chip or tile ("" for the overview).
    Q_INVOKABLE void select(const QString &libraryId);
    Q_INVOKABLE void open(const QVariant &card, QObject *from);

Q_SIGNALS:
    void linkedChanged();
    void changed();

private:
    QVariant qmlLinked() const { return m_server ? QVariant::fromValue(*m_server) : QVariant(); }
    void setQmlLinked(const QVariant &linked);
    QVariant qmlLibrary() const;

    std::optional<LinkedServer> m_server;
    QPointer<PageScope> m_scope;
    std::shared_ptr<Api> m_api;
    std::optional<Library> m_selected;
    QList<HomeSection> m_rows;
    bool m_started = false;
    KeyedRows *m_chipRows;
    KeyedRows *m_tileRows;
    KeyedRows *m_homeRows;
};
