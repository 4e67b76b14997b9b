#include "kit/focus/focus_group.h"

FocusGroup::FocusGroup(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::childrenRectChanged, this, &FocusGroup::followChildren);
}

void FocusGroup::componentComplete()
{
    QQuickItem::componentComplete();
    followChildren();
}

void FocusGroup::followChildren()
{
    const QRectF rect = childrenRect();
    setImplicitSize(qMax<qreal>(0, rect.right()), qMax<qreal>(0, rect.bottom()));
}
