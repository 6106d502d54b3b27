// kvbench: fills a database with years of a busy factory, checks it, and times the program's lists,
// counts, searches and rules against the best statements for the same rows.
//
//   kvbench fill --years N --database NAME [--scale S]
//   kvbench check --database NAME
//   kvbench run --database NAME [--runs R] [--restart CMD] [--only PATTERN]
//   kvbench upgrade --database NAME   (turns the database back to the previous version first)
//   kvbench compare [--years N] [--large-years M] [--scale S] [--keep] [--reuse] [--restart CMD]
//
// The server comes from --host/--port/--user/--password or KV_DB_HOST, KV_DB_PORT, KV_DB_USER and
// KV_DB_PASSWORD (the connection file of scripts/kvdbserver.sh).

#include "kvbench.h"

#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

namespace KVBench {

bool openData(const Options& options, const QString& database)
{
    const QString name = KVSofaGlobal::dataConnectionName();
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(options.host);
    db.setPort(options.port);
    db.setUserName(options.user);
    db.setPassword(options.password);
    db.setDatabaseName(database);
    if (!db.open()) {
        QTextStream(stderr) << "kvbench: cannot open " << database << ": " << db.lastError().text() << '\n';
        return false;
    }
    KVSofaGlobal::setDatabaseName(database);
    return exec(QStringLiteral("SET NAMES utf8mb4"));
}

bool exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false));
    bool ok = true;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        QTextStream(stderr) << "\nkvbench: " << q.lastError().text() << "\n  in: " << sql.left(300) << '\n';
    return ok;
}

QVariant scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database(KVSofaGlobal::dataConnectionName(), false));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        QTextStream(stderr) << "kvbench: " << q.lastError().text() << "\n  in: " << sql.left(300) << '\n';
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

void progress(const QString& text)
{
    static const bool terminal = isatty(2);
    QTextStream err(stderr);
    if (terminal)
        err << '\r' << text.leftJustified(78) << Qt::flush;
    else
        err << text << '\n';
}

} // namespace KVBench

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage: kvbench fill --years N --database NAME [--scale S] [--finish]\n"
           "       kvbench check --database NAME\n"
           "       kvbench run --database NAME [--runs R] [--restart CMD] [--only PATTERN]\n"
           "       kvbench upgrade --database NAME\n"
           "       kvbench compare [--years N] [--large-years M] [--scale S] [--runs R] [--keep] [--reuse] [--restart CMD]\n"
           "server: --host H --port P --user U --password W, or KV_DB_HOST, KV_DB_PORT, KV_DB_USER, KV_DB_PASSWORD\n";
    return 2;
}

bool parse(const QStringList& args, KVBench::Options& o)
{
    if (args.size() < 2)
        return false;
    o.command = args.at(1);
    o.host = qEnvironmentVariable("KV_DB_HOST", o.host);
    o.port = qEnvironmentVariable("KV_DB_PORT", QString::number(o.port)).toInt();
    o.user = qEnvironmentVariable("KV_DB_USER");
    o.password = qEnvironmentVariable("KV_DB_PASSWORD");
    for (int i = 2; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--keep") || a == QLatin1String("--reuse") || a == QLatin1String("--finish")) {
            (a == QLatin1String("--keep") ? o.keep : a == QLatin1String("--reuse") ? o.reuse : o.finish) = true;
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        const QString v = args.at(++i);
        if (a == QLatin1String("--database"))
            o.database = v;
        else if (a == QLatin1String("--years"))
            o.years = v.toInt();
        else if (a == QLatin1String("--large-years"))
            o.largeYears = v.toInt();
        else if (a == QLatin1String("--scale"))
            o.scale = v.toDouble();
        else if (a == QLatin1String("--runs"))
            o.runs = qMax(1, v.toInt());
        else if (a == QLatin1String("--host"))
            o.host = v;
        else if (a == QLatin1String("--port"))
            o.port = v.toInt();
        else if (a == QLatin1String("--user"))
            o.user = v;
        else if (a == QLatin1String("--password"))
            o.password = v;
        else if (a == QLatin1String("--restart"))
            o.restart = v;
        else if (a == QLatin1String("--only"))
            o.only = v;
        else
            return false;
    }
    if (o.scale <= 0 || o.years <= 0)
        return false;
    if (o.command != QLatin1String("compare") && o.database.isEmpty())
        return false;
    return o.command == QLatin1String("fill") || o.command == QLatin1String("check")
        || o.command == QLatin1String("run") || o.command == QLatin1String("compare")
        || o.command == QLatin1String("upgrade");
}

} // namespace

int main(int argc, char* argv[])
{
    // A private program folder, as the tests have, so that the start-up measured here writes its
    // settings and local file there and nowhere else.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/kvbench-XXXXXX"));
    QDir(root.path()).mkpath(QStringLiteral("app"));
    QDir(root.path()).mkpath(QStringLiteral("config"));
    QDir(root.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root.path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("KV_APP_DIR", QFile::encodeName(root.path() + QStringLiteral("/app/")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path() + QStringLiteral("/runtime")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    KVSofaGlobal::initResources();
    // No message box may wait for a click that never comes: each is written out and answered
    // with its default.
    KVMessage::setHandler([](const KVMessageRequest& request) {
        QTextStream(stderr) << "kvbench: message: " << request.title << ": " << request.text << '\n';
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });

    KVBench::Options options;
    if (!parse(app.arguments(), options))
        return usage();
    bool ok = false;
    if (options.command == QLatin1String("fill"))
        ok = KVBench::fill(options);
    else if (options.command == QLatin1String("check"))
        ok = KVBench::openData(options, options.database) && KVBench::check();
    else if (options.command == QLatin1String("run"))
        ok = KVBench::run(options);
    else if (options.command == QLatin1String("upgrade"))
        ok = KVBench::upgrade(options);
    else
        ok = KVBench::compare(options);
    return ok ? 0 : 1;
}
