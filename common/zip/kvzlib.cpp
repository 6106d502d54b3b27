/*
 * Packs files into a zip archive and unpacks them again, compressing, encrypting and checking the
 * data here while minizip reads and writes the container in raw mode. zipToArchive opens the
 * archive, keeps its handle in m_zip for zipDirectory and zipOneFile, and closes it. Extraction
 * passes its own handle to extractCurrentEntry, which reads the entry the handle stands on. Both
 * directions share one buffer and run queued events while they work, so an object can carry only
 * one transfer at a time. A percentage is signalled only when it changes.
 */
#include "kvzlib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <vector>

namespace {
// One transfer buffer per object: large dumps stream through it without growing the heap.
constexpr qint64 kBufferSize = 52428800;
// Deflate and inflate output goes through a smaller chunk before it is written.
constexpr uInt kChunkSize = 1 << 20;
constexpr int kNameBufferSize = 512;
// The cipher puts 12 bytes in front of the data of an encrypted entry. They are part of the
// compressed data but not of the entry's uncompressed size.
constexpr int kCryptHeaderSize = 12;

/** The traditional PKWARE stream cipher (APPNOTE 6.1). */
class KVPkwareCipher {
public:
    // The password only sets the starting state of the three keys. From then on each plain byte
    // changes them, so the bytes of an entry must pass through in order and exactly once.
    explicit KVPkwareCipher(const QByteArray& password)
        : m_table(get_crc_table())
    {
        for (char c : password)
            update(uchar(c));
    }

    uchar encrypt(uchar plain)
    {
        // The stream byte comes from the keys as they were before this byte, and the plain byte,
        // not the output, moves them on. decrypt does the same, which keeps both sides in step.
        const uchar out = plain ^ streamByte();
        update(plain);
        return out;
    }

    uchar decrypt(uchar cipher)
    {
        const uchar plain = cipher ^ streamByte();
        update(plain);
        return plain;
    }

    void encrypt(uchar* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            data[i] = encrypt(data[i]);
    }

    void decrypt(uchar* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            data[i] = decrypt(data[i]);
    }

private:
    quint32 crcByte(quint32 crc, uchar b) const { return quint32(m_table[(crc ^ b) & 0xff]) ^ (crc >> 8); }

    uchar streamByte() const
    {
        // With bit 1 set, t lies between 2 and 0xffff, so t * (t ^ 1) stays below 2^32 and loses
        // no bit.
        const quint32 t = (m_keys[2] & 0xffff) | 2;
        return uchar(((t * (t ^ 1)) >> 8) & 0xff);
    }

    void update(uchar c)
    {
        // Each key feeds the next: the low byte of the first goes into the second, the high byte
        // of the second into the third. The order cannot change, and the second key wraps at 32
        // bits as the cipher requires.
        m_keys[0] = crcByte(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = crcByte(m_keys[2], uchar(m_keys[1] >> 24));
    }

    const z_crc_t* m_table;
    quint32 m_keys[3] = { 0x12345678u, 0x23456789u, 0x34567890u };
};

// Packing and unpacking must turn the password into the same bytes. Each character gives one byte,
// so only characters up to U+00FF carry over.
QByteArray passwordBytes(const QString& password) { return password.toLatin1(); }

// Entry names come from outside: nothing absolute, no drive letter, no ".." component.
bool isSafeEntryName(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    // Both slashes count as separators and whole parts are compared, so "a\..\b" is refused while
    // "a..b/c" passes.
    const QStringList parts
        = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}
} // namespace

KVZlib::KVZlib(QObject* parent)
    : QObject(parent)
{
}

// zipToArchive sets m_zip back to null after closing, so this closes only an archive whose writing
// was cut off, for instance by an exception.
KVZlib::~KVZlib()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
}

bool KVZlib::ensureBuffer()
{
    // The buffer is made on first use and kept for the next file. Its 50 MiB fit the int and uInt
    // that Qt and zlib take.
    if (m_buffer.size() == kBufferSize)
        return true;
    try {
        m_buffer.resize(int(kBufferSize));
    } catch (const std::bad_alloc&) {
        m_buffer.clear();
        return false;
    }
    return m_buffer.size() == kBufferSize;
}

