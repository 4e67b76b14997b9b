/*
 * Sends the PIN typed into the pad to the server's unlock request and words the refusal. The entry
 * runs unlock() as its action and keeps the error code of a failure; its accepted signal is passed
 * on as unlocked().
 */
#include "shell/library_pin_pad.h"

#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "core/net/json_body.h"


LibraryPinPadState::LibraryPinPadState(QObject *parent) : QObject(parent)
{
    m_entry.setMaxDigits(6);
    m_entry.setSubmitFrom(4);
    m_entry.setAction([this](QString pin) { return unlock(std::move(pin)); });
    connect(&m_entry, &PinEntry::changed, this, &LibraryPinPadState::messageChanged);
    connect(&m_entry, &PinEntry::accepted, this, &LibraryPinPadState::unlocked);
    // message() is worded on each read, so a language change needs only the signal.
    connect(&LTexts::instance(), &LTexts::languageChanged, this, &LibraryPinPadState::messageChanged);
}

void LibraryPinPadState::setQmlLibrary(const QVariant &value)
{
    // A value that holds no Library leaves the present one in place.
    const auto library = Library::fromVariant(value);
    if (!library)
        return;
    m_library = *library;
    Q_EMIT libraryChanged();
}

QString LibraryPinPadState::messageFor(const QString &code)
{
    const L &l = L::of();
    if (code == QLatin1String("too_many_attempts"))
        return l.text(QStringLiteral("libraryPinTooMany"));
    if (code == QLatin1String("invalid_pin"))
        return l.text(QStringLiteral("libraryPinWrong"));
    return errorText(l, code);
}

QString LibraryPinPadState::message() const
{
    // The entry keeps a code, not a text; an empty code means there is nothing to show.
    return m_entry.error().isEmpty() ? QString() : messageFor(m_entry.error());
}

QCoro::Task<void> LibraryPinPadState::unlock(QString pin)
{
    // The request's Api is taken before the wait: the pad may go meanwhile.
    const auto api = apiOf(this);
    JsonBody body = JsonBody::object();
    // The PIN travels as a string, which keeps leading zeros: "0042" stays four digits.
    body["pin"] = pin.toStdString();
    co_await api->post(QStringLiteral("/api/libraries/") + Api::segment(m_library.id) + QStringLiteral("/unlock"),
                       body);
}
