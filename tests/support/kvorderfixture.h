#pragma once

#include <QString>

/** Rows and answers shared by the tests of the order dialogs and the order print. */
namespace KVOrderFixture {
struct Shop {
    int styleId = 0;
    int colorId = 0;
    int customerA = 0;
    int customerB = 0;
};
/** A style "沙发A" (200 x 100, 1500 yuan) with the colour "红" and two priced work steps
 *  (work type 1 at 10.00 yuan, type 2 at 20.50 yuan), and the customers "张三" and "李四". */
Shop makeShop();
/** The seeded admin as the logged-in user, holding every permission. */
void loginAdmin();
/** Clicks Print (or Cancel) in the printer dialog that opens next. */
void answerPrinter(bool accept);
/** Copies the order template under sourceDir into the test's program folder. */
bool installOrderTemplate(const QString &sourceDir);
} // namespace KVOrderFixture
