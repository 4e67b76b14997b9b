#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A focus traversal group: Tab and Shift+Tab visit the focusable elements
// inside it one after another, in reading order, before they move on to
// what follows the group in the enclosing group's reading order. Directional
// moves are not confined to a group. Its implicit size is that of its
// children.
class FocusGroup : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FocusGroup(QQuickItem *parent = nullptr);
    ~FocusGroup() override;

protected:
    void componentComplete() override;

private:
    void followChildren();
};
