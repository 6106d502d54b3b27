#include "kvfootertableview.h"

#include "kvwaitcursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegion>
#include <QRegularExpression>
#include <QScrollBar>

namespace {
const int kFooterHeight = 25;
}

KVFooterTableView::KVFooterTableView(QWidget* parent)
    : QTableView(parent)
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("kvFooterRow"));
    m_footerLayout = new QHBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    m_footerLayout->setSpacing(0);
    m_footer->hide();

    QHeaderView* header = horizontalHeader();
    connect(header, &QHeaderView::geometriesChanged, this, &KVFooterTableView::onHeaderChanged);
    connect(header, &QHeaderView::sectionCountChanged, this, &KVFooterTableView::onHeaderChanged);
    // A resized column needs no new totals, only labels of the new widths.
    connect(header, &QHeaderView::sectionResized, this, &KVFooterTableView::onHeaderSectionResized);
}

KVFooterTableView::~KVFooterTableView()
{
    // The base destructors hide the header, which reports changed geometries to a view whose
    // members are gone already.
    disconnect(horizontalHeader(), nullptr, this, nullptr);
}

void KVFooterTableView::setFooterCountMode(bool on)
{
    m_footerMode = on;
    m_footer->setVisible(on);
    updateGeometries(); // without footer mode QTableView gives the rows the bottom strip back
}

void KVFooterTableView::addFooterCountColumn(int column) { m_totalColumns.append(column); }

void KVFooterTableView::clearFooterCountColumns() { m_totalColumns.clear(); }

void KVFooterTableView::setFooterColumnDecimals(int column, int decimals)
{
    if (decimals < 0)
        m_decimals.remove(column);
    else
        m_decimals.insert(column, decimals);
}

QString KVFooterTableView::totalText(double sum)
{
    QString text = QString::number(sum, 'f', 2);
    while (text.contains(QLatin1Char('.')) && text.size() >= 2
        && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        const bool point = text.endsWith(QLatin1Char('.'));
        text.chop(1);
        if (point)
            break;
    }
    // A sum that rounds to nothing from below would read "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString KVFooterTableView::totalText(double sum, int decimals)
{
    if (decimals < 0)
        return totalText(sum);
    QString text = QString::number(sum, 'f', decimals);
    // A sum that rounds to nothing from below would read "-0.00".
    if (text.startsWith(QLatin1Char('-')) && !text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    return text;
}

void KVFooterTableView::calculateFooters()
{
    // Rebuilding the labels and setting the viewport margin change the header's geometry, which
    // calls this slot again; the first run already covers those changes.
    if (!m_footerMode || m_calculating)
        return;
    m_calculating = true;

    qDeleteAll(m_labels);
    m_labels.clear();
    QHeaderView* header = horizontalHeader();
    if (header && header->model() && header->count() > 0) {
        for (int i = 0; i < header->count(); ++i) {
            auto* label = new QLabel(m_footer);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            m_footerLayout->addWidget(label);
            label->show();
            m_labels.append(label);
        }
    }

    KVWaitCursor wait;
    QAbstractItemModel* m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    for (int k = 0; k < m_labels.size(); ++k) {
        QLabel* label = m_labels.at(k);
        label->clear();
        label->setToolTip(QString());
        if (!m || !m_totalColumns.contains(k) || k >= m->columnCount(rootIndex()))
            continue;
        double sum = 0;
        bool numeric = true;
        for (int r = 0; r < rows && numeric; ++r) {
            const QVariant value = m->index(r, k, rootIndex()).data(Qt::DisplayRole);
            bool ok = false;
            const double number = value.toString().toDouble(&ok);
            if (ok)
                sum += number;
            else
                numeric = false;
        }
        if (!numeric)
            continue;
        const QString text = totalText(sum, m_decimals.value(k, -1));
        label->setText(text);
        const QString headerText = m->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
        label->setToolTip(text + QLatin1Char('[') + headerText + QStringLiteral("]本页总计"));
    }
    widenColumnsForTotals();
    sizeLabels();
    updateGeometries();
    m_calculating = false;
}

int KVFooterTableView::footerTextWidth(int column) const
{
    const QLabel* label = m_footerMode ? m_labels.value(column) : nullptr;
    if (!label || label->text().isEmpty())
        return 0;
    // The frame of one pixel on each side and a little room, as a cell keeps beside its text.
    return label->fontMetrics().horizontalAdvance(label->text()) + 2 + 6;
}

int KVFooterTableView::sizeHintForColumn(int column) const
{
    return qMax(QTableView::sizeHintForColumn(column), footerTextWidth(column));
}

void KVFooterTableView::widenColumnsForTotals()
{
    // Narrow column titles (the Chinese ones) can leave a column narrower than its total.
    QHeaderView* header = horizontalHeader();
    bool fitContents = false;
    for (int k = 0; k < m_labels.size() && k < header->count(); ++k) {
        const int needed = footerTextWidth(k);
        if (needed <= header->sectionSize(k) || header->isSectionHidden(k))
            continue;
        switch (header->sectionResizeMode(k)) {
        case QHeaderView::Interactive:
        case QHeaderView::Fixed:
            header->resizeSection(k, needed);
            break;
        case QHeaderView::ResizeToContents:
            fitContents = true;
            break;
        default: // a stretched column takes what the view gives it
            break;
        }
    }
    // The header asks sizeHintForColumn again, which now counts the totals.
    if (fitContents)
        QMetaObject::invokeMethod(header, "resizeSections", Qt::DirectConnection);
}

void KVFooterTableView::onHeaderChanged()
{
    // A hidden view (or one whose window is being torn down, which hides the header) computes
    // when it is shown again.
    if (!isVisible()) {
        m_headerChangedHidden = true;
        return;
    }
    calculateFooters();
}

void KVFooterTableView::onHeaderSectionResized()
{
    if (!m_footerMode)
        return;
    sizeLabels();
    placeFooter();
}

void KVFooterTableView::sizeLabels()
{
    const QHeaderView* header = horizontalHeader();
    for (int j = 0; j < m_labels.size(); ++j) {
        QLabel* label = m_labels.at(j);
        int width = 0;
        if (header && j < header->count() && !header->isSectionHidden(j))
            width = header->sectionSize(j);
        label->setFixedWidth(width);
        label->setMaximumWidth(width);
        label->setStyleSheet(
            label->text().isEmpty() ? QString() : QStringLiteral("QLabel {border: 1px solid #333333;}"));
    }
    m_footerLayout->activate();
}

void KVFooterTableView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (m_headerChangedHidden) {
        m_headerChangedHidden = false;
        calculateFooters();
    }
    updateGeometries();
}

void KVFooterTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    updateGeometries();
}

