#include "kvsofastaffmanagerdialog.h"
#include "ui_kvsofastaffmanagerdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvdbtransaction.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvsofaglobal.h"
#include "kvsofastafflistdialog.h"
#include "kvsofastaffworktypedialog.h"
#include "kvwaitcursor.h"

#include <QKeyEvent>
#include <QPair>
#include <QSqlQuery>

namespace {
const char* const kNewStaffName = "new staff";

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
        while (sex.next())
            ui->cmbSex->addItem(sex.value(1).toString(), sex.value(0).toInt());
    } else {
        KVDBGlobal::showQueryError(sex, this);
    }

    // The defaults come before the first row fills the form, so they never cover its values.
    ui->edtInTime->setDate(KVClock::currentDate());
    for (QLabel* label : { ui->lblSalaryMin, ui->lblSalaryBase, ui->lblSalaryAllowance, ui->lblSalaryOverHour,
             ui->lblSalaryFoodFee })
        label->setText(capital(0));

    // Made without a parent: the layout adopts it as a child widget, not as a window of its own.
    m_staffList = new KVSofaStaffListDialog;
    ui->layoutStaffList->addWidget(m_staffList);
    connect(m_staffList, &KVSofaStaffListDialog::sigStaffRowChanged, this,
        &KVSofaStaffManagerDialog::onStaffRowChanged);
    m_staffList->queryStaffs(QStringList(), true, true, false);
    setModal(false);
    ui->btnExit->hide();
    KVInputBehaviours::installEnterSaves(this, ui->btnSave);
    ui->edtStaffName->setFocus();
}

KVSofaStaffManagerDialog::~KVSofaStaffManagerDialog() { delete ui; }

void KVSofaStaffManagerDialog::setFormEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> { ui->edtStaffName, ui->edtWorkerNumber, ui->cmbSex,
             ui->edtIDNumber, ui->edtPhone, ui->edtAddress, ui->edtInTime, ui->cbOfferState, ui->sbSalaryMin,
             ui->sbSalaryBase, ui->sbSalaryAllowance, ui->sbSalaryOverHour, ui->sbSalaryFoodFee, ui->btnSave,
             ui->btnDelete, ui->btnStaffWorkType })
        w->setEnabled(enabled);
}

void KVSofaStaffManagerDialog::onStaffRowChanged(int nID, QString strName, int nSalaryMin, int nSalaryBase,
    int nSalaryAllowance, int nSalaryOverHour, int nFoodFee, QString strInTime, QString strWorkerNo, int nSex,
    QString strIDNumber, QString strPhone, QString strAddress, bool bEnable)
{
    KVWaitCursor wait;
    m_filling = true;
    if (nID > 0) {
        ui->edtStaffWorkType->setText(KVDBGlobal::getStaffWorkTypeNames(nID));
        ui->edtStaffName->setText(strName);
        ui->sbSalaryMin->setValue(nSalaryMin);
        ui->sbSalaryBase->setValue(nSalaryBase);
        ui->sbSalaryAllowance->setValue(nSalaryAllowance);
        ui->sbSalaryOverHour->setValue(nSalaryOverHour);
        ui->sbSalaryFoodFee->setValue(nFoodFee);
        const QDate in = QDate::fromString(strInTime, QStringLiteral("yyyy-MM-dd"));
        ui->edtInTime->setDate(in.isValid() ? in : KVClock::currentDate());
        ui->edtWorkerNumber->setText(strWorkerNo);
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
    m_edited = false;
}

void KVSofaStaffManagerDialog::markEdited()
{
    if (!m_filling)
        m_edited = true;
}

void KVSofaStaffManagerDialog::on_btnNew_clicked()
{
    const int existing
        = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_id FROM t_staffs WHERE f_username = ? LIMIT 1"),
            QStringLiteral("f_id"), 0, { QLatin1String(kNewStaffName) });
    if (existing > 0) {
        KVMessage::warning(this, tr("tip"),
            tr("cannot new stafff.staff name with %1 exists in system.").arg(QLatin1String(kNewStaffName)));
        return;
    }
    QString name;
    if (m_edited && m_staffList->currentStaff(name) > 0
        && KVMessage::question(this, tr("confirm"), tr("currend staff info has been modified,save it?"))
            == QMessageBox::Yes) {
        if (!saveCurrentStaff())
            return; // the typed values stay for the user to mend
    }
    ui->btnNew->setEnabled(false);
    KVWaitCursor wait;
    QSqlQuery insert(KVDBGlobal::database());
    if (KVDBGlobal::execQuery(insert,
            QStringLiteral("INSERT INTO t_staffs (f_username, f_unamefirstpinyin, f_intime, f_addtime) "
                           "VALUES (?, 'ns', ?, ?)"),
            { QLatin1String(kNewStaffName), KVClock::currentDateTime(), KVClock::currentDateTime() },
            false)) {
        emit KVSofaGlobal::instance()->sig_StaffsChanged();
        m_staffList->queryStaffs(QStringList(), true, true, true);
        ui->edtStaffName->setFocus();
        ui->edtStaffName->selectAll();
    } else {
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(insert, this);
    }
    ui->btnNew->setEnabled(true);
}

