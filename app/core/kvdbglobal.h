#pragma once

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QComboBox;
class QStandardItemModel;
class QTreeWidget;
class QWidget;

/**
 * The database layer: every statement of the program runs through here on the connection named
 * KVSofaGlobal::dataConnectionName(), and the business rules shared by the areas live here.
 * Failures are reported where they happen through the program's message box.
 */
class KVDBGlobal : public QObject
{
    Q_OBJECT
public:
    explicit KVDBGlobal(QObject *parent = nullptr);

    /** The one global instance that emits the change signals. */
    static KVDBGlobal *instance();

    // --- access helpers: statements, scalars, config, permissions, log ----------------------
    // Every statement runs on the data connection. Values typed by a user always travel in
    // `values`, bound to the statement's positional placeholders in order, never inside `sql`.

    /** The program's data connection; reopens a closed one (and sets utf8mb4 on it). */
    static QSqlDatabase database();
    /** Runs one statement; on failure shows the error box when asked. */
    static bool execSQL(const QString &sql, bool bShowError = true, const QVariantList &values = QVariantList());
    /** Prepares `sql` on `query`, binds `values` and executes; the error box on failure when asked. */
    static bool execQuery(QSqlQuery &query, const QString &sql, const QVariantList &values = QVariantList(),
                          bool bShowError = true);
    /** The database error box, only when the query really failed (no row is not a failure). */
    static void showQueryError(QSqlQuery query, QWidget *parent = nullptr);
    /** The database error box for a connection or transaction error; always returns false. */
    static bool showSqlError(const QSqlError &error, QWidget *parent = nullptr);

    /** The field of the first row as int; `defaultValue` when there is no row (NULL gives 0). */
    static int getSQLIntValue(const QString &sql, const QString &field, int defaultValue = 0,
                              const QVariantList &values = QVariantList());
    /** As getSQLIntValue, 64-bit: for sums of fen, which pass 2^31. */
    static qint64 getSQLInt64Value(const QString &sql, const QString &field, qint64 defaultValue = 0,
                                   const QVariantList &values = QVariantList());
    /** Writes the field of the first row into `value` and returns true; false (value untouched) with no row. */
    static bool getSQLDateTimeValue(const QString &sql, const QString &field, QDateTime &value,
                                    const QVariantList &values = QVariantList());
    /** The field of the first row as text; empty with no row or NULL. */
    static QString getSQLStringValue(const QString &sql, const QString &field,
                                     const QVariantList &values = QVariantList());
    /** Clears `list`, then appends the field of every row; true when the list is not empty. */
    static bool getSQLStringList(const QString &sql, const QString &field, QStringList &list,
                                 const QVariantList &values = QVariantList());

    /** The t_config value; a key read once exists afterwards (a missing row is created empty). */
    static QString getConfigValue(const QString &configId);
    /** Updates an existing t_config row; a missing key is not created (still true). */
    static bool setConfigValue(const QString &configId, const QString &value);
    /** This database's random identity (0 to 4999), created on first use. */
    static QString getDBRandInit();
    static QString getMySQLVersion();
    /** Data plus index size of the program's schema in megabytes, 2 decimals. */
    static double getDatabaseSizeMB();

    /** The logged-in user holds the permission; false before login. */
    static bool hasPower(const QString &powerId);
    /** Checks login name and clear-text password; fills user name and id on success, else "" and 0. */
    static bool checkLogin(const QString &loginName, const QString &password, QString &userName, int &userId);
    /** Digest of the login's permissions (32 hex digits); empty when the query fails. */
    static QString getUserPowerHash(const QString &loginName);
    /** The stored digest of the user equals the one computed from his permission rows. */
    static bool checkUserPowerHash(const QString &loginName);
    /** Appends a row to the operation log with the current login and user name. */
    static void logUserOperation(const QString &content);
    /** Typed search text as the list filters match it (quotes and a few SQL words removed). */
    static QString sanitizeSearchText(const QString &text);

    static void emitAdvanceMoneyListRefresh();
    /** Emits onOrderStateUpdated(0): every order list refreshes. */
    static void emitOrderStateUpdated();
    static void emitPurchaseListRefresh();
    static void emitStaffSalaryChanged();

    // --- order rules and numbering -----------------------------------------------------------

    // --- send-out, stock and money rules -----------------------------------------------------

    // --- salary and piecework rules ----------------------------------------------------------

    // --- checks before delete, cancel or edit; list fillers ----------------------------------

signals:
    void onSendoutNeedRefresh(int sendoutId);
    void onOrderStateUpdated(int orderId);
    void onStaffSalaryChanged();
    void onPurchaseListRefresh();
    void onAdvanceMoneyListRefresh();
};
