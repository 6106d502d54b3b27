/*
 * Tests KVZlib by sending files through a full pack and extract cycle, by exchanging archives with
 * Info-ZIP's zip and unzip, and by feeding it damaged or dishonest archives. Free helpers write
 * the sources, run the outside tools and build with minizip the archives those tools would not
 * make. init() empties a folder named after the running test function. A typical test then writes
 * into m_src, packs into m_work, extracts into m_dest and compares. The failure tests also look at
 * what is left on the disk, not just at the returned bool.
 */
#include "kvtest.h"
#include "kvzlib.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>
#include <zlib.h>

namespace {
const QString kPassword = QStringLiteral("5f933566e6a228758725650790720349");

void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), qint64(data.size()));
}

// Gives an empty array when the file cannot be opened. A SHA-1 digest is 40 hex characters even
// for an empty file, so a missing target cannot match a source that exists. The hash reads from
// the device, which keeps a large file out of memory.
QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result().toHex();
}

// Text that deflates quickly yet is not one repeated block.
void writeLargeFile(const QString& path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray block;
    qint64 written = 0;
    int row = 0;
    while (written < size) {
        block.clear();
        while (block.size() < (1 << 20)) {
            block += "INSERT INTO t_orders VALUES (" + QByteArray::number(row) + ",'sofa "
                + QByteArray::number(row * 7919 % 10007) + "');\n";
            ++row;
        }
        // A block is built from whole lines and so ends slightly above 1 MiB. The last one is cut
        // here, possibly in the middle of a line, so that the file gets exactly size bytes.
        const qint64 n = qMin<qint64>(block.size(), size - written);
        QCOMPARE(f.write(block.constData(), n), n);
        written += n;
    }
}

// exitCode stays -1 when the program cannot start, runs longer than 60 seconds or crashes, so a
// comparison with 0 covers those cases too. out holds both output channels, which puts the tool's
// error text into the failure message.
struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
};

ProcessResult run(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAll();
    return r;
}

// An archive with chosen entry names, written without encryption, as a foreign tool could.
bool writeRawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    for (const auto& e : entries) {
        zip_fileinfo info {};
        // minizip takes the full year here. The month counts from 0 and stays January, while the
        // day counts from 1 and has to be set.
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip(zf, e.first.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                Z_DEFAULT_COMPRESSION)
            != ZIP_OK)
            return false;
        zipWriteInFileInZip(zf, e.second.constData(), unsigned(e.second.size()));
        zipCloseFileInZip(zf);
    }
    return zipClose(zf, nullptr) == ZIP_OK;
}
// An archive of entries that each declare declaredSize bytes (below 4 GiB) but inflate to realSize
// zero bytes.
bool writeLyingArchive(const QString& path, quint32 declaredSize, int realSize, int entries = 1)
{
    const QByteArray plain(realSize, '\0');
    z_stream zs {};
    // Negative window bits produce raw deflate data without the zlib header and trailer, which is
    // the form a zip entry holds.
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the worst-case packed size, so one deflate call with Z_FINISH can reach
    // Z_STREAM_END without a loop for more output space.
    QByteArray packed(int(deflateBound(&zs, uLong(plain.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    zs.avail_in = uInt(plain.size());
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = uInt(packed.size());
    const bool done = deflate(&zs, Z_FINISH) == Z_STREAM_END;
    packed.resize(int(zs.total_out));
    deflateEnd(&zs);
    if (!done)
        return false;
    // The CRC covers just the bytes a reader would have if it stopped at the declared size. With
    // 1000 declared and 64 MiB inside it is the CRC of 1000 zeros, so a matching CRC cannot be
    // what exposes the entry. With a huge declared size it covers the whole real content.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(plain.constData()),
        uInt(qMin<quint64>(declaredSize, quint64(plain.size()))));
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    for (int i = 0; i < entries; ++i) {
        zip_fileinfo info {};
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        const QByteArray name = i == 0 ? QByteArray("db.dat") : "db" + QByteArray::number(i) + ".dat";
        // The 1 after the level selects raw mode: minizip stores the packed bytes as they come and
        // takes the size and CRC from zipCloseFileInZipRaw64. In normal mode it would count them
        // itself and the declared size would be true.
        if (zipOpenNewFileInZip4_64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                Z_BEST_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, 0)
            != ZIP_OK)
            return false;
        zipWriteInFileInZip(zf, packed.constData(), unsigned(packed.size()));
        zipCloseFileInZipRaw64(zf, declaredSize, crc);
    }
    return zipClose(zf, nullptr) == ZIP_OK;
}
} // namespace

class TestZip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTrip_data();
    void roundTrip();
    void largeFile();
    void zeroSizeFileHasNoEntry();
    void nothingToZip();
    void ourArchiveOpensInInfoZip();
    void infoZipArchiveOpensInOurs_data();
    void infoZipArchiveOpensInOurs();
    void wrongPasswordFails();
    void damagedDataFailsTheCrc();
    void unsafeEntryNames_data();
    void unsafeEntryNames();
    void emptyArchive();
    void entryLargerThanDeclaredStops();
    void declaredSizesBeyondFreeSpaceAreRefused();

private:
    // The three paths end in a slash, so file names are appended directly. init() creates m_src
    // but not m_dest, which leaves creating the target folder to extractArchive.
    QString m_work;
    QString m_src;
    QString m_dest;
    QTemporaryDir m_dir;
};

