#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace Ui {
class KVSofaSqlTableQueryDialog;
}
class KVQRowBkclrSqlQueryModel;

/**
 * The result grid of the query pages: runs a finished select one page of 100 rows at a time,
 * with the page's titles on the header, the totals of chosen columns of the page shown in the
 * footer, hidden columns and merged cells. The page hands over the select, a count statement
 * ("select count(*) from (select) temptable") and a tag that comes back with double clicks.
 */
class KVSofaSqlTableQueryDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaSqlTableQueryDialog(QWidget* parent = nullptr);
    ~KVSofaSqlTableQueryDialog() override;

    void setSql(const QString& sql, const QString& countSql, const QString& tag);
    /** New titles; the rows shown are queried again with them unless the caller is about to hand
     *  over a new select anyway (requery false). */
    void setTitles(const QStringList& titles, bool requery = true);
    void addFooterCountColumn(int column);
    void clearFooterCountColumns();
    void addHiddenColumn(int column);
    void clearHiddenColumns();
    /** The shown value of a cell of the current page as a number; 0 outside the result or on text. */
    double cellValue(int row, int column) const;
    /** Merges runs of equal cells of the listed columns, again on every page loaded. */
    void setTableSpans(const QList<int>& columns);
    void runQuery(bool recount, bool firstPage);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    QString tag() const { return m_tag; }
    KVQRowBkclrSqlQueryModel* model() const { return m_model; }

signals:
    void sigRowChanged(KVQRowBkclrSqlQueryModel* model);
    void sigTableViewDoubleClicked(const KVQRowBkclrSqlQueryModel* model, QModelIndex index, QString strTag);

private slots:
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void onRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void onTableViewDoubleClicked(const QModelIndex& index);

private:
    void clearRows();
    void setRowCount(qint64 rows);
    /** A select the server can count while it builds a page ("select ..." without a leading
     *  comment or parenthesis). */
    static bool countsWhileSelecting(const QString& sql);
    static QString withFoundRows(const QString& sql);

    Ui::KVSofaSqlTableQueryDialog* ui;
    const int m_rowsPerPage = 100;
    int m_pageCount = 1;
    int m_currentPage = 0;
    QString m_sql;
    QString m_countSql;
    QString m_tag;
    QStringList m_titles;
    KVQRowBkclrSqlQueryModel* m_model = nullptr;
    QList<int> m_hiddenColumns;
    QList<int> m_spanColumns;
};
