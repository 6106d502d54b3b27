// The direction of includes between the program's folders: the shell may include anything, an
// area may include the core, kvcommon and other areas' lists and pickers, the core includes no area
// and no shell header, kvcommon includes nothing of the program, and the update program only
// kvcommon. Tests keep the layer of the folder they test.

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(KV_TEST_SOURCE_DIR);

enum Layer { Common = 0, Core = 1, Area = 2, Shell = 3, Update = 10, Unknown = -1 };

const QStringList kAreas = { QStringLiteral("admin"), QStringLiteral("orders"),
    QStringLiteral("shipping"), QStringLiteral("workforce"), QStringLiteral("purchasing"),
    QStringLiteral("reports") };

/** The layer of a folder below the source tree, given as "app/core", "common", "tests/orders"... */
Layer layerOf(const QString& relativeDir)
{
    const QStringList parts = relativeDir.split(QLatin1Char('/'));
    QString top = parts.value(0);
    QString sub = parts.value(1);
    if (top == QLatin1String("common"))
        return Common;
    if (top == QLatin1String("update"))
        return Update;
    if (top == QLatin1String("app") || top == QLatin1String("tests")) {
        if (sub == QLatin1String("common"))
            return Common;
        if (sub == QLatin1String("core"))
            return Core;
        if (sub == QLatin1String("shell"))
            return Shell;
        if (sub == QLatin1String("update"))
            return Update;
        if (kAreas.contains(sub))
            return Area;
    }
    return Unknown;
}

bool allowed(Layer from, Layer to)
{
    if (from == Update)
        return to == Common || to == Update;
    if (to == Update)
        return false;
    return to <= from;
}

QString layerName(Layer layer)
{
    switch (layer) {
    case Common: return QStringLiteral("kvcommon");
    case Core: return QStringLiteral("core");
    case Area: return QStringLiteral("area");
    case Shell: return QStringLiteral("shell");
    case Update: return QStringLiteral("update program");
    default: return QStringLiteral("?");
    }
}

QStringList sourcesBelow(const QString& dir)
{
    QStringList files;
    QDirIterator it(kSource + QLatin1Char('/') + dir, { QStringLiteral("*.h"), QStringLiteral("*.cpp") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(kSource).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void includesPointDown();
    void theFoldersExist();
};

void TestLayering::includesPointDown()
{
    // Which folder each header of the program lives in (headers are included by bare name).
    QHash<QString, QString> owner;
    const QStringList program = sourcesBelow(QStringLiteral("app")) + sourcesBelow(QStringLiteral("common"))
        + sourcesBelow(QStringLiteral("update"));
    for (const QString& file : program) {
        if (file.endsWith(QLatin1String(".h")))
            owner.insert(QFileInfo(file).fileName(), QFileInfo(file).path());
    }
    QVERIFY2(owner.contains(QStringLiteral("kvdbglobal.h")), "the program's headers were not found");

    QStringList checked = program;
    for (const QString& file : sourcesBelow(QStringLiteral("tests"))) {
        if (!file.startsWith(QLatin1String("tests/support/")))
            checked << file;
    }

    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
        QRegularExpression::MultilineOption);
    QStringList broken;
    int looked = 0;
    for (const QString& file : checked) {
        const Layer from = layerOf(QFileInfo(file).path());
        if (from == Unknown)
            continue;
        QFile f(kSource + QLatin1Char('/') + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        const QString text = QString::fromUtf8(f.readAll());
        auto matches = include.globalMatch(text);
        while (matches.hasNext()) {
            const QString name = QFileInfo(matches.next().captured(1)).fileName();
            const QString dir = owner.value(name);
            if (dir.isEmpty())
                continue;
            ++looked;
            const Layer to = layerOf(dir);
            if (!allowed(from, to)) {
                broken << QStringLiteral("%1 (%2) includes \"%3\" of %4 (%5)")
                              .arg(file, layerName(from), name, dir, layerName(to));
            }
        }
    }
    QVERIFY2(looked > 100, "too few includes were read; is the source folder right?");
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("includes against the layers:\n  ")
                                              + broken.join(QStringLiteral("\n  "))));
}

void TestLayering::theFoldersExist()
{
    for (const char* dir : { "app/shell", "app/admin", "app/core", "app/orders", "common" })
        QVERIFY2(QDir(kSource + QLatin1Char('/') + QLatin1String(dir)).exists(), dir);
    QVERIFY(QFile::exists(kSource + QStringLiteral("/app/shell/mainwindow.h")));
    QVERIFY(QFile::exists(kSource + QStringLiteral("/app/core/kvlistpaging.h")));
    QVERIFY(!QFile::exists(kSource + QStringLiteral("/app/core/mainwindow.h")));
}

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
