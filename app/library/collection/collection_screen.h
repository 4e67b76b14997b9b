#pragma once

#include "core/nav/page_state.h"
#include "core/records/media_card.h"
#include "core/records/paging.h"
#include "library/collection/collection_titles.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The collection page: the collection's name, story and backdrop from the
// newest answer, its titles paged in 60 at a time as the page scrolls, the
// title to play or open next, and the administration of the collection.
// Every request goes through the Api of the page's scope.
class CollectionScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString collectionId READ collectionId WRITE setCollectionId NOTIFY collectionIdChanged)
    Q_PROPERTY(QString name READ name NOTIFY headerChanged)
    // The story; empty when the collection has none.
    Q_PROPERTY(QString overview READ overview NOTIFY headerChanged)
    // An image path, or undefined.
    Q_PROPERTY(QVariant backdrop READ qmlBackdrop NOTIFY headerChanged)
    // Whether the number of titles is known: from a page that told a count
    // (Paging), or once the pages ended; not before the first page, nor
    // again after a rename.
    Q_PROPERTY(bool totalKnown READ totalKnown NOTIFY totalChanged)
    // "1 title" or "<n> titles"; empty while the number is not known.
    Q_PROPERTY(QString countText READ countText NOTIFY totalChanged)
    Q_PROPERTY(CollectionTitles *titles READ titles CONSTANT)
    // The title that the play button plays or opens (a mediaCard), or
    // undefined while no title is loaded.
    Q_PROPERTY(QVariant next READ qmlNext NOTIFY nextChanged)
    // "Continue <title>" or "Play <title>"; empty without a next title.
    Q_PROPERTY(QString playText READ playText NOTIFY nextChanged)
    // An administrator of the main server may rename or delete it.
    Q_PROPERTY(bool canManage READ canManage NOTIFY canManageChanged)

public:
    static constexpr int pageSize = 60;
    // Further titles are asked for once the scroll position comes this
    // close to the end.
    static constexpr double loadAhead = 600;

    explicit CollectionScreenState(QObject *parent = nullptr);

    QString collectionId() const { return m_id; }
    void setCollectionId(const QString &id);
    QString name() const { return m_name; }
    QString overview() const { return m_overview.value_or(QString()); }
    std::optional<QString> backdrop() const { return m_backdrop; }
    std::optional<qint64> total() const { return m_paging.count(); }
    bool totalKnown() const { return total().has_value(); }
    QString countText() const;
    CollectionTitles *titles() { return &m_titles; }
    std::optional<MediaCard> next() const;
    QString playText() const;
    bool canManage() const;

    // Asks for the next page of titles, unless one is under way or the
    // paging ended.
    Q_INVOKABLE void more();
    // The scroll view moved to `position` of at most `maxExtent`.
    Q_INVOKABLE void scrolled(double position, double maxExtent);
    // Plays the next title when it is a film, else opens its page.
    Q_INVOKABLE void play();
    // Opens the page of a loaded title.
    Q_INVOKABLE void open(int index);
    // The collection's administration: a rename reloads the page from its
    // first title, a delete closes it.
    Q_INVOKABLE void manage();

Q_SIGNALS:
    void collectionIdChanged();
    void headerChanged();
    void totalChanged();
    void nextChanged();
    void canManageChanged();

private:
    struct Page
    {
        QString name;
        std::optional<QString> overview;
        std::optional<QString> backdrop;
        ResultPage<MediaCard> titles;
    };
    static QCoro::Task<Page> fetch(std::shared_ptr<Api> api, QString id, qint64 skip);
    QCoro::Task<void> runManage();
    void apply(Page page);
    void reload();
    QVariant qmlBackdrop() const;
    QVariant qmlNext() const;

    QString m_id;
    QString m_name;
    std::optional<QString> m_overview;
    std::optional<QString> m_backdrop;
    Paging m_paging;
    // A page of the current name arrived.
    bool m_answered = false;
    CollectionTitles m_titles;
};