void TestZip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable("zip").isEmpty(), "Info-ZIP zip is needed");
    QVERIFY2(!QStandardPaths::findExecutable("unzip").isEmpty(), "Info-ZIP unzip is needed");
}

// Runs before each data row as well. Rows of one function share a folder name, so the removal
// keeps the output of one row from satisfying the checks of the next.
void TestZip::init()
{
    m_work = m_dir.path() + "/" + QTest::currentTestFunction() + "/";
    QDir(m_work).removeRecursively();
    m_src = m_work + "src/";
    m_dest = m_work + "dest/";
    QVERIFY(QDir().mkpath(m_src));
}

void TestZip::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("with password") << kPassword << QByteArray("-- dump\nINSERT INTO t VALUES (1,'x');\n");
    QTest::newRow("without password") << QString() << QByteArray("plain text\n");
    QTest::newRow("one byte") << kPassword << QByteArray("x");
    QByteArray binary;
    // Each run of 256 bytes holds every byte value once, and the next run is shifted by one: byte
    // 0 is 0, byte 1 is 31, byte 256 is 1. Zero bytes and line-end characters therefore occur
    // throughout, which would show up text handling.
    for (int i = 0; i < 70000; ++i)
        binary.append(char((i * 31 + i / 256) & 0xff));
    QTest::newRow("binary, several deflate blocks") << kPassword << binary;
    QTest::newRow("utf-8 text") << kPassword << QString::fromUtf8("客户 😀\n").toUtf8();
}

void TestZip::roundTrip()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, data);
    writeFile(m_src + "db.dat", data);
    const QString archive = m_work + "20210101120000.bak";
    {
        // The spies have to be connected before the call, because zipToArchive emits its progress
        // while it works. The inner scope destroys the packer before the archive is read back.
        KVZlib zip;
        QSignalSpy total(&zip, &KVZlib::zippingPercentTotal);
        QSignalSpy file(&zip, &KVZlib::zippingFile);
        QVERIFY(zip.addFile(m_src + "db.dat"));
        QVERIFY(zip.zipToArchive(archive, password, m_src));
        QCOMPARE(total.last().at(0).toInt(), 100);
        QCOMPARE(file.last().at(0).toString(), QString("db.dat"));
        QCOMPARE(file.last().at(1).toInt(), 100);
    }
    KVZlib unzip;
    QSignalSpy total(&unzip, &KVZlib::unzippingPercentTotal);
    QVERIFY(unzip.extractArchive(archive, m_dest, password));
    QCOMPARE(unzip.lastEntryCount(), 1);
    QCOMPARE(total.last().at(0).toInt(), 100);
    QFile out(m_dest + "db.dat");
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), data);
}

