#include "core/session/screen_time.h"

void ScreenTime::start()
{
    if (m_polling)
        return;
    m_polling = true;
    Q_EMIT changed();
}

void ScreenTime::stop()
{
    if (!m_polling)
        return;
    m_polling = false;
    Q_EMIT changed();
}

void ScreenTime::refused()
{
    if (m_polling)
        Q_EMIT refreshRequested();
}
