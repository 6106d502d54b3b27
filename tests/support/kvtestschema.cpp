/*
 * Rebuilds the test database from the program's schema script and turns the resulting layout into
 * text by which two databases can be compared. Creation opens the connection first and then goes
 * through the same script run that can be repeated on its own; both leave their failure text in
 * one shared string. The layout is read from information_schema over that connection, so it needs
 * a successful open before it.
 */
#include "kvtestschema.h"

#include "kvschema.h"
#include "kvtest.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Both create() and runScript() clear this first, so it describes the latest attempt; layout()
// returns its errors in its own text instead.
QString g_schemaError;
}

bool KVTestSchema::create()
{
    g_schemaError.clear();
    if (!KVTestDb::open()) {
        g_schemaError = KVTestDb::lastError();
        return false;
    }
    return runScript();
}

bool KVTestSchema::runScript()
{
    g_schemaError.clear();
    return KVSchema::run(KVTestDb::db(), KVTestDb::databaseName(), &g_schemaError);
}

QString KVTestSchema::lastError() { return g_schemaError; }

QString KVTestSchema::layout(bool byName)
{
    QSqlQuery q(KVTestDb::db());
    if (!q.exec(
            QStringLiteral("SELECT table_name, column_name, column_type, is_nullable, column_default, extra "
                           "FROM information_schema.columns WHERE table_schema = DATABASE() "
                           "ORDER BY table_name, ordinal_position")))
        return QStringLiteral("error: ") + q.lastError().text();
    // Keyed by table name, so the lines come out in QMap's order whatever collation the server
    // sorts by. Within a table the texts keep the query's ordinal order, for example "id int(11)
    // NN AI".
    QMap<QString, QStringList> columns;
    while (q.next()) {
        QString text = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        if (q.value(3).toString() == QLatin1String("NO"))
            text += QStringLiteral(" NN");
        // MariaDB reports a NULL default as the word NULL and no default as SQL NULL.
        const QVariant def = q.value(4);
        if (!def.isNull() && def.toString() != QLatin1String("NULL"))
            text += QStringLiteral(" =") + def.toString();
        if (q.value(5).toString().contains(QLatin1String("auto_increment")))
            text += QStringLiteral(" AI");
        columns[q.value(0).toString()] << text;
    }
    if (!q.exec(
            QStringLiteral("SELECT table_name, index_name, non_unique, GROUP_CONCAT(column_name ORDER BY "
                           "seq_in_index) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                           "GROUP BY table_name, index_name, non_unique")))
        return QStringLiteral("error: ") + q.lastError().text();
    QMap<QString, QStringList> keys;
    while (q.next()) {
        // Index names are dropped once PRIMARY is recognised, so keys that differ only by name
        // compare equal. A unique index over a and b, in that order, becomes "UNI(a,b)".
        const QString kind = q.value(1).toString() == QLatin1String("PRIMARY") ? QStringLiteral("PRI")
            : q.value(2).toInt() == 0                                          ? QStringLiteral("UNI")
                                                                               : QStringLiteral("IDX");
        keys[q.value(0).toString()] << kind + QLatin1Char('(') + q.value(3).toString() + QLatin1Char(')');
    }
    // The triggers, so that an upgraded database must have the same ones as a new one; the body
    // is compared without its line breaks and indentation.
    if (!q.exec(QStringLiteral("SELECT trigger_name, action_timing, event_manipulation, event_object_table, "
                               "action_statement FROM information_schema.triggers "
                               "WHERE trigger_schema = DATABASE() ORDER BY trigger_name")))
        return QStringLiteral("error: ") + q.lastError().text();
    QStringList triggers;
    while (q.next())
        triggers << QStringLiteral("trigger %1: %2 %3 %4: %5")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString().simplified());
    QStringList lines;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        QStringList cols = it.value();
        if (byName)
            cols.sort();
        QStringList tableKeys = keys.value(it.key());
        // The statistics query has no ORDER BY, so sorting here keeps the line stable.
        tableKeys.sort();
        lines << it.key() + QStringLiteral(": ") + cols.join(QStringLiteral("; ")) + QStringLiteral(" | ")
                + tableKeys.join(QLatin1Char(' '));
    }
    lines << triggers;
    return lines.join(QLatin1Char('\n'));
}
