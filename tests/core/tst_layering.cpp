// The direction of includes between the program's folders: the shell may include anything, an
// area may include the core, kvcommon and other areas' lists and pickers, the core includes no area
// and no shell header, kvcommon includes nothing of the program, and the update program only
// kvcommon. Tests keep the layer of the folder they test.
//
// Dialogs read, ask and show: every write (and the row locks it takes) is a function of its
// area's store module or of the database layer. No dialog file and no file of the shell holds an
// INSERT, UPDATE, DELETE, REPLACE or SELECT ... FOR UPDATE in its string literals.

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

struct Literal {
    int line;
    int begin; ///< offsets of its quotes in the source
    int end;
    QString text;
};

/** The string literals of C++ source text, comments and character literals left out. */
QList<Literal> literalsOf(const QString& source)
{
    QList<Literal> found;
    int line = 1;
    const int n = source.size();
    auto at = [&](int i) { return i < n ? source.at(i) : QChar(); };
    for (int i = 0; i < n; ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i + 1 < n && source.at(i + 1) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            for (i += 2; i < n && !(source.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')); ++i) {
                if (source.at(i) == QLatin1Char('\n'))
                    ++line;
            }
            ++i;
        } else if (c == QLatin1Char('\'')) {
            for (++i; i < n && source.at(i) != QLatin1Char('\''); ++i) {
                if (source.at(i) == QLatin1Char('\\'))
                    ++i;
            }
        } else if (c == QLatin1Char('"')) {
            Literal literal { line, i, i, QString() };
            for (++i; i < n && source.at(i) != QLatin1Char('"'); ++i) {
                if (source.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                if (source.at(i) == QLatin1Char('\n'))
                    ++line;
                literal.text += source.at(i);
            }
            literal.end = i;
            found << literal;
        }
    }
    return found;
}

/**
 * The write statements in C++ source text: "line: statement" for each, also when the statement
 * is split over several literals (adjacent, or joined by + within one C++ statement).
 */
QStringList writeStatementsIn(const QString& source)
{
    // Program tables all begin with t_; "%1" stands for a table given as an argument.
    static const QRegularExpression write(
        QStringLiteral("\\b(INSERT\\s+(IGNORE\\s+)?INTO\\s+`?(t_\\w+|%\\d)"
                       "|REPLACE\\s+(INTO\\s+)?`?(t_\\w+|%\\d)"
                       "|UPDATE\\s+`?(t_\\w+|%\\d)`?(\\s+\\w+)?\\s+(SET|JOIN|LEFT|INNER|,)\\b"
                       "|DELETE\\s+(\\w+\\s+)?FROM\\s+`?(t_\\w+|%\\d)"
                       "|FOR\\s+UPDATE\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QList<Literal> literals = literalsOf(source);
    QStringList found;
    int first = 0;
    while (first < literals.size()) {
        // The literals of one C++ statement: no ';', '{' or '}' between them.
        int last = first;
        while (last + 1 < literals.size()) {
            const Literal& a = literals.at(last);
            const Literal& b = literals.at(last + 1);
            const QStringRef between = source.midRef(a.end + 1, b.begin - a.end - 1);
            if (between.contains(QLatin1Char(';')) || between.contains(QLatin1Char('{'))
                || between.contains(QLatin1Char('}')))
                break;
            ++last;
        }
        QString joined;
        QList<int> starts;
        for (int k = first; k <= last; ++k) {
            starts << joined.size();
            joined += literals.at(k).text;
        }
        auto matches = write.globalMatch(joined);
        while (matches.hasNext()) {
            const int at = matches.next().capturedStart();
            int k = first;
            while (k < last && starts.at(k - first + 1) <= at)
                ++k;
            found << QStringLiteral("%1: %2").arg(literals.at(k).line).arg(joined.simplified().left(120));
        }
        first = last + 1;
    }
    return found;
}

/** The files that must hold no write: every dialog of the program and every file of the shell. */
bool mayHoldNoWrite(const QString& file)
{
    if (!file.startsWith(QLatin1String("app/")) || !file.endsWith(QLatin1String(".cpp")))
        return false;
    return file.startsWith(QLatin1String("app/shell/")) || QFileInfo(file).fileName().contains(QLatin1String("dialog"));
}

} // namespace

class TestLayering : public QObject {
    Q_OBJECT
private slots:
    void includesPointDown();
    void theFoldersExist();
    void writeStatementsFound_data();
    void writeStatementsFound();
    void noWriteInDialogsOrTheShell();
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

void TestLayering::writeStatementsFound_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("insert") << QStringLiteral("q.exec(QStringLiteral(\"insert into t_user(f_a) values(?)\"));")
                            << QStringList { "1: insert into t_user(f_a) values(?)" };
    QTest::newRow("split over lines")
        << QStringLiteral("const QString sql = QStringLiteral(\"UPDATE \"\n  \"t_orders SET f_state=2 \"\n  \"WHERE f_id=?\");")
        << QStringList { "1: UPDATE t_orders SET f_state=2 WHERE f_id=?" };
    QTest::newRow("joined by +, table by argument")
        << QStringLiteral("x;\nrun(QStringLiteral(\"select f_id \") + where\n + QStringLiteral(\" for update\"));\n"
                          "run(QStringLiteral(\"delete from %1 where f_id=?\").arg(t));")
        << QStringList { "3: select f_id for update", "4: delete from %1 where f_id=?" };
    QTest::newRow("update with an alias") << QStringLiteral("s = \"update t_orders o set o.f_state=1\";")
                                          << QStringList { "1: update t_orders o set o.f_state=1" };
    QTest::newRow("replace") << QStringLiteral("s = \"REPLACE INTO t_config VALUES (?)\";")
                             << QStringList { "1: REPLACE INTO t_config VALUES (?)" };
    QTest::newRow("texts for the user") << QStringLiteral(
        "tr(\"are you sure delete this style?\"); tr(\"update failed, insert into the list again\"); "
        "tr(\"replace the file\");")
                                        << QStringList();
    QTest::newRow("reads") << QStringLiteral("s = \"select f_updatetime, f_deleted from t_x where f_insertid=1\";")
                           << QStringList();
    QTest::newRow("comments and characters")
        << QStringLiteral("// \"delete from t_x\"\n/* \"update t_x set a=1\" */ c = '\"'; s = \"x\";") << QStringList();
    QTest::newRow("separate statements") << QStringLiteral("a(\"delete \"); b(\"from t_x\");") << QStringList();
}

void TestLayering::writeStatementsFound()
{
    QFETCH(QString, source);
    QFETCH(QStringList, found);
    QCOMPARE(writeStatementsIn(source), found);
}

void TestLayering::noWriteInDialogsOrTheShell()
{
    QStringList writes;
    int looked = 0;
    for (const QString& file : sourcesBelow(QStringLiteral("app"))) {
        if (!mayHoldNoWrite(file))
            continue;
        ++looked;
        QFile f(kSource + QLatin1Char('/') + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        for (const QString& statement : writeStatementsIn(QString::fromUtf8(f.readAll())))
            writes << file + QLatin1Char(':') + statement;
    }
    QVERIFY2(looked > 50, "too few dialog files were read; is the source folder right?");
    // One line each: a failure message of Qt Test is cut after a thousand characters.
    for (const QString& w : writes)
        qWarning("write statement in a dialog or shell file: %s", qPrintable(w));
    QVERIFY2(writes.isEmpty(),
             qPrintable(QStringLiteral("%1 write statements in dialog or shell files (listed above); they belong in a "
                                       "store module or the database layer")
                            .arg(writes.size())));
}

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
