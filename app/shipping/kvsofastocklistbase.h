#pragma once

#include "kvlistcounts.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QVariantList>

#include "kvlistpaging.h"

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class KVFooterTableView;
class KVQRowBkclrSqlQueryModel;

/**
 * What the paged lists of stock items (t_goodsback) share: 100 rows a page with a count first,
 * the search field, the pinned item that every query lists first, the available-only rule and
 * the "show disabled" box, the row signals, and the key rule that Escape never closes the list.
 * A derived list gives its columns and its conditions.
 */
class KVSofaStockListBase : public QDialog {
    Q_OBJECT
public:
    ~KVSofaStockListBase() override;

    /** Lists only available items (plus the pinned one) and hides the show-disabled box. */
    void setOnlyEnabledGoods(bool onlyEnabled);
    /** An item that every later query lists first, whatever the filters; 0 for none. */
    void setPinnedGoodsId(int goodsId);
    int pinnedGoodsId() const { return m_pinnedGoodsId; }
    /** Whether the list offers its context menu on the current row. */
    void setContextMenuEnabled(bool enabled);
    bool contextMenuEnabled() const { return m_contextMenuEnabled; }

    QAbstractItemModel *model() const;

    /** The columns of a derived list's query. */
    struct Columns {
        QString select; ///< the column list, ending with gb.f_id as column 0 first
        QString joins; ///< the joins after "FROM t_goodsback gb"
        QStringList headers; ///< one per column, empty for none
        QList<int> visible;
        QList<int> footer;
        int enabledColumn = 0; ///< f_goodsenable: row colour key, split and merge enabling
        bool menuAndDoubleClick = true; ///< offers the context menu and reports double clicks
    };

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

signals:
    void sigBackGoodsRowChanged(int nID, int nSendOutID, int nSendOutDetailID, QString strTime,
        QString strGoodsName, int nWidth, int nDeepth, int nNumber);
    void sigCurrentItemChanged(QAbstractItemModel *pModel, int nRow);
    void sigBackGoodsDoubleClicked(QAbstractItemModel *pModel, QModelIndex index);
    void sigExit();

protected:
    struct Widgets {
        QLineEdit *edtPinYin = nullptr;
        KVFooterTableView *tableView = nullptr;
        QCheckBox *cbShowDisableGoods = nullptr;
        QLabel *lblPageNumber = nullptr;
        QPushButton *btnPrevPage = nullptr;
        QPushButton *btnNextPage = nullptr;
        QPushButton *btnRefresh = nullptr;
    };

    explicit KVSofaStockListBase(QWidget *parent);
    /** Called by the derived constructor after its setupUi. */
    void initList(const Widgets &widgets, const Columns &columns);
    /** The paged query with its three flags. */
    void queryGoods(bool selectFirstRow, bool recount, bool firstPage);
    /** The list's own conditions on gb, c (customers) and s (styles), with the typed search text
     *  (already cleaned, maybe empty); true when c and s must be joined for the count. */
    virtual bool addConditions(const QString &search, QStringList &conditions, QVariantList &values) const = 0;
    /** The origins of the goods the list shows without search text, when its own conditions ask for
     *  nothing else, so that the stored counters give its count; empty otherwise. */
    virtual QList<KVListCounts::Goods> countedOrigins() const = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void on_btnPrevPage_clicked();
    void on_btnNextPage_clicked();
    void on_btnRefresh_clicked();
    void on_edtPinYin_textChanged(const QString &text);
    void on_cbShowDisableGoods_stateChanged(int state);
    void onBackGoodsRowChanged(const QModelIndex &current = QModelIndex(), const QModelIndex &previous = QModelIndex());
    void onBackGoodsDoubleClicked(const QModelIndex &index);
    void onGoodsListContextMenu(const QPoint &pos);
    void on_splitGoods();
    void on_MergeGoods();

private:
    int currentGoodsId() const;

    Widgets m_widgets;
    Columns m_columns;
    KVQRowBkclrSqlQueryModel *m_model = nullptr;
    int m_pageSize = 100;
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("gb.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    int m_pinnedGoodsId = 0;
    bool m_onlyEnabled = false;
    bool m_contextMenuEnabled = false;
};
