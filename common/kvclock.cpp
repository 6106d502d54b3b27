/*
 * Hands out the system's local time, or the moment in g_fixed while that is valid.
 */
#include "kvclock.h"

namespace {
QDateTime g_fixed;
}

QDateTime KVClock::currentDateTime()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate KVClock::currentDate()
{
    return currentDateTime().date();
}

void KVClock::setFixedDateTime(const QDateTime &dateTime)
{
    g_fixed = dateTime;
}