QString KVZlib::dirPathWithSlash(const QString& path)
{
    // This is the folder that holds the path: "/a/b.zip" gives "/a/". The root already ends in a
    // slash and gets no second one.
    QString dir = QFileInfo(path).absolutePath();
    if (!dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Takes files only and refuses a folder. The same path added twice is written twice.
bool KVZlib::addFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    m_files.append(path);
    return true;
}

QString KVZlib::entryNameFor(const QString& path, const QString& baseFolder) const
{
    QString name = path;
    // The base is cut off as plain text: "/app/src/db.dat" with the base "/app/src/" becomes
    // "db.dat". With the base "/app" it becomes "src/db.dat", once the loop below has taken the
    // leading slash.
    if (!baseFolder.isEmpty() && name.startsWith(baseFolder))
        name = name.mid(baseFolder.size());
    // A file outside the base folder still gets a relative name.
    while (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

void KVZlib::emitTotal(qint64 processed, qint64 total)
{
    if (total <= 0)
        return;
    // Three files give 33, 66 and 100. With many files several share one percent, and only the
    // first of them sends the signal.
    const int percent = int(processed * 100 / total);
    if (percent != m_lastTotalPercent) {
        m_lastTotalPercent = percent;
        emit zippingPercentTotal(percent);
    }
}

// Fails before touching the disk when nothing is listed. The archive is created anew, so a file
// already at archivePath is replaced on success and gone after a failed write; the caller needs a
// free name.
bool KVZlib::zipToArchive(const QString& archivePath, const QString& password, const QString& baseFolder)
{
    if (m_folders.isEmpty() && m_files.isEmpty())
        return false;
    m_zip = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!m_zip)
        return false;

    // countFiles adds to the value it is given, so the listed files and the content of all folders
    // end up in one total.
    qint64 total = m_files.size();
    for (const QString& folder : qAsConst(m_folders))
        countFiles(folder, total);
    qint64 processed = 0;
    m_lastTotalPercent = -1;
    bool ok = true;
    for (const QString& folder : qAsConst(m_folders)) {
        const qint64 before = processed;
        qint64 count = 0;
        // The folder is counted once more by itself, because zipDirectory reports failures only
        // through processed. With 3 files and one failure processed rises by 2, which differs from
        // 3.
        countFiles(folder, count);
        zipDirectory(folder, password, baseFolder, processed, total);
        if (processed - before != count)
            ok = false;
    }
    for (const QString& file : qAsConst(m_files)) {
        // A listed file counts as processed even if it fails, as its result goes straight into ok.
        ++processed;
        emitTotal(processed, total);
        if (!zipOneFile(file, password, baseFolder))
            ok = false;
    }
    // Closing writes the central directory, without which the archive cannot be read, so a failure
    // here fails the whole job.
    if (zipClose(m_zip, nullptr) != ZIP_OK)
        ok = false;
    m_zip = nullptr;
    // A half-written archive would look like a good backup later.
    if (!ok)
        QFile::remove(archivePath);
    return ok;
}

// Adds to count without resetting it. It must list entries just as zipDirectory does, or the
// comparison in zipToArchive breaks: hidden entries are left out of both, and a folder itself
// counts as nothing.
void KVZlib::countFiles(const QString& folder, qint64& count)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        if (fi.isDir())
            countFiles(fi.filePath(), count);
        else
            ++count;
    }
}

// The recursion passes on the same processed and total, so the percentage covers the whole job.
// Folders get no entry of their own, and an empty one leaves no trace in the archive.
void KVZlib::zipDirectory(const QString& folder, const QString& password, const QString& baseFolder,
    qint64& processed, qint64 total)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        if (fi.isDir()) {
            zipDirectory(fi.filePath(), password, baseFolder, processed, total);
            continue;
        }
        ++processed;
        emitTotal(processed, total);
        // A failed file is not counted, so the caller sees the shortfall.
        if (!zipOneFile(fi.filePath(), password, baseFolder))
            --processed;
    }
}

