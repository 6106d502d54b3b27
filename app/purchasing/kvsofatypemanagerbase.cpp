/*
 * Runs the editing of a type tree whose tables and checks the subclass passes in. bindForm ties
 * the named widgets to this class and starts the first load; loadTypes fills the tree, and a
 * change of the current row lets onCurrentTypeChanged fill the edit fields and set the buttons.
 * Each write goes through KVSofaTypeTrees, and its result decides what follows: update or reload
 * on success, a message and a reload when the stored state rules the write out, only the error
 * message on a database error.
 */
#include "kvsofatypemanagerbase.h"

#include "kvdbglobal.h"
#include "kvmessage.h"
#include "kvwaitcursor.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace {
// Columns of the type trees: name, remark, id, parent, order, system flag.
const int kIdColumn = 2;
const int kSystemColumn = 5;
} // namespace

KVSofaTypeManagerBase::KVSofaTypeManagerBase(const TypeTable& table, QWidget* parent)
    : QDialog(parent)
    , m_table(table)
{
}

// findChild searches the widgets that exist now, by object name, so the form must be built first.
// Both New buttons are connected by hand because their slots lack the on_object_signal name that
// Qt connects by itself.
void KVSofaTypeManagerBase::bindForm()
{
    m_tree = findChild<QTreeView*>(QStringLiteral("treeType"));
    m_name = findChild<QLineEdit*>(QStringLiteral("edtTypeName"));
    m_remark = findChild<QLineEdit*>(QStringLiteral("edtTypeRemark"));
    m_save = findChild<QPushButton*>(QStringLiteral("btnSave"));
    m_new = findChild<QPushButton*>(QStringLiteral("btnNew"));
    m_del = findChild<QPushButton*>(QStringLiteral("btnDel"));
    Q_ASSERT(m_tree && m_name && m_remark && m_save && m_new && m_del);
    // Just after the dialog has appeared.
    QTimer::singleShot(10, this, [this] { loadTypes(0); });
    connect(m_new, &QPushButton::clicked, this, &KVSofaTypeManagerBase::onNewTypeClicked);
    connect(findChild<QPushButton*>(QStringLiteral("btnNewRootType")), &QPushButton::clicked, this,
        &KVSofaTypeManagerBase::onNewRootTypeClicked);
}

// Without a valid index the result is 0, which loadTypes takes as no particular type to select.
int KVSofaTypeManagerBase::typeId(const QModelIndex& index) const
{
    return index.isValid() ? index.sibling(index.row(), kIdColumn).data().toInt() : 0;
}

// A click on the remark makes column 1 current, but the callers read the name and ask for children
// at this index, so it is moved to column 0.
QModelIndex KVSofaTypeManagerBase::currentTypeIndex() const
{
    const QModelIndex current = m_tree ? m_tree->currentIndex() : QModelIndex();
    return current.isValid() ? current.sibling(current.row(), 0) : QModelIndex();
}

void KVSofaTypeManagerBase::loadTypes(int selectId)
{
    KVWaitCursor wait;
    QStandardItemModel* before = m_model;
    m_model = m_table.fill(m_tree, selectId, false);
    if (!m_model)
        return;
    m_model->setHorizontalHeaderLabels({ tr("type name"), tr("type remark"), tr("id") });
    // The hidden columns still hold their data: typeId reads the id there and the delete checks
    // read the system flag.
    for (int c = kIdColumn; c <= kSystemColumn; ++c)
        m_tree->setColumnHidden(c, true);
    // When the filler returns the same model again, the earlier connection still stands;
    // connecting again would run the slot twice for one change.
    if (m_model != before)
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaTypeManagerBase::onCurrentTypeChanged);
    m_tree->expandAll();
    // On the first load the filler picks the current row before the connection exists, so the form
    // is brought up to date by hand.
    onCurrentTypeChanged();
}

void KVSofaTypeManagerBase::onCurrentTypeChanged()
{
    const QModelIndex current = currentTypeIndex();
    if (!current.isValid()) {
        m_save->setEnabled(false);
        m_del->setEnabled(false);
        m_new->setEnabled(false);
        return;
    }
    m_name->setText(current.data().toString());
    m_remark->setText(current.sibling(current.row(), 1).data().toString());
    m_save->setEnabled(true);
    m_new->setEnabled(true);
    m_del->setEnabled(
        !m_model->hasChildren(current) && current.sibling(current.row(), kSystemColumn).data().toInt() == 0);
}

