/*
 * Checks the program's icons from three sides: the source text, the icon table and the widgets
 * built at run time. The text scans walk folders below the source directory, so they need the
 * source tree beside the test binary. The table read from icons.txt is held against the names
 * found there and against the bytes in the Qt resources. Most tests collect their findings in a
 * string list and check it once at the end, so a single run reports more than the first mismatch.
 * The tests share only the constants and helpers of the anonymous namespace.
 */
#include "kvribbonaccountmagdialog.h"
#include "kvribbonorderworkdialog.h"
#include "kvribbonsendoutmagdialog.h"
#include "kvribbonsupplymanagedialog.h"
#include "kvribbonsystemdialog.h"
#include "kvtest.h"

#include <QDirIterator>
#include <QPushButton>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QResource>

// Every icon a source names must be in the built resources, and every icon there except the drawn
// pictures must be the icon set's file that app/resources/icons.txt names for it.
namespace {
// The trailing slash counts: mid(kSourceDir.size()) cuts this prefix off to report paths relative
// to the source tree.
const QString kSourceDir = QStringLiteral(KV_TEST_SOURCE_DIR "/");
// The comparison reads the installed icon set, so the machine running the test needs it; without
// it every table entry is reported as absent from the set.
const QString kSilkDir = QStringLiteral("/usr/share/icons/silk/16x16/");
// Bare file names that need no line in icons.txt. everyNamedIconIsInTheResources makes no
// exception for them: if a source names one, it must still load.
const QStringList kDrawn = { QStringLiteral("logo.png"), QStringLiteral("login.png"),
                             QStringLiteral("loginsplash.png") };

// One occurrence in the text. An icon named in two places gives two entries, so a failure lists
// both places.
struct Use {
    QString where; // file:line
    QString resource;
};

// Reads the files line by line and takes whatever looks like a resource path, in code and comments
// alike. A path put together at run time does not match the pattern and is not counted.
QList<Use> namedIcons(const QString &folder)
{
    // The optional kvcommon/ lies inside the capture, so ":/kvcommon/png/help.png" yields
    // "kvcommon/png/help.png" and keeps its own prefix. The character class has no slash, so the
    // name must follow png/ directly.
    static const QRegularExpression re(QStringLiteral(":/((?:kvcommon/)?png/[A-Za-z0-9_.-]+\\.png)"));
    QList<Use> uses;
    QDirIterator it(kSourceDir + folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"),
                                           QStringLiteral("*.qss") },
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int line = 0;
        while (!file.atEnd()) {
            const QString text = QString::fromUtf8(file.readLine());
            ++line;
            auto m = re.globalMatch(text);
            while (m.hasNext()) {
                // The line is counted before matching, so numbers start at 1, giving for example
                // "app/x.cpp:12".
                const QString where = file.fileName().mid(kSourceDir.size()) + QLatin1Char(':') + QString::number(line);
                uses.append({ where, QStringLiteral(":/") + m.next().captured(1) });
            }
        }
    }
    return uses;
}

struct TableIcon {
    QString set;
    int size = 0; // a picture enlarged to this size; 0: the icon as it is
};

// program name -> set icon; a malformed line fails the build already, here it is only skipped.
QHash<QString, TableIcon> iconTable()
{
    QHash<QString, TableIcon> table;
    QFile file(kSourceDir + QStringLiteral("app/resources/icons.txt"));
    // An unreadable table comes back empty. resourceIconsComeFromTheSet catches that with its size
    // check; the update test would report each icon that is not a drawn one.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Cuts off a trailing comment. Without a '#', indexOf gives -1, and left with a negative
        // length returns the whole line.
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // value(2) is an empty string when the third part is absent, and toInt turns that into 0,
        // the mark for an unscaled icon. With three parts such as "a.png b.png 32" the size is 32.
        // A name listed twice keeps its last line.
        if (parts.size() == 2 || parts.size() == 3)
            table.insert(parts.at(0), { parts.at(1), parts.value(2).toInt() });
    }
    return table;
}

// A file that cannot be opened and an empty file look the same to the caller.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestIcons : public QObject
{
    Q_OBJECT
private slots:
    void everyNamedIconIsInTheResources();
    void updateProgramIconsAreInTheTable();
    void resourceIconsComeFromTheSet();
    void ribbonIconsTellButtonsApart();
    void iconOnlyButtonsHaveToolTips();
    void mainPageCreditsTheSet();
};

