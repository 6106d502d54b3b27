#include "kvschema.h"

#include <QFile>
#include <QRegularExpression>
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

bool KVSchema::run(const QSqlDatabase& connection, const QString& databaseName, QString* error)
{
    QString script;
    if (!scriptText(databaseName, &script, error))
        return false;
    if (!connection.isValid()) {
        setError(error, QStringLiteral("no database connection"));
        return false;
    }

    bool ok = false;
    {
        // A connection of its own, so that the script's USE and session settings stay there.
        // Qt's MySQL driver always connects with CLIENT_MULTI_STATEMENTS (it knows no option of
        // that name and warns about it), so the batch needs no connect option.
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
                } else if (failure.nativeErrorCode().toInt() == kDuplicateEntry) {
                    qDebug() << "schema script: existing database kept, batch ended at statement"
                             << statement + 1;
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