// Needs the archive that zipToArchive has opened. The file is read twice, first for its CRC and
// then to compress, encrypt and write it. After false the archive may hold a partial entry, and
// zipToArchive removes the archive.
bool KVZlib::zipOneFile(const QString& path, const QString& password, const QString& baseFolder)
{
    if (!m_zip)
        return false;
    const QString name = entryNameFor(path, baseFolder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (!ensureBuffer())
        return false;
    char* buffer = m_buffer.data();

    // The encryption header carries the CRC, so it has to be known before the data is written.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 done = 0;
    // A short read only ends this loop. The length and CRC comparisons after the second pass turn
    // it into a failure.
    while (done < size) {
        const qint64 n = file.read(buffer, qMin(kBufferSize, size - done));
        if (n <= 0)
            break;
        // In slices, so the window stays painted while a large block is summed.
        for (qint64 at = 0; at < n; at += kChunkSize) {
            crc = crc32(
                crc, reinterpret_cast<const Bytef*>(buffer + at), uInt(qMin<qint64>(kChunkSize, n - at)));
            QCoreApplication::processEvents();
        }
        done += n;
    }
    if (!file.seek(0))
        return false;

    const QByteArray pass = passwordBytes(password);
    const bool encrypted = !pass.isEmpty();
    // Made anew for each file, since the keys of every entry start from the password again. It is
    // used only when there is a password.
    KVPkwareCipher cipher(pass);
    std::vector<uchar> out(kChunkSize);
    z_stream zs {};
    bool entryOpen = false;
    bool ok = true;
    qint64 written = 0;
    uLong crcAgain = crc32(0L, Z_NULL, 0);
    int lastPercent = -1;

    auto writeOut = [&](uInt have) {
        if (have == 0)
            return true;
        if (encrypted)
            cipher.encrypt(out.data(), have);
        return zipWriteInFileInZip(m_zip, out.data(), have) == ZIP_OK;
    };
    // A full chunk may mean that more output waits, so deflate is called again until it leaves
    // room. For 2.5 MiB of output that is three rounds, the last with half the chunk free. With
    // Z_FINISH the end of the stream must be reached too.
    auto deflateBlock = [&](int flush) {
        int ret = Z_OK;
        do {
            zs.next_out = out.data();
            zs.avail_out = kChunkSize;
            ret = deflate(&zs, flush);
            if (ret == Z_STREAM_ERROR)
                return false;
            if (!writeOut(kChunkSize - zs.avail_out))
                return false;
            QCoreApplication::processEvents();
        } while (zs.avail_out == 0);
        return flush != Z_FINISH || ret == Z_STREAM_END;
    };

    while (written < size) {
        const qint64 n = file.read(buffer, qMin(kBufferSize, size - written));
        if (n <= 0)
            break;
        // The entry is opened with the first block that was read, so an empty or unreadable file
        // adds none.
        if (!entryOpen) {
            zip_fileinfo info {};
            // Every entry carries the same time, so equal databases give equal archives.
            info.tmz_date.tm_sec = 0;
            info.tmz_date.tm_min = 0;
            info.tmz_date.tm_hour = 16;
            info.tmz_date.tm_mday = 1;
            info.tmz_date.tm_mon = 10;
            info.tmz_date.tm_year = 1991;
            // The ordinary size fields of a zip entry have 32 bits; from 0xffffffff on the 64-bit
            // extension is needed.
            const int zip64 = size >= 0xffffffffLL ? 1 : 0;
            // The 1 after the compression level selects raw mode, in which minizip stores the
            // bytes as they come. It gets no password; flag bit 0 alone marks the entry as
            // encrypted.
            if (zipOpenNewFileInZip4_64(m_zip, name.toLocal8Bit().constData(), &info, nullptr, 0, nullptr, 0,
                    nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                    0, 0, encrypted ? 1 : 0, zip64)
                != ZIP_OK)
                return false;
            entryOpen = true;
            // Negative window bits give a bare deflate stream without zlib's header and trailer,
            // which is the form zip entries hold.
            if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
                != Z_OK) {
                ok = false;
                break;
            }
            if (encrypted) {
                uchar header[kCryptHeaderSize];
                for (int i = 0; i < kCryptHeaderSize - 2; ++i)
                    header[i] = uchar(QRandomGenerator::system()->bounded(256));
                // A reader checks the password against the last byte: for the CRC 0x12345678 these
                // two are 0x34 and 0x12. The header must go through the cipher before the data,
                // because it moves the keys on.
                header[10] = uchar((crc >> 16) & 0xff);
                header[11] = uchar((crc >> 24) & 0xff);
                cipher.encrypt(header, kCryptHeaderSize);
                if (zipWriteInFileInZip(m_zip, header, kCryptHeaderSize) != ZIP_OK) {
                    ok = false;
                    break;
                }
            }
        }
        crcAgain = crc32(crcAgain, reinterpret_cast<const Bytef*>(buffer), uInt(n));
        zs.next_in = reinterpret_cast<Bytef*>(buffer);
        zs.avail_in = uInt(n);
        if (!deflateBlock(Z_NO_FLUSH)) {
            ok = false;
            break;
        }
        written += n;
        const int percent = int(written * 100 / size);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit zippingFile(name, percent);
        }
        QCoreApplication::processEvents();
    }

    // Without an open entry, an empty file counts as done, and a file that has a size but gave no
    // data counts as failed.
    if (!entryOpen)
        return ok && size == 0;
    if (ok)
        ok = deflateBlock(Z_FINISH);
    deflateEnd(&zs);
    // A file that changed between the two passes would carry a wrong CRC.
    if (written != size || crcAgain != crc)
        ok = false;
    // In raw mode minizip has seen only the compressed bytes, so the original size and CRC are
    // handed over here. The entry is closed after an error too.
    if (zipCloseFileInZipRaw64(m_zip, ZPOS64_T(written), crc) != ZIP_OK)
        ok = false;
    return ok;
}

