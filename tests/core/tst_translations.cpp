/*
 * Checks that the texts passed to tr() in the sources have a finished translation and that the
 * compiled catalogues load. The first test lets lupdate extract the texts into a temporary file,
 * reads it and the catalogues with the same parser, and compares them by context and source text.
 * The second loads the .qm files from the program's resources and looks up one known text.
 */
#include "kvtest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {
// One entry of a .ts file. An empty source marks an entry that readTs() drops.
struct Message {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Walks the XML once and collects an entry at each closing message tag. On failure it sets *error
// and returns what it has read so far. It does not clear *error, so callers must pass it empty and
// check it before using the list.
QList<Message> readTs(const QString &path, QString *error)
{
    QList<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return out;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("context")) {
                // Prevents a context without a name from inheriting the one before it.
                context.clear();
            } else if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                current = Message();
                current.context = context;
            } else if (xml.name() == QLatin1String("source")) {
                current.source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                current.unfinished = type == QLatin1String("unfinished");
                // The entry's text is no longer in the sources. Clearing the source makes the
                // closing tag skip it, which works because source comes before translation within
                // a message.
                if (type == QLatin1String("obsolete") || type == QLatin1String("vanished"))
                    current.source.clear();
                // Plural texts keep their forms in child elements. Without this flag
                // readElementText() would report those as an error.
                current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (!current.source.isEmpty())
                out.append(current);
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return out;
}

// Lists Chinese.ts and the .ts files directly in i18n. If that folder is missing, the iterator
// finds nothing and the first file remains.
QStringList catalogueFiles()
{
    const QString res = QStringLiteral(KV_TEST_SOURCE_DIR "/app/resources/");
    QStringList files { res + QStringLiteral("Chinese.ts") };
    QDirIterator it(res + QStringLiteral("i18n"), { QStringLiteral("*.ts") }, QDir::Files);
    while (it.hasNext())
        files << it.next();
    return files;
}
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void everyTextHasATranslation();
    void compiledCataloguesLoad();
};

// Every tr() text of the program, the library and their forms must have its Chinese text.
void TestTranslations::everyTextHasATranslation()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString extracted = tmp.filePath(QStringLiteral("all.ts"));
    QStringList args { QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui") };
    for (const char *dir : { "/app", "/common", "/update" }) {
        const QString path = QStringLiteral(KV_TEST_SOURCE_DIR) + QLatin1String(dir);
        if (QDir(path).exists())
            args << path;
    }
    args << QStringLiteral("-ts") << extracted;
    QProcess lupdate;
    lupdate.start(QStringLiteral(KV_LUPDATE), args);
    // This is also false when lupdate could not be started, so the exit code below belongs to a
    // process that really ran.
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

    QString error;
    const QList<Message> needed = readTs(extracted, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // If nothing was extracted, for example from a wrong source path, no text could be missing and
    // the test would pass without checking anything.
    QVERIFY(!needed.isEmpty());

    QHash<QString, Message> known;
    for (const QString &file : catalogueFiles()) {
        const QList<Message> messages = readTs(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const Message &m : messages) {
            // The control character keeps context and source apart: without it "ab"+"c" and
            // "a"+"bc" would be the same key. Unfinished or blank entries stay out, and one
            // finished entry in any catalogue is enough.
            if (!m.unfinished && !m.translation.trimmed().isEmpty())
                known.insert(m.context + QLatin1Char('\x1f') + m.source, m);
        }
    }
    QStringList missing;
    for (const Message &m : needed) {
        if (!known.contains(m.context + QLatin1Char('\x1f') + m.source))
            missing << QStringLiteral("%1: \"%2\"").arg(m.context, m.source);
    }
    // Entries can share context and source and differ only in parts readTs() does not read, so one
    // text could be listed twice.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("texts without a Chinese translation:\n") + missing.join('\n')));
}

void TestTranslations::compiledCataloguesLoad()
{
    QTranslator program;
    QVERIFY(program.load(QStringLiteral(":/Chinese.qm")));
    // The source text is the lookup key and must match the program's spelling letter by letter,
    // including "charaters".
    QCOMPARE(program.translate("QObject", "left charaters can input:%1"), QString::fromUtf8("还可输入字符数：%1"));
    QTranslator qt;
    QVERIFY(qt.load(QStringLiteral(":/qt_zh_CN.qm")));
    QVERIFY(!qt.isEmpty());
}

KV_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
