/*
 * Books an account entry from a form and shows the latest bookings below it, where an entry can be
 * cancelled or restored. Both paths write through KVSofaAccounts, show its error if it fails, and
 * otherwise requery the list and write the operation log. The context menu, the state change and
 * the log texts read the row by column position, so the SELECT in queryRecentAccounts and these
 * readers must change together.
 */
#include "kvsofaaddaccountdialog.h"
#include "ui_kvsofaaddaccountdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaaccounts.h"
#include "kvsofaglobal.h"
#include "kvsofatypepicker.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QMenu>
#include <QSqlQuery>

namespace {
// The same limit to which KVSofaAccounts::add cuts the remark, so text kept within it is stored
// whole.
const int kMaxRemark = 500;
const int kRecentRows = 20;
// Position of a.f_state in the SELECT of queryRecentAccounts. The column is hidden, but the row
// colours and the context menu depend on it.
const int kStateColumn = 6;
const QString kLogTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
} // namespace

KVSofaAddAccountDialog::KVSofaAddAccountDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaAddAccountDialog)
{
    ui->setupUi(this);
    // Must exist before loadAccountTypes, which only passes the call on to it.
    m_typePicker = new KVSofaTypePicker(ui->cmbType, &KVDBGlobal::fillAccountTypeTree);
    loadAccountTypes();
    ui->lblAddCountUser->setText(KVSofaGlobal::currentUserName());
    ui->dtAccountTime->setDateTime(KVClock::currentDateTime());
    ui->btnClose->hide();
    // Enter in the list of recent bookings must not book the form a second time.
    KVInputBehaviours::installEnterSaves(this, ui->btnAddAccount);
    connect(&m_timer, &QTimer::timeout, this, &KVSofaAddAccountDialog::onTimerUpdate);
    m_timer.start(1000);
    connect(ui->edtRemark, &QPlainTextEdit::textChanged, this, &KVSofaAddAccountDialog::onRemarkTextChanged);
    connect(ui->tableRecnetAccount, &QWidget::customContextMenuRequested, this,
        &KVSofaAddAccountDialog::onRecnetAccountContextMenu);
    // Connected after the first loadAccountTypes, so filling the box at the start does not move
    // the focus to the amount.
    connect(ui->cmbType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &KVSofaAddAccountDialog::onCurrentAccountTypeChanged);
    queryRecentAccounts();
}

KVSofaAddAccountDialog::~KVSofaAddAccountDialog()
{
    m_timer.stop();
    delete ui;
}

void KVSofaAddAccountDialog::loadAccountTypes() { m_typePicker->reload(); }

void KVSofaAddAccountDialog::onTimerUpdate() { }

void KVSofaAddAccountDialog::on_btnClose_clicked() { close(); }

void KVSofaAddAccountDialog::onCurrentAccountTypeChanged(int index)
{
    // After a pick the amount comes next; emptying the box after an entry leaves the focus on it.
    if (index < 0)
        return;
    ui->spinBoxAmount->setFocus();
    ui->spinBoxAmount->selectAll();
}

void KVSofaAddAccountDialog::onRemarkTextChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblLeftCharCount);
}

// Reruns the query and selects the same row number again, not the same entry: after an add the
// newest booking is row 0 and the older ones have moved down by one.
void KVSofaAddAccountDialog::queryRecentAccounts()
{
    KVWaitCursor wait;
    if (!m_model) {
        m_model = KVListPaging::makeRowColourModel(this, kStateColumn, QStringLiteral("1"));
        ui->tableRecnetAccount->setModel(m_model);
    }
    // Read before setQuery, which resets the model and with it the view's current index.
    const QModelIndex before = ui->tableRecnetAccount->currentIndex();
    int row = before.isValid() ? before.row() : 0;

    QSqlQuery query(KVListPaging::db());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision); // the yuan as exact text
    // The left joins keep an entry in the list even if its type or state has no row of its own.
    // The amount is stored in fen and shown in yuan: 12300 becomes 123.00.
    query.exec(QStringLiteral(
        "SELECT a.f_id, DATE_FORMAT(a.f_time, '%Y-%m-%d %H:%i:%s') AS f_time, t.f_typename, "
        "CAST(a.f_amount / 100 AS DECIMAL(20, 2)) AS f_amount, a.f_remark, s.f_statename, a.f_state FROM "
        "t_accounts a "
        "LEFT JOIN t_accounttype t ON t.f_typeid = a.f_type LEFT JOIN t_accountstate s ON s.f_id = a.f_state "
        "ORDER BY a.f_id DESC LIMIT %1")
                   .arg(kRecentRows));
    m_model->setQuery(query);
    // A failed query leaves the model without columns, so there is nothing to label or hide.
    if (m_model->columnCount() <= 5)
        return;
    const QStringList headers { tr("id"), tr("time"), tr("type name"), tr("amount"), tr("remark"),
        tr("state"), tr("stateid") };
    for (int c = 0; c < headers.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
    ui->tableRecnetAccount->setColumnHidden(0, true);
    ui->tableRecnetAccount->setColumnHidden(kStateColumn, true);
    const int rows = m_model->rowCount();
    if (rows > 0) {
        // The remark in column 4 is left out, because up to 500 characters would stretch it far
        // beyond the view.
        for (int c : { 1, 2, 3, 5 })
            ui->tableRecnetAccount->horizontalHeader()->setSectionResizeMode(
                c, QHeaderView::ResizeToContents);
        // Stays inside a list that became shorter: row 7 with 5 rows left selects row 4.
        ui->tableRecnetAccount->selectRow(qMin(row, rows - 1));
    }
}

