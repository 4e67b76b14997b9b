#pragma once

#include "admin/yearreview/wrapped_slides.h"
#include "core/nav/page_state.h"

#include <QJsonObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The year review page's state: the statistics of one year, loaded once
// after the first frame (no retry), its slides, and the slide shown. The
// keys, taps and the pager move between slides through go(), which never
// wraps: before the first and after the last slide nothing moves. `error`
// holds the code of a failed load, shown in place of the slides.
class WrappedScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int year READ year WRITE setYear NOTIFY yearChanged)
    // The statistics have arrived.
    Q_PROPERTY(bool loaded READ loaded NOTIFY slidesChanged)
    // Maps as WrappedSlide::toVariant gives them.
    Q_PROPERTY(QVariantList slides READ slides NOTIFY slidesChanged)
    Q_PROPERTY(int count READ count NOTIFY slidesChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    explicit WrappedScreenState(QObject *parent = nullptr);

    int year() const { return m_year; }
    void setYear(int year);
    bool loaded() const { return m_stats.has_value(); }
    QVariantList slides() const;
    const QList<WrappedSlide> &slideList() const { return m_slides; }
    int count() const { return int(m_slides.size()); }
    int current() const { return m_current; }
    // The pager shows another slide (a swipe, or the end of a move).
    void setCurrent(int index);

    // GET /api/wrapped/<year>.
    Q_INVOKABLE void load();
    // Moves to a slide: the pager animates there. Outside the slides
    // nothing happens.
    Q_INVOKABLE void go(int index);
    // A key press (repeats included) or release: true when the page took
    // it. Right, Select, Enter and Space go on, Left goes back, Escape
    // leaves the page; releases are ignored.
    Q_INVOKABLE bool key(int key, bool released = false);
    // A tap that ended at `x` of a window `width` wide: the left third goes
    // back, the rest on.
    Q_INVOKABLE void tap(double x, double width);
    // Leaves the page when the navigator can go back.
    Q_INVOKABLE void leave();

Q_SIGNALS:
    void yearChanged();
    void slidesChanged();
    void currentChanged();
    // The pager animates to `index`.
    void moveTo(int index);

private:
    void rebuild();

    int m_year = 0;
    std::optional<QJsonObject> m_stats;
    QList<WrappedSlide> m_slides;
    int m_current = 0;
};
