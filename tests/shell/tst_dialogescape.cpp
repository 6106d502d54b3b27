// Every modal dialog of the daily road can be left from the keyboard or by a button of its own:
// without a window manager (a bare virtual display, a kiosk session) there is no title bar to
// close it with.

#include "kvsofaaddaccountdialog.h"
#include "kvsofacustomeraddadvancemoneydialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofadeducttypemanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofamergegoodsdialog.h"
#include "kvsofanewbackgoodsdialog.h"
#include "kvsofaneworderdialog.h"
#include "kvsofanewpurchasedialog.h"
#include "kvsofaorderdetaileditdialog.h"
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "kvsofapurchaseremarkdialog.h"
#include "kvsofaquickpieceworkdialog.h"
#include "kvsofaselectgoodsdialog.h"
#include "kvsofasendoutexpressnodialog.h"
#include "kvsofasendoutnewdetaildialog.h"
#include "kvsofasendoutneweditdialog.h"
#include "kvsofasendoutrecvmoneydialog.h"
#include "kvsofasplitgoodsdialog.h"
#include "kvsofastaffworktypedialog.h"
#include "kvsofastdgoodsnamesdialog.h"
#include "kvsofastyledetaildialog.h"
#include "kvsofastyleinfotemplatedialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <memory>

namespace {

enum class Way { NeverShown, Escape, OwnButton, Stuck };

const char *wayName(Way way)
{
    switch (way) {
    case Way::NeverShown: return "never shown";
    case Way::Escape: return "Escape";
    case Way::OwnButton: return "its own button";
    case Way::Stuck: return "nothing: only the window manager could close it";
    }
    return "";
}

// A visible button of the dialog that leaves it: Close, Cancel, Exit, or a reject button.
QPushButton *ownCloseButton(QWidget *dialog)
{
    static const QRegularExpression leaving(QStringLiteral("close|cancel|exit|quit|关闭|取消|退出"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::RejectRole && b->isVisible() && b->isEnabled())
                return qobject_cast<QPushButton *>(b);
        }
    }
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->isVisible() && b->isEnabled()
            && (leaving.match(b->objectName()).hasMatch() || leaving.match(b->text()).hasMatch()))
            return b;
    }
    return nullptr;
}

/**
 * Runs `open`, which runs a modal dialog to its end, and tries to leave the dialog: first Escape
 * where the focus is, then a close or cancel button of its own. Both act at once (the key and
 * the click are delivered synchronously), so no waiting decides the outcome; a dialog that
 * neither closes is hidden by force so that the test goes on.
 */
Way leaveModal(const std::function<void()> &open, QString *className)
{
    Way way = Way::NeverShown;
    QPointer<QWidget> dialog;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (dialog || !modal)
            return;
        dialog = modal;
        *className = QLatin1String(modal->metaObject()->className());
        poll.stop();
        QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key_Escape);
        if (!dialog || !dialog->isVisible()) {
            way = Way::Escape;
            return;
        }
        if (QPushButton *button = ownCloseButton(dialog)) {
            QTest::mouseClick(button, Qt::LeftButton);
            if (!dialog || !dialog->isVisible()) {
                way = Way::OwnButton;
                return;
            }
        }
        way = Way::Stuck;
        dialog->hide(); // ends the dialog's exec()
    });
    poll.start();
    open();
    poll.stop();
    return way;
}

template<typename T>
std::function<void(MainWindow *)> runDialog()
{
    return [](MainWindow *window) {
        T dialog(window);
        dialog.exec();
    };
}

using Opener = std::function<void(MainWindow *)>;

