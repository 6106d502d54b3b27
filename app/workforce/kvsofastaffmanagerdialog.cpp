/*
 * Edits one worker at a time in a form beside an embedded staff list. The list's row signal fills
 * the form through onStaffRowChanged, and the list's current row also supplies the id that saving
 * and deleting act on. Values go to KVSofaStaffs, which does the writes, and the list is then
 * queried again so that it shows what was stored. Two flags keep edits apart from filling:
 * m_filling is set while code writes into the form, and m_edited records changes made outside that
 * time. The form works in whole yuan, the stored amounts are fen.
 */
#include "kvsofastaffmanagerdialog.h"
#include "ui_kvsofastaffmanagerdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffs.h"
#include "kvsofastaffworktypedialog.h"
#include "kvwaitcursor.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace {
// The amount in capital form for the label of a spin box. Negative input counts as 0, because the
// cast to quint64 would turn it into a huge number. The cast comes before the multiplication, so
// large yuan values do not overflow int: 1234 yuan is passed on as 123400 fen.
QString capital(int yuan) { return KVGlobal::FenNumberToRemMinBi(quint64(qMax(0, yuan)) * 100, false); }
} // namespace

KVSofaStaffManagerDialog::KVSofaStaffManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStaffManagerDialog)
{
    ui->setupUi(this);
    QSqlQuery sex(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(
            sex, QStringLiteral("SELECT f_id, f_sex FROM t_sex ORDER BY f_id"), {}, false)) {
        // The text is what the user sees, while f_id travels as item data. Filling the form looks
        // a sex up by that id and saving reads it back, so the position in the box carries no
        // meaning.
        while (sex.next())
            ui->cmbSex->addItem(sex.value(1).toString(), sex.value(0).toInt());
    } else {
        KVDBGlobal::showQueryError(sex, this);
    }

    // The defaults come before the first row fills the form, so they never cover its values.
    ui->edtInTime->setDate(KVClock::currentDate());
    // Set by hand because a spin box emits valueChanged only when its value really changes, so one
    // that stays at its initial value would never update its label.
    for (QLabel* label : { ui->lblSalaryMin, ui->lblSalaryBase, ui->lblSalaryAllowance, ui->lblSalaryOverHour,
             ui->lblSalaryFoodFee })
        label->setText(capital(0));

    // Made without a parent: the layout adopts it as a child widget, not as a window of its own.
    m_staffList = new KVSofaStaffListDialog;
    ui->layoutStaffList->addWidget(m_staffList);
    // Connected before the query below, which selects the first row; made later, the connection
    // would miss that signal and the form would not show the selected worker.
    connect(m_staffList, &KVSofaStaffListDialog::sigStaffRowChanged, this,
        &KVSofaStaffManagerDialog::onStaffRowChanged);
    m_staffList->queryStaffs(QStringList(), true, true, false);
    setModal(false);
    ui->btnExit->hide();
    KVInputBehaviours::installEnterSaves(this, ui->btnSave);
    ui->edtStaffName->setFocus();
}

KVSofaStaffManagerDialog::~KVSofaStaffManagerDialog() { delete ui; }

// Switches what needs a current worker. New is left out, so a worker can still be added when the
// list is empty. The work type field is left out too, since its text comes from the work type
// dialog.
void KVSofaStaffManagerDialog::setFormEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> { ui->edtStaffName, ui->edtWorkerNumber, ui->cmbSex,
             ui->edtIDNumber, ui->edtPhone, ui->edtAddress, ui->edtInTime, ui->cbOfferState, ui->sbSalaryMin,
             ui->sbSalaryBase, ui->sbSalaryAllowance, ui->sbSalaryOverHour, ui->sbSalaryFoodFee, ui->btnSave,
             ui->btnDelete, ui->btnStaffWorkType })
        w->setEnabled(enabled);
}

