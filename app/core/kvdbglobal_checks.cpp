// Checks asked before a record is deleted, an order cancelled or edited, or a send-out shipped,
// paid or returned; and the fillers of the shared combo boxes and type trees.

#include "kvdbglobal.h"
#include "kvdbglobal_rules_p.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStandardItem>
#include <QStandardItemModel>

using namespace KVDBRules;

namespace {

// True when the statement's single value is non-zero. A failed statement (error box shown)
// gives the caller's "not allowed" answer through *ok.
bool isTrue(const QString& sql, const QVariantList& binds, bool& ok)
{
    return value64(sql, binds, 0, &ok) != 0;
}

// A record is free when nothing names it; a failed check never lets it be deleted.
bool isFree(const QString& sql, const QVariantList& binds)
{
    bool ok = false;
    const bool used = isTrue(sql, binds, ok);
    return ok && !used;
}

// A failed statement answers false here too, so this is not the negation of isFree: with an
// unreadable answer both return false. Use isFree when a found row forbids the action, and holds
// when a found row permits it.
bool holds(const QString& sql, const QVariantList& binds)
{
    bool ok = false;
    const bool result = isTrue(sql, binds, ok);
    return ok && result;
}

// Both type tables share this one layout, and the table name goes into the statement as text, so
// it must stay a constant from the wrappers below. Null comes back only for a missing view. After
// a failed statement the caller gets the emptied model, so the pointer does not tell a failure
// from an empty table.
QStandardItemModel* fillTypeTree(
    QAbstractItemView* view, const QString& table, int selectId, bool parentsNotSelectable)
{
    if (!view)
        return nullptr;
    // A model already on the view is reused with its headers and columns. Only when there is none,
    // or one of another class, is a new one created, with the view as its owner.
    auto* model = qobject_cast<QStandardItemModel*>(view->model());
    if (!model) {
        model = new QStandardItemModel(view);
        view->setModel(model);
    }

    // The selection to restore must be read before the rows are removed, since removal invalidates
    // the current index. Column 2 of the row holds f_typeid, so the selected select order and this
    // column number belong together. An explicit selectId takes precedence over the current row.
    int keep = selectId;
    if (keep == 0) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            keep = current.sibling(current.row(), 2).data().toInt();
    }

    // Rows only: the caller's header labels stay.
    model->removeRows(0, model->rowCount());

    QSqlQuery q = query();
    if (!run(q,
            QStringLiteral("select f_typename, f_typeremark, f_typeid, f_parent, f_order, f_system from %1 "
                           "order by f_parent, f_order")
                .arg(table),
            {}))
        return model;

