#include "kit/focus/focus_group.h"

FocusGroup::FocusGroup(QQuickItem *parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::childrenRectChanged, this, &FocusGroup::followChildren);
}

FocusGroup::~FocusGroup()
{
    // QQuickItem's destructor lets the children go after this one has run,
    // and each child that leaves changes childrenRect: stop following it
    // while this is still a FocusGroup.
    disconnect(this, &QQuickItem::childrenRectChanged, this, &FocusGroup::followChildren);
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