void TestZip::largeFile()
{
    // Larger than the 50 MiB transfer buffer, so both passes and the extraction take several blocks.
    const qint64 size = 52428800 + 5 * 1048576 + 123;
    writeLargeFile(m_src + "db.dat", size);
    const QString archive = m_work + "big.bak";
    // Timers keep running while a large file goes through: the window is never frozen for long.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks]() { ++ticks; });
    timer.start(5);
    {
        KVZlib zip;
        QVERIFY(zip.addFile(m_src + "db.dat"));
        QVERIFY(zip.zipToArchive(archive, kPassword, m_src));
    }
    // zipToArchive does not return to the test's event loop until it is done, so the timer can
    // fire in between only if events are processed during the call. The same holds for the
    // extraction below.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    ticks = 0;
    KVZlib unzip;
    unzip.setOwnerOnlyFiles(true);
    QVERIFY(unzip.extractArchive(archive, m_dest, kPassword));
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(QFileInfo(m_dest + "db.dat").size(), size);
    QCOMPARE(fileDigest(m_dest + "db.dat"), fileDigest(m_src + "db.dat"));
    QCOMPARE(QFile::permissions(m_dest + "db.dat") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
}

void TestZip::zeroSizeFileHasNoEntry()
{
    writeFile(m_src + "empty.dat", QByteArray());
    writeFile(m_src + "db.dat", "data");
    const QString archive = m_work + "a.bak";
    KVZlib zip;
    // addFile accepts the empty file as well, so its omission can be seen only in the archive's
    // listing.
    QVERIFY(zip.addFile(m_src + "empty.dat"));
    QVERIFY(zip.addFile(m_src + "db.dat"));
    QVERIFY(zip.zipToArchive(archive, kPassword, m_src));
    const ProcessResult list = run("unzip", { "-Z1", archive });
    QCOMPARE(list.exitCode, 0);
    QCOMPARE(list.out.trimmed(), QByteArray("db.dat"));
}

void TestZip::nothingToZip()
{
    const QString archive = m_work + "none.bak";
    KVZlib zip;
    QVERIFY(!zip.addFile(m_src + "missing.dat"));
    QVERIFY(!zip.zipToArchive(archive, kPassword, m_src));
    QVERIFY(!QFile::exists(archive));
}

void TestZip::ourArchiveOpensInInfoZip()
{
    const QByteArray data = "CREATE TABLE t_user (f_autoid bigint);\n";
    writeFile(m_src + "db.dat", data);
    const QString archive = m_work + "ours.bak";
    KVZlib zip;
    QVERIFY(zip.addFile(m_src + "db.dat"));
    QVERIFY(zip.zipToArchive(archive, kPassword, m_src));

    // Entry name relative to the base folder, and the fixed entry time.
    const ProcessResult list = run("unzip", { "-l", archive });
    QCOMPARE(list.exitCode, 0);
    // Builds of unzip differ in how they print the date, hence the two accepted forms of the same
    // moment.
    QVERIFY2(list.out.contains("1991-11-01 16:00   db.dat") || list.out.contains("11-01-1991 16:00   db.dat"),
        list.out.constData());
    QVERIFY2(!list.out.contains("src/"), list.out.constData());

    const ProcessResult test = run("unzip", { "-t", "-P", kPassword, archive });
    QVERIFY2(test.exitCode == 0, test.out.constData());
    const ProcessResult wrong = run("unzip", { "-t", "-P", "wrong", archive });
    QVERIFY(wrong.exitCode != 0);

    // With -p unzip writes the bare content to its output, so it can be compared byte for byte.
    const ProcessResult out = run("unzip", { "-p", "-P", kPassword, archive, "db.dat" });
    QCOMPARE(out.exitCode, 0);
    QCOMPARE(out.out, data);
}

void TestZip::infoZipArchiveOpensInOurs_data()
{
    QTest::addColumn<QStringList>("zipOptions");
    QTest::addColumn<QString>("password");
    QTest::newRow("deflated, password") << QStringList { "-P", kPassword } << kPassword;
    QTest::newRow("stored, password") << QStringList { "-0", "-P", kPassword } << kPassword;
    QTest::newRow("deflated, no password") << QStringList() << QString();
}

void TestZip::infoZipArchiveOpensInOurs()
{
    QFETCH(QStringList, zipOptions);
    QFETCH(QString, password);
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "line " + QByteArray::number(i) + "\n";
    writeFile(m_src + "db.dat", big);
    writeFile(m_src + "sub/dir/note.txt", "note");
    const QString archive = m_work + "theirs.zip";
    // zip runs inside m_src on ".", which makes the entry names relative to it. With -r it also
    // stores entries for the folders sub/ and sub/dir/, and extraction has to cope with those
    // besides the files.
    const ProcessResult made
        = run("zip", QStringList { "-r", "-q" } + zipOptions + QStringList { archive, "." }, m_src);
    QVERIFY2(made.exitCode == 0, made.out.constData());

    KVZlib unzip;
    QVERIFY(unzip.extractArchive(archive, m_dest, password));
    QCOMPARE(fileDigest(m_dest + "db.dat"), fileDigest(m_src + "db.dat"));
    QCOMPARE(fileDigest(m_dest + "sub/dir/note.txt"), fileDigest(m_src + "sub/dir/note.txt"));
}

void TestZip::wrongPasswordFails()
{
    writeFile(m_src + "db.dat", "secret rows of the whole database\n");
    const QString archive = m_work + "p.bak";
    KVZlib zip;
    QVERIFY(zip.addFile(m_src + "db.dat"));
    QVERIFY(zip.zipToArchive(archive, kPassword, m_src));

    // About one wrong password in 256 passes the check byte: the inflate and the CRC must stop those.
    KVZlib unzip;
    // At one in 256, about two of the 600 passwords get past the check byte. One KVZlib object
    // serves all attempts and the final success, so a failed extraction must not spoil the next
    // one.
    for (int i = 0; i < 600; ++i) {
        const QString wrong = QStringLiteral("wrong%1").arg(i);
        QVERIFY2(!unzip.extractArchive(archive, m_dest, wrong), qPrintable(wrong));
        QVERIFY2(!QFile::exists(m_dest + "db.dat"), qPrintable(wrong));
    }
    QVERIFY(!unzip.extractArchive(archive, m_dest, QString()));
    QVERIFY(!QFile::exists(m_dest + "db.dat"));
    QVERIFY(unzip.extractArchive(archive, m_dest, kPassword));
}

void TestZip::damagedDataFailsTheCrc()
{
    // Stored without compression, the text can be found in the archive as it is. Changing one
    // letter to another keeps the sizes and offsets intact, so the headers still agree and just
    // the CRC differs.
    writeFile(m_src + "db.dat", QByteArray(4000, 'a') + "the row that matters");
    const QString archive = m_work + "stored.zip";
    const ProcessResult made = run("zip", { "-q", "-0", archive, "db.dat" }, m_src);
    QCOMPARE(made.exitCode, 0);
    QFile f(archive);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int at = bytes.indexOf("the row that matters");
    QVERIFY(at > 0);
    bytes[at] = 'T';
    // readAll left the position at the end. Without the seek the changed copy would be appended
    // and the original bytes would stay in front.
    QVERIFY(f.seek(0));
    f.write(bytes);
    f.close();

    KVZlib unzip;
    QVERIFY(!unzip.extractArchive(archive, m_dest, QString()));
    QVERIFY(!QFile::exists(m_dest + "db.dat"));
}

void TestZip::unsafeEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QString("../evil.txt");
    QTest::newRow("deep parent") << QString("a/../../evil.txt");
    QTest::newRow("backslash parent") << QString("..\\evil.txt");
    // Qt Test calls the data function before init(), so m_work is not yet set for this test. The
    // marker is replaced in the test itself.
    QTest::newRow("absolute") << QString("@WORK@evil.txt");
}