    const QIcon typeIcon(QStringLiteral(":/png/chart_organisation.png"));
    const QIcon folderIcon(QStringLiteral(":/png/folder.png"));
    // Maps a type id to its row of items so that later children find their parent. The model owns
    // the items; the map only borrows them for the duration of the fill.
    QHash<int, QList<QStandardItem*>> placed;
    QStandardItem* firstItem = nullptr;
    while (q.next()) {
        QList<QStandardItem*> row;
        row.append(new QStandardItem(typeIcon, q.value(0).toString()));
        for (int column = 1; column < 6; ++column)
            row.append(new QStandardItem(q.value(column).toString()));
        const int typeId = q.value(2).toInt();
        const int parentId = q.value(3).toInt();
        // Like every filler's items: the record id in the user role, whichever column is clicked.
        for (QStandardItem* item : row)
            item->setData(typeId, Qt::UserRole);

        // Only a parent that was read earlier can be found. With type 5 (parent 0) and type 9
        // (parent 5), row 5 comes first and 9 is placed under it. With type 4 (parent 6) and type
        // 6 (parent 8), row 4 is read before row 6 and so stays at the top level.
        const auto parent = placed.constFind(parentId);
        if (parentId != 0 && parent != placed.constEnd()) {
            QStandardItem* parentItem = parent->at(0);
            parentItem->appendRow(row);
            parentItem->setIcon(folderIcon);
            // The flags are replaced, not merged, so the parent's name and remark items lose both
            // selection and editing but can still be expanded. When no id is wanted, the first
            // child found becomes the one to select, because its parent no longer can be: rows 5
            // and 9 as above give keep = 9, and the test at the end of this pass selects it.
            if (parentsNotSelectable) {
                parent->at(0)->setFlags(Qt::ItemIsEnabled);
                parent->at(1)->setFlags(Qt::ItemIsEnabled);
                if (keep == 0)
                    keep = typeId;
            }
        } else {
            // Top level, or a parent that sorts after its child.
            model->appendRow(row);
        }
        // Registered only after the parent lookup, so a type naming itself as parent finds nothing
        // and goes to the top level. The insert may also move the hash's contents, so the iterator
        // found above must not be used after it.
        placed.insert(typeId, row);
        if (!firstItem)
            firstItem = row.at(0);
        // The item has an index only once its row is in the model, hence after the append. Slots
        // connected to the selection run here while the tree is still partly filled.
        if (typeId == keep)
            view->setCurrentIndex(row.at(0)->index());
    }
    // The fallback applies only when no id was wanted. An id that no row carries leaves keep
    // non-zero, so the first row is not chosen in its place.
    if (keep == 0 && firstItem)
        view->setCurrentIndex(firstItem->index());
    return model;
}

// An id that is not in the box gives findData -1, which leaves the box with no selection instead
// of a wrong one.
void selectData(QComboBox* box, int selectId) { box->setCurrentIndex(box->findData(selectId)); }

} // namespace

bool KVDBGlobal::canDeleteCustomer(int customerId)
{
    // Prepayment rows and receipts name the customer too: prepaid money must not lose its owner.
    return isFree(QStringLiteral("select exists(select 1 from t_goodsback where f_customerid=?) "
                                 "or exists(select 1 from t_sendouts where f_customerid=?) "
                                 "or exists(select 1 from t_orderdetail where f_customerid=?) "
                                 "or exists(select 1 from t_customer_advancemoney where f_customerid=?) "
                                 "or exists(select 1 from t_sendoutrecvmoney where f_customerid=?)"),
        { customerId, customerId, customerId, customerId, customerId });
}

bool KVDBGlobal::canDeleteStyle(int styleId)
{
    // Only orders block the deletion. Rows of t_stylecolors and t_styleworks that name the style
    // do not.
    return isFree(QStringLiteral("select exists(select 1 from t_orders where f_styleid=?)"), { styleId });
}

bool KVDBGlobal::canDeleteStyleColor(int colorId)
{
    return isFree(
        QStringLiteral("select exists(select 1 from t_orders where f_stylecolorid=?)"), { colorId });
}

bool KVDBGlobal::canDeleteWorkType(int workTypeId)
{
    return isFree(QStringLiteral("select exists(select 1 from t_styleworks where f_worktypeid=?) "
                                 "or exists(select 1 from t_orderdetailwork where f_worktypeid=?) "
                                 "or exists(select 1 from t_staffworktype where f_worktypeid=?) "
                                 "or exists(select 1 from t_orderworkadjust where f_worktypeid=?)"),
        { workTypeId, workTypeId, workTypeId, workTypeId });
}

bool KVDBGlobal::canDeleteStaff(int staffId)
{
    // Binds are positional, one per question mark: three tables but four ids, because piecework
    // names staff in two columns. A new condition needs its own bind.
    return isFree(
        QStringLiteral("select exists(select 1 from t_staffsalarys where f_staffid=?) "
                       "or exists(select 1 from t_staffdeduct where f_staffid=?) "
                       "or exists(select 1 from t_orderdetailwork where f_staffid=? or f_staffidprepare=?)"),
        { staffId, staffId, staffId, staffId });
}

bool KVDBGlobal::canDeleteDeductType(int typeId)
{
    return isFree(
        QStringLiteral("select exists(select 1 from t_staffdeduct where f_deducttype=?)"), { typeId });
}

