/*
 * Answers, through static methods, who is logged in, which connection and folders to use, and how
 * sizes, money and limited text are shown. The login getters and setters pass through readLogin
 * and writeLogin, which pick the program's login or the calling thread's copy; dataConnectionName
 * splits by the same inMainThread test. The database name is one value shared by all threads. The
 * advert pair works through the settings store: markAdvertShown saves the day that isAdvertDue
 * later compares with today.
 */
#include "kvsofaglobal.h"

#include "kvclock.h"
#include "kvglobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextCursor>
#include <QTextStream>
#include <QThread>

KVSofaGlobal g_sofaGlobal;

namespace {
struct Login {
    // Tells whether a worker thread's copy is in use; the program's own login leaves it false.
    bool set = false;
    int userId = 0;
    QString loginName;
    QString userName;
};
// The program's login lives in its main thread. A worker thread (a workstation of the load tests)
// that logs in holds its own; one that never did reads the program's.
Login g_login;
thread_local Login t_login;

bool inMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no thread to compare with, so the caller counts as
    // the main thread.
    return !app || QThread::currentThread() == app->thread();
}

// Until its first write a worker follows the program's login, later changes included; after that
// it no longer sees them.
const Login &readLogin() { return inMainThread() || !t_login.set ? g_login : t_login; }

Login &writeLogin()
{
    if (inMainThread())
        return g_login;
    // The first write copies the whole program login, so setting one field keeps the other two.
    // The flag has to be set after the copy, which overwrites it with false.
    if (!t_login.set) {
        t_login = g_login;
        t_login.set = true;
    }
    return t_login;
}

QString g_databaseName = QStringLiteral("davenkosys");

QString advertKey()
{
    return QStringLiteral("adlocal") + KVSofaGlobal::softwareName();
}

QString ensureDir(const QString &relative)
{
    // Joined without a separator, so getAppPath() has to end with one; the other paths here rely
    // on that too.
    const QString path = KVGlobal::getAppPath() + relative;
    QDir().mkpath(path);
    return path;
}
} // namespace

KVSofaGlobal::KVSofaGlobal(QObject *parent)
    : QObject(parent)
{
}

KVSofaGlobal *KVSofaGlobal::instance()
{
    return &g_sofaGlobal;
}

int KVSofaGlobal::currentUserId() { return readLogin().userId; }
QString KVSofaGlobal::currentLoginName() { return readLogin().loginName; }
QString KVSofaGlobal::currentUserName() { return readLogin().userName; }
void KVSofaGlobal::setCurrentUserId(int id) { writeLogin().userId = id; }
void KVSofaGlobal::setCurrentLoginName(const QString &loginName) { writeLogin().loginName = loginName; }
void KVSofaGlobal::setCurrentUserName(const QString &userName) { writeLogin().userName = userName; }

QString KVSofaGlobal::mainDataConnectionName() { return QStringLiteral("davenkosysdataconn"); }

QString KVSofaGlobal::dataConnectionName()
{
    // A Qt connection belongs to the thread that opened it: every other thread gets its own.
    if (inMainThread())
        return mainDataConnectionName();
    // The thread id keeps the names apart: id 4711 gives "davenkosysdataconn@4711".
    return mainDataConnectionName() + QStringLiteral("@%1").arg(quintptr(QThread::currentThreadId()));
}
QString KVSofaGlobal::localConnectionName() { return QStringLiteral("davenkosyslocalconn"); }
QString KVSofaGlobal::databaseName() { return g_databaseName; }
void KVSofaGlobal::setDatabaseName(const QString &name) { g_databaseName = name; }
QString KVSofaGlobal::softwareName() { return QStringLiteral("davenkov2021"); }
QString KVSofaGlobal::softwareUpdateName() { return softwareName() + QStringLiteral("_win32"); }

QString KVSofaGlobal::settingsFilePath() { return KVGlobal::getAppPath() + QStringLiteral("settings.ini"); }
QString KVSofaGlobal::customerImageDir() { return ensureDir(QStringLiteral("images/customer/")); }
QString KVSofaGlobal::supplierImageDir() { return ensureDir(QStringLiteral("images/supplier/")); }
// Only builds the path; unlike the image folders, nothing is created here.
QString KVSofaGlobal::orderPrintsDir() { return KVGlobal::getAppPath() + QStringLiteral("orderprints/"); }
QString KVSofaGlobal::sendoutPrintsDir() { return KVGlobal::getAppPath() + QStringLiteral("sendoutprints/"); }