// Walks the archive twice, first to add up the declared sizes and then to unpack. It stops at the
// first entry that fails, and the files unpacked before it stay in the folder.
bool KVZlib::extractArchive(
    const QString& archivePath, const QString& destinationFolder, const QString& password)
{
    m_lastEntryCount = 0;
    QDir().mkpath(destinationFolder);
    if (!QFileInfo(destinationFolder).isDir())
        return false;
    unzFile uf = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!uf)
        return false;
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) {
        unzClose(uf);
        return false;
    }
    m_lastEntryCount = int(global.number_entry);
    // An archive without entries counts as success; lastEntryCount() is then 0 and lets the caller
    // tell the difference.
    if (global.number_entry == 0) {
        unzClose(uf);
        return true;
    }
    // What the entries declare must fit where they go; each entry is held to its declaration.
    quint64 declared = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info {};
        // A freshly opened archive already stands on its first entry, so only the later rounds
        // step on.
        if ((i > 0 && unzGoToNextFile(uf) != UNZ_OK)
            || unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            unzClose(uf);
            return false;
        }
        declared += info.uncompressed_size;
    }
    // The first walk ended on the last entry, so the handle has to go back. qMax keeps a negative
    // byte count from turning into a huge unsigned one.
    const QStorageInfo storage(destinationFolder);
    if (!storage.isValid() || declared > quint64(qMax<qint64>(0, storage.bytesAvailable()))
        || unzGoToFirstFile(uf) != UNZ_OK) {
        unzClose(uf);
        return false;
    }
    int lastPercent = -1;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        QString extracted;
        if (!extractCurrentEntry(uf, destinationFolder, password, extracted)) {
            unzClose(uf);
            return false;
        }
        const int percent = int((i + 1) * 100 / global.number_entry);
        if (percent != lastPercent) {
            lastPercent = percent;
            emit unzippingPercentTotal(percent);
        }
        QCoreApplication::processEvents();
        // There is no step after the last entry: minizip would report the end of the list, which
        // would look like a failure here.
        if (i + 1 < global.number_entry && unzGoToNextFile(uf) != UNZ_OK) {
            unzClose(uf);
            return false;
        }
    }
    unzClose(uf);
    return true;
}

