#pragma once

#include "core/nav/page_state.h"

#include "core/session/audio_engine.h"
#include "core/records/library.h"
#include "core/records/linked_server.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Api;

// The icon-font glyph of a library kind: "Movies" a film, "Shows" a TV set,
// "Music" a note, and so on; any other kind a video collection.
QString libraryIcon(const QString &kind);

// One place the shell can show.
struct ShellDestination
{
    enum class Kind { Home, Search, Watchlist, LiveTv, Library, Linked, Requests, Settings };

    Kind kind = Kind::Home;
    QString icon;
    QString label;
    // Stable per destination: "home", "lock-<library id>", "linked-<id>".
    QString key;
    std::optional<Library> library;
    std::optional<LinkedServer> linked;
};

// The navigation shell's state: the destinations built from the server's
// libraries, module switches and linked servers, the one shown, the narrow
// layout's bar entries, the back rules, the unread-notification refresh,
// the route-change notice and the update check after the first frame.
//
// As a list model it holds the destinations in their order with the roles
// icon, label, key, selected and divider (true on Settings, the last).
class ShellState : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The position of the shown destination.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY destinationsChanged)
    // The narrow bar's entries: positions in the destination list.
    Q_PROPERTY(QList<int> barPositions READ barPositions NOTIFY destinationsChanged)
    // The same as maps of position, icon and label.
    Q_PROPERTY(QVariantList barEntries READ barEntries NOTIFY destinationsChanged)
    // The bar entry shown selected.
    Q_PROPERTY(int barIndex READ barIndex NOTIFY barIndexChanged)
    // "page-<index>-<label>": a new key means a fresh page.
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY pageChanged)
    // The page of the shown destination: its name in the page registry
    // and its properties.
    Q_PROPERTY(QString pageName READ pageName NOTIFY pageChanged)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY pageChanged)
    // The current profile (see ProfilesScreenState::toVariant); empty
    // without an account.
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY profileChanged)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)

public:
    enum Role { IconRole = Qt::UserRole + 1, LabelRole, KeyRole, SelectedRole, DividerRole };

    // The side menu from this width on, the bottom bar below it.
    static constexpr double wideFrom = 720;

    explicit ShellState(QObject *parent = nullptr);
    ~ShellState() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ShellDestination> &destinations() const { return m_destinations; }
    int count() const { return int(m_destinations.size()); }
    int currentIndex() const { return m_index; }
    // Clamped into 0 .. the position of Settings.
    void setCurrentIndex(int index);
    QList<int> barPositions() const;
    QVariantList barEntries() const;
    int barIndex() const;
    QString pageKey() const;
    QString pageName() const;
    QVariantMap pageProperties() const;
    QVariantMap profile() const;
    bool hasProfile() const;

    Q_INVOKABLE static bool isWide(double width) { return width >= wideFrom; }

    // The shell is shown: loads the libraries, module switches and linked
    // servers, refreshes the unread count now and every bellInterval, and
    // follows the connection's route. With automatic updates on, the
    // update check runs once `view`'s window has shown its first frame (at
    // once without a window).
    Q_INVOKABLE void start(QQuickItem *view = nullptr);
    // Shows the destination at a position (a row of the side menu).
    Q_INVOKABLE void choose(int position);
    // Shows the destination of a bar entry.
    Q_INVOKABLE void chooseBarEntry(int entry);
    // The back key on the shell, which is never popped away from Home:
    // the settings view's back hook first, else Home. False on Home, where
    // nothing happens.
    Q_INVOKABLE bool back();
    // Pushes the notifications page; the count is refreshed when it closes.
    Q_INVOKABLE void openNotifications(QObject *from);
    // One unread-count refresh; nothing without a server.
    Q_INVOKABLE void refreshUnread();

    // The unread-count refresh period; tests shorten it before start().
    std::chrono::milliseconds bellInterval{300'000};
    bool bellRunning() const { return m_bellTimer.isActive(); }

Q_SIGNALS:
    void currentIndexChanged();
    void destinationsChanged();
    void barIndexChanged();
    void pageChanged();
    void profileChanged();
    // The update check found an update to offer (an UpdateCheck's fields).
    void updateOffered(const QVariantMap &check);

private:
    QList<ShellDestination> build() const;
    // With `relabel` (the same destinations, renamed) the page shown is
    // not made afresh.
    void rebuild(bool relabel = false);
    void emitSelection(int previous);
    void onUrlChanged();
    void onAudioFailed(AudioEngine::Failure failure);
    void runUpdateCheck();
    static QCoro::Task<QList<Library>> fetchLibraries(std::shared_ptr<Api> api);
    static QCoro::Task<Modules> fetchModules(std::shared_ptr<Api> api);
    QCoro::Task<void> notifications(QPointer<QObject> from);

    QList<ShellDestination> m_destinations;
    int m_index = 0;
    QString m_pageKey;
    QList<Library> m_libraries;
    Modules m_modules;
    QList<LinkedServer> m_linked;
    QTimer m_bellTimer;
    bool m_started = false;
    // The loads of the destinations and the update check.
    PageState m_page{this};
};