QString KVSofaGlobal::pictureInFolder(const QString &folder, const QString &photo, const QString &fallback)
{
    if (photo.isEmpty())
        return fallback;
    // The name comes from the database: only a file that really lies in the folder is shown, and
    // nothing that could leave the style sheet's url() is pasted into it.
    const QString root = QDir(folder).canonicalPath();
    const QFileInfo info(QDir(folder).filePath(photo));
    const QString file = info.canonicalFilePath();
    // Canonical paths have links and ".." resolved and are empty for a missing file. The added
    // slash stops a sibling such as "customer2" from matching the root "customer".
    if (root.isEmpty() || file.isEmpty() || !info.isFile() || !file.startsWith(root + QLatin1Char('/')))
        return fallback;
    if (file.contains(QLatin1Char('"')) || file.contains(QLatin1Char('\\')) || file.contains(QLatin1Char('\n')))
        return fallback;
    // Decodes the picture in full, so a damaged file or one that merely has an image's name gives
    // the fallback.
    if (QImage(file).isNull())
        return fallback;
    return file;
}

QString KVSofaGlobal::readStyleDetailTemplate()
{
    QFile file(KVGlobal::getAppPath() + QStringLiteral("templates/sofadetail.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    return in.readAll();
}

// Measures of 10 or less are left out: 200 and 90 give "200*90cm", 200 and 0 give "200cm", 0 and
// 90 give "90cm", 0 and 0 an empty text.
QString KVSofaGlobal::sofaSizeText(int width, int deepth)
{
    QString text;
    if (width > 10)
        text += QString::number(width);
    if (deepth > 10) {
        if (!text.isEmpty())
            text += QLatin1Char('*');
        text += QString::number(deepth) + QStringLiteral("cm");
    }
    if (!text.isEmpty() && !text.endsWith(QLatin1String("cm")))
        text += QStringLiteral("cm");
    return text;
}

QString KVSofaGlobal::fenToYuanText(qint64 fen)
{
    const bool negative = fen < 0;
    // Negated as unsigned because the smallest qint64 has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(fen) : quint64(fen);
    QString text = QString::number(magnitude / 100);
    const int cents = int(magnitude % 100);
    // 1205 gives "12.05", padded to two digits; 1230 gives "12.3" and 1200 just "12". The sign is
    // added last, so -5 becomes "-0.05".
    if (cents % 10 != 0)
        text += QStringLiteral(".%1").arg(cents, 2, 10, QLatin1Char('0'));
    else if (cents != 0)
        text += QStringLiteral(".%1").arg(cents / 10);
    return negative ? QLatin1Char('-') + text : text;
}

void KVSofaGlobal::limitPlainTextLength(int maxChars, QPlainTextEdit *edit, QLabel *label)
{
    if (!edit)
        return;
    QString text = edit->toPlainText();
    int length = text.length();
    if (length > maxChars) {
        // With a limit of 10, 13 characters and the cursor at 8, characters 5 to 7 go and the
        // cursor lands at 5. With the cursor at 2, the last three go instead.
        const int surplus = length - maxChars;
        const int cursorPos = edit->textCursor().position();
        // Drop what was just typed or pasted: the characters right before the cursor. A cursor
        // nearer the start than the surplus (text set from code) cuts from the end instead.
        int from = cursorPos - surplus;
        int newCursor = from;
        if (from < 0) {
            from = maxChars;
            newCursor = maxChars;
        }
        text.remove(from, surplus);
        edit->setPlainText(text);
        // setPlainText puts the cursor back at the start, so it is placed again here.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(qBound(0, newCursor, text.length()));
        edit->setTextCursor(cursor);
        length = maxChars;
    }
    if (label)
        label->setText(QObject::tr("left charaters can input:%1").arg(maxChars - length));
}

bool KVSofaGlobal::isAdvertDue()
{
    QSettings settings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings"));
    const int stored = settings.value(advertKey(), 0).toInt();
    if (stored <= 0)
        return true;
    // The day is stored as one number, year * 10000 + month * 100 + day, and taken apart again
    // here. Any valid day other than today, even a later one, makes the advert due.
    const QDate date(stored / 10000, (stored / 100) % 100, stored % 100);
    return !date.isValid() || date != KVClock::currentDate();
}

void KVSofaGlobal::markAdvertShown()
{
    const QDate today = KVClock::currentDate();
    QSettings settings(QStringLiteral("OrvalleSoft"), QStringLiteral("Settings"));
    settings.setValue(advertKey(), today.year() * 10000 + today.month() * 100 + today.day());
}

void KVSofaGlobal::initResources()
{
    // Resources linked in from a static library need this call before their first use.
    Q_INIT_RESOURCE(davenko);
}