bool KVDBGlobal::canDeleteSupplier(int supplierId)
{
    return isFree(
        QStringLiteral("select exists(select 1 from t_purchases where f_supplierid=?)"), { supplierId });
}

bool KVDBGlobal::canDeletePurchaseType(int typeId)
{
    return isFree(
        QStringLiteral("select exists(select 1 from t_purchases where f_purchasetypeid=?)"), { typeId });
}

bool KVDBGlobal::canDeleteAccountType(int typeId)
{
    return isFree(QStringLiteral("select exists(select 1 from t_accounts where f_type=?)"), { typeId });
}

bool KVDBGlobal::canCancelOrder(int orderId)
{
    // Blocked by taken work, or by a state other than 2 (an id without order passes the state test).
    return isFree(QStringLiteral("select exists(select 1 from t_orderdetailwork where f_orderid=? "
                                 "and (f_staffid<>0 or f_staffidprepare<>0)) "
                                 "or exists(select 1 from t_orders where f_id=? and f_state<>2)"),
        { orderId, orderId });
}

bool KVDBGlobal::canEditOrder(int orderId)
{
    // Unlike cancelling, editing is also open to state 1. State 3 already means that a line is
    // finished (see updateOrderState), so it blocks like 4 and 5.
    return isFree(QStringLiteral("select exists(select 1 from t_orderdetailwork where f_orderid=? "
                                 "and (f_staffid<>0 or f_staffidprepare<>0)) "
                                 "or exists(select 1 from t_orders where f_id=? and f_state in (3,4,5))"),
        { orderId, orderId });
}

bool KVDBGlobal::canEditOrderDetail(int detailId)
{
    // Only this line's piecework counts, so taken work on another line of the order does not block
    // it, as it would in canEditOrder.
    return isFree(
        QStringLiteral("select exists(select 1 from t_orderdetail d join t_orders o on o.f_id=d.f_orderid "
                       "where d.f_id=? and o.f_state in (3,4,5)) "
                       "or exists(select 1 from t_orderdetailwork where f_orderdetailid=? "
                       "and (f_staffid<>0 or f_staffidprepare<>0))"),
        { detailId, detailId });
}

bool KVDBGlobal::hasCustomerAndStyle()
{
    // A style still being created has no name yet and does not count.
    return holds(
        QStringLiteral("select exists(select 1 from t_customers) and exists(select 1 from t_sofastyles "
                       "where f_nomoreuse=0 and f_stylename is not null and f_stylename<>'')"),
        {});
}

bool KVDBGlobal::hasEmptyNameStyle()
{
    return holds(QStringLiteral(
                     "select exists(select 1 from t_sofastyles where f_stylename is null or f_stylename='')"),
        {});
}

int KVDBGlobal::getEmptyNameStyleId()
{
    return valueInt(
        QStringLiteral("select f_id from t_sofastyles where f_stylename is null or f_stylename='' "
                       "order by f_id limit 1"),
        {});
}

bool KVDBGlobal::isSendoutUnshipped(int sendoutId)
{
    // The row must exist: an unknown id answers false, whereas canCancelOrder lets one through.
    return holds(
        QStringLiteral("select exists(select 1 from t_sendouts where f_id=? and f_state=1)"), { sendoutId });
}

bool KVDBGlobal::isSendoutDetailUnshipped(int detailId)
{
    return holds(
        QStringLiteral(
            "select exists(select 1 from t_sendoutdetail d join t_sendouts s on s.f_id=d.f_sendoutid "
            "where d.f_id=? and s.f_state=1)"),
        { detailId });
}

bool KVDBGlobal::isSendoutAwaitingPayment(int sendoutId)
{
    return holds(QStringLiteral("select exists(select 1 from t_sendouts where f_id=? and f_state in (2,3))"),
        { sendoutId });
}

