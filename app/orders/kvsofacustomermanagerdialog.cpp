/*
 * Edits customers in a form that follows the current row of an embedded list. The list's row
 * signal fills the form, while Save and Delete ask the list again which customer is current, so
 * the form keeps no id of its own. Writes go through KVSofaCustomers; a successful one is
 * announced by sig_CustomerChanged, and the list is queried again unless the dialog is closing.
 * Quick mode uses the same form for a single new customer: a placeholder row is inserted first,
 * then saved with its real values or removed on Cancel.
 */
#include "kvsofacustomermanagerdialog.h"
#include "ui_kvsofacustomermanagerdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofacustomerlistdialog.h"
#include "kvsofacustomers.h"
#include "kvsofaglobal.h"
#include "kvlistpaging.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSqlQuery>

namespace {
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
    // Connected before the query at the end of the constructor, so a row change during that first
    // query already reaches the form.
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
    // Adding the list to the layout made it a child of this dialog; deleting it here takes it out
    // of the child list, so the base class does not delete it again.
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
    // The path is quoted inside url(), so blanks or parentheses in it do not end the URL early.
    ui->btnCustomerPhoto->setStyleSheet(
        QStringLiteral("QPushButton{image:url(\"%1\")}").arg(photoPath(photo)));
}

// Text fields become read-only instead of disabled, so their text can still be selected; the check
// box and buttons have no such state and are disabled. The add button is left alone because it
// needs no current customer.
void KVSofaCustomerManagerDialog::setFormEditable(bool editable)
{
    for (QLineEdit* e :
        { ui->edtCustomerName, ui->edtTel, ui->edtAddress, ui->edtGoodsRecvAddress, ui->edtRemark })
        e->setReadOnly(!editable);
    ui->cbBlackList->setEnabled(editable);
    ui->btnSaveCustomer->setEnabled(editable);
    ui->btnDeleteCustomer->setEnabled(editable);
}