// Shows the given worker, or with an id of 0 or less empties the form and disables it. The amounts
// arrive in yuan and go into the spin boxes as they are.
void KVSofaStaffManagerDialog::onStaffRowChanged(int nID, QString strName, int nSalaryMin, int nSalaryBase,
    int nSalaryAllowance, int nSalaryOverHour, int nFoodFee, QString strInTime, QString strWorkerNo, int nSex,
    QString strIDNumber, QString strPhone, QString strAddress, bool bEnable)
{
    KVWaitCursor wait;
    // The setters below emit their change signals at once, so the flag must be up before the first
    // of them and stay up until the last, or showing a worker would count as editing him.
    m_filling = true;
    if (nID > 0) {
        ui->edtStaffWorkType->setText(KVDBGlobal::getStaffWorkTypeNames(nID));
        ui->edtStaffName->setText(strName);
        ui->sbSalaryMin->setValue(nSalaryMin);
        ui->sbSalaryBase->setValue(nSalaryBase);
        ui->sbSalaryAllowance->setValue(nSalaryAllowance);
        ui->sbSalaryOverHour->setValue(nSalaryOverHour);
        ui->sbSalaryFoodFee->setValue(nFoodFee);
        // A text that is no real date, such as an empty one or 2024-02-30, shows today instead.
        const QDate in = QDate::fromString(strInTime, QStringLiteral("yyyy-MM-dd"));
        ui->edtInTime->setDate(in.isValid() ? in : KVClock::currentDate());
        ui->edtWorkerNumber->setText(strWorkerNo);
        // findData gives -1 for a sex that is not in the box; qMax turns that into 0, the first
        // entry.
        ui->cmbSex->setCurrentIndex(qMax(0, ui->cmbSex->findData(nSex)));
        ui->edtIDNumber->setText(strIDNumber);
        ui->edtPhone->setText(strPhone);
        ui->edtAddress->setText(strAddress);
        ui->cbOfferState->setChecked(bEnable);
        setFormEnabled(true);
    } else {
        for (QLineEdit* edit : { ui->edtStaffWorkType, ui->edtStaffName, ui->edtWorkerNumber, ui->edtIDNumber,
                 ui->edtPhone, ui->edtAddress })
            edit->clear();
        for (QSpinBox* spin : { ui->sbSalaryMin, ui->sbSalaryBase, ui->sbSalaryAllowance,
                 ui->sbSalaryOverHour, ui->sbSalaryFoodFee })
            spin->setValue(0);
        ui->edtInTime->setDate(KVClock::currentDate());
        ui->cmbSex->setCurrentIndex(0);
        ui->cbOfferState->setChecked(true);
        setFormEnabled(false);
    }
    m_filling = false;
    // Whatever was typed before belonged to the previous contents, so the count of edits starts
    // afresh with the worker now shown.
    m_edited = false;
}

void KVSofaStaffManagerDialog::markEdited()
{
    if (!m_filling)
        m_edited = true;
}

void KVSofaStaffManagerDialog::on_btnNew_clicked()
{
    // The placeholder name is the user's language, as the new customer's is: the user types
    // over it, and until then it shows in the lists.
    const QString placeholder = tr("new staff");
    // Looks at stored names, not at the form: a new worker whose name was typed over but not yet
    // saved still blocks the next one.
    const int existing
        = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_id FROM t_staffs WHERE f_username = ? LIMIT 1"),
            QStringLiteral("f_id"), 0, { placeholder });
    if (existing > 0) {
        KVMessage::warning(this, tr("tip"),
            tr("cannot new stafff.staff name with %1 exists in system.").arg(placeholder));
        return;
    }
    QString name;
    // Asked only when there is something to save and a row to save it to. Any answer but Yes goes
    // on to the new worker without storing the typed values.
    if (m_edited && m_staffList->currentStaff(name) > 0
        && KVMessage::question(this, tr("confirm"), tr("currend staff info has been modified,save it?"))
            == QMessageBox::Yes) {
        if (!saveCurrentStaff())
            return; // the typed values stay for the user to mend
    }
    ui->btnNew->setEnabled(false);
    KVWaitCursor wait;
    if (KVSofaStaffs::addStaff(placeholder) == KVSofaStaffs::Result::Done) {
        m_staffList->queryStaffs(QStringList(), true, true, true);
        ui->edtStaffName->setFocus();
        // With the whole name selected, the first key typed replaces the placeholder.
        ui->edtStaffName->selectAll();
    }
    ui->btnNew->setEnabled(true);
}

