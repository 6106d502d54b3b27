#include "kvtestschema.h"

#include "kvschema.h"
#include "kvtest.h"

namespace {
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

QString KVTestSchema::lastError()
{
    return g_schemaError;
}
