/*
 * Shows the users in one table and the permissions of the current user in another, and writes
 * through KVSofaUsers. A change of the current row fills the edit fields, reloads the permissions
 * and sets the admin lock, so reloading the user list refreshes the rest as well. The user to
 * write is identified by what the models loaded, not by the edit fields, which lets a row changed
 * elsewhere be noticed. Results mostly pass through succeeded(), which tells of a failure and lets
 * the caller stop before logging or reloading.
 */
#include "kvusermanagerdialog.h"
#include "ui_kvusermanagerdialog.h"

#include "kvbuildconfig.h"
#include "kvcheckboxdelegate.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofausers.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimer>

namespace {
// Initialised at program start, when globals of other source files may not be constructed yet, so
// adminLogin() must not rely on any.
const QString kAdmin = KVSofaUsers::adminLogin();

// The macro must expand to a string literal, since QStringLiteral builds its data at compile time.
QString defaultPassword() { return QStringLiteral(KV_DEFAULT_USER_PASSWORD); }
} // namespace

KVUserManagerDialog::KVUserManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVUserManagerDialog)
    , m_userModel(new QSqlQueryModel(this))
    , m_powerModel(new QSqlQueryModel(this))
    , m_checkDelegate(new KVCheckBoxDelegate(0, this))
{
    ui->setupUi(this);
    ui->edtLoginName->setToolTip(tr("normaly ,it is staff's number."));
    ui->tableView->setModel(m_userModel);
    // setModel() gives the view a new selection model, so this connection has to follow it;
    // setting another model later would lose it.
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &KVUserManagerDialog::onCurrentUserChanged);
    ui->tvUserPower->setModel(m_powerModel);
    ui->tvUserPower->setItemDelegateForColumn(0, m_checkDelegate);
    connect(m_checkDelegate, &KVCheckBoxDelegate::checkBoxClicked, this,
        &KVUserManagerDialog::onUserPowerChecked);
    ui->labelPassword->hide();
    KVInputBehaviours::installEnterSaves(this, ui->btnSaveUser);
    setTabOrder(ui->tableView, ui->edtLoginName);
    setTabOrder(ui->edtLoginName, ui->edtUserName);
    setTabOrder(ui->edtUserName, ui->btnSaveUser);
    setTabOrder(ui->btnSaveUser, ui->btnResetPassword);
    setTabOrder(ui->btnResetPassword, ui->tvUserPower);
    // The list loads once the dialog is on the screen.
    QTimer::singleShot(10, this, [this]() { queryUsers(false); });
}

// The two query models have the dialog as parent and go with it; ui has no such owner.
KVUserManagerDialog::~KVUserManagerDialog() { delete ui; }

QString KVUserManagerDialog::currentUser(QString& userName) const
{
    userName.clear();
    const QModelIndex current = ui->tableView->currentIndex();
    if (!current.isValid())
        return QString();
    // These are the values as last loaded, whatever has been typed since. The writes pass them on
    // as the name shown.
    userName = m_userModel->index(current.row(), 1).data().toString();
    return m_userModel->index(current.row(), 0).data().toString();
}

// Restores the current row by number, not by login: with row 4 current and only 4 rows left,
// qMin(4, 3) selects row 3. selectLast takes the last row instead, where the user with the highest
// f_autoid stands.
void KVUserManagerDialog::queryUsers(bool selectLast)
{
    // Read before setQuery(), because the model reset clears the view's current index.
    const QModelIndex current = ui->tableView->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    m_userModel->setQuery(QStringLiteral("select f_loginname,f_username from t_user order by f_autoid"),
        KVDBGlobal::database());
    if (m_userModel->lastError().isValid()) {
        KVDBGlobal::showSqlError(m_userModel->lastError(), this);
        return;
    }
    // The model may load large results in batches, and rowCount() counts only fetched rows;
    // without this loop the last row could be the end of the first batch.
    while (m_userModel->canFetchMore())
        m_userModel->fetchMore();
    const int rows = m_userModel->rowCount();
    if (rows > 0) {
        m_userModel->setHeaderData(0, Qt::Horizontal, tr("login name"));
        m_userModel->setHeaderData(1, Qt::Horizontal, tr("user name"));
        ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        row = qMin(row, rows - 1);
        if (selectLast)
            row = rows - 1;
        // The reset left no current row, so this emits currentRowChanged and
        // onCurrentUserChanged() fills the fields and permissions.
        if (row >= 0)
            ui->tableView->setCurrentIndex(m_userModel->index(row, 0));
    }
    QString userName;
    const QString login = currentUser(userName);
    if (ui->tableView->currentIndex().isValid())
        updateAdminLock(login);
}