void TestIcons::everyNamedIconIsInTheResources()
{
    QStringList missing;
    int count = 0;
    for (const char *folder : { "app", "common" }) {
        for (const Use &use : namedIcons(QLatin1String(folder))) {
            ++count;
            // A null image means that the resource is absent or cannot be decoded as a picture;
            // both count as missing.
            if (QImage(use.resource).isNull())
                missing << use.where + QStringLiteral(" names ") + use.resource;
        }
    }
    // Keeps the test from passing on nothing: a wrong folder yields no names and so no missing
    // ones.
    QVERIFY2(count > 50, "the scan found hardly any icon names: wrong source folder?");
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("icons not in the resources (add them to app/resources/icons.txt):\n")
                        + missing.join(QLatin1Char('\n'))));
}

// The update program builds its own resources from the same table.
void TestIcons::updateProgramIconsAreInTheTable()
{
    const QHash<QString, TableIcon> table = iconTable();
    QStringList missing;
    for (const Use &use : namedIcons(QStringLiteral("update"))) {
        // The table is keyed by bare file name, so ":/png/a.png" is looked up as "a.png" and a
        // kvcommon prefix plays no part.
        const QString name = use.resource.section(QLatin1Char('/'), -1);
        if (!table.contains(name) && !kDrawn.contains(name))
            missing << use.where + QStringLiteral(" names ") + use.resource;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("icons without a line in app/resources/icons.txt:\n")
                                           + missing.join(QLatin1Char('\n'))));
}

