#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PartyClient;

// The state of the party panel beside the player: the party's members,
// host-only setting, reactions and chat as the view shows them, always
// read from the client's current fields. `updated` follows every event of
// the party (the view scrolls its chat to the end).
class PartyPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PartyClient *party READ party WRITE setParty NOTIFY partyChanged)
    Q_PROPERTY(QString code READ code NOTIFY partyChanged)
    // Maps of label (the name, for the host followed by " · host") and host.
    Q_PROPERTY(QVariantList members READ members NOTIFY changed)
    // Maps of name, text and mine (sent by this member), oldest first.
    Q_PROPERTY(QVariantList chat READ chat NOTIFY changed)
    Q_PROPERTY(bool isHost READ isHost NOTIFY changed)
    Q_PROPERTY(bool hostOnly READ hostOnly NOTIFY changed)
    // A guest of a host-only party sees the rule as a line.
    Q_PROPERTY(bool hostOnlyLine READ hostOnlyLine NOTIFY changed)
    Q_PROPERTY(QStringList reactions READ reactions CONSTANT)
    Q_PROPERTY(int maxChat READ maxChat CONSTANT)

public:
    explicit PartyPanelState(QObject *parent = nullptr);

    PartyClient *party() const { return m_party; }
    void setParty(PartyClient *party);
    QString code() const;
    QVariantList members() const;
    QVariantList chat() const;
    bool isHost() const;
    bool hostOnly() const;
    bool hostOnlyLine() const { return !isHost() && hostOnly(); }
    QStringList reactions() const;
    int maxChat() const;

    // The chat input's text goes out (blank text sends nothing).
    Q_INVOKABLE void send(const QString &text);
    Q_INVOKABLE void react(const QString &emoji);
    // The host's switch; the setting changes when the server confirms it,
    // a failure changes nothing and shows nothing.
    Q_INVOKABLE void setHostOnly(bool hostOnly);

Q_SIGNALS:
    void partyChanged();
    void changed();
    void updated();

private:
    QPointer<PartyClient> m_party;
};
