#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class FocusNode;
class QKeyEvent;

// Holds a slider so that it keeps Left and Right for its value while Up and
// Down move the focus on (key-down and repeats; every event of those two
// keys is taken). At either end of its range the slider has no use for the
// arrow that points past it: a fresh press of that arrow (not a repeat of a
// held one, which only brought it there) is left to the items around it
// and the window's focus move, so the focus goes on along a row. The slider is the `slider` property, else the first child
// item; it fills this item, whose implicit size is the slider's. Its focus
// node (debug label "slider") lets a page focus the slider.
//
//     Kit.RemoteSlider {
//         Slider { from: 0; to: 100 }
//     }
class RemoteSlider : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *slider READ slider WRITE setSlider NOTIFY sliderChanged)
    Q_PROPERTY(FocusNode *focusNode READ focusNode CONSTANT)

public:
    explicit RemoteSlider(QQuickItem *parent = nullptr);
    ~RemoteSlider() override;

    QQuickItem *slider() const { return m_slider; }
    void setSlider(QQuickItem *slider);
    FocusNode *focusNode() const { return m_focus; }

Q_SIGNALS:
    void sliderChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether `key` is a fresh press of the arrow past the end the slider
    // stands at.
    bool atEnd(const QKeyEvent *key) const;
    void layoutSlider();
    void followImplicitSize();

    QPointer<QQuickItem> m_slider;
    FocusNode *m_focus;
    bool m_explicitSlider = false;
};
