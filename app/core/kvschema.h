#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
     *
     * A database whose build stopped half-way (no DBVERSION row, which the script writes last,
     * and only the script's first tables there) is finished at once. A database with some other
     * table missing is of an older layout, which the upgrade steps of the start-up bring forward.
     */
    static bool run(const QSqlDatabase& connection, const QString& databaseName, QString* error = nullptr);

    /**
     * Creates every missing table and every missing seeded row (the script with INSERT IGNORE);
     * false with the reason in error unless every table and the DBVERSION row are there after it.
     */
    static bool finish(const QSqlDatabase& connection, const QString& databaseName, QString* error = nullptr);

    /** The schema version that the script creates and upgrade() reaches. */
    static int version();

    /**
     * Brings a database of an older version forward: the upgrade steps newer than storedVersion
     * run in order on a connection of their own (a copy of `connection` that waits as long as a
     * key on a large table takes to build). A step whose work is there already (the column,
     * table, key or row exists, the column to drop is gone) is passed over; any other failure
     * stops the upgrade with the server's text and the step in error, so that the caller keeps
     * the old version and the next start tries again. Storing the new version is the caller's.
     */
    static bool upgrade(const QSqlDatabase& connection, int storedVersion, QString* error = nullptr);

    /** The tables the script creates, in its order. */
    static QStringList tableNames();
    /** The script's tables that the database lacks (all of them when it cannot be read). */
    static QStringList missingTables(
        const QSqlDatabase& connection, const QString& databaseName, QString* error = nullptr);
};
