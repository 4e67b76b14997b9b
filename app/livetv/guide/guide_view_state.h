#pragma once

#include "core/nav/page_state.h"
#include "livetv/guide/guide_grid.h"
#include "livetv/guide/guide_rows.h"
#include "livetv/live_records.h"

#include <QDateTime>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class Api;

// The programme guide of the Live TV page: an eight-hour window that
// starts at the half hour before the guide was opened and never moves,
// one row per channel of the group (`group`; none for all channels).
//
// The guide loads after it was made, and again for another group (as
// text) and after its details dialog closed; only the newest load's answer
// is applied. A failed load shows its error in place of the grid, keeping
// the rows for the next success; the error stays while later loads run,
// until one succeeds. Every minute (`tickInterval`) the blocks
// and the now line are drawn again for the clock's time, without loading.
class GuideViewState : public PageState, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The channel group shown: a text, or null for all channels.
    Q_PROPERTY(QVariant group READ groupValue WRITE setGroupValue NOTIFY groupChanged)
    Q_PROPERTY(QDateTime from READ from CONSTANT)
    Q_PROPERTY(GuideRows *rows READ rows CONSTANT)
    // An answer arrived at least once (before that the guide shows that it
    // is busy).
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The ruler's labels: maps with x and text.
    Q_PROPERTY(QVariantList ruler READ ruler CONSTANT)
    // The now line's place; -1 while the clock stands outside the window.
    Q_PROPERTY(double nowX READ nowX NOTIFY shownAtChanged)

public:
    // How often the grid is drawn again for the clock.
    static std::chrono::milliseconds tickInterval;

    explicit GuideViewState(QObject *parent = nullptr);

    std::optional<QString> group() const { return m_group; }
    void setGroup(std::optional<QString> group);
    QVariant groupValue() const { return m_group ? QVariant(*m_group) : QVariant(); }
    void setGroupValue(const QVariant &group);

    QDateTime from() const { return m_rows->grid().from(); }
    GuideRows *rows() const { return m_rows; }
    bool loaded() const { return m_loaded; }
    QVariantList ruler() const;
    double nowX() const;

    // The path of the guide request for a window and group.
    static QString guidePath(const QDateTime &from, const std::optional<QString> &group);
    // The rows of a guide answer for the window of `grid`, each with the
    // programmes that the grid keeps (GuideRows::keptProgramme), without
    // the channels that have no id; a malformed answer throws
    // MalformedAnswer.
    static QList<GuideRow> readGuide(const QJsonValue &answer, const GuideGrid &grid);

    Q_INVOKABLE void load();
    // Opens the details dialog of the programme at `index` of guide row
    // `row`; after it closed the guide opens the live player when asked to
    // and loads again.
    Q_INVOKABLE void details(int row, int index);
    // Opens the live player on the guide's channels at guide row `row`.
    Q_INVOKABLE void watch(int row);
    // The live player's channel list at a time: every row's channel
    // (without a running recording) with the first programme on the air
    // then and the first one starting after it.
    QList<ChannelEntry> zapList(const QDateTime &at) const;

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void groupChanged();
    void loadedChanged();
    void shownAtChanged();

private:
    void tick();
    QCoro::Task<void> showDetails(int row, int index);

    GuideRows *m_rows;
    std::optional<QString> m_group;
    bool m_complete = false;
    bool m_loaded = false;
    QTimer m_minuteTimer;
};
