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
 * KVSofaGlobal::dataConnectionName() (the calling thread's own), and the business rules shared by the areas live here.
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

    /** The program's data connection; reopens a closed one (and prepares its session). */
    static QSqlDatabase database();
    /** The connect options of every data connection: how long a call waits for the server. */
    static QString dataConnectOptions();
    /** Sets up a data connection right after every open, the reopens included: utf8mb4, a
     *  transaction left idle longer than idleTransactionSeconds() is ended by the server with its
     *  locks, and a lock wait gives up after lockWaitSeconds() with error 1205 (well before the
     *  read time-out of dataConnectOptions()). False with the server's text when it failed. */
    static bool prepareSession(QSqlDatabase db, QString *error = nullptr);
    /** The limits of the sessions prepared from now on (a lock wait stays below the read time-out). */
    static void setSessionLimits(int idleTransactionSeconds, int lockWaitSeconds);
    static int idleTransactionSeconds();
    static int lockWaitSeconds();
    /** The health check of the calling thread's connection: a session the server dropped (killed,
     *  timed out) is opened afresh. False when the server cannot be reached. */
    static bool checkConnection();
    /** Runs one statement; on failure shows the error box when asked. */
    static bool execSQL(const QString &sql, bool bShowError = true, const QVariantList &values = QVariantList());
    /** Prepares `sql` on `query`, binds `values` and executes; the error box on failure when asked.
     *  A failure dooms the transaction open on the query's connection (KVDBTransaction). */
    static bool execQuery(QSqlQuery &query, const QString &sql, const QVariantList &values = QVariantList(),
                          bool bShowError = true);
    /** Runs a query its caller prepared and bound itself (a store module's own statement), with
     *  the same consequences of a failure as execQuery: the open transaction is doomed (a
     *  duplicate key without the box excepted) and the box shown when asked. */
    static bool execPrepared(QSqlQuery &query, bool bShowError = false);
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
    /** Next order number of the client's current month ("2021-0901"); creates the month's counter.
     *  The counter stays locked until the caller's transaction ends; empty when it could not be read. */
    static QString getCurrentYearNextOrderNo();
    /** Advances the current month's order counter after an order received its number. */
    static bool incCurrentYearOrderNo();
    static QString getCurrentYearNextSendoutNo();
    static bool incCurrentYearSendoutNo();
    // The rules that write several statements run in one KVDBTransaction (joining the caller's):
    // false, with the error shown and nothing written, when any statement fails.

    /** Line numbers "<order number>-01", "-02" ... by chaise side, then customer. */
    static bool renumberOrderDetails(int orderId);
    // The three below write inside the caller's transaction and return false (error shown) when a
    // statement failed: the caller then rolls back instead of committing the rest.
    /** Order total = unit price times the number of lines. */
    static bool updateOrderPrices(int orderId);
    /** Order state 2, 3 or 4 from its lines' work states; only orders in 2 or 3 change. */
    static bool updateOrderState(int orderId, bool emitSignal);
    /** Line work state 0, 1 or 2 from its piecework rows; a line finished for the first time enters stock. */
    static bool updateOrderDetailWorkState(int detailId);
    /** Recreates the piecework rows of a line with no assigned work, else re-prices them. */
    static bool rebuildDetailPieceWorks(int detailId);
    static bool rebuildOrderPieceWorks(int orderId);
    /** Rebuilds the lines that were inserted together under one new-row key. */
    static bool rebuildNewDetailPieceWorks(int randForNew);
    /** Copies an order into a new unfinished order of the current user (state 1, "T" number). */
    static bool copyOrder(int orderId);
    /** A new empty unfinished order of the current user ("T" number); its id, 0 on failure (error shown). */
    static int newUserOrder();
    /** False (error shown) when the count could not be raised. */
    static bool incOrderPrintCount(int orderId);
    static int getOrderStateOfDetail(int detailId);
    static qint64 getStyleWorkPriceSum(int styleId);
    static qint64 getOrderWorkAdjustSum(int orderId);
    static int getOrderWorkAdjust(int orderId, int workTypeId);
    static int getStyleColorCount(int styleId);
    static int getStyleWorkCount(int styleId);
    /** True also when the query fails (error shown): paid work is never re-priced on a guess. */
    static bool hasSalaryCompletedPieceWork(int orderId);
    /** True also when the query fails (error shown). */
    static bool hasOrderWorkComplete(int orderId);
    /** Piece wage in fen: price times ratio (hundredths) rounded half up, plus the adjustment. */
    static int pieceWorkPrice(int price, int ratio, int adjust);

    // --- send-out, stock and money rules -----------------------------------------------------
    /** Puts a finished order line into stock as one available item; true when the row was inserted. */
    static bool addOrderDetailToStock(int detailId);
    /**
     * Gives finished lines of an old database their stock rows and links shipped ones, in one
     * transaction; false (nothing written) when a statement failed.
     */
    static bool migrateBackGoodsLinks();
    static QString getGoodsColorSizeText(int goodsId);
    /** Stores the express text and time, and moves a send-out waiting to ship to state 2. */
    static bool setSendoutExpressNo(int sendoutId, const QString &expressNo, const QDateTime &sendTime);
    /** Recomputes a send-out's total, received and outstanding money and its state 3 or 4; with
     *  emitRefresh the send-out's refresh follows (after the commit of an open transaction). */
    static bool updateSendoutMoney(int sendoutId, bool emitRefresh = true);
    /** Announces a changed send-out once the open transaction commits (at once outside one). */
    static void emitSendoutNeedRefresh(int sendoutId);
    static int getCustomerAdvanceMoney(int customerId);
    static qint64 getCustomerTodayReceipts(int customerId);
    static qint64 getCustomerUnpaidMoney(int customerId, bool withState1 = false);
    static qint64 getCustomerUnpaidMoneyExcept(int customerId, int sendoutId, bool withState1 = false);
    static qint64 getSupplierMoneyLeft(int supplierId);
    static bool touchCustomerLastUseTime(int customerId);
    static int getMaxCustomerAutoNumber();
    static int getMaxSupplierAutoNumber();

    // --- salary and piecework rules ----------------------------------------------------------
    /** The salary month of the date; a month met for the first time is created with its sheets. */
    static bool getSalaryMonthId(const QDate &date, int &monthId);
    /** Recreates the sheets of every active worker; refused once anything of the month is completed. */
    static bool generateMonthSalarys(int monthId);
    /** Recomputes one worker's open sheet of a month and marks the rows it counted; a worker with
     *  unpaid bookings in an open month and no sheet gets one first. False when a statement failed. */
    static bool recalcStaffMonthSalary(int monthId, int staffId);
    /** Gives the worker a sheet of the open month when unpaid bookings of the month need one. */
    static bool ensureStaffSheet(int monthId, int staffId);
    static bool isSalaryMonthOpen(const QDate &date, int staffId, int &monthId);
    /** Whether piecework or a deduction may be dated on this day; shows why not. */
    static bool checkWorkCompleteDate(const QDate &date, int staffId, int &monthId);
    static QString getStaffWorkTypeNames(int staffId);

    // --- checks before delete, cancel or edit; list fillers ----------------------------------
    // A check whose query fails shows the error box and answers "not allowed".
    static bool canDeleteCustomer(int customerId);
    static bool canDeleteStyle(int styleId);
    static bool canDeleteStyleColor(int colorId);
    static bool canDeleteWorkType(int workTypeId);
    static bool canDeleteStaff(int staffId);
    static bool canDeleteDeductType(int typeId);
    static bool canDeleteSupplier(int supplierId);
    static bool canDeletePurchaseType(int typeId);
    static bool canDeleteAccountType(int typeId);
    static bool canCancelOrder(int orderId);
    static bool canEditOrder(int orderId);
    static bool canEditOrderDetail(int detailId);
    static bool hasCustomerAndStyle();
    static bool hasEmptyNameStyle();
    static int getEmptyNameStyleId();
    static bool isSendoutUnshipped(int sendoutId);
    static bool isSendoutDetailUnshipped(int detailId);
    static bool isSendoutAwaitingPayment(int sendoutId);
    static bool sendoutHasDetails(int sendoutId);
    static bool canReturnSendoutDetail(int detailId);

    /** Payment types by id (the id as user-role data); type 8 only when asked. */
    static bool fillPaymentTypeCombo(QComboBox *box, int selectId, bool withPrepayment);
    /** Chaise sides: all, only left and right, or only the one to select. */
    static bool fillPrincessDirectionCombo(QComboBox *box, bool showAll, bool leftRightOnly, int selectId);
    static bool fillStyleColorCombo(QComboBox *box, int styleId, int selectId);
    /** Two-level type trees of six columns (name, remark, id, parent, order, system). */
    static QStandardItemModel *fillAccountTypeTree(class QAbstractItemView *view, int selectId,
                                                   bool parentsNotSelectable);
    static QStandardItemModel *fillPurchaseTypeTree(class QAbstractItemView *view, int selectId,
                                                    bool parentsNotSelectable);

signals:
    void onSendoutNeedRefresh(int sendoutId);
    void onOrderStateUpdated(int orderId);
    void onStaffSalaryChanged();
    void onPurchaseListRefresh();
    void onAdvanceMoneyListRefresh();
};
