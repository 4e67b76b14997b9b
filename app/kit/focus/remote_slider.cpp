/*
 * Filters the key events of a wrapped slider before the slider sees them, and shares them out
 * between the slider and the focus navigator. Whether the slider is assigned or picked from the
 * child items, setSlider moves the event filter, the size connections and the focus node's item
 * together. Size runs both ways: the slider's implicit size becomes this item's, and this item's
 * actual size is given to the slider.
 */
#include "kit/focus/remote_slider.h"

#include "kit/focus/focus_navigator.h"
#include "kit/focus/focus_node.h"

#include <QKeyEvent>

RemoteSlider::RemoteSlider(QQuickItem *parent) : QQuickItem(parent), m_focus(new FocusNode(this))
{
    m_focus->setDebugLabel(QStringLiteral("slider"));
}

RemoteSlider::~RemoteSlider()
{
    if (m_slider)
        m_slider->removeEventFilter(this);
}

void RemoteSlider::setSlider(QQuickItem *slider)
{
    // Set before the equality check, so that assigning null or the same slider also ends the
    // automatic pick; the two automatic callers clear it again afterwards.
    m_explicitSlider = true;
    if (m_slider == slider)
        return;
    if (m_slider) {
        m_slider->removeEventFilter(this);
        // Otherwise the old slider's implicit size changes would still call followImplicitSize.
        disconnect(m_slider, nullptr, this, nullptr);
    }
    m_slider = slider;
    if (slider) {
        slider->installEventFilter(this);
        connect(slider, &QQuickItem::implicitWidthChanged, this, &RemoteSlider::followImplicitSize);
        connect(slider, &QQuickItem::implicitHeightChanged, this, &RemoteSlider::followImplicitSize);
        followImplicitSize();
        layoutSlider();
    }
    m_focus->setItem(slider);
    Q_EMIT sliderChanged();
}

void RemoteSlider::componentComplete()
{
    QQuickItem::componentComplete();
    if (!m_explicitSlider && !childItems().isEmpty()) {
        setSlider(childItems().constFirst());
        m_explicitSlider = false;
    }
}

void RemoteSlider::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // Children added during creation wait for componentComplete, when an explicit slider is
    // already known; this takes one that comes later while none is held.
    if (change == ItemChildAddedChange && !m_explicitSlider && !m_slider && isComponentComplete()) {
        setSlider(data.item);
        m_explicitSlider = false;
    }
}

void RemoteSlider::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    layoutSlider();
}

void RemoteSlider::layoutSlider()
{
    // A slider that is not a direct child keeps its own geometry.
    if (!m_slider || m_slider->parentItem() != this)
        return;
    m_slider->setPosition(QPointF(0, 0));
    m_slider->setSize(size());
}

void RemoteSlider::followImplicitSize()
{
    if (m_slider)
        setImplicitSize(m_slider->implicitWidth(), m_slider->implicitHeight());
}

bool RemoteSlider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_slider || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (atEnd(key)) {
        // Left alone: it goes on to the items around the slider and the
        // window's focus move.
        key->ignore();
        // True keeps the press from the slider, which would otherwise accept it.
        return true;
    }
    if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
        return false;
    if (event->type() == QEvent::KeyPress)
        FocusNavigator::instance().move(m_slider, key->key() == Qt::Key_Up ? FocusNavigator::Up
                                                                           : FocusNavigator::Down);
    return true;
}

bool RemoteSlider::atEnd(const QKeyEvent *key) const
{
    if (key->type() != QEvent::KeyPress || key->isAutoRepeat() || key->modifiers() != Qt::NoModifier)
        return false;
    if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right)
        return false;
    // A vertical slider never gives up Left or Right.
    if (m_slider->property("orientation").toInt() == Qt::Vertical)
        return false;
    // The arrow toward the end the slider stands at (a mirrored slider
    // grows to the left).
    const qreal position = m_slider->property("visualPosition").toReal();
    // visualPosition runs from 0 at the left to 1 at the right: a mirrored slider at its maximum
    // reads 0, so Left is let go there.
    return key->key() == Qt::Key_Right ? position >= 1 : position <= 0;
}
