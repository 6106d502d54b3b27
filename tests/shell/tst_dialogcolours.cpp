// The program's style sheet over every dialog: each label and each tab bar must stay readable on
// what is drawn behind it (the dark look belongs to the ribbon, not to the light dialogs).

#include "kvdatabaseconfigdialog.h"
#include "kvsofaaccounttypemanagerdialog.h"
#include "kvsofaaddaccountdialog.h"
#include "kvsofagoodsinfoformergesplitdialog.h"
#include "kvsofamergegoodsdialog.h"
#include "kvsofapieceworkdetaillistdialog.h"
#include "kvsofapieceworkdetailviewlistdialog.h"
#include "kvsofasplitgoodsdialog.h"
#include "kvsofadeducttypemanagerdialog.h"
#include "kvsofanewpurchasedialog.h"
#include "kvsofaorderdetaileditdialog.h"
#include "kvsofapurchasepaymentdialog.h"
#include "kvsofapurchasetypemanagedialog.h"
#include "kvsofaquickpieceworkdialog.h"
#include "kvsofasalarymanagerdialog.h"
#include "kvsofasendoutexpressnodialog.h"
#include "kvsofasendoutnewdetaildialog.h"
#include "kvsofasendoutrecvmoneydialog.h"
#include "kvsofastaffmanagerdialog.h"
#include "kvsofasuppliermanagementdialog.h"
#include "kvstaffborrowdeductdialog.h"
#include "kvmodifypassworddialog.h"
#include "kvsofacustomeraddadvancemoneydialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofasettingprintdialog.h"
#include "kvsofastyledetaildialog.h"
#include "kvsuggestreportdialog.h"
#include "kvsystemsettingsdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"
#include "kvusermanagerdialog.h"

#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <functional>
#include <memory>

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The alpha of the colour
// is ignored, so a translucent colour counts as if it were opaque.
double luminance(const QColor &c)
{
    // Undoes the sRGB gamma of one 0..255 component. Very dark values take the straight branch: 10
    // gives 0.0392 and is divided by 12.92, while 11 gives 0.0431 and goes through the power.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so pure white gives 1 and pure red only 0.2126.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast ratio of two colours, from 1 (equal) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant, and the 0.05
    // keeps black from dividing by zero. Red on white gives 1.05 / 0.2626, about 4.0, which passes
    // kReadable.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// 3 keeps the red of a warning line; black on the ribbon's dark grey is below 2.
const double kReadable = 3.0;

} // namespace

// Qt Test runs the private slots by name: initTestCase() once before the rest, then readable()
// once for each row that readable_data() adds.
class TestDialogColours : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readable_data();
    void readable();
};

