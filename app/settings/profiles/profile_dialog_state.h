#pragma once

#include "core/nav/keyed_rows.h"
#include "core/records/me.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The profile dialog's state, the model of a "profileEdit" request of the
// DialogService: the name (at most 40 characters as the user sees them), the
// colour, the kids flag and the age limit of a new profile or of the one
// being edited. The main profile offers neither kids nor an age limit.
// Save answers the request with {age, avatar, kids, name} (age null for
// none); a name of only blanks keeps the dialog open.
class ProfileDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the profiles page")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool main READ main CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // The name's length in characters as the user sees them.
    Q_PROPERTY(int nameLength READ nameLength NOTIFY changed)
    Q_PROPERTY(int avatar READ avatar WRITE setAvatar NOTIFY changed)
    Q_PROPERTY(bool kids READ kids WRITE setKids NOTIFY changed)
    // The chips: maps {value (null for "Everything"), label, selected}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // The same for the view, matched by value: picking one changes only
    // the marks, so the focused chip stays.
    Q_PROPERTY(KeyedRows *chipRows READ chipRows CONSTANT)

public:
    static constexpr auto kind = "profileEdit";
    static constexpr int maxName = 40;
    static constexpr int kidsAge = 12;

    ProfileDialogState(std::optional<ProfileSummary> profile, QList<int> ages, QObject *parent = nullptr);

    QString title() const;
    bool main() const { return m_profile && m_profile->isMain; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    int nameLength() const;
    int avatar() const { return m_avatar; }
    void setAvatar(int avatar);
    bool kids() const { return m_kids; }
    void setKids(bool kids);
    std::optional<int> age() const { return m_age; }
    QVariantList chips() const;
    KeyedRows *chipRows() const { return m_chipRows; }
    // A chip's value: null for "Everything".
    Q_INVOKABLE void choose(const QVariant &age);
    Q_INVOKABLE void save();

    // The first `count` characters as the user sees them (graphemes).
    static QString clamped(const QString &text, int count);

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    std::optional<ProfileSummary> m_profile;
    QList<int> m_ages;
    QString m_name;
    int m_avatar = 0;
    bool m_kids = false;
    std::optional<int> m_age;
    KeyedRows *m_chipRows;
};
