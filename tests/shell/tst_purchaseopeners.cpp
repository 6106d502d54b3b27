/*
 * Checks the main window slots that open purchase and account pages, alone or behind a modal
 * dialog. Each test builds its own window and message recorder, logs in as the admin or as a buyer
 * with limited permissions, and compares the current page and the messages after each step. For
 * slots that open a dialog, expectModal() is called first; it notes the dialog's class in m_modal
 * and closes it so the slot can return. The database is shared by all the tests, so purchase types
 * added by one test stay for the next.
 */
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvpurchasingtest.h"
#include "kvsofaglobal.h"
#include "kvsofanewpurchasedialog.h"
#include "kvsofapurchasemanagementdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "mainwindow.h"

#include "kvbuildconfig.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
/** Runs fn on the next modal dialog once it is up (KVTest::onNextModal). */
void whenModal(std::function<void(QDialog*)> fn)
{
    // fn is captured by value because this call returns before the dialog exists. The second
    // callable accepts only widgets that are a QDialog, so the cast in the first does not hand fn
    // a null pointer.
    KVTest::onNextModal([fn](QWidget* w) { fn(qobject_cast<QDialog*>(w)); },
        [](QWidget* w) { return qobject_cast<QDialog*>(w) != nullptr; }, 60000);
}

} // namespace

class TestPurchaseOpeners : public QObject {
    Q_OBJECT

    QString m_modal;