void TestDialogColours::initTestCase()
{
    // A failed check here makes Qt Test skip the rows, so no dialog is built without the schema,
    // the login name and the style sheet.
    QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError()));
    KVSofaGlobal::setCurrentLoginName(QStringLiteral("admin"));
    // As the program starts.
    QFile style(QStringLiteral("://style.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    // Set on the application rather than on one widget, so every dialog built later inherits it.
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
}

using DialogMaker = std::function<QWidget *()>;
// Lets Qt Test store the factory in a data column; it has to stand before addColumn() and QFETCH
// use the type.
Q_DECLARE_METATYPE(DialogMaker)

void TestDialogColours::readable_data()
{
    // The rows hold factories, not widgets: each dialog is built inside readable() and is gone
    // before the next row. The column name must match the variable in QFETCH.
    QTest::addColumn<DialogMaker>("make");
    // The explicit DialogMaker is needed because a bare lambda has a type of its own, which would
    // not match the type of the column.
    QTest::newRow("database settings") << DialogMaker([] { return new KVDataBaseConfigDialog; });
    QTest::newRow("system settings") << DialogMaker([] { return new KVSystemSettingsDialog; });
    QTest::newRow("password change") << DialogMaker([] { return new KVModifyPasswordDialog; });
    QTest::newRow("users") << DialogMaker([] { return new KVUserManagerDialog; });
    QTest::newRow("suggestion") << DialogMaker([] { return new KVSuggestReportDialog; });
    QTest::newRow("customers") << DialogMaker([] { return new KVSofaCustomerManagerDialog; });
    QTest::newRow("style detail") << DialogMaker([] { return new KVSofaStyleDetailDialog; });
    QTest::newRow("print settings") << DialogMaker([] { return new KVSofaSettingPrintDialog; });
    QTest::newRow("advance money") << DialogMaker([] { return new KVSofaCustomerAddAdvanceMoneyDialog; });
    QTest::newRow("KVSofaAccountTypeManagerDialog") << DialogMaker([] { return new KVSofaAccountTypeManagerDialog; });
    QTest::newRow("KVSofaAddAccountDialog") << DialogMaker([] { return new KVSofaAddAccountDialog; });
    QTest::newRow("KVSofaDeductTypeManagerDialog") << DialogMaker([] { return new KVSofaDeductTypeManagerDialog; });
    QTest::newRow("KVSofaNewPurchaseDialog") << DialogMaker([] { return new KVSofaNewPurchaseDialog; });
    QTest::newRow("KVSofaOrderDetailEditDialog") << DialogMaker([] { return new KVSofaOrderDetailEditDialog; });
    QTest::newRow("KVSofaPurchasePaymentDialog") << DialogMaker([] { return new KVSofaPurchasePaymentDialog; });
    QTest::newRow("KVSofaPurchaseTypeManageDialog") << DialogMaker([] { return new KVSofaPurchaseTypeManageDialog; });
    QTest::newRow("KVSofaQuickPieceWorkDialog") << DialogMaker([] { return new KVSofaQuickPieceWorkDialog; });
    QTest::newRow("KVSofaSalaryManagerDialog") << DialogMaker([] { return new KVSofaSalaryManagerDialog; });
    QTest::newRow("KVSofaSendOutExpressNODialog") << DialogMaker([] { return new KVSofaSendOutExpressNODialog; });
    QTest::newRow("KVSofaSendOutNewDetailDialog") << DialogMaker([] { return new KVSofaSendOutNewDetailDialog; });
    QTest::newRow("KVSofaSendoutRecvMoneyDialog") << DialogMaker([] { return new KVSofaSendoutRecvMoneyDialog; });
    QTest::newRow("KVSofaStaffManagerDialog") << DialogMaker([] { return new KVSofaStaffManagerDialog; });
    QTest::newRow("KVSofaSupplierManagementDialog") << DialogMaker([] { return new KVSofaSupplierManagementDialog; });
    QTest::newRow("KVStaffBorrowDeductDialog") << DialogMaker([] { return new KVStaffBorrowDeductDialog; });
    // Pages with coloured header labels ("current staff:", "current order line number:").
    QTest::newRow("KVSofaPieceWorkDetailListDialog") << DialogMaker([] { return new KVSofaPieceWorkDetailListDialog; });
    QTest::newRow("KVSofaPieceWorkDetailViewListDialog")
        << DialogMaker([] { return new KVSofaPieceWorkDetailViewListDialog; });
    QTest::newRow("KVSofaGoodsInfoForMergeSplitDialog")
        << DialogMaker([] { return new KVSofaGoodsInfoForMergeSplitDialog; });
    QTest::newRow("KVSofaSplitGoodsDialog") << DialogMaker([] { return new KVSofaSplitGoodsDialog; });
    QTest::newRow("KVSofaMergeGoodsDialog") << DialogMaker([] { return new KVSofaMergeGoodsDialog; });
}

// Builds one dialog, shows it, takes a single picture of it and compares the text colour from each
// palette with the pixel drawn behind the text.
void TestDialogColours::readable()
{
    QFETCH(DialogMaker, make);
    // Declared before the dialog, so it exists while the dialog is constructed and is destroyed
    // after it.
    KVMessageRecorder boxes;
    std::unique_ptr<QWidget> dialog(make());
    // Labels the dialog fills at run time (a number, a name) get a sample text to be checked too;
    // a disabled one stays empty until there is something to show.
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // A label showing a picture is left alone, since setText() would replace the picture. This
        // runs before show(), so the first layout already makes room for the sample.
        if (label->text().isEmpty() && label->isEnabled() && label->pixmap(Qt::ReturnByValue).isNull())
            label->setText(QStringLiteral("00012"));
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Runs the event loop a little longer, so that pending layout and paint events are handled
    // before the picture is taken.
    QTest::qWait(50);
    const QImage shot = dialog->grab().toImage();
    // Translates a point of a child widget into the dialog's coordinates: for a label placed at
    // (20, 30), the point (1, 1) reads pixel (21, 31).
    const auto behind = [&](QWidget *w, QPoint at) { return shot.pixelColor(w->mapTo(dialog.get(), at)); };

    int labels = 0;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // isVisibleTo() also drops labels on tab pages that are not current; they are not in the
        // picture, so the pixel at their place would belong to something else.
        if (!label->isVisibleTo(dialog.get()) || label->text().trimmed().isEmpty() || label->width() < 4)
            continue;
        ++labels;
        // Read from the palette because glyph pixels in the picture are blended with the
        // background at their edges. The dialog has been shown by now, so the style sheet has been
        // applied to the palette.
        const QColor text = label->palette().color(label->foregroundRole());
        // A point just inside the corner, where the background shows rather than a letter.
        const QColor back = behind(label, QPoint(1, 1));
        // A failure leaves readable() at once, so a row reports only its first unreadable label;
        // the message names the label and both colours.
        QVERIFY2(contrast(text, back) >= kReadable,
                 qPrintable(QStringLiteral("label %1 \"%2\": %3 on %4")
                                .arg(label->objectName(), label->text(), text.name(), back.name())));
    }
    // Without this a dialog whose labels were all skipped would pass with nothing checked.
    QVERIFY(labels > 0);

    // No count is required here, as a dialog may have no tab bar at all.
    for (QTabBar *bar : dialog->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(dialog.get()))
            continue;
        const QColor text = bar->palette().color(QPalette::WindowText);
        for (int tab = 0; tab < bar->count(); ++tab) {
            // Each tab is sampled on its own, since the selected one may be drawn differently. The
            // offset steps past the border: a tab starting at (80, 0) is read at (83, 3) of the
            // bar.
            const QColor back = behind(bar, bar->tabRect(tab).topLeft() + QPoint(3, 3));
            QVERIFY2(contrast(text, back) >= kReadable,
                     qPrintable(QStringLiteral("tab \"%1\": %2 on %3").arg(bar->tabText(tab), text.name(), back.name())));
        }
    }
}

KV_TEST_MAIN(TestDialogColours)
#include "tst_dialogcolours.moc"
