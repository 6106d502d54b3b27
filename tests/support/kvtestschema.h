#pragma once

#include <QString>

/**
 * A fresh, complete database for a test: KVTestDb::open() followed by the program's schema
 * script, so that every table and seeded row exists as on a new installation.
 */
class KVTestSchema {
public:
    /** Drops and creates the executable's database, opens the data connection and runs the script. */
    static bool create();
    /** Runs the schema script once more on the test database (as every start of the program does). */
    static bool runScript();
    static QString lastError();

    /**
     * The layout of every table of the test database, one line per table: its columns (name,
     * type, " NN" for NOT NULL, " =v" for a default other than NULL, " AI" for auto-increment)
     * and its keys, then one line per trigger with its body. With byName the columns are sorted by
     * name, so that a database whose columns were added by upgrades compares equal to a new one.
     */
    static QString layout(bool byName = false);
};
