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
