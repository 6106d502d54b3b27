#include "kvsofacustomermanagerdialog.h"
#include "ui_kvsofacustomermanagerdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvpinyinhelper.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofaglobal.h"
#include "kvlistpaging.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const int kMaxPlaceholderTries = 20;
const int kMaxNamePinyin = 10;
const char* const kBigButtonStyle
    = "QPushButton {border: 1px solid #333333;padding: 4px; min-width: 75px; min-height: 40px;}";
} // namespace

KVSofaCustomerManagerDialog::KVSofaCustomerManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerManagerDialog)
{
    ui->setupUi(this);
    m_customerList = new KVSofaCustomerListDialog(nullptr);
    ui->layoutList->addWidget(m_customerList);
    // The embedded list keeps Escape from hiding itself; here it still leaves the manager.
    m_customerList->installEventFilter(this);
    connect(m_customerList, &KVSofaCustomerListDialog::sigCustomerRowChanged, this,
        &KVSofaCustomerManagerDialog::onCustomerRowChanged);
    for (QPushButton* b : { ui->btnAddCustomer, ui->btnSaveCustomer, ui->btnDeleteCustomer })
        b->setStyleSheet(QString::fromLatin1(kBigButtonStyle));
    // Enter in a field saves; before, it pressed the first button ("add customer").
    KVInputBehaviours::installEnterSaves(this, ui->btnSaveCustomer);
    ui->btnRecvSendInfoAsk->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/customersendrecvinfo.html"));
    ui->edtCustomerName->selectAll();
    ui->edtCustomerName->setFocus();
    m_customerList->requeryCustomers();
}

KVSofaCustomerManagerDialog::~KVSofaCustomerManagerDialog()
{
    delete m_customerList;
    delete ui;
}

QString KVSofaCustomerManagerDialog::photoPath(const QString& photo)
{
    return KVSofaGlobal::pictureInFolder(
        KVSofaGlobal::customerImageDir(), photo, QStringLiteral(":/png/customerhand.png"));
}

void KVSofaCustomerManagerDialog::showPhoto(const QString& photo)
{
    ui->btnCustomerPhoto->setStyleSheet(
        QStringLiteral("QPushButton{image:url(\"%1\")}").arg(photoPath(photo)));
}

void KVSofaCustomerManagerDialog::setFormEditable(bool editable)
{
    for (QLineEdit* e :
        { ui->edtCustomerName, ui->edtTel, ui->edtAddress, ui->edtGoodsRecvAddress, ui->edtRemark })
        e->setReadOnly(!editable);
    ui->cbBlackList->setEnabled(editable);
    ui->btnSaveCustomer->setEnabled(editable);
    ui->btnDeleteCustomer->setEnabled(editable);
}

void KVSofaCustomerManagerDialog::onCustomerRowChanged(int nID, int nCustomerAutoID, QString strName,
    QString strTel, QString strAddress, QString strRecvGoodsAddress, QString strRemark, int nBlackList,
    QString strAddTime, QString strPhoto)
{
    Q_UNUSED(strAddTime)
    if (nID > 0) {
        setFormEditable(true);
        ui->lblCustomerAutoNO->setText(QStringLiteral("%1").arg(nCustomerAutoID, 5, 10, QLatin1Char('0')));
        ui->edtCustomerName->setText(strName);
        ui->edtTel->setText(strTel);
        ui->edtAddress->setText(strAddress);
        ui->edtGoodsRecvAddress->setText(strRecvGoodsAddress);
        ui->edtRemark->setText(strRemark);
        ui->cbBlackList->setChecked(nBlackList != 0);
        showPhoto(strPhoto);
    } else {
        showPhoto(QString());
        ui->lblCustomerAutoNO->clear();
        for (QLineEdit* e :
            { ui->edtCustomerName, ui->edtTel, ui->edtAddress, ui->edtGoodsRecvAddress, ui->edtRemark })
            e->clear();
        ui->cbBlackList->setChecked(false);
        setFormEditable(false);
    }
}

void KVSofaCustomerManagerDialog::addNewCustomer(bool newestOnly)
{
    const QString placeholder = tr("xinkehu");
    {
        QSqlQuery q(KVListPaging::db());
        q.prepare(QStringLiteral("SELECT f_autonumber FROM t_customers WHERE f_name = ?"));
        q.addBindValue(placeholder);
        if (!q.exec())
            KVDBGlobal::showQueryError(q, this);
        else if (q.next() && q.value(0).toInt() >= 1) {
            KVMessage::warning(this, tr("tip"), tr("new customer exist ,modify new customer please."));
            return;
        }
    }
    bool inserted = false;
    QSqlQuery insert(KVListPaging::db());
    // Another workstation may take the same number or name at the same moment: retry with a
    // suffix, a bounded number of times.
    for (int attempt = 0; attempt <= kMaxPlaceholderTries && !inserted; ++attempt) {
        const QString suffix = attempt == 0 ? QString() : QString::number(attempt);
        const QDateTime now = KVClock::currentDateTime();
        insert.prepare(
            QStringLiteral("INSERT INTO t_customers (f_autonumber, f_name, f_namepinyin, f_addtime, "
                           "f_lastusetime) VALUES (?, ?, ?, ?, ?)"));
        insert.addBindValue(KVDBGlobal::getMaxCustomerAutoNumber() + 1);
        insert.addBindValue(placeholder + suffix);
        insert.addBindValue(QStringLiteral("xkh") + suffix);
        insert.addBindValue(now);
        insert.addBindValue(now);
        inserted = insert.exec();
        // Only a taken number or name is worth another try; any other failure is reported at once.
        if (!inserted && insert.lastError().nativeErrorCode() != QLatin1String("1062"))
            break;
    }
    if (!inserted) {
        KVDBGlobal::showQueryError(insert, this);
        return;
    }
    // The row of this insert, not the newest one: another workstation may have added a customer
    // since, and Save or Cancel would then change or delete that one.
    const int newId = insert.lastInsertId().toInt();
    m_customerList->queryCustomers(QStringList(QString()), true, true, true, newestOnly, newestOnly ? newId : 0);
    ui->edtCustomerName->selectAll();
    ui->edtCustomerName->setFocus();
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
}