// Stores the form under the id of the list's current row and returns true only once that is
// committed. On false nothing was written, and except for a worker who is gone the typed values
// stay in the form.
bool KVSofaStaffManagerDialog::saveCurrentStaff()
{
    QString current;
    const int id = m_staffList->currentStaff(current);
    if (id <= 0)
        return false;
    KVWaitCursor wait;
    KVSofaStaffs::Staff staff;
    staff.id = id;
    staff.name = ui->edtStaffName->text();
    staff.workerNo = ui->edtWorkerNumber->text();
    staff.sex = ui->cmbSex->currentData().toInt();
    staff.idNumber = ui->edtIDNumber->text();
    staff.phone = ui->edtPhone->text();
    staff.address = ui->edtAddress->text();
    // Widened before multiplying, as int would overflow from 21474837 yuan on. 5000 yuan becomes
    // 500000 fen.
    staff.salaryMinFen = qint64(ui->sbSalaryMin->value()) * 100;
    staff.salaryBaseFen = qint64(ui->sbSalaryBase->value()) * 100;
    staff.allowanceFen = qint64(ui->sbSalaryAllowance->value()) * 100;
    staff.overHourFen = qint64(ui->sbSalaryOverHour->value()) * 100;
    staff.foodFeeFen = qint64(ui->sbSalaryFoodFee->value()) * 100;
    staff.inTime = ui->edtInTime->date();
    staff.enabled = ui->cbOfferState->isChecked();
    switch (KVSofaStaffs::saveStaff(staff)) {
    case KVSofaStaffs::Result::Done:
        break;
    case KVSofaStaffs::Result::Gone:
        // The message box is modal, so the wait cursor has to go before it opens rather than at
        // the end of the method.
        wait.setToDefaultCursor();
        KVMessage::warning(
            this, tr("tip"), tr("the staff no longer exists, it may have been deleted elsewhere."));
        // The row's worker is gone, so the list is recounted and moves to a first row that exists.
        m_staffList->queryStaffs(QStringList(), true, true, false);
        return false;
    case KVSofaStaffs::Result::Refused:
        wait.setToDefaultCursor();
        KVMessage::warning(this, tr("tip"), tr("save staff failed.maybe staff name existed in system."));
        return false;
    // A failed statement has already shown its error box, so a second message would only repeat
    // it.
    default:
        return false;
    }
    m_staffList->queryStaffs(QStringList(), false, false, false);
    // The form now equals the stored row; left set, the flag would make New ask about values
    // already saved.
    m_edited = false;
    return true;
}

void KVSofaStaffManagerDialog::on_btnSave_clicked()
{
    ui->btnSave->setEnabled(false);
    saveCurrentStaff();
    QString name;
    // Not simply switched on again: a save that found the worker gone reloads the list, which may
    // now be empty.
    ui->btnSave->setEnabled(m_staffList->currentStaff(name) > 0);
}

