/*
 * Stores typed preferences in one INI file through QSettings. Setters turn their value into text
 * for write(), which puts the kind in front, syncs and then emits changed(). Getters go through
 * raw(), which takes the kind off again and rejects any other. Both sides pass the key through
 * escapeKey(), so code that touches m_settings directly must do the same.
 */
#include "core/session/prefs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

// Values are stored as text with a one-letter kind in front ("s:", "l:",
// "b:", "i:"), so INI files give back exactly what was written: a bool is
// not read back as a string, and an empty list is not read back as absent.

Prefs::Prefs(QObject *parent)
    : Prefs(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                + QStringLiteral("/preferences.ini"),
            parent)
{
}

Prefs::Prefs(const QString &fileName, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

// Defined here because the unique_ptr needs the complete QSettings type to delete it, and the
// header just declares the class.
Prefs::~Prefs() = default;

QString Prefs::escapeKey(const QString &key)
{
    QString escaped;
    escaped.reserve(key.size());
    for (const QChar c : key) {
        // QSettings would read the slashes as group separators. "%" is escaped too, which keeps
        // different keys apart: "a/b" becomes "a%2Fb", and a literal "a%2Fb" becomes "a%252Fb".
        if (c == u'%' || c == u'/' || c == u'\\')
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

std::optional<QString> Prefs::raw(const QString &key, QChar kind) const
{
    const QVariant value = m_settings->value(escapeKey(key));
    if (!value.isValid())
        return std::nullopt;
    const QString text = value.toString();
    // The two-character prefix alone is valid: "s:" reads as an empty string, not as absent.
    if (text.size() < 2 || text.at(0) != kind || text.at(1) != u':')
        return std::nullopt;
    return text.mid(2);
}

void Prefs::write(const QString &key, QChar kind, const QString &text)
{
    m_settings->setValue(escapeKey(key), QString(kind) + u':' + text);
    m_settings->sync();
    Q_EMIT changed(key);
}

std::optional<QString> Prefs::string(const QString &key) const
{
    return raw(key, u's');
}

std::optional<QStringList> Prefs::stringList(const QString &key) const
{
    const auto text = raw(key, u'l');
    if (!text)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &v : doc.array()) {
        // One element that is no string makes the whole list unreadable, rather than quietly
        // shortening it.
        if (!v.isString())
            return std::nullopt;
        list.append(v.toString());
    }
    return list;
}

std::optional<bool> Prefs::boolean(const QString &key) const
{
    const auto text = raw(key, u'b');
    // An empty optional equals neither text, so an absent key falls through to none.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> Prefs::integer(const QString &key) const
{
    const auto text = raw(key, u'i');
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Answers for a value of any kind, so it can be true where a typed getter gives none.
bool Prefs::contains(const QString &key) const
{
    return m_settings->contains(escapeKey(key));
}

void Prefs::setString(const QString &key, const QString &value)
{
    write(key, u's', value);
}

void Prefs::setStringList(const QString &key, const QStringList &value)
{
    // JSON keeps commas, quotes and empty elements intact; an empty list is written as "l:[]".
    write(key, u'l',
          QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)));
}

void Prefs::setBoolean(const QString &key, bool value)
{
    write(key, u'b', value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Prefs::setInteger(const QString &key, qint64 value)
{
    write(key, u'i', QString::number(value));
}

void Prefs::remove(const QString &key)
{
    // Removing an absent key stays silent: no sync and no changed().
    if (!contains(key))
        return;
    m_settings->remove(escapeKey(key));
    m_settings->sync();
    Q_EMIT changed(key);
}