// Unpacks the entry the archive stands on and leaves the archive open there. extractedPath is set
// only for a file that was written completely; a folder entry returns true without setting it.
bool KVZlib::extractCurrentEntry(
    void* archive, const QString& destinationFolder, const QString& password, QString& extractedPath)
{
    unzFile uf = archive;
    unz_file_info64 info {};
    char rawName[kNameBufferSize + 1] = {};
    if (unzGetCurrentFileInfo64(uf, &info, rawName, kNameBufferSize, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // A name that fills the space arrives without a terminator, so it is set here. A name of 600
    // bytes is cut after 512.
    rawName[qMin<uLong>(info.size_filename, kNameBufferSize)] = '\0';
    const QString name = QString::fromUtf8(rawName);
    if (name.isEmpty() || !isSafeEntryName(name))
        return false;

    QString dest = destinationFolder;
    if (!dest.endsWith(QLatin1Char('\\')) && !dest.endsWith(QLatin1Char('/')))
        dest += QLatin1Char('/');
    const QString target = dest + name;
    // Both paths are made absolute and normalised before they are compared. The added slash
    // matters: with the root "/out", neither "/out2/x" nor the root itself passes.
    const QString root = QDir::cleanPath(QFileInfo(dest).absoluteFilePath());
    if (!QDir::cleanPath(QFileInfo(target).absoluteFilePath()).startsWith(root + QLatin1Char('/')))
        return false;

    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
        QDir().mkpath(target);
        return QFileInfo(target).isDir();
    }

    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!ensureBuffer())
        return false;
    const QByteArray pass = passwordBytes(password);
    // Bit 0 of the flags marks an encrypted entry. For an entry without it the password is
    // ignored.
    const bool encrypted = info.flag & 1;
    // Strong encryption (bit 6) and methods other than stored and deflate are not ours to read.
    if ((info.flag & 0x40) || (encrypted && pass.isEmpty()))
        return false;
    int method = 0;
    int level = 0;
    // The last argument asks for the raw bytes, still compressed and encrypted, with the cipher's
    // header in front.
    if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
        return false;
    if (method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(uf);
        return false;
    }

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        unzCloseCurrentFile(uf);
        return false;
    }
    // Done while the file is still empty, so no data is written under the default permissions.
    if (m_ownerOnly)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    KVPkwareCipher cipher(pass);
    z_stream zs {};
    const bool deflated = method == Z_DEFLATED;
    bool ok = !deflated || inflateInit2(&zs, -MAX_WBITS) == Z_OK;
    // A stored entry has no end mark and counts as ended from the start; a deflated one has to
    // show its end in the data.
    bool streamEnd = !deflated;
    int headerLeft = encrypted ? kCryptHeaderSize : 0;
    uchar header[kCryptHeaderSize];
    uLong crc = crc32(0L, Z_NULL, 0);
    ZPOS64_T produced = 0;
    int lastPercent = -1;
    std::vector<uchar> chunk(kChunkSize);
    uchar* buffer = reinterpret_cast<uchar*>(m_buffer.data());

    // All unpacked data passes through here, so the size limit, the CRC and the count see the same
    // bytes.
    auto emitData = [&](const uchar* data, uInt size) {
        // An entry that produces more than it declares is refused at once, before it can fill the disk.
        if (produced + size > info.uncompressed_size)
            return false;
        crc = crc32(crc, data, size);
        produced += size;
        return out.write(reinterpret_cast<const char*>(data), size) == qint64(size);
    };

    while (ok) {
        const int n = unzReadCurrentFile(uf, buffer, unsigned(kBufferSize));
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        uchar* data = buffer;
        uInt size = uInt(n);
        if (encrypted) {
            cipher.decrypt(data, size);
            // The header may be split over several reads. If the first read gives 5 bytes, 7 are
            // still due and no data is left; the next read goes on at header[5].
            while (headerLeft > 0 && size > 0) {
                header[kCryptHeaderSize - headerLeft] = *data++;
                --size;
                if (--headerLeft == 0) {
                    // With a data descriptor (bit 3) the check byte is the time's high byte.
                    const uchar check = (info.flag & 8) ? uchar((info.dosDate >> 8) & 0xff)
                                                        : uchar((info.crc >> 24) & 0xff);
                    if (header[kCryptHeaderSize - 1] != check)
                        ok = false;
                }
            }
            if (!ok)
                break;
        }
        if (!deflated) {
            ok = emitData(data, size);
        } else if (size > 0) {
            // A further block after the end of the deflate stream does not belong to it, so the
            // entry is refused.
            if (streamEnd) {
                ok = false;
                break;
            }
            zs.next_in = data;
            zs.avail_in = size;
            // One block can inflate to far more than a chunk, so the loop goes on while input is
            // left or the chunk came back full.
            do {
                zs.next_out = chunk.data();
                zs.avail_out = kChunkSize;
                const int ret = inflate(&zs, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible, for instance when the last
                // round filled the chunk exactly and the input is used up. The test further down
                // then leaves the loop.
                if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
                    ok = false;
                    break;
                }
                if (!emitData(chunk.data(), kChunkSize - zs.avail_out)) {
                    ok = false;
                    break;
                }
                QCoreApplication::processEvents();
                if (ret == Z_STREAM_END) {
                    streamEnd = true;
                    break;
                }
                if (ret == Z_BUF_ERROR && zs.avail_in == 0)
                    break;
            } while (zs.avail_in > 0 || zs.avail_out == 0);
        }
        // An entry that declares no content would otherwise divide by zero.
        if (info.uncompressed_size > 0) {
            const int percent = int(produced * 100 / info.uncompressed_size);
            if (percent != lastPercent) {
                lastPercent = percent;
                emit unzippingFile(name, percent);
            }
        }
        QCoreApplication::processEvents();
    }
    if (deflated)
        inflateEnd(&zs);
    // The CRC and the size prove the password and the data; the check byte alone lets 1 in 256 through.
    if (headerLeft > 0 || !streamEnd || produced != info.uncompressed_size || crc != info.crc)
        ok = false;
    // For a raw read minizip does not compare the CRC at close, so the check above is the one that
    // counts.
    if (unzCloseCurrentFile(uf) != UNZ_OK)
        ok = false;
    out.close();
    // Closing flushes the last buffered bytes, so the error is asked for only afterwards. After
    // any failure the partial file is removed.
    if (!ok || out.error() != QFileDevice::NoError) {
        out.remove();
        return false;
    }
    extractedPath = target;
    return true;
}

