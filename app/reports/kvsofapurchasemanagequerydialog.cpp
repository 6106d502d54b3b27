/*
 * Runs four purchase queries over one shared result table. Each query slot builds its SQL as text
 * and hands it, with the headers and the position of the money column, to KVSofaQueryFrame::show.
 * The date range narrows three of the queries; the chosen supplier narrows only the payment
 * records and the open balances. The supplier picker reloads when KVSofaGlobal signals a supplier
 * change.
 */
#include "kvsofapurchasemanagequerydialog.h"
#include "ui_kvsofapurchasemanagequerydialog.h"

#include "kvinputbehaviours.h"
#include "kvsofaglobal.h"
#include "kvsofaqueryframe.h"
#include "kvsofasqltablequerydialog.h"
#include "kvsofasupplierlistdialog.h"

KVSofaPurchaseManageQueryDialog::KVSofaPurchaseManageQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaPurchaseManageQueryDialog)
{
    ui->setupUi(this);
    m_table = new KVSofaSqlTableQueryDialog(nullptr);
    KVSofaQueryFrame::embedTable(ui->layoutTable, m_table);
    KVSofaQueryFrame::initDates(ui->dtStart, ui->dtEnd, ui->cmbQuickTime);
    KVSofaQueryFrame::styleClearButton(ui->btnClear);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/purchasemanagequery.html"));

    m_supplierList = KVSofaQueryFrame::attachPicker(ui->cmbSupplier, new KVSofaSupplierListDialog(this), { 2 }, true);
    m_supplierList->reloadSuppliers();
    // The dialog as context ends the connection together with it; the lambda tests the pointer
    // because the destructor clears it earlier.
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SupplierChanged, this, [this] {
        if (m_supplierList)
            m_supplierList->reloadSuppliers();
    });
}

KVSofaPurchaseManageQueryDialog::~KVSofaPurchaseManageQueryDialog()
{
    delete m_table;
    // Deleting a QObject takes it out of its parent's children, so the base destructor does not
    // delete it again.
    delete m_supplierList;
    m_supplierList = nullptr;
    delete ui;
}

void KVSofaPurchaseManageQueryDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaPurchaseManageQueryDialog::on_btnClear_clicked()
{
    // Resets the supplier only; the dates keep their values.
    ui->cmbSupplier->setCurrentIndex(-1);
    if (m_supplierList)
        m_supplierList->reloadSuppliers();
}

QString KVSofaPurchaseManageQueryDialog::supplierCondition() const
{
    // The text starts with "and", so it can only follow an existing condition. An id of 0 or below
    // adds no filter, which means all suppliers.
    const int supplierId = KVSofaQueryFrame::pickedId(ui->cmbSupplier);
    return supplierId > 0 ? QStringLiteral(" and su.f_id=%1").arg(supplierId) : QString();
}

void KVSofaPurchaseManageQueryDialog::on_btnPurchaseQueryCount_clicked()
{
    // The two-argument arg() fills both places in one pass, so a percent sign in an inserted text
    // is not taken for a placeholder.
    const QString sql = QStringLiteral(
        "select pt.f_typename, %1, '' from t_purchases p "
        "left join t_purchasetype pt on pt.f_typeid=p.f_purchasetypeid "
        "where p.f_amount>0 and %2 group by p.f_purchasetypeid, pt.f_typename order by sum(p.f_amount) desc, p.f_purchasetypeid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("sum(p.f_amount)")),
                                KVSofaQueryFrame::dateCondition(QStringLiteral("p.f_purchasetime"), ui->dtStart, ui->dtEnd));
    KVSofaQueryFrame::show(ui->btnPurchaseQueryCount, m_table,
        { tr("purchase type name"), tr("purchase amount count"), QString() }, { 1 }, sql);
}

void KVSofaPurchaseManageQueryDialog::on_btnPaymentQueryCount_clicked()
{
    // The test for non-zero also lets negative payments in, which then lower their supplier's sum.
    const QString sql = QStringLiteral(
        "select su.f_name, %1, '' from t_purchases p inner join t_suppliers su on su.f_id=p.f_supplierid "
        "where p.f_payment<>0 and %2 group by p.f_supplierid, su.f_name order by sum(p.f_payment) desc, p.f_supplierid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("sum(p.f_payment)")),
                                KVSofaQueryFrame::dateCondition(QStringLiteral("p.f_purchasetime"), ui->dtStart, ui->dtEnd));
    KVSofaQueryFrame::show(ui->btnPaymentQueryCount, m_table,
        { tr("supplier name"), tr("payment amount count"), QString() }, { 1 }, sql);
}

void KVSofaPurchaseManageQueryDialog::on_btnPaymentQuery_clicked()
{
    // With an inner join the supplier condition filters in the on clause just as it would in
    // where. The left join keeps payments without a known payment type.
    const QString sql = QStringLiteral(
        "select p.f_purchasetime, su.f_name, %1, pay.f_name as f_paymenttype, p.f_remark, '' from t_purchases p "
        "inner join t_suppliers su on su.f_id=p.f_supplierid%2 "
        "left join t_paymenttype pay on pay.f_id=p.f_paymenttypeid "
        "where p.f_payment<>0 and %3 order by p.f_purchasetime desc, p.f_id desc")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("p.f_payment")), supplierCondition(),
                                KVSofaQueryFrame::dateCondition(QStringLiteral("p.f_purchasetime"), ui->dtStart, ui->dtEnd));
    // The second tr() text lets translators tell this label from the same words used for the open
    // balances below.
    KVSofaQueryFrame::show(ui->btnPaymentQuery, m_table,
        { tr("payment time"), tr("supplier name"), tr("unpayment amount", "paid money of a payment record"), tr("payment type"), tr("payment remark"),
            QString() },
        { 2 }, sql);
}

// The balance test comes after the newest row is picked: balances of 300 and then 0 leave the
// supplier out, whereas testing first would bring back the old 300.
void KVSofaPurchaseManageQueryDialog::on_btnUnPaymentQuery_clicked()
{
    // Each supplier's newest row carries its balance; no date condition.
    const QString sql = QStringLiteral(
        "select su.f_name, %1, '' from t_purchases p "
        "inner join (select f_supplierid, max(f_id) as f_lastid from t_purchases group by f_supplierid) latest "
        "on latest.f_lastid=p.f_id "
        "inner join t_suppliers su on su.f_id=p.f_supplierid%2 "
        "where p.f_totalmoneyleft>0 order by p.f_totalmoneyleft desc, p.f_supplierid")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("p.f_totalmoneyleft")), supplierCondition());
    KVSofaQueryFrame::show(ui->btnUnPaymentQuery, m_table, { tr("supplier name"), tr("unpayment amount"), QString() },
        { 1 }, sql);
}