void KVSofaAddAccountDialog::on_btnAddAccount_clicked()
{
    // The picker's 0 stands for no type chosen.
    const int typeId = m_typePicker->currentTypeId();
    if (typeId == 0) {
        KVMessage::warning(this, tr("tip"), tr("select account type please."));
        ui->cmbType->setFocus();
        ui->cmbType->showPopup();
        return;
    }
    const int yuan = ui->spinBoxAmount->value();
    if (yuan == 0) {
        KVMessage::warning(this, tr("tip"), tr("input account amount please."));
        ui->spinBoxAmount->setFocus();
        return;
    }
    const QDateTime time = ui->dtAccountTime->dateTime();
    KVSofaAccounts::Entry entry;
    entry.typeId = typeId;
    // Widened before the multiplication: 30,000,000 yuan are 3,000,000,000 fen, more than a 32-bit
    // int holds.
    entry.amountFen = qint64(yuan) * 100;
    entry.remark = ui->edtRemark->toPlainText();
    entry.loginName = KVSofaGlobal::currentLoginName();
    entry.userName = KVSofaGlobal::currentUserName();
    entry.time = time;
    QSqlError error;
    // Both refusals return before the form is cleared, so the user can correct or repeat the entry
    // without typing it again.
    switch (KVSofaAccounts::add(entry, &error)) {
    case KVSofaAccounts::Done:
        break;
    case KVSofaAccounts::NoType:
        // Deleted on another workstation after the box was filled: offer the types as they are.
        loadAccountTypes();
        KVMessage::warning(this, tr("tip"), tr("select account type please."));
        ui->cmbType->setFocus();
        return;
    case KVSofaAccounts::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        return;
    }
    KVDBGlobal::logUserOperation(
        tr("add account, account time: %1 amount :%2").arg(time.toString(kLogTimeFormat)).arg(yuan));
    // Reached only after a stored entry. The account time is not reset and stays for the next
    // booking.
    ui->spinBoxAmount->setValue(0);
    ui->edtRemark->clear();
    queryRecentAccounts();
    ui->cmbType->setFocus();
    ui->cmbType->setCurrentIndex(-1);
}

void KVSofaAddAccountDialog::onRecnetAccountContextMenu(const QPoint& pos)
{
    // The menu works on the current row, which setCurrentState reads again later; pos only decides
    // where the menu opens.
    const QModelIndex current = ui->tableRecnetAccount->currentIndex();
    if (!m_model || !current.isValid())
        return;
    QMenu menu(this);
    {
        // The block ends the wait cursor before exec, which blocks for as long as the menu is
        // open.
        KVWaitCursor wait;
        if (m_model->index(current.row(), kStateColumn).data().toInt() != 0)
            menu.addAction(QIcon(QStringLiteral(":/png/undo2.png")), tr("restore account"), this,
                &KVSofaAddAccountDialog::onRestoreAccount);
        else
            menu.addAction(QIcon(QStringLiteral(":/png/disable.png")), tr("cancel account"), this,
                &KVSofaAddAccountDialog::onCancelAccount);
    }
    // The position of a scroll area's context menu is relative to its viewport, not to the table
    // with its headers.
    menu.exec(ui->tableRecnetAccount->viewport()->mapToGlobal(pos));
}

// Stores the state for the current row, then reloads and logs. logText needs %1 for the time and
// %2 for the yuan; false means no current row or a failed write, and then nothing is logged.
bool KVSofaAddAccountDialog::setCurrentState(int state, const QString& logText)
{
    const QModelIndex current = ui->tableRecnetAccount->currentIndex();
    if (!m_model || !current.isValid())
        return false;
    const int r = current.row();
    const qint64 id = m_model->index(r, 0).data().toLongLong();
    // The log names the entry as the user sees it: its time and its whole yuan.
    const QString time = m_model->index(r, 1).data().toString();
    // Turns the shown text back into a whole number, 123.00 into 123, so this log entry reads like
    // the one written by the add.
    const qint64 yuan = qRound64(m_model->index(r, 3).data().toDouble());
    QSqlError error;
    if (KVSofaAccounts::setState(id, state, &error) != KVSofaAccounts::Done) {
        KVDBGlobal::showSqlError(error, this);
        return false;
    }
    // The time and amount were taken above, because this reload replaces the rows they came from.
    queryRecentAccounts();
    KVDBGlobal::logUserOperation(logText.arg(time).arg(yuan));
    return true;
}

void KVSofaAddAccountDialog::onCancelAccount()
{
    // Checked before the question, so that the user never confirms a cancel without an entry to
    // apply it to.
    if (!ui->tableRecnetAccount->currentIndex().isValid())
        return;
    if (KVMessage::question(this, tr("confirm"), tr("are you sure cancel this account?")) == QMessageBox::No)
        return;
    setCurrentState(1, tr("cancel account, account time: %1 amount :%2"));
}

void KVSofaAddAccountDialog::onRestoreAccount()
{
    // Runs without a question, unlike the cancel, which can be undone through this same menu.
    setCurrentState(0, tr("restore account, account time: %1 amount :%2"));
}
