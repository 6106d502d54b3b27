#pragma once

// The benchmark program: shared options, the connection and the small helpers of fill, check and
// run.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace KVBench {

struct Options {
    QString command;
    QString database;
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString user;
    QString password;
    int years = 1;
    int largeYears = 10;
    double scale = 1.0;
    int runs = 5;
    bool keep = false;
    bool finish = false; // fill: only the sheets, samples and check of a database whose rows are in
    bool reuse = false; // compare: run on the databases a kept compare left, without filling
    QString restart; // run, compare: a shell command that restarts the server before the first opens
    QString only; // run: only the works whose name matches this pattern (for a profiler)
};

/** The program's data connection, opened on the given database (created when create is true and
 *  it is missing), in utf8mb4. False with the reason on standard error. */
bool openData(const Options& options, const QString& database);

/** Runs one statement on the data connection; false (with the reason on standard error) on failure. */
bool exec(const QString& sql, const QVariantList& values = QVariantList());

/** The first column of the first row, or an invalid value when the statement fails or is empty. */
QVariant scalar(const QString& sql, const QVariantList& values = QVariantList());

/** A line on standard error that the next overwrites. */
void progress(const QString& text);

/** Fills the named database with years of history (see the README). */
bool fill(const Options& options);

/** The consistency check of a filled database; every failed rule is printed. */
bool check();

/** Times the lists, searches, counts and rules; prints the table. */
bool run(const Options& options);

/** The first start on the database turned back to the previous schema version: its time and
 *  the window's longest freeze. */
bool upgrade(const Options& options);

/** Fills a small and a large database, runs both and prints the growth of every line. */
bool compare(const Options& options);

} // namespace KVBench
