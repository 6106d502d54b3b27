/*
 * Books an advance or deduction for the worker who is current in an embedded staff list and shows
 * that worker's bookings beside it. A row change in the staff list reloads the deduction list, and
 * a successful booking does the same. The type combo box reads a two-column model whose hidden id
 * goes into the booking. Adding checks the input, then the month of the deduction date, then hands
 * the record to KVSofaStaffDeducts, which can still refuse it. The form counts in whole units,
 * while amounts are booked in hundredths of them.
 */
#include "kvstaffborrowdeductdialog.h"
#include "ui_kvstaffborrowdeductdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaborrowdeductlistdialog.h"
#include "kvsofadeducttypemanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofastaffdeducts.h"
#include "kvsofastafflistdialog.h"
#include "kvwaitcursor.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>

KVStaffBorrowDeductDialog::KVStaffBorrowDeductDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVStaffBorrowDeductDialog)
{
    ui->setupUi(this);
    ui->borrowDeductDate->setDate(KVClock::currentDate());
    ui->dtDeductDate->setDate(KVClock::currentDate());
    // Created without a parent: adding the list to the layout makes it a child of this page, which
    // then deletes it.
    m_deductList = new KVSofaBorrowDeductListDialog;
    ui->layoutBorrowDeductList->addWidget(m_deductList);
    m_staffList = new KVSofaStaffListDialog;
    ui->layoutStaffList->addWidget(m_staffList);
    // An id of 0 or less is ignored, so the deduction list keeps its rows when no worker is
    // current.
    connect(m_staffList, &KVSofaStaffListDialog::sigStaffRowChanged, this, [this](int id) {
        if (id > 0)
            m_deductList->queryDeducts(id, true);
    });
    m_staffList->queryStaffs(QStringList(), true, true, false);
    loadDeductTypes();
    QString name;
    m_deductList->queryDeducts(m_staffList->currentStaff(name), true);
    // The label is otherwise written when the spin box value changes, which has not happened yet.
    ui->lblAmount->setText(KVGlobal::FenNumberToRemMinBi(0, false));
    setTabOrder(ui->cmbBorrowDeductType, ui->btnBorrowTypeMag);
    setTabOrder(ui->btnBorrowTypeMag, ui->sbAmount);
    setTabOrder(ui->sbAmount, ui->borrowDeductDate);
    setTabOrder(ui->borrowDeductDate, ui->dtDeductDate);
    setTabOrder(ui->dtDeductDate, ui->edtRemark);
    setTabOrder(ui->edtRemark, ui->btnAdd);
    KVInputBehaviours::installEnterSaves(this, ui->btnAdd);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_StaffsChanged, this,
        &KVStaffBorrowDeductDialog::onSystemStaffsChanged);
}

KVStaffBorrowDeductDialog::~KVStaffBorrowDeductDialog() { delete ui; }

void KVStaffBorrowDeductDialog::refreshStaffs()
{
    m_staffList->queryStaffs(QStringList(), true, true, false);
}

void KVStaffBorrowDeductDialog::onSystemStaffsChanged() { m_staffList->reloadStaffs(); }

void KVStaffBorrowDeductDialog::loadDeductTypes()
{
    if (!m_typeModel)
        m_typeModel = new QSqlQueryModel(this);
    QSqlQuery query(KVDBGlobal::database());
    KVDBGlobal::execQuery(
        query, QStringLiteral("SELECT f_typename, f_id FROM t_staffdeducttype ORDER BY f_id"));
    m_typeModel->setQuery(query);
    // Column 0 is the text shown; column 1, the id, is read by row when a booking is added.
    ui->cmbBorrowDeductType->setModel(m_typeModel);
    ui->cmbBorrowDeductType->setModelColumn(0);
}