// Runs for a click and for the row restored by queryUsers() alike; unsaved text in both fields is
// replaced.
void KVUserManagerDialog::onCurrentUserChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous)
    if (!current.isValid())
        return;
    const QString login = m_userModel->index(current.row(), 0).data().toString();
    ui->edtLoginName->setText(login);
    ui->edtUserName->setText(m_userModel->index(current.row(), 1).data().toString());
    queryUserPowers(login);
    updateAdminLock(login);
}

// Lists every permission, held or not. The outer join leaves column 0 NULL for one not held: a
// permission "7" gives "7" in columns 0 and 2 when held, NULL and "7" when not. A login no longer
// in t_user gives no rows.
void KVUserManagerDialog::queryUserPowers(const QString& login)
{
    const QModelIndex current = ui->tvUserPower->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    QSqlQuery query(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(query,
            // The login comes from its t_user row: the driver cannot fetch a value
            // bound into the select list.
            QStringLiteral("select u.f_powerid as userpower,p.f_powername,p.f_powerid,"
                           "t.f_loginname from t_power p join t_user t on t.f_loginname=? "
                           "left outer join t_userpower u on p.f_powerid=u.f_powerid "
                           "and u.f_loginname=t.f_loginname order by p.f_order"),
            { login })) {
        // Otherwise the permissions of the previous user would stay beside the new one.
        m_powerModel->clear();
        return;
    }
    m_powerModel->setQuery(query);
    while (m_powerModel->canFetchMore())
        m_powerModel->fetchMore();
    const int rows = m_powerModel->rowCount();
    if (rows <= 0)
        return;
    m_powerModel->setHeaderData(0, Qt::Horizontal, tr("power id"));
    m_powerModel->setHeaderData(1, Qt::Horizontal, tr("power name"));
    ui->tvUserPower->setItemDelegateForColumn(0, m_checkDelegate);
    // Column settings need existing columns, and clear() removes them, so they are applied after
    // each load.
    ui->tvUserPower->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    ui->tvUserPower->setColumnWidth(0, 28);
    ui->tvUserPower->resizeColumnToContents(1);
    // Hidden, yet needed: onUserPowerChecked() reads the permission id and the login from columns
    // 2 and 3.
    ui->tvUserPower->setColumnHidden(2, true);
    ui->tvUserPower->setColumnHidden(3, true);
    row = qMin(row, rows - 1);
    if (row >= 0)
        ui->tvUserPower->selectRow(row);
}

// Locks the controls only; the delete, save and permission slots test for the admin themselves.
// Display name and password reset stay open to the admin.
void KVUserManagerDialog::updateAdminLock(const QString& login)
{
    const bool editable = login != kAdmin;
    ui->btnDeleteUser->setEnabled(editable);
    ui->tvUserPower->setEnabled(editable);
    ui->edtLoginName->setEnabled(editable);
}

void KVUserManagerDialog::storeUserPowerHash(const QString& login)
{
    QSqlError error;
    // Called for its message alone, as nothing follows a successful write here.
    succeeded(KVSofaUsers::storePowerHash(login, &error), login, error);
}

void KVUserManagerDialog::userChangedElsewhere(const QString& login)
{
    KVMessage::warning(
        this, tr("tip"), tr("user \"%1\" was changed or deleted on another workstation.").arg(login));
    // Without fresh values the next write would again be compared with the outdated name and
    // refused.
    queryUsers(false);
}

// Callers must stop on false. After Changed the list has already been reloaded, so model indexes
// taken earlier no longer hold.
bool KVUserManagerDialog::succeeded(KVSofaUsers::Result result, const QString& login, const QSqlError& error)
{
    if (result == KVSofaUsers::Done)
        return true;
    if (result == KVSofaUsers::Changed)
        userChangedElsewhere(login);
    else if (error.isValid()) // an invalid one was shown by the database layer already
        KVDBGlobal::showSqlError(error, this);
    return false;
}

void KVUserManagerDialog::onUserPowerChecked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    KVWaitCursor wait;
    const int row = index.row();
    const QString powerName = m_powerModel->index(row, 1).data().toString();
    const QString powerId = m_powerModel->index(row, 2).data().toString();
    // Taken from the permission row itself, so the write concerns the user whose permissions are
    // on display.
    const QString login = m_powerModel->index(row, 3).data().toString();
    // The admin keeps every permission, whatever reaches this slot.
    if (powerId.isEmpty() || login.isEmpty() || login == kAdmin)
        return;
    ui->tvUserPower->setCurrentIndex(index);
    // The state as displayed, not the one wanted: true asks togglePower() to revoke, false to
    // grant.
    const bool held = !m_powerModel->index(row, 0).data().isNull();
    QSqlError error;
    const KVSofaUsers::Result result = KVSofaUsers::togglePower(login, powerId, held, &error);
    // Comes before succeeded(), which may open a message box.
    wait.setToDefaultCursor();
    if (!succeeded(result, login, error))
        return;
    KVDBGlobal::logUserOperation(tr("modify power %1 with userlogin name %2.").arg(powerName, login));
    // The query model is read-only, so the check mark changes through this reload. It comes last
    // because index refers to the old rows afterwards.
    queryUserPowers(login);
}

