#pragma once

#include <QObject>

// The screen-time poller. It polls while started; the status it keeps and
// the gate that acts on it arrive with the screen-time pages.
class ScreenTime : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool polling READ polling NOTIFY changed)

public:
    using QObject::QObject;

    bool polling() const { return m_polling; }
    void start();
    void stop();
    // The server refused a request for screen time: refresh at once.
    void refused();

Q_SIGNALS:
    void changed();
    void refreshRequested();

private:
    bool m_polling = false;
};
