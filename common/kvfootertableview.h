#pragma once

#include "kvcommon_global.h"

#include <QHash>
#include <QList>
#include <QTableView>

class QHBoxLayout;
class QLabel;

/**
 * The table view of the list dialogs: a QTableView with an optional footer row under the rows
 * that shows, for chosen columns, the total of the values on the current page.
 *
 * The lists call calculateFooters() after each page they load; the view calls it again when
 * the horizontal header's geometry or section count changes.
 */
class KVCOMMON_EXPORT KVFooterTableView : public QTableView {
    Q_OBJECT
public:
    explicit KVFooterTableView(QWidget* parent = nullptr);
    ~KVFooterTableView() override;

    /** Shows (and computes) or hides the footer row. */
    void setFooterCountMode(bool on);
    bool footerCountMode() const { return m_footerMode; }
    /** Adds a column whose total the footer shows; duplicates are not checked. */
    void addFooterCountColumn(int column);
    void clearFooterCountColumns();
    QList<int> footerCountColumns() const { return m_totalColumns; }
    /**
     * Shows the total of `column` with exactly `decimals` decimals, as a money column shows its
     * cells ("100.00", not "100"); a negative count, the default, gives the short totalText(sum).
     * Kept when the total columns are cleared.
     */
    void setFooterColumnDecimals(int column, int decimals);

    /** The footer row widget (a child of the view) and its labels, one per header section. */
    QWidget* footerWidget() const { return m_footer; }
    QList<QLabel*> footerLabels() const { return m_labels; }

    /** The text of a total: two decimals, then trailing zeros and a bare point removed. */
    static QString totalText(double sum);
    /** The text of a total with exactly `decimals` decimals (totalText(sum) when negative). */
    static QString totalText(double sum, int decimals);

public slots:
    /** Recomputes the footer totals; does nothing while footer mode is off. */
    void calculateFooters();

protected:
    /** Wide enough for the column's footer total too, so a column sized to its contents shows it whole. */
    int sizeHintForColumn(int column) const override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void onHeaderChanged();
    void onHeaderSectionResized();
    void sizeLabels();
    int footerTextWidth(int column) const;
    void widenColumnsForTotals();
    void placeFooter();
    void fitRowsAboveFooter();
    int visibleSectionsWidth(int count) const;

    bool m_footerMode = false;
    QWidget* m_footer = nullptr;
    QHBoxLayout* m_footerLayout = nullptr;
    QList<QLabel*> m_labels;
    QList<int> m_totalColumns;
    QHash<int, int> m_decimals;
    bool m_calculating = false;
    bool m_placing = false;
    bool m_headerChangedHidden = false;
};