void KVUserManagerDialog::on_btnNewUser_clicked()
{
    KVWaitCursor wait;
    QString login;
    QString name;
    QSqlError error;
    if (KVSofaUsers::addUser(
            tr("user1"), tr("user"), KVGlobal::MD5String(defaultPassword()), login, name, &error)
        != KVSofaUsers::Done) {
        wait.setToDefaultCursor();
        KVDBGlobal::showSqlError(error, this);
        return;
    }
    KVDBGlobal::logUserOperation(tr("add user, loginname:%1 user name:%2").arg(login, name));
    // Selects the last row, so that the new user's generated names are ready for editing.
    queryUsers(true);
}

void KVUserManagerDialog::on_btnDeleteUser_clicked()
{
    QString userName;
    const QString login = currentUser(userName);
    if (login.isEmpty() || login == kAdmin)
        return;
    if (KVMessage::question(this, tr("confirm"), tr("are you sure to delete login user \"%1\"?").arg(login))
        != QMessageBox::Yes)
        return;
    // The user may have been renamed or deleted on another workstation while the question was open.
    QSqlError error;
    // userName is the name read before the question, so the check compares with what was
    // confirmed.
    if (!succeeded(KVSofaUsers::deleteUser(login, userName, &error), login, error))
        return;
    KVDBGlobal::logUserOperation(tr("delete user, loginname:%1 user name:%2").arg(login, userName));
    // The row number is kept: after deleting row 2 of 5, the user formerly in row 3 becomes
    // current.
    queryUsers(false);
}

void KVUserManagerDialog::on_btnSaveUser_clicked()
{
    QString oldName;
    const QString oldLogin = currentUser(oldName);
    if (oldLogin.isEmpty())
        return;
    const QString newName = ui->edtUserName->text();
    // The admin's login name is fixed; its field is locked, and this holds whatever it shows.
    const QString newLogin = oldLogin == kAdmin ? oldLogin : ui->edtLoginName->text();
    // Trimming serves this test only; the login name goes on as typed.
    if (newLogin.trimmed().isEmpty()) {
        // A user without a login name could never be selected for editing, reset or delete again.
        KVMessage::warning(this, tr("tip"), tr("enter login name please."));
        ui->edtLoginName->setFocus();
        ui->edtLoginName->selectAll();
        return;
    }
    switch (KVSofaUsers::saveUser(oldLogin, oldName, newLogin, newName)) {
    case KVSofaUsers::Done:
        break;
    case KVSofaUsers::Changed:
        userChangedElsewhere(oldLogin);
        return;
    // No reload here: the typed text stays in the fields for another try.
    default:
        KVMessage::warning(this, tr("tip"), tr("save user info failed.login name cannot with the same."));
        return;
    }
    // Users may rename themselves, and the session must follow. If "1001" became "2001" without
    // this, a second rename would compare "2001" with "1001" and leave the session names
    // untouched.
    if (oldLogin == KVSofaGlobal::currentLoginName()) {
        KVSofaGlobal::setCurrentLoginName(newLogin);
        KVSofaGlobal::setCurrentUserName(newName);
    }
    KVDBGlobal::logUserOperation(tr("modify user info,loginname:%1 -> %2,user name:%3 -> %4")
                                     .arg(oldLogin, newLogin, oldName, newName));
    // The list is ordered by f_autoid, not by name, so a renamed user keeps its place and stays
    // current.
    queryUsers(false);
}

void KVUserManagerDialog::on_btnResetPassword_clicked()
{
    QString userName;
    // Unsaved text in the login field has no effect here: the reset goes to the user as loaded.
    const QString login = currentUser(userName);
    if (login.isEmpty())
        return;
    if (KVMessage::question(
            this, tr("confirm"), tr("are you sure reset password to \"%1\"?").arg(defaultPassword()))
        != QMessageBox::Yes)
        return;
    QSqlError error;
    if (!succeeded(
            KVSofaUsers::resetPassword(login, userName, KVGlobal::MD5String(defaultPassword()), &error),
            login, error))
        return;
    // No reload follows, since the list shows nothing that a reset changes.
    KVDBGlobal::logUserOperation(tr("modify password."));
    KVMessage::information(
        this, tr("tip"), tr("user name with %1 's password was reset to %2").arg(login, defaultPassword()));
}

void KVUserManagerDialog::on_btnClose_clicked() { close(); }
