#include "kvschema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

namespace {
// ER_DUP_ENTRY: the first seeded insert of an existing database ends the batch with it.
const int kDuplicateEntry = 1062;

const QString kImportConnection = QStringLiteral("kvschemaimport");

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The name is written into the script between backticks, so only plain names pass.
bool isPlainDatabaseName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]{1,64}$"));
    return plain.match(name).hasMatch();
}
} // namespace

QString KVSchema::placeholder() { return QStringLiteral("_CONST_ORVALLEDATABASENAME"); }

bool KVSchema::scriptText(const QString& databaseName, QString* script, QString* error)
{
    if (!isPlainDatabaseName(databaseName)) {
        setError(error, QStringLiteral("unusable database name"));
        return false;
    }
    QFile file(QStringLiteral(":/davenkosys.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("the schema script cannot be read: ") + file.errorString());
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    // The file begins with a byte-order mark, which the server would take for part of a word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(placeholder(), databaseName, Qt::CaseSensitive);
    if (script)
        *script = text;
    return true;
}

QStringList KVSchema::tableNames()
{
    // The script is compiled in: read once.
    static const QStringList names = [] {
        QStringList found;
        QString script;
        if (!scriptText(QStringLiteral("kvschema"), &script))
            return found;
        static const QRegularExpression create(QStringLiteral("CREATE TABLE IF NOT EXISTS `(\\w+)`"));
        QRegularExpressionMatchIterator it = create.globalMatch(script);
        while (it.hasNext())
            found << it.next().captured(1);
        return found;
    }();
    return names;
}

namespace {
// Runs the script as one batch on a connection of its own, so that its USE and session settings
// stay there. Qt's MySQL driver always connects with CLIENT_MULTI_STATEMENTS (it knows no option of
// that name and warns about it), so the batch needs no connect option. Succeeds when every
// statement ran or, with acceptDuplicate, when the batch ended at a seeded row that exists.
bool runBatch(const QSqlDatabase& connection, const QString& script, bool acceptDuplicate, QString* error)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connection, kImportConnection);
        if (!db.open()) {
            setError(error, db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) {
                setError(error, q.lastError().text());
            } else if (!q.exec(script)) {
                setError(error, q.lastError().text());
            } else {
                // The server runs the statements in order and stops at the first that fails;
                // walking the results finds that one.
                int statement = 1;
                while (q.nextResult())
                    ++statement;
                const QSqlError failure = q.lastError();
                if (failure.type() == QSqlError::NoError) {
                    ok = true;
                } else if (acceptDuplicate && failure.nativeErrorCode().toInt() == kDuplicateEntry) {
                    ok = true;
                } else {
                    setError(
                        error, QStringLiteral("statement %1: %2").arg(statement + 1).arg(failure.text()));
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kImportConnection);
    return ok;
}

struct SchemaState {
    QStringList missing;
    bool versionRow = false;
    // The tables there are the first ones of the script, as a build that stopped leaves them.
    bool prefix = false;
};

bool readState(const QSqlDatabase& connection, const QString& databaseName, SchemaState* state, QString* error)
{
    QSqlQuery q(connection);
    q.prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"));
    q.addBindValue(databaseName);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    if (KVSchema::tableNames().isEmpty()) {
        setError(error, QStringLiteral("the schema script cannot be read"));
        return false;
    }
    state->missing.clear();
    state->prefix = true;
    for (const QString& table : KVSchema::tableNames()) {
        if (!present.contains(table))
            state->missing << table;
        else if (!state->missing.isEmpty())
            state->prefix = false;
    }
    state->versionRow = false;
    if (present.contains(QStringLiteral("t_config"))) {
        // The name passed isPlainDatabaseName before any script ran.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`.t_config WHERE f_id = 'DBVERSION'").arg(databaseName))
            || !q.next()) {
            setError(error, q.lastError().text());
            return false;
        }
        state->versionRow = q.value(0).toInt() > 0;
    }
    return true;
}
} // namespace

QStringList KVSchema::missingTables(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    SchemaState state;
    if (!isPlainDatabaseName(databaseName) || !readState(connection, databaseName, &state, error))
        return tableNames();
    return state.missing;
}

bool KVSchema::finish(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    QString script;
    if (!scriptText(databaseName, &script, error))
        return false;
    if (!connection.isValid()) {
        setError(error, QStringLiteral("no database connection"));
        return false;
    }
    // Every table is created if missing and every seeded row added if missing; nothing that
    // exists is touched.
    static const QRegularExpression insert(QStringLiteral("^INSERT INTO "), QRegularExpression::MultilineOption);
    script.replace(insert, QStringLiteral("INSERT IGNORE INTO "));
    if (!runBatch(connection, script, false, error))
        return false;
    SchemaState state;
    if (!readState(connection, databaseName, &state, error))
        return false;
    if (!state.missing.isEmpty() || !state.versionRow) {
        setError(error, QStringLiteral("the database is still incomplete, missing: %1").arg(state.missing.join(QLatin1String(", "))));
        return false;
    }
    return true;
}

bool KVSchema::run(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    QString script;
    if (!scriptText(databaseName, &script, error))
        return false;
    if (!connection.isValid()) {
        setError(error, QStringLiteral("no database connection"));
        return false;
    }
    if (!runBatch(connection, script, true, error))
        return false;
    SchemaState state;
    if (!readState(connection, databaseName, &state, error))
        return false;
    // With the version row the build once ran to its end; tables missing between others are an
    // older layout. Both are the upgrade steps' to bring forward.
    if (state.versionRow || !state.prefix)
        return true;
    qWarning() << "schema: a build that stopped half-way is finished now; missing:" << state.missing;
    return finish(connection, databaseName, error);
}