    // Call this right before the slot that opens the dialog. The optional fn runs while the dialog
    // is still open, so it can click buttons in it; the reject comes last and ends the modal loop.
    void expectModal(const std::function<void(QDialog*)>& fn = nullptr)
    {
        // Without this, a name left by an earlier dialog could satisfy the next comparison
        // although no dialog opened.
        m_modal.clear();
        whenModal([this, fn](QDialog* d) {
            m_modal = QLatin1String(d->metaObject()->className());
            if (fn)
                fn(d);
            d->reject();
        });
    }
    // A null widget gives an empty string, so a missing page fails the comparison instead of
    // crashing the test.
    static QString className(QWidget* w)
    {
        return w ? QLatin1String(w->metaObject()->className()) : QString();
    }
    // Goes through the real password check, which supplies the user name and id. The globals are
    // set only after it succeeds; on failure QVERIFY returns from this helper alone and the former
    // user stays current.
    static void loginAs(const QString& login)
    {
        QString userName;
        int userId = 0;
        QVERIFY(KVDBGlobal::checkLogin(login, QStringLiteral(KV_DEFAULT_USER_PASSWORD), userName, userId));
        KVSofaGlobal::setCurrentLoginName(login);
        KVSofaGlobal::setCurrentUserName(userName);
        KVSofaGlobal::setCurrentUserId(userId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
        KVTestDb::writeSettings();
        // A buyer who keeps suppliers, types, payments and account types, but may not open the
        // purchase page nor the account query.
        const QString md5 = KVGlobal::MD5String(QStringLiteral(KV_DEFAULT_USER_PASSWORD));
        // The password is stored as its MD5 string, the form in which loginAs() can later have the
        // plain default password accepted for the buyer.
        QVERIFY(KVTestDb::exec(QStringLiteral("insert into t_user(f_loginname,f_username,f_password) values "
                                              "('buyer','Buyer','%1')")
                                   .arg(md5)));
        QVERIFY(KVTestDb::exec(QStringLiteral(
            "insert into t_userpower(f_loginname,f_powerid) values ('buyer','suppliermanager'),"
            "('buyer','purchasetypemanager'),('buyer','purchasepayment'),('buyer','accounttypemanagement'"
            ")")));
        // Done after the user and permission rows are in, because the hash is requested by login
        // name alone and the update needs an existing row.
        QVERIFY(
            KVTestDb::exec(QStringLiteral("update t_user set f_userpowerhash='%1' where f_loginname='buyer'")
                               .arg(KVDBGlobal::getUserPowerHash(QStringLiteral("buyer")))));
    }

    void purchasePageBuiltOnce()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        loginAs(QStringLiteral("admin"));
        window.onSupplyManagementClicked();
        QWidget* page = window.currentPage();
        QCOMPARE(className(page), QStringLiteral("KVSofaPurchaseManagementDialog"));
        QVERIFY2(window.pathLabel()->text().endsWith(QStringLiteral("Supply Management")),
            qPrintable(window.pathLabel()->text()));
        // The page is asked for again in two situations: first after it was left, then while it is
        // still current. Both must give the same pointer, as a rebuilt page would be a different
        // widget.
        window.onMainWidgetExit();
        window.onSupplyManagementClicked();
        QCOMPARE(window.currentPage(), page);
        window.onSupplyManagementClicked();
        QCOMPARE(window.currentPage(), page);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void modalOpenersShowThePageBehind()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        loginAs(QStringLiteral("admin"));
        // Each entry pairs a slot with the class name of the dialog it must open, so a further
        // opener needs only one more line here.
        const QList<QPair<void (MainWindow::*)(), QString>> openers {
            { &MainWindow::onSupplierManagementClicked, QStringLiteral("KVSofaSupplierManagementDialog") },
            { &MainWindow::onPurchasePaymentClicked, QStringLiteral("KVSofaPurchasePaymentDialog") },
            { &MainWindow::onAccountTypeManagerClicked, QStringLiteral("KVSofaAccountTypeManagerDialog") },
            { &MainWindow::onAddAccountClicked, QStringLiteral("KVSofaAddAccountDialog") },
        };
        for (const auto& opener : openers) {
            expectModal();
            (window.*opener.first)();
            QCOMPARE(m_modal, opener.second);
            // The account openers show the account query behind their dialogs.
            const bool account = opener.second.contains(QLatin1String("Account"));
            // The expected page follows from the dialog's class name: "KVSofaAddAccountDialog"
            // contains "Account", so the account query must be current, while
            // "KVSofaPurchasePaymentDialog" does not, so the purchase page must be.
            QCOMPARE(className(window.currentPage()),
                account ? QStringLiteral("KVSofaAccountManageQueryDialog")
                        : QStringLiteral("KVSofaPurchaseManagementDialog"));
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.summary()));
    }

    void purchaseTypesRefreshOnlyAnExistingPage()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without the purchase page's permission: its refusal, then the type manager; no page to refresh.
        loginAs(QStringLiteral("buyer"));
        QWidget* before = window.currentPage();
        // The click adds a root type before expectModal() rejects the dialog. That new type is
        // looked up again further down by its id.
        expectModal([](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnNewRootType")), Qt::LeftButton);
        });
        window.onPurchaseTypeManageClicked();
        QCOMPARE(m_modal, QStringLiteral("KVSofaPurchaseTypeManageDialog"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("you has no power to do this."));
        QCOMPARE(window.currentPage(), before);

        // With it: the page's type box offers the type added in the manager.
        loginAs(QStringLiteral("admin"));
        window.onSupplyManagementClicked();
        auto* page = qobject_cast<KVSofaPurchaseManagementDialog*>(window.currentPage());
        QVERIFY(page);
        auto* types = page->purchaseForm()->findChild<QComboBox*>(QStringLiteral("cmbType"));
        // The buyer's new type is the latest one and so has the highest id. The page was built
        // after it was added and must already offer it.
        const int added
            = int(KVTestDb::scalar(QStringLiteral("select max(f_typeid) from t_purchasetype")).toInt());
        QVERIFY(KVPurchasingTest::pickType(types, added));
        expectModal([](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnNewRootType")), Qt::LeftButton);
        });
        window.onPurchaseTypeManageClicked();
        // The page was open before this second type was added, so the box can offer it only if the
        // opener refreshed the page. The ids must follow on: if added is 5, the new type is
        // expected under 6.
        QVERIFY(KVPurchasingTest::pickType(types, added + 1));
        QCOMPARE(types->currentText(), QStringLiteral("newtype"));
        // Still the buyer's single refusal; nothing done as admin added a message.
        QCOMPARE(boxes.count(), 1);
    }

    void refusalKeepsThePage()
    {
        KVMessageRecorder boxes;
        MainWindow window;
        loginAs(QStringLiteral("buyer"));
        QWidget* before = window.currentPage();
        window.onSupplyManagementClicked();
        // No expectModal() is set here, because the refusal has to come instead of the dialog.
        window.onAddAccountClicked();
        QCOMPARE(boxes.count(), 2);
        for (const KVMessageRequest& m : boxes.messages()) {
            QCOMPARE(m.title, QStringLiteral("tip"));
            QCOMPARE(m.text, QStringLiteral("you has no power to do this."));
        }
        QCOMPARE(window.currentPage(), before);
        // The account query behind the account types is refused first; the manager still runs.
        boxes.clear();
        // The recorder was emptied just before, so the count of 1 below covers this click alone:
        // one refusal for the page behind, none for the dialog itself.
        expectModal();
        window.onAccountTypeManagerClicked();
        QCOMPARE(m_modal, QStringLiteral("KVSofaAccountTypeManagerDialog"));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(window.currentPage(), before);
    }
};

KV_TEST_MAIN(TestPurchaseOpeners)
#include "tst_purchaseopeners.moc"