void KVStaffBorrowDeductDialog::setSingleStaffMode(int staffId, const QString& staffName)
{
    if (staffId <= 0)
        return;
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + staffName);
    ui->staffInfoPanel->hide();
    // A worker who has left may still have an open sheet of the month.
    m_staffList->setShowOfferOff(true);
    m_staffList->queryStaffs({ QStringLiteral("f_id||%1").arg(staffId) }, false, false, false);
    QString name;
    // If the first query did not make this worker current, the same filter runs again with the
    // three flags on.
    if (m_staffList->currentStaff(name) != staffId)
        m_staffList->queryStaffs({ QStringLiteral("f_id||%1").arg(staffId) }, true, true, true);
}

void KVStaffBorrowDeductDialog::on_btnBorrowTypeMag_clicked()
{
    const int index = ui->cmbBorrowDeductType->currentIndex();
    {
        // The inner block destroys the manager before the types are read again.
        KVSofaDeductTypeManagerDialog dialog(this);
        dialog.exec();
    }
    loadDeductTypes();
    // The position is restored, not the type: with index 4 and three types left, qMin(4, 2)
    // selects the last one, and an empty list gives -1.
    ui->cmbBorrowDeductType->setCurrentIndex(qMin(index, ui->cmbBorrowDeductType->count() - 1));
}

void KVStaffBorrowDeductDialog::on_sbAmount_valueChanged(int nvalue)
{
    // Negative values are cut to 0 before the cast, which would turn them into huge unsigned
    // numbers; 35 becomes 3500 fen.
    ui->lblAmount->setText(KVGlobal::FenNumberToRemMinBi(quint64(qMax(0, nvalue)) * 100, false));
}

void KVStaffBorrowDeductDialog::on_btnAdd_clicked()
{
    if (ui->cmbBorrowDeductType->currentIndex() < 0) {
        KVMessage::warning(this, tr("tip"), tr("select a borrow deduct type please."));
        ui->cmbBorrowDeductType->setFocus();
        return;
    }
    if (ui->sbAmount->value() == 0) {
        KVMessage::warning(this, tr("tip"), tr("input borrow deduct amount please."));
        ui->sbAmount->setFocus();
        return;
    }
    QString staffName;
    const int staffId = m_staffList->currentStaff(staffName);
    if (staffId == 0) {
        KVMessage::warning(this, tr("tip"), tr("no staff selected.cannot add borrow deduct."));
        return;
    }
    const QDate deductDate = ui->dtDeductDate->date();
    int monthId = 0;
    if (!KVDBGlobal::checkWorkCompleteDate(deductDate, staffId, monthId))
        return;
    KVSofaStaffDeducts::Deduct deduct;
    deduct.staffId = staffId;
    deduct.typeId = m_typeModel->index(ui->cmbBorrowDeductType->currentIndex(), 1).data().toInt();
    // Widened before multiplying, since 30000000 * 100 no longer fits an int.
    deduct.amountFen = qint64(ui->sbAmount->value()) * 100;
    deduct.borrowDate = ui->borrowDeductDate->date();
    deduct.deductDate = deductDate;
    deduct.remark = ui->edtRemark->text();
    KVSofaStaffDeducts::Result booked;
    {
        // The block ends the wait cursor before a message box can open.
        KVWaitCursor wait;
        booked = KVSofaStaffDeducts::book(deduct);
    }
    // The month may be closed between the check above and the booking, so book has the last word
    // on it.
    if (booked == KVSofaStaffDeducts::Result::Closed)
        KVMessage::warning(this, tr("tip"),
            tr("the salary of this month has been completed on another workstation meanwhile, the borrow "
               "deduct was not added."));
    // On a failure the input stays as typed, ready for another try.
    if (booked != KVSofaStaffDeducts::Result::Done)
        return;
    m_deductList->queryDeducts(staffId, true);
    // Setting 0 also makes the next click on Add ask for an amount, so a second click does not
    // book the same entry twice. Type, borrow date and remark stay.
    ui->sbAmount->setValue(0);
    ui->dtDeductDate->setDate(KVClock::currentDate());
}

void KVStaffBorrowDeductDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