void TestZip::unsafeEntryNames()
{
    QFETCH(QString, name);
    name.replace("@WORK@", m_work);
    const QString archive = m_work + "crafted.zip";
    QVERIFY(writeRawArchive(archive, { { "ok.txt", "fine" }, { QFile::encodeName(name), "evil" } }));
    KVZlib unzip;
    // Extracting one level below m_dest keeps an escaped file inside the test folder, where it can
    // be looked for: "../evil.txt" would land in m_dest. ok.txt comes first in the archive and
    // stays, so the refusal does not undo entries already extracted.
    QVERIFY(!unzip.extractArchive(archive, m_dest + "inner/", QString()));
    QVERIFY(QFile::exists(m_dest + "inner/ok.txt"));
    QVERIFY(!QFile::exists(m_dest + "evil.txt"));
    QVERIFY(!QFile::exists(m_work + "evil.txt"));
    QVERIFY(!QFile::exists(m_dest + "inner/evil.txt"));
}

void TestZip::emptyArchive()
{
    const QString archive = m_work + "empty.zip";
    QVERIFY(writeRawArchive(archive, {}));
    // minizip does not open an archive without entries; either way nothing counts as restored.
    KVZlib unzip;
    unzip.extractArchive(archive, m_dest, kPassword);
    QCOMPARE(unzip.lastEntryCount(), 0);
    QVERIFY(QDir(m_dest).isEmpty());
    QVERIFY(!unzip.extractArchive(m_work + "missing.zip", m_dest, kPassword));
}

