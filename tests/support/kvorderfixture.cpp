/*
 * Prepares what order tests need around the code under test: rows in the database, a logged-in
 * user, an answer to the print dialog and the print template on disk. The functions do not call
 * each other, but they change state that outlives the call, namely tables, the current user in
 * KVSofaGlobal and files under the application directory.
 */
#include "kvorderfixture.h"

#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofaglobal.h"
#include "kvtest.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace KVOrderFixture {

// The style goes in first because its id links the colour and both work rows to it. The two
// customers carry different numbers, 2 and 3, and the returned ids let a test refer to each row.
Shop makeShop()
{
    using namespace KVRulesFixture;
    Shop shop;
    shop.styleId = insert(QStringLiteral(
        "insert into t_sofastyles(f_stylename,f_stylenamepinyin,f_width,f_deepth,f_oneprice,f_addtime,f_detail,"
        "f_structureinfo) values('沙发A','SFA',200,100,150000,now(),'style detail','dan+shuang')"));
    shop.colorId = addStyleColor(shop.styleId, QStringLiteral("红"));
    addStyleWork(shop.styleId, 1, 1000);
    addStyleWork(shop.styleId, 2, 2050);
    shop.customerA = insert(QStringLiteral("insert into t_customers(f_autonumber,f_name,f_namepinyin,f_addtime,"
                                           "f_lastusetime) values(2,'张三','ZS',now(),now())"));
    shop.customerB = insert(QStringLiteral("insert into t_customers(f_autonumber,f_name,f_namepinyin,f_addtime,"
                                           "f_lastusetime) values(3,'李四','LS',now(),now())"));
    return shop;
}

// Grants every row of t_power to admin; "insert ignore" lets this be repeated when the grants
// already exist.
void loginAdmin()
{
    const int id = KVTestDb::scalar(QStringLiteral("select f_autoid from t_user where f_loginname='admin'")).toInt();
    KVTestDb::exec(QStringLiteral("insert ignore into t_userpower(f_loginname,f_powerid) "
                                  "select 'admin', f_powerid from t_power"));
    KVSofaGlobal::setCurrentUserId(id);
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    KVSofaGlobal::setCurrentUserName(QStringLiteral("admin"));
}

// Call it before the step that opens the dialog. The choice is captured by value because the
// handler runs after this function has returned; a dialog without the button is left unanswered.
void answerPrinter(bool accept)
{
    KVOrdersTest::onNextModal([accept](QWidget *w) {
        if (auto *button = w->findChild<QPushButton *>(accept ? QStringLiteral("btnPrint") : QStringLiteral("btnCancel")))
            button->click();
    });
}

bool installOrderTemplate(const QString &sourceDir)
{
    QDir().mkpath(KVTest::appDir() + QStringLiteral("templates/print"));
    const QString target = KVTest::appDir() + QStringLiteral("templates/print/order.html");
    // QFile::copy() does not overwrite, so an earlier template would make it fail. When the source
    // is missing, the result is false and the old template is gone.
    QFile::remove(target);
    return QFile::copy(sourceDir + QStringLiteral("/templates/print/order.html"), target);
}

} // namespace KVOrderFixture
