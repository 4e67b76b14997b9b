#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The seek bar's drawing: the track, the played part, a mark at each
// chapter start, the knob and, while focused, a halo around the knob. It
// repaints only when what it draws changed.
class BarPainter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(QList<double> marks READ marks WRITE setMarks NOTIFY changed)
    Q_PROPERTY(double thickness READ thickness WRITE setThickness NOTIFY changed)
    Q_PROPERTY(double knob READ knob WRITE setKnob NOTIFY changed)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY changed)

public:
    explicit BarPainter(QQuickItem *parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    QList<double> marks() const { return m_marks; }
    void setMarks(const QList<double> &marks);
    double thickness() const { return m_thickness; }
    void setThickness(double thickness);
    double knob() const { return m_knob; }
    void setKnob(double knob);
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    // Repaints asked for so far.
    int repaints() const { return m_repaints; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    void repaint();

    double m_progress = 0;
    QList<double> m_marks;
    double m_thickness = 5;
    double m_knob = 12;
    QColor m_colour = Qt::white;
    bool m_focused = false;
    int m_repaints = 0;
};
