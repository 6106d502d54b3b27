#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;
class QComboBox;
class QStandardItemModel;
class QTreeView;

/**
 * Turns a combo box into a picker of one type from a two-level type tree (purchase or account
 * types): the drop-down is a tree view in which types that have sub-types cannot be picked. The
 * chosen type is the one the box shows.
 */
class KVSofaTypePicker : public QObject {
    Q_OBJECT
public:
    using Filler = QStandardItemModel* (*)(QAbstractItemView* view, int selectId, bool parentsNotSelectable);

    KVSofaTypePicker(QComboBox* box, Filler filler);

    /** Reads the types anew; afterwards no type is chosen. */
    void reload();
    /** The id of the chosen type; 0 when none is chosen. */
    int currentTypeId() const;
    QTreeView* view() const { return m_view; }

private:
    void onBoxIndexChanged(int index);

    QComboBox* m_box;
    Filler m_filler;
    QTreeView* m_view = nullptr;
    QPersistentModelIndex m_chosen;
};
