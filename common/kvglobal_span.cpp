#include "kvglobal.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {
// Merges runs of equal cells of columns[columnIndex] between firstRow and lastRow (both valid,
// inclusive), then each run's rows in the next listed column. Recursion only ever narrows the
// row range, so a span never crosses the boundary of a group of an earlier column.
void spanRuns(QTableView* view, const QAbstractItemModel* model, const QList<int>& columns, int columnIndex,
    int firstRow, int lastRow)
{
    if (columnIndex < 0 || columnIndex >= columns.size())
        return;
    const int column = columns.at(columnIndex);
    if (column < 0 || column >= model->columnCount(view->rootIndex()))
        return;
    const QModelIndex root = view->rootIndex();
    int runStart = firstRow;
    QVariant runValue = model->index(firstRow, column, root).data(Qt::DisplayRole);
    for (int row = firstRow + 1; row <= lastRow + 1; ++row) {
        QVariant value;
        if (row <= lastRow) {
            value = model->index(row, column, root).data(Qt::DisplayRole);
            if (value == runValue)
                continue;
        }
        const int runEnd = row - 1;
        if (runEnd > runStart) {
            view->setSpan(runStart, column, runEnd - runStart + 1, 1);
            spanRuns(view, model, columns, columnIndex + 1, runStart, runEnd);
        }
        runStart = row;
        runValue = value;
    }
}
} // namespace

void KVGlobal::setTableViewSpan(
    QTableView* view, QList<int> columns, int firstRow, int lastRow, int columnIndex)
{
    if (!view || columnIndex < 0 || columnIndex >= columns.size() || !view->model())
        return;
    const QAbstractItemModel* model = view->model();
    const int column = columns.at(columnIndex);
    if (column < 0 || column >= model->columnCount(view->rootIndex()))
        return;
    const int last = model->rowCount(view->rootIndex()) - 1;
    if (last < 0)
        return;
    if (firstRow < 0 || firstRow > last)
        firstRow = 0;
    if (lastRow < 1 || lastRow > last)
        lastRow = last;
    if (firstRow >= lastRow)
        return;
    spanRuns(view, model, columns, columnIndex, firstRow, lastRow);
}
