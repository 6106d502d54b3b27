#pragma once

#include "kvsofatypetrees.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QAbstractItemView;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTreeView;

/**
 * The editor of a two-level type tree, shared by the purchase and account type managers: the
 * tree, name and remark of the current type, New (a sub-type of a top-level type, or a sibling of
 * a sub-type: never a third level), new root type, Save and Delete. System types, types with
 * sub-types and types in use cannot be deleted.
 *
 * A subclass builds its form (whose objects are named treeType, edtTypeName, edtTypeRemark,
 * btnSave, btnNew, btnNewRootType, btnDel and btnClose) and then calls bindForm().
 */
class KVSofaTypeManagerBase : public QDialog {
    Q_OBJECT
public:
    /** What differs between the type kinds. */
    struct TypeTable {
        KVSofaTypeTrees::Tree tree; ///< whose writes
        QStandardItemModel* (*fill)(QAbstractItemView* view, int selectId, bool parentsNotSelectable);
        bool (*canDelete)(int typeId); ///< nothing uses the type
    };

    /** Rebuilds the tree and makes the type with that id current (0: the filler's own choice). */
    void loadTypes(int selectId);
    /** Adds a type "newtype" under that parent (0: a top-level type) and makes it current. */
    void newType(int parentId);
    /** Column 0 of the current type's row; invalid when no type is current. */
    QModelIndex currentTypeIndex() const;

protected:
    KVSofaTypeManagerBase(const TypeTable& table, QWidget* parent);

    /** Finds the form's objects; the first load follows 10 ms later. */
    void bindForm();

private slots:
    void onNewTypeClicked();
    void onNewRootTypeClicked();
    void onCurrentTypeChanged();
    void on_btnClose_clicked();
    void on_btnSave_clicked();
    void on_btnDel_clicked();

private:
    int typeId(const QModelIndex& index) const;
    /** Another workstation changed the tree under this one: say so and show it anew. */
    void changedElsewhere(int selectId);

    TypeTable m_table;
    QTreeView* m_tree = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_remark = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_del = nullptr;
    QStandardItemModel* m_model = nullptr;
};