// Runs T with the keyboard focus in the first item view of a dialog embedded in it (a list).
template<typename T>
Opener runWithFocusInEmbeddedList()
{
    return [](MainWindow *window) {
        T dialog(window);
        QAbstractItemView *view = nullptr;
        for (QDialog *inner : dialog.template findChildren<QDialog *>()) {
            if (!inner->isWindow())
                view = inner->findChild<QAbstractItemView *>();
            if (view)
                break;
        }
        QVERIFY2(view, "no list embedded in the dialog");
        QTimer::singleShot(0, view, [view] { view->setFocus(); });
        dialog.exec();
    };
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class TestDialogEscape : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void modalDialogsCanBeLeft_data();
    void modalDialogsCanBeLeft();
    void customerManagerEscapeFromItsList_data();
    void customerManagerEscapeFromItsList();
    void escapeFromAnEmbeddedList_data();
    void escapeFromAnEmbeddedList();

private:
    std::unique_ptr<KVMessageRecorder> m_messages;
    std::unique_ptr<MainWindow> m_window;
};

void TestDialogEscape::initTestCase()
{
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVTestDb::writeSettings();
    m_messages = std::make_unique<KVMessageRecorder>();
    m_window = std::make_unique<MainWindow>();
    QSignalSpy ready(m_window.get(), &MainWindow::initSystemOK);
    if (!m_window->isDbReady())
        QVERIFY(ready.wait(20000));
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
    m_window->onLoginSystem(QStringLiteral("admin"), QStringLiteral("admin"));
    // The order and send-out editors open the user's unfinished order and send-out.
    const QString user = QString::number(KVSofaGlobal::currentUserId());
    QVERIFY2(KVTestDb::exec("insert into t_orders(f_orderno,f_userstate,f_state) values ('2026-0001'," + user + ",1)"),
             qPrintable(KVTestDb::lastError()));
    QVERIFY2(KVTestDb::exec("insert into t_sendouts(f_sendoutno,f_customerid,f_userstate,f_state) values ('S0001',0," + user + ",1)"),
             qPrintable(KVTestDb::lastError()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDialogEscape::cleanupTestCase()
{
    m_window.reset();
    m_messages.reset();
}

void TestDialogEscape::modalDialogsCanBeLeft_data()
{
    QTest::addColumn<Opener>("open");
    QTest::addColumn<bool>("escapeCloses"); // the dialog has no button of its own to leave by

    // What the ribbon opens as a modal dialog.
    const auto opener = [](void (MainWindow::*slot)()) { return Opener([slot](MainWindow *w) { (w->*slot)(); }); };
    QTest::newRow("system settings") << opener(&MainWindow::onSettingclick) << false;
    QTest::newRow("suggestion") << opener(&MainWindow::onSuggestPostclick) << false;
    QTest::newRow("users") << opener(&MainWindow::onUserMagClicked) << false;
    QTest::newRow("password change") << opener(&MainWindow::onUserChangePassword) << false;
    QTest::newRow("customer manager") << opener(&MainWindow::onCustomerManagerClicked) << true;
    QTest::newRow("work types") << opener(&MainWindow::onWorkTypeManagerClicked) << false;
    QTest::newRow("suppliers") << opener(&MainWindow::onSupplierManagementClicked) << false;
    QTest::newRow("purchase types") << opener(&MainWindow::onPurchaseTypeManageClicked) << false;
    QTest::newRow("purchase payment") << opener(&MainWindow::onPurchasePaymentClicked) << false;
    QTest::newRow("account types") << opener(&MainWindow::onAccountTypeManagerClicked) << false;
    QTest::newRow("account entry") << opener(&MainWindow::onAddAccountClicked) << true;

    // What the pages of the work area open as modal dialogs.
    QTest::newRow("new order") << runDialog<KVSofaNewOrderDialog>() << false;
    QTest::newRow("order line") << runDialog<KVSofaOrderDetailEditDialog>() << false;
    QTest::newRow("style detail") << runDialog<KVSofaStyleDetailDialog>() << false;
    QTest::newRow("style template") << runDialog<KVSofaStyleInfoTemplateDialog>() << false;
    QTest::newRow("advance money") << runDialog<KVSofaCustomerAddAdvanceMoneyDialog>() << false;
    QTest::newRow("send-out") << runDialog<KVSofaSendOutNewEditDialog>() << false;
    QTest::newRow("send-out line") << runDialog<KVSofaSendOutNewDetailDialog>() << false;
    QTest::newRow("express number") << runDialog<KVSofaSendOutExpressNODialog>() << false;
    QTest::newRow("receive money") << runDialog<KVSofaSendoutRecvMoneyDialog>() << false;
    QTest::newRow("goods names") << runDialog<KVSofaStdGoodsNamesDialog>() << false;
    QTest::newRow("select goods") << runDialog<KVSofaSelectGoodsDialog>() << false;
    QTest::newRow("split goods") << runDialog<KVSofaSplitGoodsDialog>() << false;
    QTest::newRow("merge goods") << runDialog<KVSofaMergeGoodsDialog>() << false;
    QTest::newRow("goods return") << runDialog<KVSofaNewBackGoodsDialog>() << false;
    QTest::newRow("quick piecework") << runDialog<KVSofaQuickPieceWorkDialog>() << false;
    QTest::newRow("piecework of a line") << runDialog<KVSofaPieceWorkDetailViewListDialog>() << false;
    QTest::newRow("staff work types") << runDialog<KVSofaStaffWorkTypeDialog>() << false;
    QTest::newRow("deduction types") << runDialog<KVSofaDeductTypeManagerDialog>() << false;
    QTest::newRow("new purchase") << runDialog<KVSofaNewPurchaseDialog>() << false;
    QTest::newRow("purchase remark") << runDialog<KVSofaPurchaseRemarkDialog>() << false;
}

void TestDialogEscape::modalDialogsCanBeLeft()
{
    QFETCH(Opener, open);
    QFETCH(bool, escapeCloses);
    m_messages->clear();
    QString name;
    const Way way = leaveModal([&] { open(m_window.get()); }, &name);
    QVERIFY2(way != Way::NeverShown, qPrintable(m_messages->summary()));
    QVERIFY2(way != Way::Stuck, qPrintable(QStringLiteral("%1 was left by %2").arg(name, wayName(way))));
    if (escapeCloses)
        QVERIFY2(way == Way::Escape, qPrintable(QStringLiteral("%1 was left by %2").arg(name, wayName(way))));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestDialogEscape::customerManagerEscapeFromItsList_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("name field") << "edtCustomerName";
    QTest::newRow("list filter") << "edtPinYin";
    QTest::newRow("list table") << "tableView";
}

// The customer list inside the manager keeps Escape from hiding the list; the manager still closes.
void TestDialogEscape::customerManagerEscapeFromItsList()
{
    QFETCH(QString, focus);
    KVSofaCustomerManagerDialog dialog(m_window.get());
    QWidget *field = dialog.findChild<QWidget *>(focus);
    QVERIFY(field);
    QString name;
    const Way way = leaveModal(
        [&] {
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
            dialog.exec();
        },
        &name);
    QCOMPARE(wayName(way), wayName(Way::Escape));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestDialogEscape::escapeFromAnEmbeddedList_data()
{
    QTest::addColumn<Opener>("open");
    QTest::newRow("quick piecework") << runWithFocusInEmbeddedList<KVSofaQuickPieceWorkDialog>();
    QTest::newRow("send-out") << runWithFocusInEmbeddedList<KVSofaSendOutNewEditDialog>();
    QTest::newRow("new order") << runWithFocusInEmbeddedList<KVSofaNewOrderDialog>();
    QTest::newRow("select goods") << runWithFocusInEmbeddedList<KVSofaSelectGoodsDialog>();
}

// A list embedded in a dialog keeps Escape from hiding the list, and the dialog around it still
// closes: after a save the focus often lands in such a list (quick piecework).
void TestDialogEscape::escapeFromAnEmbeddedList()
{
    QFETCH(Opener, open);
    m_messages->clear();
    QString name;
    const Way way = leaveModal([&] { open(m_window.get()); }, &name);
    QVERIFY2(way != Way::NeverShown, qPrintable(m_messages->summary()));
    QVERIFY2(way == Way::Escape, qPrintable(QStringLiteral("%1 was left by %2").arg(name, wayName(way))));
}

KV_TEST_MAIN(TestDialogEscape)
#include "tst_dialogescape.moc"