void TestZip::entryLargerThanDeclaredStops()
{
    // 1000 bytes declared, 64 MiB inside: a few hundred KB of archive that would fill a disk.
    const QString archive = m_work + "bomb.zip";
    QVERIFY(writeLyingArchive(archive, 1000, 64 << 20));
    QVERIFY(QFileInfo(archive).size() < 1 << 20);
    KVZlib unzip;
    qint64 largest = 0;
    const QString target = m_dest + "db.dat";
    // The slot runs directly inside extractArchive, so the file is measured while it is being
    // written. Afterwards it is gone and its size could not be known.
    connect(&unzip, &KVZlib::unzippingFile, this,
        [&largest, &target](QString, int) { largest = qMax(largest, QFileInfo(target).size()); });
    QVERIFY(!unzip.extractArchive(archive, m_dest, QString()));
    QVERIFY(!QFile::exists(target));
    // Written in chunks of 1 MiB at most: what was on the disk never passed one chunk.
    QVERIFY2(largest <= 1 << 20, qPrintable(QString::number(largest)));
}

void TestZip::declaredSizesBeyondFreeSpaceAreRefused()
{
    // Entries that together declare more than the free space of the folder they go to.
    const QString archive = m_work + "huge.zip";
    // QStorageInfo needs an existing folder to find the volume, and init() does not create this
    // one.
    QDir().mkpath(m_dest);
    // This is 256 bytes below 4 GiB, so the size still fits the 32-bit field and no zip64 record
    // is needed.
    const quint32 each = 0xFFFFFF00u;
    // The division rounds down, so one more entry already exceeds the free space and the second
    // adds a margin. With 10,000,000,000 bytes free it gives 2 + 2 = 4 entries declaring
    // 17,179,868,160 bytes. One entry alone would fit there, so the sizes have to be added up.
    const int entries = int(QStorageInfo(m_dest).bytesAvailable() / qint64(each)) + 2;
    QVERIFY(writeLyingArchive(archive, each, 1000, entries));
    KVZlib unzip;
    QSignalSpy started(&unzip, &KVZlib::unzippingFile);
    QVERIFY(!unzip.extractArchive(archive, m_dest, QString()));
    // Refused before the first byte was written.
    QCOMPARE(started.count(), 0);
    QVERIFY(QDir(m_dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

KV_TEST_MAIN(TestZip)
#include "tst_zip.moc"