void KVFooterTableView::updateGeometries()
{
    // Our own margin change below resizes the viewport, which lands here again.
    if (m_placing)
        return;
    m_placing = true;
    const int verticalValue = verticalScrollBar()->value();
    // QTableView lays out the headers and sets the viewport margins with a bottom of 0 ...
    QTableView::updateGeometries();
    if (m_footerMode && horizontalHeader()) {
        // ... so the footer's strip is reserved afterwards, and what depends on the viewport's
        // height is fitted to the smaller viewport.
        QMargins margins = viewportMargins();
        if (margins.bottom() != kFooterHeight) {
            margins.setBottom(kFooterHeight);
            setViewportMargins(margins);
        }
        fitRowsAboveFooter();
        // The base's shorter range may have clamped the position; the longer one holds it.
        if (verticalScrollBar()->value() != verticalValue && verticalValue <= verticalScrollBar()->maximum())
            verticalScrollBar()->setValue(verticalValue);
    }
    m_placing = false;
    placeFooter();
}

void KVFooterTableView::fitRowsAboveFooter()
{
    QHeaderView* rows = verticalHeader();
    const int viewportHeight = viewport()->height();
    if (!rows->isHidden()) {
        QRect g = rows->geometry();
        g.setHeight(viewportHeight);
        rows->setGeometry(g);
    }
    QScrollBar* vbar = verticalScrollBar();
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        // The number of rows that fit whole at the bottom decides how far the view scrolls.
        int fitting = 0;
        for (int height = 0, visual = rows->count() - 1; visual >= 0; --visual) {
            const int logical = rows->logicalIndex(visual);
            if (rows->isSectionHidden(logical))
                continue;
            height += rows->sectionSize(logical);
            if (height > viewportHeight)
                break;
            ++fitting;
        }
        const int visibleRows = rows->count() - rows->hiddenSectionCount();
        vbar->setRange(0, qMax(0, visibleRows - fitting));
        vbar->setPageStep(qMax(1, fitting));
    } else {
        vbar->setPageStep(viewportHeight);
        vbar->setRange(0, qMax(0, rows->length() - viewportHeight));
    }
}

int KVFooterTableView::visibleSectionsWidth(int count) const
{
    const QHeaderView* header = horizontalHeader();
    int width = 0;
    int visible = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (count > 0 && visible >= count)
            break;
        if (header->isSectionHidden(i))
            continue;
        width += header->sectionSize(i);
        ++visible;
    }
    return width;
}

void KVFooterTableView::placeFooter()
{
    const QHeaderView* header = horizontalHeader();
    if (!m_footerMode || !header)
        return;
    const QScrollBar* hbar = horizontalScrollBar();
    const bool hbarShown = hbar && hbar->isVisible();
    const int total = visibleSectionsWidth(0);
    const int top = height() - (kFooterHeight + 1) - (hbarShown ? hbar->height() : 0);
    int left = header->geometry().left();
    if (hbarShown && hbar->value() > 0) {
        if (hbar->value() == hbar->maximum())
            left = header->geometry().left() + viewport()->width() - total;
        else if (horizontalScrollMode() == QAbstractItemView::ScrollPerPixel)
            left -= hbar->value();
        else
            left -= visibleSectionsWidth(hbar->value());
    }
    m_footer->setGeometry(left, top, total, kFooterHeight);
    // Keep the footer inside the viewport's columns so it never paints over the frame, the
    // vertical header or the vertical scroll bar.
    const int clipLeft = viewport()->geometry().left() - left;
    m_footer->setMask(QRegion(clipLeft, 0, viewport()->width(), kFooterHeight));
}