void KVSofaCustomerManagerDialog::on_btnAddCustomer_clicked() { addNewCustomer(false); }

void KVSofaCustomerManagerDialog::on_btnSaveCustomer_clicked()
{
    QString name;
    const int id = m_customerList->currentCustomer(name);
    if (id == 0)
        return;
    const QString newName = ui->edtCustomerName->text();
    QSqlQuery update(KVListPaging::db());
    update.prepare(
        QStringLiteral("UPDATE t_customers SET f_name = ?, f_namepinyin = ?, f_tel = ?, f_address = ?, "
                       "f_goodsrecvaddress = ?, f_remark = ?, f_blacklist = ? WHERE f_id = ?"));
    update.addBindValue(newName);
    update.addBindValue(KVPinYinHelper::GetFirstLettersChineseSpell(newName).left(kMaxNamePinyin));
    update.addBindValue(ui->edtTel->text());
    update.addBindValue(ui->edtAddress->text());
    update.addBindValue(ui->edtGoodsRecvAddress->text());
    update.addBindValue(ui->edtRemark->text());
    update.addBindValue(ui->cbBlackList->isChecked() ? 1 : 0);
    update.addBindValue(id);
    if (!update.exec()) {
        KVMessage::warning(
            this, tr("tip"), tr("save customer failed.maybe customer name existed in system."));
        return;
    }
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
    if (m_quickMode) {
        m_placeholderPending = false;
        accept();
    } else {
        m_customerList->requeryCustomers();
    }
}

void KVSofaCustomerManagerDialog::on_btnDeleteCustomer_clicked()
{
    if (!deleteCurrentCustomer())
        return;
    if (m_quickMode) {
        m_placeholderPending = false;
        close();
    } else {
        m_customerList->queryCustomers(QStringList(QString()), false, true, false, false);
    }
}

bool KVSofaCustomerManagerDialog::deleteCurrentCustomer()
{
    QString name;
    const int id = m_customerList->currentCustomer(name);
    if (id == 0)
        return false;
    if (!KVDBGlobal::canDeleteCustomer(id)) {
        KVMessage::warning(this, tr("tip"), tr("customer information is using in system.cannot delete."));
        return false;
    }
    if (!m_quickMode
        && KVMessage::question(this, tr("confirm"), tr("are you sure to delete customer \"%1\"?").arg(name))
            == QMessageBox::No)
        return false;
    QSqlQuery del(KVListPaging::db());
    del.prepare(QStringLiteral("DELETE FROM t_customers WHERE f_id = ?"));
    del.addBindValue(id);
    if (!del.exec()) {
        KVDBGlobal::showQueryError(del, this);
        return false;
    }
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
    return true;
}

void KVSofaCustomerManagerDialog::setQuickNewCustomerMode()
{
    QRect r = geometry();
    r.setRight(r.left() + 400);
    setGeometry(r);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move((available.width() - width()) / 2, (available.height() - height()) / 2);
    }
    addNewCustomer(true);
    ui->layoutAll->setStretch(0, 0);
    m_customerList->hide();
    ui->btnAddCustomer->hide();
    m_quickMode = true;
    m_placeholderPending = true;
    ui->btnDeleteCustomer->setText(tr("Cancel"));
    setWindowTitle(tr("New Customer"));
}

void KVSofaCustomerManagerDialog::closeEvent(QCloseEvent* event)
{
    if (m_placeholderPending) {
        // Leaving quick mode any other way than Save must not leave the placeholder behind.
        m_placeholderPending = false;
        deleteCurrentCustomer();
    }
    QDialog::closeEvent(event);
}

void KVSofaCustomerManagerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        escapePressed(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool KVSofaCustomerManagerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_customerList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escapePressed(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void KVSofaCustomerManagerDialog::escapePressed(QKeyEvent* event)
{
    event->accept();
    // The manager has no close button of its own: as a window, Escape closes it like the title
    // bar's button. Quick mode leaves only by Save or Cancel, so the placeholder goes with Cancel.
    if (isWindow() && !m_quickMode)
        close();
}