void KVSofaStaffManagerDialog::on_btnDelete_clicked()
{
    QString name;
    const int id = m_staffList->currentStaff(name);
    if (id <= 0)
        return;
    // Checked before asking, so the user is not made to confirm a deletion that cannot happen.
    // deleteStaff repeats the check in its transaction.
    if (!KVDBGlobal::canDeleteStaff(id)) {
        KVMessage::warning(this, tr("tip"), tr("Staff Is Using in system . cannot deleted."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete staff %1?").arg(name))
        != QMessageBox::Yes)
        return;
    ui->btnDelete->setEnabled(false);
    // Declared outside the block so that the wait cursor ends with the block, before a message box
    // can open.
    KVSofaStaffs::Result deleted;
    {
        KVWaitCursor wait;
        deleted = KVSofaStaffs::deleteStaff(id);
    }
    if (deleted == KVSofaStaffs::Result::InUse)
        KVMessage::warning(this, tr("tip"), tr("Staff Is Using in system . cannot deleted."));
    // One row fewer can mean one page fewer, hence the recount.
    if (deleted == KVSofaStaffs::Result::Done)
        m_staffList->queryStaffs(QStringList(), false, true, false);
    ui->btnDelete->setEnabled(m_staffList->currentStaff(name) > 0);
}

void KVSofaStaffManagerDialog::on_btnExit_clicked() { emit sigExit(); }

// The wait cursor lasts only for this call, so it is gone before the caller shows its message.
bool KVSofaStaffManagerDialog::batchSet(KVSofaStaffs::Rate rate, int fen)
{
    KVWaitCursor wait;
    return KVSofaStaffs::setRateForAll(rate, fen) == KVSofaStaffs::Result::Done;
}

void KVSofaStaffManagerDialog::on_btnBatchBase_clicked()
{
    // The new rate for everyone is the value now in the form, saved or not: 3000 here writes
    // 300000 fen to each worker.
    const int value = ui->sbSalaryBase->value();
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure adjust all base salary to %1 yuan?").arg(value))
        != QMessageBox::Yes)
        return;
    ui->btnBatchBase->setEnabled(false);
    if (batchSet(KVSofaStaffs::Rate::Base, value * 100)) {
        KVMessage::information(this, tr("tip"), tr(" adjust all base salary ok!"));
        m_staffList->queryStaffs(QStringList(), false, false, false);
    }
    ui->btnBatchBase->setEnabled(true);
}

void KVSofaStaffManagerDialog::on_btnBatchFoodFee_clicked()
{
    // Works as the base salary button does, with the food fee of the worker shown as the source.
    const int value = ui->sbSalaryFoodFee->value();
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure adjust all foodfee salary to %1 yuan?").arg(value))
        != QMessageBox::Yes)
        return;
    ui->btnBatchFoodFee->setEnabled(false);
    if (batchSet(KVSofaStaffs::Rate::FoodFee, value * 100)) {
        KVMessage::information(this, tr("tip"), tr(" adjust all foodfee salary ok!"));
        m_staffList->queryStaffs(QStringList(), false, false, false);
    }
    ui->btnBatchFoodFee->setEnabled(true);
}

void KVSofaStaffManagerDialog::on_btnStaffWorkType_clicked()
{
    QString name;
    const int id = m_staffList->currentStaff(name);
    if (id <= 0)
        return;
    KVSofaStaffWorkTypeDialog dialog(this);
    dialog.setStaff(id);
    dialog.exec();
    // The dialog stores each change itself, so the names are read again however it was closed.
    // They are no part of saveCurrentStaff, and the flag keeps the new text from counting as an
    // unsaved edit.
    m_filling = true;
    ui->edtStaffWorkType->setText(KVDBGlobal::getStaffWorkTypeNames(id));
    m_filling = false;
}

// The label follows the value while the form is being filled as well; only the edit mark is held
// back then. The other four amounts work the same way.
void KVSofaStaffManagerDialog::on_sbSalaryMin_valueChanged(int nvalue)
{
    ui->lblSalaryMin->setText(capital(nvalue));
    markEdited();
}

void KVSofaStaffManagerDialog::on_sbSalaryBase_valueChanged(int nvalue)
{
    ui->lblSalaryBase->setText(capital(nvalue));
    markEdited();
}

void KVSofaStaffManagerDialog::on_sbSalaryAllowance_valueChanged(int nvalue)
{
    ui->lblSalaryAllowance->setText(capital(nvalue));
    markEdited();
}

void KVSofaStaffManagerDialog::on_sbSalaryOverHour_valueChanged(int nvalue)
{
    ui->lblSalaryOverHour->setText(capital(nvalue));
    markEdited();
}

void KVSofaStaffManagerDialog::on_sbSalaryFoodFee_valueChanged(int nvalue)
{
    ui->lblSalaryFoodFee->setText(capital(nvalue));
    markEdited();
}

void KVSofaStaffManagerDialog::on_edtStaffWorkType_textChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtStaffName_textChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_cmbSex_currentTextChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtWorkerNumber_textChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtIDNumber_textChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtPhone_textChanged(const QString&) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtInTime_userDateChanged(const QDate&) { markEdited(); }
void KVSofaStaffManagerDialog::on_cbOfferState_stateChanged(int) { markEdited(); }
void KVSofaStaffManagerDialog::on_edtAddress_textChanged(const QString&) { markEdited(); }

void KVSofaStaffManagerDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape by rejecting, which would hide this page inside its host.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
