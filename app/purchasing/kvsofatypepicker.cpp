#include "kvsofatypepicker.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTreeView>

KVSofaTypePicker::KVSofaTypePicker(QComboBox* box, Filler filler)
    : QObject(box)
    , m_box(box)
    , m_filler(filler)
{
    connect(
        box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KVSofaTypePicker::onBoxIndexChanged);
}

void KVSofaTypePicker::reload()
{
    const bool first = !m_view;
    if (first) {
        m_view = new QTreeView;
        m_view->setRootIsDecorated(false);
    }
    QStandardItemModel* model = m_filler(m_view, 0, true);
    if (!model)
        return;
    if (first) {
        m_box->setModel(model);
        m_box->setView(m_view); // the box owns the view from here on
    }
    model->setHorizontalHeaderLabels({ tr("type name"), tr("type remark"), tr("id") });
    for (int c = 2; c < 6; ++c)
        m_view->setColumnHidden(c, true);
    m_view->expandAll();
    m_box->setCurrentIndex(-1);
    m_view->setCurrentIndex(QModelIndex());
    m_chosen = QPersistentModelIndex();
    m_box->setStyleSheet(QStringLiteral("QComboBox { min-height: 20px; min-width: 200px; }QComboBox "
                                        "QAbstractItemView::item { min-height: 20px; min-width: 200px; }"));
}

void KVSofaTypePicker::onBoxIndexChanged(int index)
{
    // A pick in the drop-down makes the box current and the view's current item the same type;
    // anything that empties the box forgets the type.
    m_chosen = QPersistentModelIndex();
    if (index < 0 || !m_view)
        return;
    const QModelIndex picked = m_view->currentIndex();
    if (picked.isValid())
        m_chosen = picked.sibling(picked.row(), 0);
}

int KVSofaTypePicker::currentTypeId() const
{
    if (!m_chosen.isValid() || m_box->currentIndex() < 0)
        return 0;
    // A type with sub-types is never a choice, whatever reached the box.
    if (!(m_chosen.flags() & Qt::ItemIsSelectable) || m_chosen.model()->hasChildren(m_chosen))
        return 0;
    return m_chosen.sibling(m_chosen.row(), 2).data().toInt();
}
