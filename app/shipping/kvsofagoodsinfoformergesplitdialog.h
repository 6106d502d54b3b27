#pragma once

#include "kvsofastock.h"

#include <QColor>
#include <QDialog>

class QBoxLayout;

namespace Ui {
class KVSofaGoodsInfoForMergeSplitDialog;
}

/**
 * One stock item inside the split and merge dialogs: an existing item shown read-only, or an
 * editable copy of one that the form inserts as a new item (number 1, goods number with the
 * mode's suffix).
 */
class KVSofaGoodsInfoForMergeSplitDialog : public QDialog {
    Q_OBJECT
public:
    /** What the form is used for. */
    enum Mode {
        SplitNew1 = 0, ///< first new item of a split, goods number + "C1"
        SplitNew2 = 1, ///< second new item of a split, goods number + "C2"
        MergeOld = 2, ///< an item shown in a merge; never inserted
        MergeNew = 3, ///< the new item of a merge, goods number + "H"
        SplitOld = 5 ///< the item being split
    };

    explicit KVSofaGoodsInfoForMergeSplitDialog(QWidget *parent = nullptr);
    /** A new form with its header, in a plain container without margins added to `row`. */
    static KVSofaGoodsInfoForMergeSplitDialog *addToRow(
        QWidget *owner, QBoxLayout *row, const QString &header, const QColor &colour);
    ~KVSofaGoodsInfoForMergeSplitDialog() override;

    /** Loads the item (an id below 1 keeps what the form shows) and applies the mode. */
    void setGoodsId(int goodsId, int mode);
    int goodsId() const { return m_goodsId; }
    /** Checks the editable fields; the first problem is shown and gets the focus. */
    bool validateInput();
    /** The new item as the form describes it; false for a form that makes none (no item loaded,
     *  or one only shown). */
    bool newGoods(KVSofaStock::Goods &goods) const;
    void setHeaderStyle(const QString &text, const QColor &colour, int pointSize);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_edtRemark_textChanged();

private:
    void applyMode();

    Ui::KVSofaGoodsInfoForMergeSplitDialog *ui;
    KVSofaStock::Goods m_goods; ///< the loaded item
    int m_goodsId = 0;
    int m_mode = 0;
};
