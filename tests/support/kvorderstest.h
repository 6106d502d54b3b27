#pragma once

#include <QString>

#include <functional>

class QWidget;

/** Helpers of the style, customer and advance-money widget tests. */
namespace KVOrdersTest {
/** When the next modal dialog opens, runs handler on it (KVTest::onNextModal: looked for during ten
 *  seconds; still open five seconds after the handler, it fails the test and is closed). */
void onNextModal(const std::function<void(QWidget*)>& handler);
/** Answers the next QInputDialog with text (OK), or cancels it when cancel is true. */
void answerInputDialog(const QString& text, bool cancel = false);
/** Writes templates/sofadetail.txt in the test's program folder (UTF-8). */
bool writeStyleTemplate(const QByteArray& content);
/** Fills t_sofastyles with count styles "style0001" ... (pinyin "S0001" ...), one statement. */
bool addManyStyles(int count);
/** Fills t_customers with count customers "cust0001" ... numbered from 100, one statement. */
bool addManyCustomers(int count);
} // namespace KVOrdersTest
