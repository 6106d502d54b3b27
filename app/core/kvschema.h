#pragma once

#include <QSqlDatabase>
#include <QString>

/**
 * The embedded schema script ":/davenkosys.sql": it creates the database and every table with
 * its seeded rows on a new server, and stops at its first seeded row on an existing database.
 */
class KVSchema {
public:
    /** The text in the script that stands for the database name. */
    static QString placeholder();

    /** The script with the placeholder replaced by databaseName; false when it cannot be read. */
    static bool scriptText(const QString& databaseName, QString* script, QString* error = nullptr);

    /**
     * Runs the script as one multi-statement batch on a private copy of the given connection
     * (same server and account), so that the script's USE and session settings do not touch the
     * connection itself. Succeeds when every statement ran, or when the batch ended
     * at a seeded row that already exists; any other failure of a statement returns false
     * with the server's text in error.
     */
    static bool run(const QSqlDatabase& connection, const QString& databaseName, QString* error = nullptr);
};
