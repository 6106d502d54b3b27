#include "kvfootertableview.h"

#include "kvwaitcursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegion>
#include <QScrollBar>

namespace {
const int kFooterHeight = 25;
}

KVFooterTableView::KVFooterTableView(QWidget *parent)
    : QTableView(parent)
{
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("kvFooterRow"));
    m_footerLayout = new QHBoxLayout(m_footer);
    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    m_footerLayout->setSpacing(0);
    m_footer->hide();

    QHeaderView *header = horizontalHeader();
    connect(header, &QHeaderView::geometriesChanged, this, &KVFooterTableView::calculateFooters);
    connect(header, &QHeaderView::sectionCountChanged, this, &KVFooterTableView::calculateFooters);
    // A resized column needs no new totals, only labels of the new widths.
    connect(header, &QHeaderView::sectionResized, this, &KVFooterTableView::onHeaderSectionResized);
}

KVFooterTableView::~KVFooterTableView() = default;

void KVFooterTableView::setFooterCountMode(bool on)
{
    m_footerMode = on;
    m_footer->setVisible(on);
    if (!on) {
        QMargins margins = viewportMargins();
        if (margins.bottom() != 0) {
            margins.setBottom(0);
            setViewportMargins(margins);
        }
    }
    updateGeometries();
}

void KVFooterTableView::addFooterCountColumn(int column)
{
    m_totalColumns.append(column);
}

void KVFooterTableView::clearFooterCountColumns()
{
    m_totalColumns.clear();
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

void KVFooterTableView::calculateFooters()
{
    // Rebuilding the labels and setting the viewport margin change the header's geometry, which
    // calls this slot again; the first run already covers those changes.
    if (!m_footerMode || m_calculating)
        return;
    m_calculating = true;

    qDeleteAll(m_labels);
    m_labels.clear();
    QHeaderView *header = horizontalHeader();
    if (header && header->model() && header->count() > 0) {
        for (int i = 0; i < header->count(); ++i) {
            auto *label = new QLabel(m_footer);
            label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            m_footerLayout->addWidget(label);
            m_labels.append(label);
        }
    }

    KVWaitCursor wait;
    QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    for (int k = 0; k < m_labels.size(); ++k) {
        QLabel *label = m_labels.at(k);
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
        const QString text = totalText(sum);
        label->setText(text);
        const QString headerText = m->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString();
        label->setToolTip(text + QLatin1Char('[') + headerText + QStringLiteral("]本页总计"));
    }
    sizeLabels();
    updateGeometries();
    m_calculating = false;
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
    const QHeaderView *header = horizontalHeader();
    for (int j = 0; j < m_labels.size(); ++j) {
        QLabel *label = m_labels.at(j);
        int width = 0;
        if (header && j < header->count() && !header->isSectionHidden(j))
            width = header->sectionSize(j);
        label->setFixedWidth(width);
        label->setMaximumWidth(width);
        label->setStyleSheet(label->text().isEmpty() ? QString()
                                                     : QStringLiteral("QLabel {border: 1px solid #333333;}"));
    }
}

void KVFooterTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    updateGeometries();
}

void KVFooterTableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    updateGeometries();
}

void KVFooterTableView::updateGeometries()
{
    if (m_footerMode && horizontalHeader() && !m_placing) {
        m_placing = true;
        QMargins margins = viewportMargins();
        if (margins.bottom() != kFooterHeight) {
            margins.setBottom(kFooterHeight);
            setViewportMargins(margins);
        }
        m_placing = false;
    }
    QTableView::updateGeometries();
    placeFooter();
}

int KVFooterTableView::visibleSectionsWidth(int count) const
{
    const QHeaderView *header = horizontalHeader();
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
    const QHeaderView *header = horizontalHeader();
    if (!m_footerMode || !header)
        return;
    const QScrollBar *hbar = horizontalScrollBar();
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
