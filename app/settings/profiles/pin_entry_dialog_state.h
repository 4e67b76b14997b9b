#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The new-PIN dialog's state, the model of a "pinEntry" request of the
// DialogService: Save checks the two entries (four digits, the same twice)
// and answers the request with the PIN, or shows why not. The PIN is held
// by the dialog's fields only.
class PinEntryDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the profiles page")
    // The error line; empty while there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr auto kind = "pinEntry";

    explicit PinEntryDialogState(QObject *parent = nullptr);

    QString message() const;
    Q_INVOKABLE void save(const QString &first, const QString &second);

Q_SIGNALS:
    void messageChanged();
    void finished(const QVariant &result);

private:
    // The text's name; empty for none.
    QString m_error;
};