namespace {
// Unix permission bits as Qt spells them.
QFileDevice::Permissions permissionsFromMode(uint mode)
{
    QFileDevice::Permissions p;
    const struct {
        uint bit;
        QFileDevice::Permission flag;
    } bits[] = {
        { 0400, QFileDevice::ReadOwner }, { 0200, QFileDevice::WriteOwner }, { 0100, QFileDevice::ExeOwner },
        { 0040, QFileDevice::ReadGroup }, { 0020, QFileDevice::WriteGroup }, { 0010, QFileDevice::ExeGroup },
        { 0004, QFileDevice::ReadOther }, { 0002, QFileDevice::WriteOther }, { 0001, QFileDevice::ExeOther },
    };
    for (const auto& b : bits) {
        if (mode & b.bit)
            p |= b.flag;
    }
    return p;
}
} // namespace

QString KVZlib::extractOneFile(
    const QString& archivePath, const QString& destinationFolder, const QString& password)
{
    QDir().mkpath(destinationFolder);
    if (!QFileInfo(destinationFolder).isDir())
        return QString();
    unzFile uf = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!uf)
        return QString();
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK || global.number_entry != 1) {
        unzClose(uf);
        return QString();
    }
    // Archives made on Unix keep the mode in the upper half of the external attributes.
    unz_file_info64 info {};
    uint mode = 0;
    // The mask keeps the nine permission bits, so 0100600 becomes 0600. A mode left at 0 means
    // that none is known, and 0644 is used below.
    if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && (info.version >> 8) == 3)
        mode = uint(info.external_fa >> 16) & 0777;
    QString extracted;
    // An archive whose one entry is a folder fails here too: the path stays empty for it, and the
    // isFile test is false.
    if (!extractCurrentEntry(uf, destinationFolder, password, extracted) || !QFileInfo(extracted).isFile()) {
        unzClose(uf);
        if (!extracted.isEmpty())
            QFile::remove(extracted);
        return QString();
    }
    unzClose(uf);
    // Comes last and replaces the permissions the file was created with, the owner-only ones
    // included. If it fails the file is removed, so a returned path always belongs to a finished
    // file.
    if (!QFile::setPermissions(extracted, permissionsFromMode(mode ? mode : 0644))) {
        QFile::remove(extracted);
        return QString();
    }
    if (m_lastTotalPercent != 100) {
        m_lastTotalPercent = 100;
        emit unzippingPercentTotal(100);
    }
    QCoreApplication::processEvents();
    return extracted;
}
