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
    if (entry.amountFen > std::numeric_limits<int>::max() || entry.amountFen < std::numeric_limits<int>::min()) {
        outcome.error = KVDBLedger::outOfRange();
        return outcome;
    }
    KVDBLedger::Posting posting;
    posting.ownerId = entry.customerId;
    posting.changeFen = entry.amountFen;
    posting.values = { entry.advanceTime, entry.amountFen, entry.paymentTypeId, entry.remark.left(kMaxRemark) };
    const KVDBLedger::Outcome booked = KVDBLedger::book(db, kAdvanceBook, posting);
    switch (booked.result) {
    case KVDBLedger::Booked:
        outcome.result = Booked;
        break;
    case KVDBLedger::BelowZero:
        outcome.result = BelowZero;
        break;
    case KVDBLedger::NoOwner:
        outcome.result = NoCustomer;
        break;
    case KVDBLedger::DatabaseError:
        outcome.result = DatabaseError;
        break;
    }
    outcome.balanceBefore = booked.balanceBefore;
    outcome.balanceAfter = booked.balanceAfter;
    outcome.rowId = booked.rowId;
    outcome.error = booked.error;
    return outcome;
}

qint64 KVSofaAdvanceMoney::currentBalance(QSqlDatabase db, qint64 customerId)
{
    return KVDBLedger::balance(db, kAdvanceBook, customerId);
}
