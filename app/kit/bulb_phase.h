#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The busy dots' rule: with the animation at phase t (0 to 1, repeating
// every `period` ms), dot i of `count` is lit when |t x count - i| < 1.5.
class BulbPhase : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int period READ period CONSTANT)

public:
    static constexpr int periodMs = 1400;

    static BulbPhase &instance();
    static BulbPhase *create(QQmlEngine *, QJSEngine *);

    static bool isLit(double t, int count, int index);

    int period() const { return periodMs; }
    Q_INVOKABLE bool lit(double t, int count, int index) const { return isLit(t, count, index); }

private:
    BulbPhase() = default;
};
