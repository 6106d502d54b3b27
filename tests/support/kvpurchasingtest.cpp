/*
 * Prepares supplier and purchase rows and works the two kinds of drop-down of the purchasing
 * widgets. The rows go in through KVRulesFixture::insert, so they return the new id, or 0 on
 * failure. The choosers look for an id in the model behind the list and then act on the view, so
 * the widget handles the choice itself.
 */
#include "kvpurchasingtest.h"

#include "kvrulesfixture.h"
#include "kvwidgetpopupcombox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTableView>
#include <QtTest>

namespace {
// Searches depth first, a row before its children. The id is read from column 2, but the index
// returned is that of column 0. Invalid when no row has the id.
QModelIndex findType(const QAbstractItemModel* model, int typeId, const QModelIndex& parent = QModelIndex())
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (model->index(r, 2, parent).data().toInt() == typeId)
            return index;
        const QModelIndex child = findType(model, typeId, index);
        if (child.isValid())
            return child;
    }
    return QModelIndex();
}
} // namespace

namespace KVPurchasingTest {

// The supplier number is the highest one plus 1, starting at 1 in an empty table. lastUse goes in
// as an SQL expression, so a fixed time must bring its own quotes.
int addSupplier(
    const QString& name, const QString& pinyin, const QString& tel, int blackList, const QString& lastUse)
{
    return KVRulesFixture::insert(
        QStringLiteral("insert into t_suppliers(f_autonumber,f_name,f_namepinyin,f_tel,f_blacklist,f_addtime,"
                       "f_lastusetime) select coalesce(max(f_autonumber),0)+1,'%1','%2','%3',%4,now(),%5 "
                       "from t_suppliers")
            .arg(name, pinyin, tel)
            .arg(blackList)
            .arg(lastUse));
}

int addPurchaseRow(int supplierId, int amount, int payment, qint64 balance, int typeId, int paymentType,
    const QString& goods, const QString& remark)
{
    return KVRulesFixture::insert(
        QStringLiteral("insert into t_purchases(f_addtime,f_purchasetime,f_supplierid,f_purchasetypeid,"
                       "f_recvgoodsname,f_amount,f_payment,f_totalmoneyleft,f_paymenttypeid,f_remark) values("
                       "'2021-09-01 08:00:00','2021-09-01 07:00:00',%1,%2,'%3',%4,%5,%6,%7,'%8')")
            .arg(supplierId)
            .arg(typeId)
            .arg(goods)
            .arg(amount)
            .arg(payment)
            .arg(balance)
            .arg(paymentType)
            .arg(remark));
}

bool chooseSupplier(KVWidgetPopupCombox* box, int supplierId)
{
    box->setEverPopup(true);
    auto* view = box->popupWidget()->findChild<QTableView*>(QStringLiteral("tableView"));
    if (!view || !view->model())
        return false;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->model()->index(r, 0).data().toInt() == supplierId) {
            view->selectRow(r);
            // The answer comes from the box, not from the view: a selected row that did not reach
            // the box gives false.
            return box->getCurrentModelData(0).toInt() == supplierId;
        }
    }
    return false;
}

bool pickType(QComboBox* box, int typeId)
{
    QAbstractItemView* view = box->view();
    const QModelIndex index = findType(view->model(), typeId);
    if (!index.isValid())
        return false;
    box->showPopup();
    // Return chooses the view's current index, so the index is set first and the list must be open
    // by then. True means the type was found and the key sent; the caller checks what the box
    // holds.
    view->setCurrentIndex(index);
    QTest::keyClick(view, Qt::Key_Return);
    box->hidePopup();
    return true;
}

} // namespace KVPurchasingTest