void KVSofaTypeManagerBase::onNewTypeClicked()
{
    const QModelIndex current = currentTypeIndex();
    if (!current.isValid())
        return;
    // Under a top-level type, or beside a sub-type: the tree keeps two levels.
    const QModelIndex parent = current.parent();
    // With type 3 at the top level and type 7 under it, both give newType(3): a child of 3, or a
    // sibling of 7.
    newType(parent.isValid() ? typeId(parent) : typeId(current));
}

void KVSofaTypeManagerBase::onNewRootTypeClicked() { newType(0); }

void KVSofaTypeManagerBase::newType(int parentId)
{
    int id = 0;
    QSqlError error;
    switch (KVSofaTypeTrees::newType(m_table.tree, parentId, tr("newtype"), id, &error)) {
    case KVSofaTypeTrees::Done:
        loadTypes(id);
        break;
    case KVSofaTypeTrees::Gone:
    case KVSofaTypeTrees::InUse:
    case KVSofaTypeTrees::HasSubTypes:
        // The parent could not be locked because it is gone; the reload shows what is left.
        changedElsewhere(parentId);
        break;
    case KVSofaTypeTrees::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        break;
    }
}

// The reload also refills the edit fields from the type that is then current, so text typed but
// not saved is replaced.
void KVSofaTypeManagerBase::changedElsewhere(int selectId)
{
    KVMessage::warning(
        this, tr("tip"), tr("the types were changed on another workstation.please check again."));
    loadTypes(selectId);
}

void KVSofaTypeManagerBase::on_btnSave_clicked()
{
    const QModelIndex current = currentTypeIndex();
    if (!current.isValid())
        return;
    const QString name = m_name->text();
    const QString remark = m_remark->text();
    if (name.isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("type name and remark cannot be empty."));
        return;
    }
    QSqlError error;
    switch (KVSofaTypeTrees::saveType(m_table.tree, typeId(current), name, remark, &error)) {
    case KVSofaTypeTrees::Done:
        // Only the two texts changed, so they go straight into the model's row and the current
        // type stays where it is.
        m_model->setData(current, name);
        m_model->setData(current.sibling(current.row(), 1), remark);
        break;
    case KVSofaTypeTrees::Gone:
    case KVSofaTypeTrees::InUse:
    case KVSofaTypeTrees::HasSubTypes:
        // The type to be saved no longer exists, so the choice of a new current type is left to
        // the filler.
        changedElsewhere(0);
        break;
    case KVSofaTypeTrees::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        break;
    }
}

void KVSofaTypeManagerBase::on_btnDel_clicked()
{
    const QModelIndex current = currentTypeIndex();
    if (!current.isValid() || m_model->hasChildren(current)
        || current.sibling(current.row(), kSystemColumn).data().toInt() != 0)
        return;
    const int id = typeId(current);
    if (id <= 0)
        return;
    // Afterwards: the sibling before, else the one after, else the parent.
    QModelIndex next = current.row() > 0 ? current.sibling(current.row() - 1, 0) : current.sibling(1, 0);
    if (!next.isValid())
        next = current.parent();
    // Id and name are taken now, because the indexes do not outlive a rebuild of the tree. Row 2
    // leads to row 1, row 0 to row 1 if there is one, an only child to its parent, and a lone
    // top-level type to 0.
    const int selectId = typeId(next);
    const QString name = current.data().toString();
    if (!m_table.canDelete(id)) {
        KVMessage::warning(this, tr("tip"), tr("type %1 is using.cannot delete this type.").arg(name));
        return;
    }
    if (KVMessage::question(this, tr("confirm"), tr("are you sure delete type %1?").arg(name))
        == QMessageBox::No)
        return;
    // Another workstation may have used the type while the question was open: the store checks
    // again under the type's lock.
    QSqlError error;
    switch (KVSofaTypeTrees::deleteType(m_table.tree, id, &error)) {
    case KVSofaTypeTrees::Done:
        loadTypes(selectId);
        break;
    case KVSofaTypeTrees::InUse:
        KVMessage::warning(this, tr("tip"), tr("type %1 is using.cannot delete this type.").arg(name));
        // The type is still there, so it stays current.
        loadTypes(id);
        break;
    case KVSofaTypeTrees::HasSubTypes:
        // The type stays current and the reload shows its new sub-types, which disables Delete.
        changedElsewhere(id);
        break;
    case KVSofaTypeTrees::Gone:
        changedElsewhere(selectId);
        break;
    case KVSofaTypeTrees::DatabaseError:
        KVDBGlobal::showSqlError(error, this);
        break;
    }
}

void KVSofaTypeManagerBase::on_btnClose_clicked() { close(); }
