/*
 * Lets widget tests answer dialogs that block in exec() and fill the style and customer tables
 * with long lists. A dialog answer is queued before the action that opens the dialog, because it
 * runs later from the event loop. The row helpers build one multi-row insert and run it on the
 * test connection.
 */
#include "kvorderstest.h"

#include "kvtest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QStringList>

namespace KVOrdersTest {

void onNextModal(const std::function<void(QWidget*)>& handler)
{
    KVTest::onNextModal(handler);
}

void answerInputDialog(const QString& text, bool cancel)
{
    // The text and the flag are captured by value: the handler runs after this function has
    // returned.
    onNextModal([text, cancel](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        if (!input) {
            qWarning("expected an input dialog, got %s", w->metaObject()->className());
            return;
        }
        if (cancel) {
            input->reject();
            return;
        }
        input->setTextValue(text);
        input->accept();
    });
}

bool writeStyleTemplate(const QByteArray& content)
{
    QDir().mkpath(KVTest::appDir() + QStringLiteral("templates"));
    QFile file(KVTest::appDir() + QStringLiteral("templates/sofadetail.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

bool addManyStyles(int count)
{
    QStringList rows;
    // Style 3 becomes style0003 with price 300 and use time 00:03, so a higher number means a
    // later use. count must be at least 1, since an insert without rows is refused by the server.
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral(
            "('style%1','S%1',200,100,%2,now(),date_add('2021-01-01', interval %3 minute))")
                    .arg(i, 4, 10, QLatin1Char('0'))
                    .arg(i * 100)
                    .arg(i);
    return KVTestDb::exec(
        QStringLiteral("insert into t_sofastyles(f_stylename,f_stylenamepinyin,f_width,f_deepth,"
                       "f_oneprice,f_addtime,f_lastusetime) values ")
        + rows.join(QLatin1Char(',')));
}

bool addManyCustomers(int count)
{
    QStringList rows;
    // %1 stands for the number in two places: customer 1 gets number 100 and use time 01:40, again
    // later for each higher number.
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("(%1,'cust%2','C%2','139%2',now(),date_add('2021-01-01', interval %1 minute))")
                    .arg(99 + i)
                    .arg(i, 4, 10, QLatin1Char('0'));
    return KVTestDb::exec(
        QStringLiteral("insert into t_customers(f_autonumber,f_name,f_namepinyin,f_tel,f_addtime,"
                       "f_lastusetime) values ")
        + rows.join(QLatin1Char(',')));
}

} // namespace KVOrdersTest
