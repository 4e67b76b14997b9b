#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The year review from the profile menu: the only year opens at once,
// several are offered in a picker (in the server's order), none says so in
// the message bar. A failure is said in the message bar. Whether a message
// bar stands is settled when the choice begins: without one nothing is said.
// Completes when the review page closed (or nothing opened).
QCoro::Task<void> chooseWrappedYear(const QObject *context);

// The same for QML (the profile menu):
//
//   onTap: YearReview.choose(menu)
class YearReview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static YearReview *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void choose(QObject *context);

private:
    YearReview() = default;
};
