/*
 * Turns an entry into a ledger posting and books it on the supplier's running balance. An entry
 * without a purchase type goes straight to the ledger. One with a type runs in a transaction
 * opened here, which locks the type, books and commits, all inside the retry wrapper. Both paths
 * translate the ledger's answer through fromLedger.
 */
#include "kvsofasupplieraccount.h"

#include "kvdbglobal.h"
#include "kvdbledger.h"
#include "kvdbtransaction.h"
#include "kvsofatypetrees.h"

#include <QSqlQuery>

#include <limits>

namespace {
const int kMaxGoodsText = 50;
const int kMaxRemark = 500;

// The column list in this book must keep the order of posting.values in book(), because the values
// are matched to it by position.
const KVDBLedger::Book kPurchaseBook {
    "t_suppliers",
    "t_purchases",
    "f_supplierid",
    "f_totalmoneyleft",
    "f_addtime",
    "f_purchasetime, f_purchasetypeid, f_recvgoodsname, f_amount, f_remark, f_payment, f_paymenttypeid",
    false,
    std::numeric_limits<qint64>::max(),
};

// Accepts 0 to 2147483647 fen, that is up to 21474836.47 yuan. Negative amounts are refused too,
// so a payment cannot raise the balance.
bool fitsIntColumn(qint64 fen) { return fen >= 0 && fen <= std::numeric_limits<int>::max(); }
} // namespace

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::book(const Entry& entry)
{
    return book(KVDBGlobal::database(), entry);
}

namespace {
KVSofaSupplierAccount::Outcome fromLedger(const KVDBLedger::Outcome& booked)
{
    // Below zero: what is paid beyond this row's own purchase must be owed already.
    return KVDBLedger::told<KVSofaSupplierAccount::Outcome>(booked, KVSofaSupplierAccount::Booked,
        KVSofaSupplierAccount::AboveBalance, KVSofaSupplierAccount::NoSupplier,
        KVSofaSupplierAccount::DatabaseError);
}
} // namespace

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::book(QSqlDatabase db, const Entry& entry)
{
    Outcome outcome;
    if (!fitsIntColumn(entry.amountFen) || !fitsIntColumn(entry.paymentFen)) {
        outcome.error = KVDBLedger::outOfRange();
        return outcome;
    }
    KVDBLedger::Posting posting;
    posting.ownerId = entry.supplierId;
    // A purchase of 100000 fen with 30000 paid raises the debt by 70000; a plain payment of 30000
    // changes it by -30000.
    posting.changeFen = entry.amountFen - entry.paymentFen;
    posting.values = { entry.time, entry.purchaseTypeId, entry.goodsText.left(kMaxGoodsText), entry.amountFen,
        entry.remark.left(kMaxRemark), entry.paymentFen, entry.paymentTypeId };
    if (entry.purchaseTypeId <= 0)
        return fromLedger(KVDBLedger::book(db, kPurchaseBook, posting));
    return KVDBTransaction::retrying([&] {
        Outcome attempt = bookWithType(db, entry.purchaseTypeId, posting);
        // Only database errors are noted for the retry wrapper; refusals such as AboveBalance are
        // final answers.
        if (attempt.result == DatabaseError)
            KVDBTransaction::noteFailure(attempt.error);
        return attempt;
    });
}

KVSofaSupplierAccount::Outcome KVSofaSupplierAccount::bookWithType(
    QSqlDatabase db, qint64 purchaseTypeId, const KVDBLedger::Posting& posting)
{
    // The result starts as DatabaseError, so the early returns below need to fill in the error
    // only.
    Outcome outcome;
    KVDBTransaction tx(db, KVDBTransaction::ReadCommitted);
    if (!tx.isOpen()) {
        outcome.error = tx.lastError();
        return outcome;
    }
    // The type first, shared with every other booking on it: a delete of the type waits for
    // this row, or this booking finds the type gone.
    switch (KVSofaTypeTrees::lockForUse(
        db, KVSofaTypeTrees::PurchaseTypes, int(purchaseTypeId), &outcome.error)) {
    case KVSofaTypeTrees::Done:
        break;
    case KVSofaTypeTrees::DatabaseError:
        return outcome;
    default:
        outcome.result = NoPurchaseType;
        return outcome;
    }
    // The ledger books on the same connection, inside tx, so the type's lock is still held when
    // the row is inserted.
    outcome = fromLedger(KVDBLedger::book(db, kPurchaseBook, posting));
    if (outcome.result != Booked)
        return outcome; // tx rolls back
    // Booked holds only once the commit succeeded; a failed commit turns it into DatabaseError.
    if (!tx.commit()) {
        outcome.result = DatabaseError;
        outcome.error = tx.lastError();
    }
    return outcome;
}

bool KVSofaSupplierAccount::setRemark(qint64 purchaseId, const QString& remark, QSqlError* error)
{
    QSqlQuery update(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(update, QStringLiteral("UPDATE t_purchases SET f_remark = ? WHERE f_id = ?"),
            { remark.left(kMaxRemark), purchaseId }, false))
        return true;
    if (error)
        *error = update.lastError();
    return false;
}
