/*
 * Books one advance-money movement by handing it to the shared running-balance ledger, described
 * by kAdvanceBook. The two-argument book() checks the range, fills a posting and translates the
 * ledger's answer into an Outcome; the one-argument form supplies the program's connection.
 */
#include "kvsofaadvancemoney.h"

#include "kvdbglobal.h"
#include "kvdbledger.h"

#include <limits>

namespace {
const int kMaxRemark = 255;

const KVDBLedger::Book kAdvanceBook {
    "t_customers",
    "t_customer_advancemoney",
    "f_customerid",
    "f_advancemoneycount",
    "f_addtime",
    "f_advancetime, f_advancemoney, f_paymenttypeid, f_remark",
    true,
    std::numeric_limits<int>::max(),
};
} // namespace

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::book(const Entry& entry)
{
    return book(KVDBGlobal::database(), entry);
}

KVSofaAdvanceMoney::Outcome KVSofaAdvanceMoney::book(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    if (entry.amountFen > std::numeric_limits<int>::max()
        || entry.amountFen < std::numeric_limits<int>::min()) {
        // The result keeps its default, DatabaseError, so the error is all that needs setting.
        outcome.error = KVDBLedger::outOfRange();
        return outcome;
    }
    KVDBLedger::Posting posting;
    posting.ownerId = entry.customerId;
    posting.changeFen = entry.amountFen;
    // Same order as the column list in kAdvanceBook: time, amount, payment type, remark.
    posting.values
        = { entry.advanceTime, entry.amountFen, entry.paymentTypeId, entry.remark.left(kMaxRemark) };
    return KVDBLedger::told<Outcome>(
        KVDBLedger::book(db, kAdvanceBook, posting), Booked, BelowZero, NoCustomer, DatabaseError);
}

qint64 KVSofaAdvanceMoney::currentBalance(QSqlDatabase db, qint64 customerId)
{
    return KVDBLedger::balance(db, kAdvanceBook, customerId);
}
