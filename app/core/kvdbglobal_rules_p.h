#pragma once

// Small statement helpers shared by the business rules of KVDBGlobal (orders, send-outs, salary,
// checks). Every value goes in bound; failures can be told apart from "no row", which the checks
// and the money rules need so that a failed read never passes for an answer.

#include "kvdbglobal.h"
#include "kvdbtransaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <cmath>
#include <functional>

namespace KVDBRules {

inline QSqlQuery query() { return QSqlQuery(KVDBGlobal::database()); }

/** Runs the statement with the values bound in order; the error box on failure when asked. */
inline bool run(
    QSqlQuery& q, const QString& sql, const QVariantList& binds = QVariantList(), bool showError = true)
{
    return KVDBGlobal::execQuery(q, sql, binds, showError);
}

inline bool exec(const QString& sql, const QVariantList& binds = QVariantList(), bool showError = true)
{
    QSqlQuery q = query();
    return run(q, sql, binds, showError);
}

/** A number column as 64 bits: sums of int columns arrive as DECIMAL (text or double). */
inline qint64 toInt64(const QVariant& value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = value.toDouble(&ok);
    return ok ? qint64(std::llround(real)) : 0;
}

/**
 * The first column of the first row as 64 bits (NULL reads 0), or the default when there is no
 * row. A failed statement shows the error box, returns the default and sets *ok to false.
 */
inline qint64 value64(
    const QString& sql, const QVariantList& binds, qint64 defaultValue = 0, bool* ok = nullptr)
{
    QSqlQuery q = query();
    const bool done = run(q, sql, binds);
    if (ok)
        *ok = done;
    if (!done || !q.next())
        return defaultValue;
    return toInt64(q.value(0));
}

inline int valueInt(const QString& sql, const QVariantList& binds, int defaultValue = 0, bool* ok = nullptr)
{
    return int(value64(sql, binds, defaultValue, ok));
}

inline QString valueText(const QString& sql, const QVariantList& binds, bool* ok = nullptr)
{
    QSqlQuery q = query();
    const bool done = run(q, sql, binds);
    if (ok)
        *ok = done;
    if (!done || !q.next())
        return QString();
    return q.value(0).toString();
}

/**
 * Runs `work` in one transaction on the data connection, joining the caller's when there is one:
 * either every write of it lands, or none does and the answer is false. `work` shows its own
 * errors; a failed start or commit shows the connection's. A transaction of its own that the
 * server breaks off for a deadlock is run again (KVDBTransaction::retrying).
 */
inline bool inTransaction(const std::function<bool()>& work)
{
    return KVDBTransaction::retrying([&] {
        KVDBTransaction tx;
        if (!tx.isOpen())
            return KVDBGlobal::showSqlError(tx.lastError());
        if (!work())
            return false; // tx rolls back
        if (!tx.commit())
            return KVDBGlobal::showSqlError(tx.lastError());
        return true;
    });
}

/** Cuts a text to the width of the column it is written into (strict mode refuses longer ones). */
inline QString fitColumn(const QString& text, int width)
{
    // The server counts characters, not UTF-16 units: never split a surrogate pair.
    const QVector<uint> chars = text.toUcs4();
    if (chars.size() <= width)
        return text;
    return QString::fromUcs4(chars.constData(), width);
}

} // namespace KVDBRules
