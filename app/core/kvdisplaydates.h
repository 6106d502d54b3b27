#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

/**
 * How lists show dates and times: "2026-12-27" and "2026-12-27 06:28:26", the same in every
 * list. A view left alone would show a date value in the C locale ("27 Dec 2026").
 */
namespace KVDisplayDates {

inline QString dateFormat() { return QStringLiteral("yyyy-MM-dd"); }
inline QString dateTimeFormat() { return QStringLiteral("yyyy-MM-dd hh:mm:ss"); }

/** A date or date-time value as its text in the list formats; any other value as it is. */
inline QVariant displayValue(const QVariant& value)
{
    if (value.isNull())
        return value;
    switch (value.userType()) {
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(dateTimeFormat());
    default:
        return value;
    }
}

} // namespace KVDisplayDates
