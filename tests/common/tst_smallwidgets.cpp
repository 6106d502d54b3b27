/*
 * Checks the wait cursor, the help button and the HTML viewer with real widgets and a real web
 * engine. The cursor tests read the application's override cursor as guards come and go. The help
 * button opens a modal viewer, so the checks on that viewer are queued beforehand and run inside
 * its event loop. Web pages load and give out their text asynchronously, so the viewer tests poll
 * with pageText() and the QTRY macros instead of comparing once.
 */
#include "kvglobal.h"
#include "kvtest.h"
#include "kvviewhtmldialog.h"
#include "kvwaitcursor.h"
#include "qquickhelpbutton.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// The program's main window is found by its class name; this stand-in has the name without
// the real window's database start-up.
class MainWindow : public QMainWindow {
    Q_OBJECT
};

// Goes through all widgets of the application, hidden ones and those without a parent included, so
// a viewer that was closed but not deleted is still found.
QList<KVViewHtmlDialog*> viewers()
{
    QList<KVViewHtmlDialog*> out;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* d = qobject_cast<KVViewHtmlDialog*>(w))
            out << d;
    }
    return out;
}

// toPlainText() hands over the text later through a callback, so this runs the event loop until it
// arrives. After 10 seconds it gives up and returns an empty string.
QString pageText(QWebEnginePage* page)
{
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& t) {
        text = t;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QTest::qWait(10);
    return text;
}

// Creates the missing folders first. The file is flushed and closed when f goes out of scope, so a
// page can be loaded as soon as this returns.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}
} // namespace

class TestSmallWidgets : public QObject {
    Q_OBJECT
private slots:
    void nestedWaitCursors();
    void waitCursorPoppedEarly();
    void helpButtonWithoutPage();
    void helpButtonOpensModalViewer();
    void viewableUrl_data();
    void viewableUrl();
    void viewerStartsWebViewOnFirstShow();
};

void TestSmallWidgets::nestedWaitCursors()
{
    QVERIFY(!QApplication::overrideCursor());
    {
        KVWaitCursor outer;
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            KVWaitCursor inner;
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // overrideCursor() is null when no cursor is set, so this check must come before shape()
        // is read.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QApplication::overrideCursor());
}

// A guard may give its cursor back before its scope ends, but only once. Further calls and its
// destructor must not take away the cursor of an enclosing guard.
void TestSmallWidgets::waitCursorPoppedEarly()
{
    {
        KVWaitCursor outer;
        {
            KVWaitCursor inner;
            inner.setToDefaultCursor(); // before a message box
            // The outer operation is still busy.
            QVERIFY(QApplication::overrideCursor());
            // The second call has nothing left to give back; the check after this block shows that
            // the outer cursor outlived both this call and the inner destructor.
            inner.setToDefaultCursor();
        }
        QVERIFY(QApplication::overrideCursor());
    }
    QVERIFY(!QApplication::overrideCursor());

    KVWaitCursor single;
    single.setToDefaultCursor();
    QVERIFY(!QApplication::overrideCursor());
}

// With no help page set, a click must open nothing and leave the button enabled.
void TestSmallWidgets::helpButtonWithoutPage()
{
    QQuickHelpButton button;
    QCOMPARE(button.styleSheet(),
        QString("QPushButton {border: 0px solid #333333;padding: 4px; min-width: 20px; min-height: 16px;}"));
    QVERIFY(!button.icon().isNull());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isEnabled());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(viewers().isEmpty());
}

