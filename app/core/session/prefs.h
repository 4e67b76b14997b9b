#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class QSettings;

// The local key-value preference store. Keys are dotted names that may hold
// any text, "/" included (an address inside a key never makes groups).
// Every getter answers none for an absent key or a value of another kind,
// and every value reads back exactly as it was written.
class Prefs : public QObject
{
    Q_OBJECT

public:
    // The store in the user's configuration folder.
    explicit Prefs(QObject *parent = nullptr);
    // A store in the given INI file (tests use a temporary one).
    explicit Prefs(const QString &fileName, QObject *parent = nullptr);
    ~Prefs() override;

    std::optional<QString> string(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    bool contains(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setStringList(const QString &key, const QStringList &value);
    void setBoolean(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void remove(const QString &key);

    // The key as it stands in the file.
    static QString escapeKey(const QString &key);

Q_SIGNALS:
    void changed(const QString &key);

private:
    std::optional<QString> raw(const QString &key, QChar kind) const;
    void write(const QString &key, QChar kind, const QString &text);

    std::unique_ptr<QSettings> m_settings;
};
