/*
 * Offers a paged list of styles to the widget that embeds it, with a second model for the colours
 * of the current style. A host picks a mode or starts a query, listens to the row signals, and
 * reports an edited style back through onUpdateStyle. Pages are ordered by last use and then by
 * id, which separates styles last used at the same moment. The style manager connects the signals
 * before it calls refreshStyles(true), so that the first selection already reaches its detail
 * editor.
 */
#pragma once

#include "kvlistpaging.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>

namespace Ui {
class KVSofaStyleListDialog;
}
class QAbstractItemModel;
class KVQRowBkclrSqlQueryModel;

/**
 * The reusable list of sofa styles with the colours of the current style. It is always embedded:
 * full mode in the style manager, pick mode as the drop-down of a style box, piecework mode in
 * the piecework page.
 */
class KVSofaStyleListDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStyleListDialog(QWidget* parent = nullptr);
    ~KVSofaStyleListDialog() override;

    void setSelectOnlyMode();
    void setPieceWorkMode();
    void refreshStyles(bool selectFirstRow);
    void refreshStylesNotify();
    void queryStyles(const QStringList& filters, bool recount, bool resetPage, bool selectFirstRow);
    void setPinnedStyleId(int styleId);
    void queryPinYinOrName(const QString& text, bool updateOnly);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }

public slots:
    // The style manager connects the detail editor's sigUpdateStyle here, so a change made in the
    // editor gets back to the list.
    void onUpdateStyle(int nStyleID);

signals:
    void sigStyleRowChanged(int nID, QString strName, int nWidth, int nDeepth, int nOnePrice,
        QString strAddTime, QString strRemark, QString strDetail, QString strStructInfo);
    void sigStyleColorRowChanged(
        int nStyleID, QString strStyleName, int nColorID, QString strColor, QString strPhoto);
    void sigCurrentItemChanged(QAbstractItemModel* pModel, int nRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    // Qt connects the on_ slots by object and signal name during setupUi: renaming a widget or a
    // slot drops the connection without a compile error.
    void on_edtPinYin_textChanged(const QString& text);
    void on_cbShowDisableStyle_stateChanged(int state);
    void on_btnRefresh_clicked();
    void on_btnNextPage_clicked();
    void on_btnPrevPage_clicked();
    void on_btnAddStyle_clicked();
    void on_btnAddColor_clicked();
    void on_btnDelColor_clicked();
    void on_btnDelStyle_clicked();
    void on_btnReUseStyle_clicked();
    void on_btnRealDelStyle_clicked();
    // The default indexes let this slot be called directly, without a change of selection.
    void onStyleRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());
    void onStyleColorRowChanged(
        const QModelIndex& current = QModelIndex(), const QModelIndex& previous = QModelIndex());

private:
    void queryStyleColors();
    QStringList searchFilters() const;
    int currentStyleId() const;
    QString currentStyleName() const;
    bool setStyleDisabled(int styleId, bool disabled);

    Ui::KVSofaStyleListDialog* ui;
    int m_pageSize = 100;
    // Last use (NULL for a style never used), in the hidden column 11, and the id.
    KVListPaging::PageKeys m_pageKeys { { QStringLiteral("s.f_lastusetime"), true, true, 11 },
        { QStringLiteral("s.f_id"), true, false, 0 } };
    int m_pageCount = 1;
    int m_currentPage = 0;
    QList<int> m_visibleColumns;
    KVQRowBkclrSqlQueryModel* m_styleModel = nullptr;
    KVQRowBkclrSqlQueryModel* m_colorModel = nullptr;
    // Starts at 0, which is no stored style's id: addEmptyStyle returns 0 only for a failure.
    int m_pinnedStyleId = 0;
    bool m_pieceWorkMode = false;
    bool m_announceOnly = false;
};