// An nID of 0 or less means that no customer is current: the form is emptied and locked, which
// also puts Save and Delete out of reach.
void KVSofaCustomerManagerDialog::onCustomerRowChanged(int nID, int nCustomerAutoID, QString strName,
    QString strTel, QString strAddress, QString strRecvGoodsAddress, QString strRemark, int nBlackList,
    QString strAddTime, QString strPhoto)
{
    Q_UNUSED(strAddTime)
    if (nID > 0) {
        setFormEditable(true);
        // Padded with zeros to five digits: 42 shows as 00042, while 123456 keeps its six digits.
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

// Refuses while a customer still bears the bare placeholder name, so that one is renamed first. A
// suffixed placeholder, as addPlaceholder may create, does not match this lookup and does not
// block.
void KVSofaCustomerManagerDialog::addNewCustomer(bool newestOnly)
{
    const QString placeholder = tr("xinkehu");
    {
        QSqlQuery q(KVListPaging::db());
        q.prepare(QStringLiteral("SELECT f_autonumber FROM t_customers WHERE f_name = ?"));
        q.addBindValue(placeholder);
        // A failed lookup is shown but does not stop the insert, which has its own handling of a
        // taken name.
        if (!q.exec())
            KVDBGlobal::showQueryError(q, this);
        else if (q.next() && q.value(0).toInt() >= 1) {
            KVMessage::warning(this, tr("tip"), tr("new customer exist ,modify new customer please."));
            return;
        }
    }
    // The row of this insert, not the newest one: another workstation may have added a customer
    // since, and Save or Cancel would then change or delete that one.
    const int newId = KVSofaCustomers::addPlaceholder(placeholder, QStringLiteral("xkh"));
    if (newId <= 0)
        return;
    m_customerList->queryCustomers(QStringList(QString()), true, true, true, newestOnly, newestOnly ? newId : 0);
    // Must follow the query: the row change puts the placeholder into the name field, and
    // selecting it lets the first key typed replace it.
    ui->edtCustomerName->selectAll();
    ui->edtCustomerName->setFocus();
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
}

void KVSofaCustomerManagerDialog::on_btnAddCustomer_clicked() { addNewCustomer(false); }

void KVSofaCustomerManagerDialog::on_btnSaveCustomer_clicked()
{
    QString name;
    // The name handed back is unused here, since the form's text is what gets stored.
    const int id = m_customerList->currentCustomer(name);
    if (id == 0)
        return;
    KVSofaCustomers::Customer customer;
    customer.id = id;
    customer.name = ui->edtCustomerName->text();
    customer.tel = ui->edtTel->text();
    customer.address = ui->edtAddress->text();
    customer.goodsRecvAddress = ui->edtGoodsRecvAddress->text();
    customer.remark = ui->edtRemark->text();
    customer.blackList = ui->cbBlackList->isChecked();
    // On failure the dialog stays open with the typed text, so the name can be corrected and saved
    // again.
    if (KVSofaCustomers::save(customer) != KVSofaCustomers::Result::Done) {
        KVMessage::warning(
            this, tr("tip"), tr("save customer failed.maybe customer name existed in system."));
        return;
    }
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
    if (m_quickMode) {
        // Cleared before accept(), so that a close event cannot delete the customer just saved.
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
        // Cleared before close(), otherwise closeEvent would try the delete a second time.
        m_placeholderPending = false;
        close();
    } else {
        m_customerList->queryCustomers(QStringList(QString()), false, true, false, false);
    }
}

// Returns true once the row is gone, including when another workstation deleted it first, because
// remove() reports that as Done.
bool KVSofaCustomerManagerDialog::deleteCurrentCustomer()
{
    QString name;
    const int id = m_customerList->currentCustomer(name);
    if (id == 0)
        return false;
    // Asked ahead of the question, so the user does not confirm a delete that would be refused
    // anyway.
    if (!KVDBGlobal::canDeleteCustomer(id)) {
        KVMessage::warning(this, tr("tip"), tr("customer information is using in system.cannot delete."));
        return false;
    }
    // Quick mode skips the question: Cancel itself is the decision to drop the placeholder.
    if (!m_quickMode
        && KVMessage::question(this, tr("confirm"), tr("are you sure to delete customer \"%1\"?").arg(name))
            == QMessageBox::No)
        return false;
    // Checked again inside the delete: a prepayment may have been booked for the customer on
    // another workstation while the question was open.
    switch (KVSofaCustomers::remove(id)) {
    case KVSofaCustomers::Result::Done:
        break;
    case KVSofaCustomers::Result::InUse:
        KVMessage::warning(this, tr("tip"), tr("customer information is using in system.cannot delete."));
        return false;
    // No message here, because remove() has already shown the database error.
    case KVSofaCustomers::Result::Failed:
        return false;
    }
    emit KVSofaGlobal::instance()->sig_CustomerChanged();
    return true;
}

void KVSofaCustomerManagerDialog::setQuickNewCustomerMode()
{
    QRect r = geometry();
    // QRect's right edge is left + width - 1, so left 100 gives right 500 and a width of 401.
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
    // The button keeps its slot, which in quick mode deletes without asking and then closes.
    ui->btnDeleteCustomer->setText(tr("Cancel"));
    setWindowTitle(tr("New Customer"));
}

void KVSofaCustomerManagerDialog::closeEvent(QCloseEvent* event)
{
    if (m_placeholderPending) {
        // Leaving quick mode any other way than Save must not leave the placeholder behind.
        m_placeholderPending = false;
        // The result is not looked at: the dialog closes even when the delete is refused.
        deleteCurrentCustomer();
    }
    QDialog::closeEvent(event);
}

// QDialog answers Escape with reject(), which would let quick mode end without Cancel; the key is
// therefore caught before the base class sees it.
void KVSofaCustomerManagerDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        escapePressed(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Also sees Escape pressed in a child of the list, once that child has ignored the key and Qt
// passes it up to the list.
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
    // Accepted even when nothing closes, so the key does not travel on to a parent widget.
    event->accept();
    // The manager has no close button of its own: as a window, Escape closes it like the title
    // bar's button. Quick mode leaves only by Save or Cancel, so the placeholder goes with Cancel.
    if (isWindow() && !m_quickMode)
        close();
}