void TestIcons::resourceIconsComeFromTheSet()
{
    const QHash<QString, TableIcon> table = iconTable();
    QVERIFY2(table.size() > 30, "app/resources/icons.txt is missing or nearly empty");
    QStringList wrong;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QString resource = QStringLiteral(":/png/") + it.key();
        const QByteArray set = readAll(kSilkDir + it->set);
        if (set.isEmpty()) {
            wrong << it.key() + QStringLiteral(": the set has no ") + it->set;
        } else if (it->size == 0) {
            // Compares file bytes, not pixels: the same picture saved again with other compression
            // is reported too.
            if (readAll(resource) != set)
                wrong << it.key() + QStringLiteral(": the resource is not the set's ") + it->set;
        } else {
            // An enlarged icon has no file in the set to compare with, so the enlargement is
            // repeated here. Fast transformation copies pixels without blending: a 16 by 16 icon
            // at size 32 turns each pixel into a 2 by 2 block.
            const QImage enlarged = QImage::fromData(set).scaled(it->size, it->size, Qt::KeepAspectRatio,
                                                                 Qt::FastTransformation);
            // QImage comparison also looks at the format, so both sides are brought to the same
            // one first.
            if (QImage(resource).convertToFormat(QImage::Format_ARGB32) != enlarged.convertToFormat(QImage::Format_ARGB32))
                wrong << it.key() + QStringLiteral(": the resource is not the set's %1 at %2 pixels")
                                        .arg(it->set).arg(it->size);
        }
    }
    QVERIFY(QFile::exists(QStringLiteral(":/kvcommon/png/help.png")));
    // The kvcommon copy lives under another prefix, which the loop over ":/png/" above does not
    // reach.
    if (readAll(QStringLiteral(":/kvcommon/png/help.png")) != readAll(kSilkDir + table.value(QStringLiteral("help.png")).set))
        wrong << QStringLiteral("kvcommon's help.png is not the set's icon");
    // Nothing drawn by hand slips in besides the logo, the splash and the login pictures.
    QDirIterator it(QStringLiteral(":/png"), QDir::Files);
    // The opposite direction to the table loop: from the resources back to the table. Only files
    // directly in ":/png" are visited.
    while (it.hasNext()) {
        const QString name = it.next().section(QLatin1Char('/'), -1);
        if (!table.contains(name) && !kDrawn.contains(name))
            wrong << name + QStringLiteral(": in the resources but not in the icon table");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// On one ribbon page no two buttons share an icon, and a button without a caption has a Chinese tool tip.
void TestIcons::ribbonIconsTellButtonsApart()
{
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/Chinese.qm")));
    // The tool tip check below needs Chinese texts, so the translator has to be installed before
    // the five dialogs are constructed.
    QCoreApplication::installTranslator(&chinese);
    KVRibbonOrderWorkDialog orders;
    KVRibbonSendOutMagDialog sendouts;
    KVRibbonSupplyManageDialog supply;
    KVRibbonAccountMagDialog accounts;
    KVRibbonSystemDialog system;
    QCoreApplication::removeTranslator(&chinese);
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList faults;
    // The casts give the braced list one element type; the five dialog classes would not agree on
    // one.
    for (QDialog *page : { static_cast<QDialog *>(&orders), static_cast<QDialog *>(&sendouts),
                           static_cast<QDialog *>(&supply), static_cast<QDialog *>(&accounts),
                           static_cast<QDialog *>(&system) }) {
        // Created anew for each page, so two pages may use the same icon.
        QHash<QByteArray, QString> seen; // icon pixels -> button
        const auto buttons = page->findChildren<QPushButton *>();
        // A page with hardly any buttons would pass the comparisons below without testing
        // anything.
        QVERIFY(buttons.size() >= 5);
        for (QPushButton *b : buttons) {
            const QString where = page->metaObject()->className() + QStringLiteral("::") + b->objectName();
            if (b->icon().isNull()) { // a captioned button may go without (the account query)
                if (b->text().isEmpty())
                    faults << where + QStringLiteral(": neither icon nor caption");
                continue;
            }
            // Comparing rendered pixels also finds one picture used under two file names. ARGB32
            // takes four bytes a pixel and so leaves no padding at the row ends that could differ.
            // The byte array copies the data, since the image lives only for this round.
            const QImage image = b->icon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
            const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
            if (seen.contains(pixels))
                faults << where + QStringLiteral(": the same icon as ") + seen.value(pixels);
            // Replaces an earlier entry with the same pixels, so a third button with that icon is
            // reported against the second.
            seen.insert(pixels, b->objectName());
            if (b->text().isEmpty() && !b->toolTip().contains(han))
                faults << where + QStringLiteral(": no caption and no Chinese tool tip (\"") + b->toolTip() + QStringLiteral("\")");
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A button that shows only an icon says in its tool tip what it does (help buttons have their own).
void TestIcons::iconOnlyButtonsHaveToolTips()
{
    QStringList faults;
    for (const char *folder : { "app", "common", "update" }) {
        QDirIterator it(kSourceDir + QLatin1String(folder), { QStringLiteral("*.ui") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&file);
            // One frame per open widget element: its name, class and the properties seen so far.
            struct Widget {
                QString name, cls;
                bool text = false, icon = false, tip = false;
            };
            // Used as a stack: widgets nest in a .ui file, and the last entry is the innermost one
            // still open.
            QList<Widget> open;
            QString property;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
                    open.append({ xml.attributes().value(QLatin1String("name")).toString(),
                                  xml.attributes().value(QLatin1String("class")).toString() });
                } else if (xml.isStartElement() && xml.name() == QLatin1String("property") && !open.isEmpty()) {
                    property = xml.attributes().value(QLatin1String("name")).toString();
                } else if (xml.isCharacters() && !xml.isWhitespace() && !open.isEmpty()) {
                    // Only non-blank text sets a flag. A caption given as an empty string element
                    // produces no characters, so that button still counts as having no caption.
                    Widget &w = open.last();
                    if (property == QLatin1String("text"))
                        w.text = true;
                    else if (property == QLatin1String("icon"))
                        w.icon = true;
                    else if (property == QLatin1String("toolTip"))
                        w.tip = true;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("property")) {
                    // Without this, text that follows outside any property would be credited to
                    // the property just closed.
                    property.clear();
                } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
                    const Widget w = open.takeLast();
                    const bool button = w.cls == QLatin1String("QPushButton") || w.cls == QLatin1String("QToolButton");
                    if (button && w.icon && !w.text && !w.tip)
                        faults << file.fileName().mid(kSourceDir.size()) + QStringLiteral(": ") + w.name;
                }
            }
            // The loop also ends at a syntax error, so this tells a file read to its end from one
            // that broke off halfway.
            QVERIFY2(!xml.hasError(), qPrintable(file.fileName() + QStringLiteral(": ") + xml.errorString()));
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("icon-only buttons without a tool tip:\n")
                                          + faults.join(QLatin1Char('\n'))));
}

// The licence of the set asks for its author, its source and the licence where the program shows it.
void TestIcons::mainPageCreditsTheSet()
{
    // A missing page reads as empty text, and the first search below then fails.
    const QString page = QString::fromUtf8(readAll(kSourceDir + QStringLiteral("docs/apphelp/mainpage.html")));
    for (const char *needed : { "Mark James", "famfamfam.com/lab/icons/silk", "creativecommons.org/licenses/by/3.0" })
        QVERIFY2(page.contains(QLatin1String(needed)), needed);
}

KV_TEST_MAIN(TestIcons)
#include "tst_icons.moc"