bool KVDBGlobal::sendoutHasDetails(int sendoutId)
{
    // Asks more than its name says: the send-out must also have a customer and be in state 1, 2 or
    // 3.
    return holds(QStringLiteral(
                     "select exists(select 1 from t_sendouts where f_id=? and f_customerid<>0 "
                     "and f_state in (1,2,3)) and exists(select 1 from t_sendoutdetail where f_sendoutid=?)"),
        { sendoutId, sendoutId });
}

bool KVDBGlobal::canReturnSendoutDetail(int detailId)
{
    // A non-zero f_backgoodsbackid rules the line out, and so does a send-out still in state 1.
    return holds(
        QStringLiteral(
            "select exists(select 1 from t_sendoutdetail d join t_sendouts s on s.f_id=d.f_sendoutid "
            "where d.f_id=? and d.f_backgoodsbackid=0 and s.f_state in (2,3,4))"),
        { detailId });
}

bool KVDBGlobal::fillPaymentTypeCombo(QComboBox* box, int selectId, bool withPrepayment)
{
    if (!box)
        return false;
    box->clear();
    QSqlQuery q = query();
    // Type 8 pays from the customer's prepayment: only the receipts of a send-out offer it.
    if (!run(q,
            withPrepayment
                ? QStringLiteral("select f_id, f_name from t_paymenttype order by f_id")
                : QStringLiteral("select f_id, f_name from t_paymenttype where f_id<>8 order by f_id"),
            {}))
        return false;
    while (q.next())
        box->addItem(q.value(1).toString(), q.value(0).toInt());
    // Without a selectId the box stays on its first entry. Type 8 asked for without withPrepayment
    // is not in the list and leaves the box blank.
    if (selectId > 0)
        selectData(box, selectId);
    return true;
}

bool KVDBGlobal::fillPrincessDirectionCombo(QComboBox* box, bool showAll, bool leftRightOnly, int selectId)
{
    if (!box)
        return false;
    box->clear();
    QString sql = QStringLiteral("select f_id, f_name from t_princessdirection");
    QVariantList binds;
    // showAll overrides leftRightOnly. With neither set, the list holds just the entry selectId
    // names, and only that branch adds a placeholder and its bind.
    if (!showAll) {
        if (leftRightOnly) {
            sql += QStringLiteral(" where f_id in (2,3)");
        } else {
            sql += QStringLiteral(" where f_id=?");
            binds.append(selectId);
        }
    }
    sql += QStringLiteral(" order by f_id");
    QSqlQuery q = query();
    if (!run(q, sql, binds))
        return false;
    while (q.next())
        box->addItem(q.value(1).toString(), q.value(0).toInt());
    // Without a selectId, several entries leave the box blank so that a direction has to be
    // picked, while a single entry stays selected. For example, leftRightOnly finding both 2 and 3
    // gives count 2 and index -1.
    if (selectId > 0)
        selectData(box, selectId);
    else if (box->count() > 1)
        box->setCurrentIndex(-1);
    return true;
}

bool KVDBGlobal::fillStyleColorCombo(QComboBox* box, int styleId, int selectId)
{
    if (!box)
        return false;
    box->clear();
    QSqlQuery q = query();
    if (!run(q, QStringLiteral("select f_id, f_color from t_stylecolors where f_styleid=? order by f_id"),
            { styleId }))
        return false;
    while (q.next())
        box->addItem(q.value(1).toString(), q.value(0).toInt());
    if (selectId > 0)
        selectData(box, selectId);
    return true;
}

QStandardItemModel* KVDBGlobal::fillAccountTypeTree(
    QAbstractItemView* view, int selectId, bool parentsNotSelectable)
{
    return fillTypeTree(view, QStringLiteral("t_accounttype"), selectId, parentsNotSelectable);
}

QStandardItemModel* KVDBGlobal::fillPurchaseTypeTree(
    QAbstractItemView* view, int selectId, bool parentsNotSelectable)
{
    return fillTypeTree(view, QStringLiteral("t_purchasetype"), selectId, parentsNotSelectable);
}
