#include "settings/profiles/pin_entry_dialog_state.h"

#include "l10n/l.h"
#include "l10n/l_texts.h"

#include <QRegularExpression>

PinEntryDialogState::PinEntryDialogState(QObject *parent) : QObject(parent)
{
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &PinEntryDialogState::messageChanged);
}

QString PinEntryDialogState::message() const
{
    return m_error.isEmpty() ? QString() : L::of().text(m_error);
}

void PinEntryDialogState::save(const QString &first, const QString &second)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The fields take digits only; a text that came another way is no PIN
    // either.
    const QString error = !fourDigits.match(first).hasMatch() ? QStringLiteral("profBadPin")
                          : first != second                  ? QStringLiteral("profPinsDiffer")
                                                              : QString();
    if (error != m_error) {
        m_error = error;
        Q_EMIT messageChanged();
    }
    if (error.isEmpty())
        Q_EMIT finished(first);
}