bool KVSofaStaffManagerDialog::saveCurrentStaff()
{
    QString current;
    const int id = m_staffList->currentStaff(current);
    if (id <= 0)
        return false;
    KVWaitCursor wait;
    const QString name = ui->edtStaffName->text().trimmed();
    const QString pinyin = KVPinYinHelper::GetFirstLettersChineseSpell(name).left(10);
    // Sheets and the staff row change together: a sheet never shows pay from rates not stored.
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    QSqlQuery update(KVDBGlobal::database());
    if (name.isEmpty()
        || !KVDBGlobal::execQuery(update,
            QStringLiteral(
                "UPDATE t_staffs SET f_username = ?, f_unamefirstpinyin = ?, f_workerno = ?, f_sex = ?, "
                "f_idnumber = ?, f_phone = ?, f_address = ?, f_salarymin = ?, f_salarybase = ?, "
                "f_salaryallowance = ?, f_salaryoverhour = ?, f_salaryfoodfee = ?, f_intime = ?, "
                "f_enable = ? WHERE f_id = ?"),
            { name, pinyin, ui->edtWorkerNumber->text(), ui->cmbSex->currentData().toInt(),
                ui->edtIDNumber->text(), ui->edtPhone->text(), ui->edtAddress->text(),
                qint64(ui->sbSalaryMin->value()) * 100, qint64(ui->sbSalaryBase->value()) * 100,
                qint64(ui->sbSalaryAllowance->value()) * 100, qint64(ui->sbSalaryOverHour->value()) * 100,
                qint64(ui->sbSalaryFoodFee->value()) * 100, QDateTime(ui->edtInTime->date(), QTime(0, 0)),
                ui->cbOfferState->isChecked() ? 1 : 0, id },
            false)) {
        wait.setToDefaultCursor();
        KVMessage::warning(this, tr("tip"), tr("save staff failed.maybe staff name existed in system."));
        return false;
    }
    QSqlQuery months(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(months,
            QStringLiteral(
                "SELECT s.f_monthid FROM t_staffsalarys s JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
                "WHERE s.f_staffid = ? AND m.f_complete = 0"),
            { id }, false)) {
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(months, this);
        return false;
    }
    QList<int> monthIds;
    while (months.next())
        monthIds << months.value(0).toInt();
    for (int monthId : monthIds) {
        if (!KVDBGlobal::recalcStaffMonthSalary(monthId, id))
            return false;
    }
    if (!tx.commit()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    emit KVSofaGlobal::instance()->sig_StaffsChanged();
    m_staffList->queryStaffs(QStringList(), false, false, false);
    m_edited = false;
    return true;
}

void KVSofaStaffManagerDialog::on_btnSave_clicked()
{
    ui->btnSave->setEnabled(false);
    saveCurrentStaff();
    QString name;
    ui->btnSave->setEnabled(m_staffList->currentStaff(name) > 0);
}

void KVSofaStaffManagerDialog::on_btnDelete_clicked()
{
    QString name;
    const int id = m_staffList->currentStaff(name);
    if (id <= 0)
        return;
    if (!KVDBGlobal::canDeleteStaff(id)) {
        KVMessage::warning(this, tr("tip"), tr("Staff Is Using in system . cannot deleted."));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete staff %1?").arg(name))
        != QMessageBox::Yes)
        return;
    ui->btnDelete->setEnabled(false);
    {
        KVWaitCursor wait;
        KVDBTransaction tx;
        // Checked again: work or a deduction may have been booked for the worker on another
        // workstation while the question was open.
        bool stillFree = true;
        if (tx.isOpen()) {
            stillFree = KVDBGlobal::canDeleteStaff(id);
            if (!stillFree) {
                wait.setToDefaultCursor();
                KVMessage::warning(this, tr("tip"), tr("Staff Is Using in system . cannot deleted."));
            }
        }
        bool done = tx.isOpen() && stillFree
            && KVDBGlobal::execSQL(QStringLiteral("DELETE FROM t_staffs WHERE f_id = ?"), true, { id })
            && KVDBGlobal::execSQL(
                QStringLiteral("DELETE FROM t_staffworktype WHERE f_staffid = ?"), true, { id });
        if (done && !tx.commit()) {
            wait.setToDefaultCursor();
            KVDBGlobal::showSqlError(tx.lastError(), this);
            done = false;
        }
        if (done) {
            m_staffList->queryStaffs(QStringList(), false, true, false);
            emit KVSofaGlobal::instance()->sig_StaffsChanged();
        }
    }
    ui->btnDelete->setEnabled(m_staffList->currentStaff(name) > 0);
}

void KVSofaStaffManagerDialog::on_btnExit_clicked() { emit sigExit(); }

bool KVSofaStaffManagerDialog::batchSet(const QString& column, int fen)
{
    KVWaitCursor wait;
    KVDBTransaction tx;
    if (!tx.isOpen()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    // column is one of two names fixed by the callers.
    if (!KVDBGlobal::execSQL(QStringLiteral("UPDATE t_staffs SET %1 = ?").arg(column), true, { fen }))
        return false;
    // Open sheets follow the new rates at once, as a save of one worker does.
    QSqlQuery sheets(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(sheets,
            QStringLiteral("SELECT s.f_monthid, s.f_staffid FROM t_staffsalarys s "
                           "JOIN t_staffsalarymonth m ON m.f_id = s.f_monthid "
                           "WHERE m.f_complete = 0 AND s.f_complete = 0"),
            {}))
        return false;
    QList<QPair<int, int>> open;
    while (sheets.next())
        open << qMakePair(sheets.value(0).toInt(), sheets.value(1).toInt());
    for (const auto& sheet : open) {
        if (!KVDBGlobal::recalcStaffMonthSalary(sheet.first, sheet.second))
            return false;
    }
    if (!tx.commit()) {
        wait.setToDefaultCursor();
        return KVDBGlobal::showSqlError(tx.lastError(), this);
    }
    if (!open.isEmpty())
        KVDBGlobal::emitStaffSalaryChanged();
    return true;
}

void KVSofaStaffManagerDialog::on_btnBatchBase_clicked()
{
    const int value = ui->sbSalaryBase->value();
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure adjust all base salary to %1 yuan?").arg(value))
        != QMessageBox::Yes)
        return;
    ui->btnBatchBase->setEnabled(false);
    if (batchSet(QStringLiteral("f_salarybase"), value * 100)) {
        KVMessage::information(this, tr("tip"), tr(" adjust all base salary ok!"));
        m_staffList->queryStaffs(QStringList(), false, false, false);
    }
    ui->btnBatchBase->setEnabled(true);
}

void KVSofaStaffManagerDialog::on_btnBatchFoodFee_clicked()
{
    const int value = ui->sbSalaryFoodFee->value();
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure adjust all foodfee salary to %1 yuan?").arg(value))
        != QMessageBox::Yes)
        return;
    ui->btnBatchFoodFee->setEnabled(false);
    if (batchSet(QStringLiteral("f_salaryfoodfee"), value * 100)) {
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
    m_filling = true;
    ui->edtStaffWorkType->setText(KVDBGlobal::getStaffWorkTypeNames(id));
    m_filling = false;
}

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
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
