#pragma once

#include "kvcommon_global.h"

#include <QDate>
#include <QDateTime>

/**
 * The one source of "now" on the client side. Tests fix it to a chosen moment.
 */
class KVCOMMON_EXPORT KVClock
{
public:
    static QDateTime currentDateTime();
    static QDate currentDate();

    /** Fixes the clock at the given local time; an invalid value returns to the system clock. */
    static void setFixedDateTime(const QDateTime &dateTime);
    static void reset() { setFixedDateTime(QDateTime()); }
};
