/*
 * Builds the frameless main window and keeps one work page at a time in a scroll area below the
 * ribbon. A ribbon signal reaches an opener slot, which checks the permission, builds the page on
 * first use and hands it to showInMain; modal dialogs run on top of such a page. Login starts the
 * idle timer, which fetches the news and later locks the program. The flags m_bDbReady,
 * m_bDbStarting, m_forceExit and m_startupFailed decide whether idle actions may run and whether
 * closing asks, backs up and logs.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "kvbackuprestore.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvidlesource.h"
#include "kvlogindialog.h"
#include "kvmessage.h"
#include "kvmodifypassworddialog.h"
#include "kvrestfullapi.h"
#include "kvribbonaccountmagdialog.h"
#include "kvribbonorderworkdialog.h"
#include "kvribbonsendoutmagdialog.h"
#include "kvribbonsupplymanagedialog.h"
#include "kvribbonsystemdialog.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "kvsofacustomeradvancemoneymagdialog.h"
#include "kvsofacustomermanagerdialog.h"
#include "kvsofaaccountmanagequerydialog.h"
#include "kvsofaaddaccountdialog.h"
#include "kvsofacostaccountingquerydialog.h"
#include "kvsofaordermanagequerydialog.h"
#include "kvsofapurchasemanagequerydialog.h"
#include "kvsofasendoutmanagequerydialog.h"
#include "kvsofaaccounttypemanagerdialog.h"
#include "kvsofaglobal.h"
#include "kvsofamainpagedialog.h"
#include "kvsofaordermanagerdialog.h"
#include "kvsofapieceworkmanagerdialog.h"
#include "kvsofasalarymanagerdialog.h"
#include "kvsofasendoutsmanagerdialog.h"
#include "kvsofastaffmanagerdialog.h"
#include "kvsofapurchasemanagementdialog.h"
#include "kvsofapurchasepaymentdialog.h"
#include "kvsofapurchasetypemanagedialog.h"
#include "kvsoftwarenews.h"
#include "kvsofastylemanagerdialog.h"
#include "kvsofasuppliermanagementdialog.h"
#include "kvsofaworkordermanagerdialog.h"
#include "kvstaffborrowdeductdialog.h"
#include "kvsuggestreportdialog.h"
#include "kvsystemsettingsdialog.h"
#include "kvusermanagerdialog.h"
#include "kvwaitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
const char kProgramVersion[] = "1.0.210929";
// Height in pixels of the strip at the top edge that reacts to dragging and double clicks, and
// that stays on screen when the window is dropped too low.
const int kTitleBand = 30;
} // namespace

// The order matters: the title bar and the work area need the layout, and showInMain later parks
// pages in the central widget, so that widget is set before the first page can be replaced.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    m_strAppDir = KVGlobal::getAppPath();
    m_settings.loadSettings();
    setWindowTitle(tr("orvalle sofa factory manager system"));
    // Without a system frame there is no native title bar, so moving, minimising and closing are
    // done by the title row and the mouse handlers below.
    setWindowFlags(Qt::FramelessWindowHint);

    auto *central = new QWidget(this);
    m_mainLayout = new QVBoxLayout(central);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(2, 1, 2, 2);
    initTitleBar(m_mainLayout);
    setCentralWidget(central);
    initWnds(m_mainLayout);
    sizeWindowToScreen();

    // Runs from the event loop, not from the constructor, which gives main() the time to connect
    // the start-up messages to the login dialog first.
    QTimer::singleShot(100, this, &MainWindow::initAppInfo);

    // The news keeps its viewer, made when the first page arrives: the web engine is slow to start.
    m_news = new KVSoftwareNews(this);

    connect(&m_idleTimer, &QTimer::timeout, this, &MainWindow::onIdleTimer);
    // Only prepared here: setting an interval does not start the timer.
    m_dbCheckTimer.setInterval(5000);
    m_dbCheckTimer.setSingleShot(false);
    connect(&m_dbCheckTimer, &QTimer::timeout, this, &MainWindow::checkDbState);

    // mkdir makes a single level and returns false when the directory is already there, which is
    // the normal case from the second run on, so the result is ignored.
    QDir().mkdir(KVSofaGlobal::sendoutPrintsDir());
    QDir().mkdir(KVSofaGlobal::orderPrintsDir());
}

MainWindow::~MainWindow()
{
    // Pages shown in the work area have no parent of their own while hidden: free them here.
    const QList<QPointer<QWidget>> pages { m_mainPage, m_styleManagerPage, m_orderManagerPage, m_advanceMoneyPage };
    // A QPointer turns null when its page is destroyed, so a page that was never built or is
    // already gone is a harmless delete of null. Pages not in the list are freed by their parent,
    // which is the scroll area while shown and the central widget while parked.
    for (const QPointer<QWidget> &page : pages)
        delete page.data();
    delete ui;
}

// Builds the title row once and puts it at the top of the given layout. The widgets are made
// without a parent; inserting the row into the layout of the central widget gives them one.
void MainWindow::initTitleBar(QVBoxLayout *layout)
{
    if (m_titleBarBuilt)
        return;
    m_titleBarBuilt = true;
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    m_titleButton = new QPushButton(QIcon(QStringLiteral(":/png/logo.png")), tr("orvalle sofa factory manager system"));
    m_titleButton->setIconSize(QSize(24, 24));
    m_titleButton->setStyleSheet(
        QStringLiteral("QPushButton {background-color: #222222; border: 0px solid #333333;padding: 2px; "
                       "min-width: 35px;")
        + QString::fromUtf8(" min-height: 35px;color: #FFFFFF;font-size:14px;font-family: \"黑体\"; }"));
    connect(m_titleButton, &QPushButton::clicked, this, &MainWindow::onLogoClick);
    row->addWidget(m_titleButton);
    // Equal expanding spacers on both sides of the label keep the user name between the title on
    // the left and the small buttons on the right.
    row->addItem(new QSpacerItem(100, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_titleLabel = new QLabel;
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel {color: #FFFFFF; font-size:14px;}"));
    row->addWidget(m_titleLabel);
    row->addItem(new QSpacerItem(100, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    const QString smallStyle = QStringLiteral(
        "QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}");
    auto *suggest = new QPushButton(QIcon(QStringLiteral(":/png/suggestpost.png")), QString());
    suggest->setObjectName(QStringLiteral("btnSuggest"));
    suggest->setStyleSheet(smallStyle);
    suggest->setToolTip(tr("post a suggestion"));
    connect(suggest, &QPushButton::clicked, this, &MainWindow::onSuggestPostclick);
    row->addWidget(suggest);
    m_settingsButton = new QPushButton(QIcon(QStringLiteral(":/png/setting.png")), QString());
    m_settingsButton->setObjectName(QStringLiteral("btnSettings"));
    m_settingsButton->setStyleSheet(smallStyle);
    m_settingsButton->setToolTip(tr("system settings"));
    connect(m_settingsButton, &QPushButton::clicked, this, &MainWindow::onSettingclick);
    row->addWidget(m_settingsButton);
    auto *minimise = new QPushButton(QStringLiteral("-"));
    minimise->setObjectName(QStringLiteral("btnMin"));
    minimise->setToolTip(tr("minimize"));
    minimise->setStyleSheet(smallStyle + QStringLiteral("QPushButton {color: #FFFFFF;}"));
    connect(minimise, &QPushButton::clicked, this, &MainWindow::onMinclick);
    row->addWidget(minimise);
    auto *closeButton = new QPushButton(QStringLiteral("X"));
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setToolTip(tr("close"));
    closeButton->setStyleSheet(smallStyle + QStringLiteral("QPushButton {color: #FFFFFF;}"));
    connect(closeButton, &QPushButton::clicked, this, &MainWindow::onClose);
    row->addWidget(closeButton);
    // Index 0 places the row above whatever the layout already holds.
    layout->insertLayout(0, row);
}

// Stacks the ribbon, the path line, the work area and the status line from top to bottom.
// showInMain writes to m_pathLabel and m_pageArea, so both must exist before the main page is
// shown.
void MainWindow::initWnds(QVBoxLayout *layout)
{
    layout->addWidget(createRibbonPages());
    if (!m_mainPage)
        m_mainPage = new KVSofaMainPageDialog;
    if (!m_pathLabel) {
        m_pathLabel = new QLabel;
        m_pathLabel->setObjectName(QStringLiteral("lblPath"));
        m_pathLabel->setStyleSheet(QString::fromUtf8(
            "QLabel {background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 rgba(51, 51, 51, "
            "255), stop:1 rgba(34, 34, 34, 255)); border: 0px solid #333333;padding: 3px;margin:0px; min-width: "
            "35px; min-height: 0px;color: #999900;font-size:16px;font-family: \"黑体\"; }"));
        layout->addWidget(m_pathLabel);
    }
    if (!m_pageArea) {
        // A page taller or wider than the screen scrolls instead of pushing the window past it.
        m_pageArea = new QScrollArea;
        m_pageArea->setObjectName(QStringLiteral("pageArea"));
        m_pageArea->setWidgetResizable(true);
        m_pageArea->setFrameShape(QFrame::NoFrame);
        // Stretch 1 gives the work area all the height that the ribbon, the path line and the
        // status line leave over.
        layout->addWidget(m_pageArea, 1);
    }
    showInMain(m_mainPage, tr("main page"));

    auto *bottom = new QHBoxLayout;
    m_idleLabel = new QLabel;
    m_idleLabel->setObjectName(QStringLiteral("lblIdle"));
    m_idleLabel->setStyleSheet(QStringLiteral("QLabel {color: #999999;}"));
    bottom->addWidget(m_idleLabel);
    auto *notice = new QLabel(tr("sofa factory manager system, version %1. All rights reserved.").arg(QLatin1String(kProgramVersion)));
    notice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    notice->setStyleSheet(QStringLiteral("QLabel {color: #999999;}"));
    bottom->addWidget(notice);
    layout->addLayout(bottom);
}

// Creates the five ribbon pages and connects their signals to the openers. Switching a tab needs
// no handler here: the page's own showEvent emits the signal of its current function, which
// arrives at the same slot as a click. A second call returns the ribbon already built.
QTabWidget *MainWindow::createRibbonPages()
{
    if (m_ribbon)
        return m_ribbon;
    m_ribbon = new QTabWidget;
    m_ribbon->setObjectName(QStringLiteral("tabRibbon"));

    auto *orderPage = new KVRibbonOrderWorkDialog;
    // The page is the context object of the connection, so the lambda is dropped with the page and
    // cannot use a dead pointer.
    connect(this, &MainWindow::LoginSystem, orderPage, [orderPage] { orderPage->applyPowers(); });
    connect(orderPage, &KVRibbonOrderWorkDialog::styleManager, this, &MainWindow::onStyleManagerClicked);
    connect(orderPage, &KVRibbonOrderWorkDialog::customerManager, this, &MainWindow::onCustomerManagerClicked);
    connect(orderPage, &KVRibbonOrderWorkDialog::orderManager, this, &MainWindow::onOrderManagerClicked);
    connect(orderPage, &KVRibbonOrderWorkDialog::pieceWorkManager, this, &MainWindow::onPieceWorkManagerClicked);
    connect(orderPage, &KVRibbonOrderWorkDialog::orderQueryManager, this, &MainWindow::onOrderQueryManagerClicked);
    connect(orderPage, &KVRibbonOrderWorkDialog::sigMainPageClicked, this, &MainWindow::onMainWidgetExit);
    connect(orderPage, &KVRibbonOrderWorkDialog::sigLockClicked, this, &MainWindow::lockApp);

    auto *sendPage = new KVRibbonSendOutMagDialog;
    connect(this, &MainWindow::LoginSystem, sendPage, [sendPage] { sendPage->applyPowers(); });
    connect(sendPage, &KVRibbonSendOutMagDialog::sendOutsManager, this, &MainWindow::onSendOutsManagerClicked);
    connect(sendPage, &KVRibbonSendOutMagDialog::backGoodsManager, this, &MainWindow::onBackGoodsManagerClicked);
    // The same slot serves the order page and this one, so both open the customer dialog over the
    // order manager.
    connect(sendPage, &KVRibbonSendOutMagDialog::customerManager, this, &MainWindow::onCustomerManagerClicked);
    connect(sendPage, &KVRibbonSendOutMagDialog::sendoutQueryManager, this, &MainWindow::onSendoutQueryManagerClicked);
    connect(sendPage, &KVRibbonSendOutMagDialog::sigUnSendGoodsList, this, &MainWindow::onUnSendGoodsList);
    connect(sendPage, &KVRibbonSendOutMagDialog::sigCustomerAdvanceMoneyClicked, this,
            &MainWindow::onCustomerAdvanceMoneyClicked);
    connect(sendPage, &KVRibbonSendOutMagDialog::sigMainPageClicked, this, &MainWindow::onMainWidgetExit);
    connect(sendPage, &KVRibbonSendOutMagDialog::sigLockClicked, this, &MainWindow::lockApp);

    auto *supplyPage = new KVRibbonSupplyManageDialog;
    connect(this, &MainWindow::LoginSystem, supplyPage, [supplyPage] { supplyPage->applyPowers(); });
    connect(supplyPage, &KVRibbonSupplyManageDialog::onSupplyManage, this, &MainWindow::onSupplyManagementClicked);
    connect(supplyPage, &KVRibbonSupplyManageDialog::onSupplierManage, this, &MainWindow::onSupplierManagementClicked);
    connect(supplyPage, &KVRibbonSupplyManageDialog::onPurchaseTypeManage, this,
            &MainWindow::onPurchaseTypeManageClicked);
    connect(supplyPage, &KVRibbonSupplyManageDialog::onPurchasePayment, this, &MainWindow::onPurchasePaymentClicked);
    connect(supplyPage, &KVRibbonSupplyManageDialog::onPurchaseQueryManage, this,
            &MainWindow::onPurchaseQueryManagerClicked);
    connect(supplyPage, &KVRibbonSupplyManageDialog::sigMainPageClicked, this, &MainWindow::onMainWidgetExit);
    connect(supplyPage, &KVRibbonSupplyManageDialog::sigLockClicked, this, &MainWindow::lockApp);

    auto *systemPage = new KVRibbonSystemDialog;
    connect(this, &MainWindow::LoginSystem, systemPage, &KVRibbonSystemDialog::onLoginSystem);
    connect(systemPage, &KVRibbonSystemDialog::userMagClicked, this, &MainWindow::onUserMagClicked);
    connect(systemPage, &KVRibbonSystemDialog::userChangePassword, this, &MainWindow::onUserChangePassword);
    connect(systemPage, &KVRibbonSystemDialog::restoreDatabase, this, &MainWindow::onRestoreDatabase);
    connect(systemPage, &KVRibbonSystemDialog::backupDatabase, this, &MainWindow::onBackupDatabase);
    connect(systemPage, &KVRibbonSystemDialog::sigMainPageClicked, this, &MainWindow::onMainWidgetExit);
    connect(systemPage, &KVRibbonSystemDialog::sigLockClicked, this, &MainWindow::lockApp);

    auto *accountPage = new KVRibbonAccountMagDialog;
    connect(this, &MainWindow::LoginSystem, accountPage, [accountPage] { accountPage->applyPowers(); });
    connect(accountPage, &KVRibbonAccountMagDialog::forwardAccountMagClicked, this,
            &MainWindow::onForwardAccountMagClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::addAccountClicked, this, &MainWindow::onAddAccountClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::salaryManagerClicked, this, &MainWindow::onSalaryManagerClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::accountQueryClicked, this, &MainWindow::onAccountQueryClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::staffManagerClicked, this, &MainWindow::onStaffManagerClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::accountTypeManagerClicked, this,
            &MainWindow::onAccountTypeManagerClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::workTypeManagerClicked, this,
            &MainWindow::onWorkTypeManagerClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::costAccountingClicked, this, &MainWindow::onCostAccountingClicked);
    connect(accountPage, &KVRibbonAccountMagDialog::sigMainPageClicked, this, &MainWindow::onMainWidgetExit);
    connect(accountPage, &KVRibbonAccountMagDialog::sigLockClicked, this, &MainWindow::lockApp);

    // The tab texts are more than captions: showInMain reads the current one as the first part of
    // the path line. addTab also makes the ribbon the owner of the page.
    m_ribbon->addTab(orderPage, QIcon(QStringLiteral(":/png/styles.png")), tr("style order manager"));
    m_ribbon->addTab(sendPage, QIcon(QStringLiteral(":/png/car_add.png")), tr("sendout back manager"));
    m_ribbon->addTab(supplyPage, QIcon(QStringLiteral(":/png/cart_put.png")), tr("supply manager"));
    m_ribbon->addTab(accountPage, QIcon(QStringLiteral(":/png/money_yen.png")), tr("account manager"));
    m_ribbon->addTab(systemPage, QIcon(QStringLiteral(":/png/systemoption.png")), tr("system settings"));
    m_ribbon->setContentsMargins(0, 0, 0, 0);
    m_ribbon->setMaximumHeight(80);
    return m_ribbon;
}

// Puts a page into the work area, parks the one it replaces and updates the path line. Parked
// pages keep their contents, so coming back to one is quick and its input is still there. A null
// page leaves everything as it is; a page already shown is only focused and has its path
// rewritten.
void MainWindow::showInMain(QWidget *page, const QString &title)
{
    if (!page)
        return;
    // Must skip a page that is already in place, or it would be taken out and parked only to be
    // put back.
    if (m_currentPage != page) {
        if (m_currentPage) {
            // The page is kept for its next showing: it waits hidden in the central widget.
            m_pageArea->takeWidget();
            m_currentPage->hide();
            m_currentPage->setParent(centralWidget());
        }
        // QScrollArea deletes the widget it holds when it gets another one, which is why the old
        // page was taken out with takeWidget first. From here on the scroll area owns the new
        // page.
        m_pageArea->setWidget(page);
    }
    m_currentPage = page;
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    // The main page belongs to no ribbon tab, so it stands alone. Other pages get the tab in
    // front: with untranslated texts, the order manager on the first tab reads "style order
    // manager -> order manager".
    if (title == tr("main page"))
        m_pathLabel->setText(title);
    else
        m_pathLabel->setText(m_ribbon->tabText(m_ribbon->currentIndex()) + QStringLiteral(" -> ") + title);
}

// Compares the exact class name, so a page of a derived class does not count as its base. False as
// well when no page is shown yet.
bool MainWindow::isShownInMain(const QString &className) const
{
    return m_currentPage && QLatin1String(m_currentPage->metaObject()->className()) == className;
}

// The way back to the main page, shared by the Main buttons of the ribbon, the sigExit of the work
// pages and the lock.
void MainWindow::onMainWidgetExit()
{
    if (!m_mainPage)
        m_mainPage = new KVSofaMainPageDialog;
    showInMain(m_mainPage, tr("main page"));
}

// Called after login and after applied settings, so a changed COMPANYNAME shows without a restart.
// A name made of blanks is trimmed to nothing and counts as missing.
void MainWindow::setMainTitle()
{
    // Without a company name the title is the program's name alone, not one with a dangling " - ".
    const QString company = KVDBGlobal::getConfigValue(QStringLiteral("COMPANYNAME")).trimmed();
    QString title = tr("orvalle sofa factory manager system");
    if (!company.isEmpty())
        title += QStringLiteral(" - ") + company;
    setWindowTitle(title);
    if (m_titleButton)
        m_titleButton->setText(title);
}

// Gives the window the primary screen's usable area, without task bars, before it is first shown.
// With no screen it keeps its size.
void MainWindow::sizeWindowToScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    move(0, 0);
    resize(available.width(), available.height());
}

void MainWindow::onLogoClick()
{
}

void MainWindow::onMinclick()
{
    showMinimized();
}

void MainWindow::onClose()
{
    close();
}

// Each showing ends maximised, also the one after the lock screen; the test avoids a second
// request for a window that already is.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!isMaximized())
        showMaximized();
}

// Starts a drag when the press lies in the top band. With the window at y = 100, a press at screen
// y = 120 gives 20 and drags, while 140 gives 40 and does not. Presses that a title button accepts
// do not arrive here.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->globalPos().y() - y() < kTitleBand) {
        m_dragging = true;
        m_dragX = event->globalPos().x() - x();
        m_dragY = event->globalPos().y() - y();
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && event->buttons() != Qt::NoButton) {
        // Subtracting the grab offset keeps the same spot under the pointer: window at (100, 0),
        // press at (500, 12), offset (400, 12); with the pointer at (520, 30) the window goes to
        // (120, 18).
        const QPoint target(event->globalPos().x() - m_dragX, event->globalPos().y() - m_dragY);
        if (target.manhattanLength() > QApplication::startDragDistance()) {
            move(target);
            // The offset is taken again from the real position, in case move() left the window
            // somewhere else than asked.
            m_dragX = event->globalPos().x() - x();
            m_dragY = event->globalPos().y() - y();
        }
    }
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag on any release, even when none was running.
    m_dragging = false;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const int availableHeight = screen->availableGeometry().height();
        // A window dropped below the usable area could not be grabbed again. With a usable height
        // of 1040, a window at y = 1100 is lifted to 1010, which leaves its top band within reach.
        if (y() > availableHeight)
            move(x(), availableHeight - kTitleBand);
    }
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->globalPos().y() - y() < kTitleBand) {
        showMaximized();
        move(0, 0);
    }
    QMainWindow::mouseDoubleClickEvent(event);
}

// --- login, idle lock and exit ---------------------------------------------------------------

void MainWindow::onLoginSystem(QString strLoginName, QString strUserName)
{
    m_titleLabel->setText(strUserName);
    // The ribbon pages are connected directly, so their buttons already follow the new user's
    // permissions when this returns.
    emit LoginSystem(strLoginName, strUserName);
    // One tick a second. As the timer starts only with a login, neither the idle lock nor the news
    // can come before it.
    m_idleTimer.start(1000);
    m_settingsButton->setEnabled(KVDBGlobal::hasPower(QStringLiteral("systemsettings")));
    setMainTitle();
    // Reload first: the connection settings dialog may have stored values since we read them.
    m_settings.loadSettings();
    // Only this field differs from what was just loaded, so saving keeps the other stored
    // settings.
    m_settings.LastLoginUser = strLoginName;
    m_settings.saveSettingsOrWarn(this);
}

// The flag is cleared before the start-up begins anew, so that nothing takes the former connection
// for a ready one meanwhile.
void MainWindow::onDbConfigChanged()
{
    m_bDbReady = false;
    initAppInfo();
}

// A hidden window means that the login or lock screen is up; bringing the window forward then
// would get round it. main() connects the same signal to the login dialog, which handles that case
// itself.
void MainWindow::onNewInstance()
{
    if (!isVisible())
        return;
    showMaximized();
    activateWindow();
    raise();
}

void MainWindow::onForceExitApp()
{
    qDebug() << "close request from the update program";
    // Set before the first close(): closeEvent then accepts without question, backup or exit
    // entry, and a lock screen closed by closeAllWindows makes lockApp return without ending the
    // program a second time.
    m_forceExit = true;
    close();
    QApplication::closeAllWindows();
    QApplication::quit();
    qDebug() << "exit the event loop";
    QCoreApplication::exit(0);
    qDebug() << "event loop asked to end";
}

// Reads how long the user has been idle and acts on two limits, in milliseconds: 30000 is half a
// minute for the news, 600000 is ten minutes for the lock. With no idle source or no reading, the
// tick is skipped and the label keeps its last text.
void MainWindow::onIdleTimer()
{
    KVIdleSource *source = KVIdleSource::current();
    qint64 idle = 0;
    if (!source || !source->idleMilliseconds(idle))
        return;
    // A value below the last one means the user is back; 3600000 is one hour. This branch only
    // writes a debug line and reconnects nothing.
    if (m_bDbReady && idle < m_lastIdle && m_lastIdle > 3600000)
        qDebug() << "maybe db need reconntect.";
    // Neither the news nor the lock may cut into a database start-up that is running.
    if (!m_bDbStarting) {
        if (idle > 30000) {
            if (!m_newsShown)
                getSoftwareAdvert();
            // Set after the first request, so the following ticks, which also lie past the limit,
            // do not ask for the news every second.
            m_newsShown = true;
        }
        if (idle > 600000)
            lockApp();
    }
    if (m_idleLabel) {
        // Whole seconds, cut down: 754000 ms gives 754 seconds, shown as 12 minutes 34 seconds.
        const qint64 seconds = idle / 1000;
        m_idleLabel->setText(tr("idle time is %1minutes%2seconds.").arg((seconds / 60) % 60).arg(seconds % 60));
    }
    // Stored last, because the test for the user's return above compares with the previous tick.
    m_lastIdle = idle;
}

// Hides the program behind the login dialog until the user logs in again or gives up. The call
// blocks in the dialog's own event loop, so whoever emitted the lock signal continues only after
// the unlock or the exit.
void MainWindow::lockApp()
{
    onMainWidgetExit();
    // During a lock started by a button the idle timer keeps ticking and calls this again. The
    // window is hidden by then, so no second lock screen opens.
    if (!isVisible())
        return;
    // Open dialogs would otherwise stay visible and usable beside the lock screen. Their exec()
    // calls lie further down the stack and can return only after this function has.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) != QLatin1String("MainWindow")) {
            qDebug() << "close:" << w;
            w->close();
        }
    }
    // Has no parent, so hiding the main window does not affect it.
    KvLoginDialog lock;
    lock.setLockMode(true);
    hide();
    // True exactly while the lock screen's event loop runs.
    m_bLocked = true;
    const int result = lock.exec();
    m_bLocked = false;
    if (result == QDialog::Accepted) {
        // Showing the window also shows the current ribbon page, whose showEvent repeats its
        // current function: a work page that was swapped for the main page above comes back this
        // way.
        show();
        return;
    }
    // A close request of the update program or a failed start-up closed the lock screen: the
    // program is already on its way out, and neither of those ways writes the exit entry.
    if (m_forceExit || m_startupFailed)
        return;
    // Written here directly, because the main window is hidden and closing the visible windows
    // need not take it through closeEvent.
    writeExitLog();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

// Decides what a close costs. A forced exit or failed start-up passes at once; with a ready
// database the user is asked and the automatic backup may run; without one only the exit entry
// remains.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_forceExit || m_startupFailed) {
        event->accept();
        return;
    }
    if (m_bDbReady) {
        if (KVMessage::question(this, tr("confirm"), tr("are you sure exit system?")) != QMessageBox::Yes) {
            // Ignoring the event keeps the window open. The exit entry is not written yet, so a
            // later close still logs it.
            event->ignore();
            return;
        }
        // Runs only after the user has said yes, and without a result message. The close goes on
        // whatever the backup returns.
        if (m_settings.AutobackupDB)
            backupDatabase(false);
    }
    writeExitLog();
    event->accept();
}

// Both closeEvent and a given-up lock screen come here; the flag keeps the entry to one when both
// happen in the same exit.
void MainWindow::writeExitLog()
{
    if (m_exitLogged)
        return;
    m_exitLogged = true;
    KVDBGlobal::logUserOperation(tr("exit system."));
}

// --- openers -----------------------------------------------------------------------------------

bool MainWindow::checkPower(const QString &powerId)
{
    // Asked again although the ribbon disables its buttons: showing a page repeats its current
    // function without looking at whether that button is enabled, so a user without the permission
    // gets this far and sees the message.
    if (KVDBGlobal::hasPower(powerId))
        return true;
    KVMessage::warning(this, tr("tip"), tr("you has no power to do this."));
    return false;
}

// Common path of all openers that fill the work area. T needs a constructor taking a parent, its
// own Q_OBJECT name and a sigExit signal. The setup call runs once, when the page is built; the
// refresh call runs each time the page comes into the work area. One slot must be used with one T
// only, since the last line casts the stored widget back without a check.
template<typename T, typename Setup, typename Refresh>
void MainWindow::openInMain(QPointer<QWidget> &slot, const QString &powerId, const QString &title, Setup setup,
                            Refresh refresh, bool waitCursor)
{
    // An empty permission means everyone may open the page. The check precedes the wait cursor, so
    // the refusal message appears under the normal one.
    if (!powerId.isEmpty() && !checkPower(powerId))
        return;
    // The pointer releases the wait cursor on every way out, after the refresh as well as on the
    // early return below.
    std::unique_ptr<KVWaitCursor> wait(waitCursor ? new KVWaitCursor : nullptr);
    // Clicking the function of the page already shown does nothing, not even a refresh, so entries
    // in progress are not disturbed.
    if (isShownInMain(QLatin1String(T::staticMetaObject.className())))
        return;
    // Also builds the page anew if it was destroyed meanwhile, because the QPointer is null then.
    if (!slot) {
        T *page = new T(nullptr);
        setup(page);
        connect(page, &T::sigExit, this, &MainWindow::onMainWidgetExit);
        slot = page;
    }
    // The refresh follows the showing, so it works on a page that is already in the work area.
    showInMain(slot, title);
    refresh(static_cast<T *>(slot.data()));
}

void MainWindow::onSettingclick()
{
    if (!checkPower(QStringLiteral("systemsettings")))
        return;
    KVSystemSettingsDialog dialog(this);
    // Connected to the apply signal, not to the end of the dialog, so applied settings take effect
    // while it is still open.
    connect(&dialog, &KVSystemSettingsDialog::applyClicked, this, &MainWindow::onSystemSettinsApply);
    dialog.exec();
}

// Reads the stored settings back so that closeEvent follows a changed automatic backup setting at
// once.
void MainWindow::onSystemSettinsApply()
{
    m_settings.loadSettings();
    setMainTitle();
}

void MainWindow::onSuggestPostclick()
{
    KVSuggestReportDialog dialog(this);
    dialog.exec();
}

void MainWindow::onUserMagClicked()
{
    if (!checkPower(QStringLiteral("usermanagement")))
        return;
    KVUserManagerDialog dialog(this);
    dialog.exec();
}

void MainWindow::onUserChangePassword()
{
    KVModifyPasswordDialog dialog(this);
    dialog.exec();
}

void MainWindow::onBackupDatabase()
{
    KVBackupRestore::onBackupDatabase(this);
}

void MainWindow::onRestoreDatabase()
{
    // After a restore the program ends without the exit question or the automatic backup.
    KVBackupRestore::onRestoreDatabase(this, [this] { m_bDbReady = false; });
}

bool MainWindow::backupDatabase(bool showResult)
{
    return KVBackupRestore::backupDatabase(this, showResult);
}

void MainWindow::getSoftwareAdvert()
{
    m_news->getSoftwareAdvert();
}

// deleteLater and not delete, since the sender is still inside its own signal. Called directly,
// without a signal, there is no sender and nothing happens.
void MainWindow::onRestApiFinished()
{
    // A client whose finished() is connected here is freed by it; the news frees its own.
    if (auto *api = qobject_cast<KVRestfullApi *>(sender()))
        api->deleteLater();
}

void MainWindow::onSoftwareAdvert(QString strResult, QString strError)
{
    m_news->onSoftwareAdvert(strResult, strError);
}

void MainWindow::onStyleManagerClicked()
{
    openInMain<KVSofaStyleManagerDialog>(
        m_styleManagerPage, QStringLiteral("stylemanager"), tr("style manager"), [](KVSofaStyleManagerDialog *) {},
        [](KVSofaStyleManagerDialog *) {});
}

// The lists are read again at each return to the page, because other functions may have changed
// them while it was parked.
void MainWindow::onPieceWorkManagerClicked()
{
    openInMain<KVSofaPieceWorkManagerDialog>(
        m_pieceWorkManagerPage, QStringLiteral("pieceworkmanager"), tr("piecework manager"),
        [](KVSofaPieceWorkManagerDialog *) {}, [](KVSofaPieceWorkManagerDialog *page) { page->refreshLists(); });
}

void MainWindow::onStaffManagerClicked()
{
    openInMain<KVSofaStaffManagerDialog>(
        m_staffManagerPage, QStringLiteral("staffmanagement"), tr("staff manager"),
        [](KVSofaStaffManagerDialog *) {}, [](KVSofaStaffManagerDialog *) {});
}

void MainWindow::onSalaryManagerClicked()
{
    openInMain<KVSofaSalaryManagerDialog>(
        m_salaryManagerPage, QStringLiteral("salarymanagement"), tr("salary manager"),
        [](KVSofaSalaryManagerDialog *) {}, [](KVSofaSalaryManagerDialog *page) { page->queryMonths(); });
}

// The last argument turns the wait cursor off for this page.
void MainWindow::onForwardAccountMagClicked()
{
    openInMain<KVStaffBorrowDeductDialog>(
        m_borrowDeductPage, QStringLiteral("borrowdeductmag"), tr("forward account manager"),
        [](KVStaffBorrowDeductDialog *) {}, [](KVStaffBorrowDeductDialog *page) { page->refreshStaffs(); }, false);
}

// No permission is asked here, which matches the empty one given to the button on the send-out
// page.
void MainWindow::onCustomerAdvanceMoneyClicked()
{
    openInMain<KVSofaCustomerAdvanceMoneyMagDialog>(
        m_advanceMoneyPage, QString(), tr("Customer Advance Money Manage"),
        [](KVSofaCustomerAdvanceMoneyMagDialog *) {}, [](KVSofaCustomerAdvanceMoneyMagDialog *) {});
}

void MainWindow::onOrderManagerClicked()
{
    openInMain<KVSofaOrderManagerDialog>(
        m_orderManagerPage, QStringLiteral("ordermanager"), tr("order manager"), [](KVSofaOrderManagerDialog *) {},
        [](KVSofaOrderManagerDialog *page) { page->onPageShown(); });
}

void MainWindow::onSendOutsManagerClicked()
{
    openInMain<KVSofaSendOutsManagerDialog>(
        m_sendOutsPage, QStringLiteral("sendgoodsmanager"), tr("send goods manager"),
        [](KVSofaSendOutsManagerDialog *) {}, [](KVSofaSendOutsManagerDialog *) {});
}

// The context menu is enabled once, at building; the query runs again whenever the page returns,
// so the list does not show the state of its last visit.
void MainWindow::onBackGoodsManagerClicked()
{
    openInMain<KVSofaBackGoodsListDialog>(
        m_backGoodsPage, QStringLiteral("backgoodsmanager"), tr("back goods manager"),
        [](KVSofaBackGoodsListDialog *page) { page->setContextMenuEnabled(true); },
        [](KVSofaBackGoodsListDialog *page) { page->queryBackGoods(true, true, true); });
}

void MainWindow::onUnSendGoodsList()
{
    openInMain<KVSofaBackGoodsListForSendoutDialog>(
        m_unsendGoodsPage, QString(), tr("unsend goods list"),
        [](KVSofaBackGoodsListForSendoutDialog *page) { page->setContextMenuEnabled(true); },
        [](KVSofaBackGoodsListForSendoutDialog *page) { page->queryStockGoods(true, true, false); });
}

// Checks its own permission first, so a refused user does not have the work page changed. If only
// the order manager is refused, its message appears and the customer dialog opens all the same.
void MainWindow::onCustomerManagerClicked()
{
    if (!checkPower(QStringLiteral("customermanager")))
        return;
    // The order manager stays behind the customer dialog (with its own permission check).
    onOrderManagerClicked();
    KVSofaCustomerManagerDialog dialog(this);
    dialog.exec();
}

void MainWindow::onWorkTypeManagerClicked()
{
    if (!checkPower(QStringLiteral("worktypemanagment")))
        return;
    // Brings the staff page behind the dialog; a refusal there does not stop the dialog.
    onStaffManagerClicked();
    KVSofaWorkOrderManagerDialog dialog(this);
    dialog.exec();
}

void MainWindow::onSupplyManagementClicked()
{
    openInMain<KVSofaPurchaseManagementDialog>(
        m_purchasePage, QStringLiteral("supplymanager"), tr("Supply Management"),
        [](KVSofaPurchaseManagementDialog *) {}, [](KVSofaPurchaseManagementDialog *) {});
}

void MainWindow::onSupplierManagementClicked()
{
    if (!checkPower(QStringLiteral("suppliermanager")))
        return;
    onSupplyManagementClicked();
    KVSofaSupplierManagementDialog dialog(this);
    dialog.exec();
}

// The dialog sits in its own block so that it is destroyed before the purchase page reads the
// types again. That page can be null here, when the user may edit types but not open the supply
// page; the cast then gives null and the refresh is skipped.
void MainWindow::onPurchaseTypeManageClicked()
{
    if (!checkPower(QStringLiteral("purchasetypemanager")))
        return;
    onSupplyManagementClicked();
    {
        KVSofaPurchaseTypeManageDialog dialog(this);
        dialog.exec();
    }
    // The purchase form offers the changed types, if the purchase page was ever built.
    if (auto *page = qobject_cast<KVSofaPurchaseManagementDialog *>(m_purchasePage.data()))
        page->refreshPurchaseTypes();
}

// Puts the purchase page behind the payment dialog. Being modal, the dialog holds this slot until
// it closes, and the ribbon's permission buttons stay disabled for as long.
void MainWindow::onPurchasePaymentClicked()
{
    if (!checkPower(QStringLiteral("purchasepayment")))
        return;
    onSupplyManagementClicked();
    KVSofaPurchasePaymentDialog dialog(this);
    dialog.exec();
}

void MainWindow::onAccountTypeManagerClicked()
{
    if (!checkPower(QStringLiteral("accounttypemanagement")))
        return;
    onAccountQueryClicked();
    KVSofaAccountTypeManagerDialog dialog(this);
    dialog.exec();
}

// The account query forms the background; if it is already shown, it stays as it is and is not
// built or queried again by this call.
void MainWindow::onAddAccountClicked()
{
    if (!checkPower(QStringLiteral("addaccount")))
        return;
    onAccountQueryClicked();
    KVSofaAddAccountDialog dialog(this);
    dialog.exec();
}

// Neither this nor the other query pages pass a refresh step, so a parked query comes back with
// the results it had.
void MainWindow::onOrderQueryManagerClicked()
{
    openInMain<KVSofaOrderManageQueryDialog>(
        m_orderQueryPage, QStringLiteral("orderquerycount"), tr("order querycount"),
        [](KVSofaOrderManageQueryDialog *) {}, [](KVSofaOrderManageQueryDialog *) {});
}

void MainWindow::onSendoutQueryManagerClicked()
{
    openInMain<KVSofaSendoutManageQueryDialog>(
        m_sendoutQueryPage, QStringLiteral("sendgoodsquery"), tr("sendout querycount"),
        [](KVSofaSendoutManageQueryDialog *) {}, [](KVSofaSendoutManageQueryDialog *) {});
}

void MainWindow::onPurchaseQueryManagerClicked()
{
    openInMain<KVSofaPurchaseManageQueryDialog>(
        m_purchaseQueryPage, QStringLiteral("supplyquery"), tr("purchasequery querycount"),
        [](KVSofaPurchaseManageQueryDialog *) {}, [](KVSofaPurchaseManageQueryDialog *) {});
}

void MainWindow::onAccountQueryClicked()
{
    openInMain<KVSofaAccountManageQueryDialog>(
        m_accountQueryPage, QStringLiteral("accountquery"), tr("Account Query"),
        [](KVSofaAccountManageQueryDialog *) {}, [](KVSofaAccountManageQueryDialog *) {});
}

// Opened like the query pages, under its own permission, and kept for the next showing once built.
void MainWindow::onCostAccountingClicked()
{
    openInMain<KVSofaCostAccountingQueryDialog>(
        m_costAccountingPage, QStringLiteral("costaccounting"), tr("cost accounting"),
        [](KVSofaCostAccountingQueryDialog *) {}, [](KVSofaCostAccountingQueryDialog *) {});
}

