#pragma once

#include <QString>

/**
 * A fresh, complete database for a test: KVTestDb::open() followed by the program's schema
 * script, so that every table and seeded row exists as on a new installation.
 */
class KVTestSchema
{
public:
    /** Drops and creates the executable's database, opens the data connection and runs the script. */
    static bool create();
    /** Runs the schema script once more on the test database (as every start of the program does). */
    static bool runScript();
    static QString lastError();
};
