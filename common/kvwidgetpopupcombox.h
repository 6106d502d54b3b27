#pragma once

#include "kvcommon_global.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QAbstractItemView;
class QPropertyAnimation;

/**
 * A combo box whose drop-down is another widget, in the program always an embedded list dialog
 * with its search field and table. The list reports its current row to onCurrentItemChanged();
 * the box then shows the chosen display columns of that row, each followed by the separator,
 * and remembers the row and its model.
 *
 * Until the popup has been opened once (or setEverPopup(true) was called, or a row was chosen
 * by value) a reported row is not taken: the box stays empty and only the model is remembered.
 */
class KVCOMMON_EXPORT KVWidgetPopupCombox : public QComboBox {
    Q_OBJECT
public:
    explicit KVWidgetPopupCombox(QWidget* parent = nullptr);
    ~KVWidgetPopupCombox() override;

    /** Installs the drop-down (not owned) and the model columns that make up the box's text. */
    void setPopupWidget(QWidget* popup, QList<int> displayColumns, QString separator = QStringLiteral(" "));
    QWidget* popupWidget() const { return m_popup; }

    /** The display value of the chosen row in that column; invalid without a row or cell. */
    QVariant getCurrentModelData(int column) const;
    /** The chosen row, -1 for none. */
    int currentIndex() const { return m_currentRow; }
    QAbstractItemModel* getCurrentItemModel() const { return m_model; }

    /** Selects the row in the popup's table; the box follows through the list's signal.
     *  -1 clears the table's selection, the box, and the chosen row and model. */
    void setCurrentIndex(int row);
    /** Selects the first row of the remembered model whose display value in the column equals
     *  the value; false when there is none, no model, no such column or no popup. */
    bool setCurrentIndex(int column, const QVariant& value);

    void setEverPopup(bool shown);
    bool everPopup() const { return m_shownOnce; }
    bool isPopupShowing() const;

    /** Clears the box and forgets the chosen row and model. */
    void clear();

    /** Gives the focus to the popup's first search field or table, from the start or after
     *  the child that has the focus. */
    void kvFocusNextChildWidget(QWidget* popup, bool fromStart);

    void showPopup() override;
    void hidePopup() override;

signals:
    void onDataInited();
    void kvCurrentIndexChanged(QString strText);
    void kvCurrentIndexChanged(int index);
    void kvCurrentTextChanged(QString strText);

public slots:
    void testForLoseFocus();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onCurrentItemChanged(QAbstractItemModel* pModel, int nRow);
    void onPopWidgetDestoyed(QObject* obj);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static bool isTableClass(const QObject* object);
    QAbstractItemView* popupTable() const;
    void watchPopup(QWidget* popup, bool install);
    bool isPopupOrChild(const QObject* object) const;
    void forgetCurrent();
    void placePopup();
    void moveHighlight(int step);
    void chooseHighlighted();
    void dropHighlight();
    void closePopup(bool focusBack);
    void finishAnimation();
    int rowOfChoice(const QAbstractItemModel* model) const;
    void selectInList(int row);

    QPointer<QWidget> m_popup;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QPropertyAnimation> m_animation;
    int m_currentRow = -1;
    bool m_shownOnce = false;
    QList<int> m_displayColumns;
    QString m_separator = QStringLiteral(" ");
    bool m_dataInited = false;
    bool m_clickedInTable = false;
    int m_savedMinimumHeight = -1;
    QElapsedTimer m_hiddenByFocus;
    // Up and Down only move the list's highlight; Enter takes it, Escape and closing drop it.
    bool m_highlighting = false;
    bool m_hasHighlight = false;
    QPointer<QAbstractItemModel> m_highlightModel;
    int m_highlightRow = -1;
    bool m_ignoreList = false;
    bool m_hiding = false;
    bool m_opening = false;
    // Every display value of the chosen row, to find it again when the list reloads.
    QList<QVariant> m_chosenValues;
};
