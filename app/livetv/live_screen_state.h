#pragma once

#include "core/nav/page_state.h"
#include "livetv/channel_rows.h"
#include "livetv/live_records.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The Live TV page: the channel list (Now), the programme guide and the
// recordings, with the server's channel groups as chips above the first two.
//
// Every load is numbered (PageState's generation): only the answer to the
// newest pick applies, so picks answered out of order show the last one.
// The groups come from answers to loads without a group only. A failed load
// keeps what is shown and sets the error; the next good one clears it.
class LiveScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChannelRows *rows READ rows CONSTANT)
    Q_PROPERTY(QStringList groups READ groups NOTIFY groupsChanged)
    // The selected group; undefined for all channels.
    Q_PROPERTY(QVariant group READ groupVariant NOTIFY groupChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // 0 Now, 1 Guide, 2 Recordings.
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)

public:
    explicit LiveScreenState(QObject *parent = nullptr);

    ChannelRows *rows() { return &m_rows; }
    const QList<ChannelEntry> &channels() const { return m_rows.entries(); }
    QStringList groups() const { return m_groups; }
    const std::optional<QString> &group() const { return m_group; }
    QVariant groupVariant() const { return m_group ? QVariant(*m_group) : QVariant(); }
    bool loaded() const { return m_loaded; }
    int tab() const { return m_tab; }

    // The first load, after the page's first frame.
    Q_INVOKABLE void start();
    // Chooses a segment; Now loads the channels again.
    Q_INVOKABLE void chooseTab(int tab);
    // Picks a group chip (undefined: all channels) and loads.
    Q_INVOKABLE void pickGroup(const QVariant &group);
    // Opens the live player on the list at `index`; the rows show what the
    // player changed once it closes.
    Q_INVOKABLE void openChannel(int index, QObject *from);

    // Loads the channels of the selected group; completes when the answer
    // was applied (or dropped).
    QCoro::Task<void> load();
    QCoro::Task<void> watch(int index, QObject *from);

Q_SIGNALS:
    void groupsChanged();
    void groupChanged();
    void loadedChanged();
    void tabChanged();

private:
    void apply(ChannelList list);

    ChannelRows m_rows;
    QStringList m_groups;
    std::optional<QString> m_group;
    bool m_loaded = false;
    int m_tab = 0;
};
