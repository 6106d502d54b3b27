#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <atomic>
#include <thread>

/**
 * Rows of orders, send-outs, stock and staff for the tests of the shared business rules; each
 * function inserts one row on the test connection and returns its id (0 when the insert failed).
 */
namespace KVRulesFixture {
/** Empties the tables the rules write, keeping the seeded rows of the lookup tables. */
bool clearBusinessTables();
int insert(const QString& sql);
qint64 number(const QString& sql);
QString text(const QString& sql);

int addStyle(const QString& name, int width = 200, int deepth = 100);
int addStyleColor(int styleId, const QString& color);
int addStyleWork(int styleId, int workTypeId, int price);
int addCustomer(const QString& name);
/** An order with a unique number; state 2 and ratio 100 unless told. */
int addOrder(int styleId, int colorId, int state = 2, int workNumber = 100, int onePrice = 100000,
    const QString& orderNo = QString());
int addLine(int orderId, int customerId, int direction = 1);
/** One piecework row of a line; a worker and a completion date make it assigned. */
int addWork(int orderId, int detailId, int workTypeId, int workPrice, int staffId = 0,
    const QDate& completed = QDate());
int addStaff(const QString& name, int salaryMin = 0, int base = 0, int allowance = 0, int overHour = 0,
    int foodFee = 0);
int addSendout(int customerId, int state, int moneyFree = 0);
int addSendoutLine(int sendoutId, int prices);
int addReceipt(int sendoutId, int customerId, int money, const QString& addTime = QStringLiteral("now()"));
/** A deduction of a worker dated on the day. */
int addDeduct(int staffId, int amount, const QDate& date, int type = 1);

/**
 * While it lives, the server refuses the writes of `event` ("insert" or "update") on the table
 * whose new row matches `condition` (SQL over NEW and OLD): a statement that fails half-way
 * through a rule, as a full disk or a lost connection would make it fail.
 */
class FailingWrites {
public:
    FailingWrites(const QString& table, const QString& event, const QString& condition);
    ~FailingWrites();
    /** The trigger is in place. */
    bool isReady() const { return m_ready; }

private:
    QString m_name;
    bool m_ready = false;
};

/**
 * Another workstation: runs one insert on its own connection in an open transaction and commits
 * it after a pause, so that this connection does not see the row yet but waits on its key.
 */
class OtherStation {
public:
    OtherStation(const QString& insertSql, int holdMs);
    /** Waits for the commit; false when the other station could not do its insert. */
    bool finish();

private:
    std::atomic<bool> m_ready { false };
    std::atomic<bool> m_failed { false };
    std::thread m_thread;
};
} // namespace KVRulesFixture