void TestSmallWidgets::helpButtonOpensModalViewer()
{
    const QString page = QStringLiteral("docs/apphelp/orderlist.html");
    writeFile(KVTest::appDir() + page, "<html><body><p>order list help</p></body></html>");
    MainWindow main;
    main.resize(600, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* button = new QQuickHelpButton(&main);
    button->setHtmlFileRelativePath(page);
    QCOMPARE(button->htmlFileRelativePath(), page);
    button->show();

    // Values seen while the viewer is open are stored here and compared after the click returns. A
    // failed check inside the lambda would leave only the lambda, not the test. The defaults are
    // chosen so that a viewer that never opened fails the comparisons.
    struct Seen {
        QString title;
        bool modal = false;
        QWidget* parent = nullptr;
        bool buttonEnabled = true;
        bool icon = false;
        int viewers = 0;
        QUrl loaded;
        QString text;
    } seen;
    // Queued before the click, because the click does not return until the viewer closes. The
    // timer fires once the viewer's own event loop runs.
    QTimer::singleShot(0, this, [&]() {
        auto* dialog = qobject_cast<KVViewHtmlDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.title = dialog->windowTitle();
        seen.modal = dialog->isModal();
        seen.parent = dialog->parentWidget();
        seen.buttonEnabled = button->isEnabled();
        seen.icon = !dialog->windowIcon().isNull();
        // A second click while the viewer runs opens nothing more.
        QTest::mouseClick(button, Qt::LeftButton);
        seen.viewers = viewers().size();
        // The web view is created on first show, so it may not exist yet.
        QTRY_VERIFY(dialog->webView());
        QSignalSpy finished(dialog->webView(), &QWebEngineView::loadFinished);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->webView()->url().isLocalFile(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(pageText(dialog->webView()->page()).contains("order list help"), 15000);
        seen.loaded = dialog->webView()->url();
        // Closing the viewer ends its event loop and lets the click below return.
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    });
    // Should the checks above stop early, the viewer must still close or the test hangs.
    QTimer::singleShot(30000, this, []() {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(seen.title, QString::fromUtf8("使用帮助"));
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, &main);
    QVERIFY(!seen.buttonEnabled);
    QVERIFY(seen.icon);
    QCOMPARE(seen.viewers, 1);
    QCOMPARE(seen.loaded, QUrl::fromLocalFile(KVTest::appDir() + page));
    // Closed, enabled again, and the viewer is gone.
    QVERIFY(button->isEnabled());
    // Polled because the viewer may be deleted only after control is back in the event loop.
    QTRY_VERIFY(viewers().isEmpty());
}

// Accepted are http and https addresses with a host, file URLs and plain paths, where a relative
// path is taken from the program folder. The remaining rows expect an empty QUrl, which means
// refused.
void TestSmallWidgets::viewableUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("expected");
    const QString app = KVGlobal::getAppPath();
    QTest::newRow("http") << "http://example.com/news?id=3" << QUrl("http://example.com/news?id=3");
    QTest::newRow("https") << "https://example.com/a" << QUrl("https://example.com/a");
    QTest::newRow("file url") << "file:///tmp/a.html" << QUrl::fromLocalFile("/tmp/a.html");
    QTest::newRow("file url glued to a path")
        << "file:///" + app + "docs/x.html" << QUrl::fromLocalFile(app + "docs/x.html");
    QTest::newRow("absolute path") << "/tmp/help page.html" << QUrl::fromLocalFile("/tmp/help page.html");
    QTest::newRow("path in the program folder")
        << "docs/apphelp/a.html" << QUrl::fromLocalFile(app + "docs/apphelp/a.html");
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("ftp") << "ftp://example.com/a" << QUrl();
    QTest::newRow("script") << "javascript:alert(1)" << QUrl();
    QTest::newRow("data") << "data:text/html,<b>x</b>" << QUrl();
    QTest::newRow("resource") << "qrc:/style.qss" << QUrl();
    // The three slashes leave the host empty, so the scheme alone is not enough to be accepted.
    QTest::newRow("http without host") << "http:///etc/passwd" << QUrl();
}

void TestSmallWidgets::viewableUrl()
{
    QFETCH(QString, text);
    QFETCH(QUrl, expected);
    QCOMPARE(KVViewHtmlDialog::viewableUrl(text), expected);
}

// The web view is costly to start, and setting an address does not create it; the first show does.
// The test then follows one dialog through an empty address, a local file and a refused one.
void TestSmallWidgets::viewerStartsWebViewOnFirstShow()
{
    KVViewHtmlDialog dialog;
    QCOMPARE(dialog.size(), QSize(546, 528));
    QCOMPARE(dialog.windowTitle(), QString("view html dialog"));
    dialog.setViewUrl(QString());
    QVERIFY(!dialog.webView());
    QVERIFY(!dialog.findChild<QWebEngineView*>());

    // An empty address shows only the loading text.
    dialog.show();
    QVERIFY(dialog.webView());
    QTRY_COMPARE_WITH_TIMEOUT(pageText(dialog.webView()->page()), QString("loading url..."), 15000);
    // The loading text must still be there a moment later, which shows that no page replaced it.
    QTest::qWait(50);
    QCOMPARE(pageText(dialog.webView()->page()), QString("loading url..."));

    const QString file = KVTest::appDir() + "news.html";
    writeFile(file, "<html><body>news of today</body></html>");
    // With the view already running, a new address loads without another show.
    dialog.setViewUrl(file);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.webView()->url(), QUrl::fromLocalFile(file), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(pageText(dialog.webView()->page()), QString("news of today"), 15000);

    // Any other scheme is refused: the page says so and nothing is loaded.
    QTest::ignoreMessage(
        QtWarningMsg, "KVViewHtmlDialog: refused to load \"javascript:document.body.innerHTML='x'\"");
    // The warning has to be announced before this call. QtTest also fails the test if the
    // announced message never comes, so the refusal must be logged.
    dialog.setViewUrl("javascript:document.body.innerHTML='x'");
    QTRY_COMPARE_WITH_TIMEOUT(
        pageText(dialog.webView()->page()), QString("this address cannot be shown."), 15000);
    QVERIFY(dialog.webView()->url().scheme() != "javascript");

    QTest::mouseClick(dialog.findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

KV_TEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
