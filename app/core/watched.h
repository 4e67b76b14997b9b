#pragma once

#include <QObject>

// The local watched-state overrides and their change counter.
class Watched : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int changes READ changes NOTIFY changed)

public:
    static Watched &instance();

    int changes() const { return m_changes; }
    // Drops every local override.
    void clear();

Q_SIGNALS:
    void changed();

private:
    int m_changes = 0;
};
