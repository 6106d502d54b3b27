#include "kvwidgetpopupcombox.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDebug>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTableView>
#include <QWheelEvent>

namespace {
// How long after the popup closed because the focus left it a click on the box still counts
// as the click that closed it (the box toggles; it must not open again at once).
const int kToggleGuardMs = 300;

// The popup is its own frameless window that stays on top of the dialog that owns the box. A
// tool window rather than a tool-tip window: X11 window managers give no keyboard input to
// tool-tip (override-redirect) windows, and the list's search field must take typing.
const Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
} // namespace

KVWidgetPopupCombox::KVWidgetPopupCombox(QWidget* parent)
    : QComboBox(parent)
{
}

KVWidgetPopupCombox::~KVWidgetPopupCombox()
{
    if (m_popup) {
        watchPopup(m_popup, false);
        disconnect(m_popup, nullptr, this, nullptr);
    }
}

bool KVWidgetPopupCombox::isTableClass(const QObject* object)
{
    if (!object)
        return false;
    const QLatin1String name(object->metaObject()->className());
    return name == QLatin1String("QTableView") || name == QLatin1String("KVFooterTableView")
        || name == QLatin1String("QTableWidget");
}

QAbstractItemView* KVWidgetPopupCombox::popupTable() const
{
    if (!m_popup)
        return nullptr;
    for (QObject* child : m_popup->children()) {
        if (isTableClass(child))
            return qobject_cast<QAbstractItemView*>(child);
    }
    return nullptr;
}

void KVWidgetPopupCombox::watchPopup(QWidget* popup, bool install)
{
    auto apply = [this, install](QObject* object) {
        if (install)
            object->installEventFilter(this);
        else
            object->removeEventFilter(this);
    };
    apply(popup);
    for (QObject* child : popup->children()) {
        if (!child->isWidgetType())
            continue;
        apply(child);
        if (isTableClass(child)) {
            if (auto* view = qobject_cast<QAbstractItemView*>(child))
                apply(view->viewport());
        }
    }
}

bool KVWidgetPopupCombox::isPopupOrChild(const QObject* object) const
{
    return m_popup && object && (object == m_popup || object->parent() == m_popup);
}

void KVWidgetPopupCombox::forgetCurrent()
{
    m_currentRow = -1;
    m_model = nullptr;
    m_chosenValues.clear();
}

void KVWidgetPopupCombox::setPopupWidget(QWidget* popup, QList<int> displayColumns, QString separator)
{
    forgetCurrent();
    if (m_popup) {
        watchPopup(m_popup, false);
        disconnect(m_popup, &QObject::destroyed, this, &KVWidgetPopupCombox::onPopWidgetDestoyed);
        if (m_popup != popup)
            m_popup->hide();
    }
    m_popup = popup;
    if (popup) {
        popup->setStyleSheet(QStringLiteral("QDialog{border: 1px solid #333333;}"));
        popup->setWindowFlags(kPopupFlags);
        watchPopup(popup, true);
        clear();
        connect(popup, &QObject::destroyed, this, &KVWidgetPopupCombox::onPopWidgetDestoyed);
    }
    m_displayColumns = displayColumns;
    m_separator = separator;
}

QVariant KVWidgetPopupCombox::getCurrentModelData(int column) const
{
    if (m_currentRow < 0 || !m_model)
        return QVariant();
    const QModelIndex index = m_model->index(m_currentRow, column);
    if (!index.isValid())
        return QVariant();
    return index.data(Qt::DisplayRole);
}

void KVWidgetPopupCombox::setCurrentIndex(int row)
{
    QAbstractItemView* table = popupTable();
    if (row == -1) {
        if (table) {
            table->clearSelection();
            if (table->selectionModel())
                table->selectionModel()->clear();
        }
        clear();
        return;
    }
    if (!table || !table->model())
        return;
    auto* tableView = qobject_cast<QTableView*>(table);
    const bool alreadyCurrent = table->currentIndex().isValid() && table->currentIndex().row() == row;
    if (tableView)
        tableView->selectRow(row);
    else
        table->setCurrentIndex(table->model()->index(row, 0, table->rootIndex()));
    // A row that is already current makes the list report nothing; show it here instead.
    if (alreadyCurrent && m_currentRow != row && m_model)
        onCurrentItemChanged(m_model, row);
}

bool KVWidgetPopupCombox::setCurrentIndex(int column, const QVariant& value)
{
    if (!m_model || m_model->columnCount() <= column || column < 0 || !m_popup) {
        qDebug() << "m_pModel==NULL||m_pModel->columnCount()<=nColIndex||m_pPopWidget==NULL";
        return false;
    }
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        if (m_model->index(row, column).data(Qt::DisplayRole) == value) {
            m_shownOnce = true;
            setCurrentIndex(row);
            return true;
        }
    }
    return false;
}

void KVWidgetPopupCombox::setEverPopup(bool shown) { m_shownOnce = shown; }

bool KVWidgetPopupCombox::isPopupShowing() const { return m_popup && m_popup->isVisible(); }

void KVWidgetPopupCombox::clear()
{
    QComboBox::clear();
    forgetCurrent();
}

void KVWidgetPopupCombox::placePopup()
{
    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QSize size = m_popup->size();
    // Keep the list on the screen: above the box when there is no room below it.
    if (QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()))) {
        const QRect area = screen->availableGeometry();
        if (pos.y() + size.height() > area.bottom() + 1) {
            const int above = mapToGlobal(QPoint(0, 0)).y() - size.height();
            pos.setY(above >= area.top() ? above : qMax(area.top(), area.bottom() + 1 - size.height()));
        }
        if (pos.x() + size.width() > area.right() + 1)
            pos.setX(qMax(area.left(), area.right() + 1 - size.width()));
        if (pos.x() < area.left())
            pos.setX(area.left());
    }
    m_popup->move(pos);
}

void KVWidgetPopupCombox::showPopup()
{
    if (!m_popup) {
        QComboBox::showPopup();
        return;
    }
    if (m_popup->isVisible()) {
        hidePopup();
        return;
    }
    if (m_hiddenByFocus.isValid() && m_hiddenByFocus.elapsed() < kToggleGuardMs
        && QGuiApplication::mouseButtons() != Qt::NoButton) {
        // The press on the box took the focus from the open popup and so closed it already.
        m_hiddenByFocus.invalidate();
        return;
    }
    m_hiddenByFocus.invalidate();
    if (m_model && m_currentRow < 0)
        m_shownOnce = true;

    finishAnimation();
    placePopup();
    m_popup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A list that loads its rows afresh when shown (its search field emptied) must not cost
    // the box the row it shows.
    m_opening = true;
    m_popup->show();
    m_opening = false;

    const QRect full = m_popup->geometry();
    if (m_savedMinimumHeight < 0)
        m_savedMinimumHeight = m_popup->minimumHeight();
    m_popup->setMinimumHeight(0);
    auto* animation = new QPropertyAnimation(m_popup, "geometry", this);
    animation->setDuration(100);
    animation->setStartValue(QRect(full.topLeft(), QSize(full.width(), 0)));
    animation->setEndValue(full);
    QPointer<QWidget> popup = m_popup;
    connect(animation, &QPropertyAnimation::finished, this, [this, popup]() {
        if (popup && m_savedMinimumHeight >= 0)
            popup->setMinimumHeight(m_savedMinimumHeight);
        m_savedMinimumHeight = -1;
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);

    m_popup->activateWindow();
    m_shownOnce = true;
    kvFocusNextChildWidget(m_popup, true);
}

void KVWidgetPopupCombox::finishAnimation()
{
    if (!m_animation)
        return;
    // Stopped before its end the animation neither emits finished() nor reaches the full height:
    // the popup would keep the height it had at that moment, and open that small ever after.
    const QRect end = m_animation->endValue().toRect();
    m_animation->stop();
    if (m_popup) {
        m_popup->resize(end.size());
        if (m_savedMinimumHeight >= 0)
            m_popup->setMinimumHeight(m_savedMinimumHeight);
    }
    m_savedMinimumHeight = -1;
}

void KVWidgetPopupCombox::moveHighlight(int step)
{
    QAbstractItemView* table = popupTable();
    if (!table || !table->model())
        return;
    const int rows = table->model()->rowCount(table->rootIndex());
    if (rows <= 0)
        return;
    const QModelIndex current = table->currentIndex();
    const int row = current.isValid() ? qBound(0, current.row() + step, rows - 1) : 0;
    const QModelIndex target = table->model()->index(row, current.isValid() ? current.column() : 0, table->rootIndex());
    m_highlighting = true;
    if (auto* tableView = qobject_cast<QTableView*>(table))
        tableView->selectRow(row);
    else
        table->setCurrentIndex(target);
    m_highlighting = false;
    table->scrollTo(target);
}

void KVWidgetPopupCombox::chooseHighlighted()
{
    if (m_hasHighlight) {
        m_hasHighlight = false;
        onCurrentItemChanged(m_highlightModel, m_highlightRow);
        return;
    }
    // A row the list made current before the box took rows (the popup opened for the first time).
    QAbstractItemView* table = popupTable();
    if (table && m_model && table->model() == m_model && table->currentIndex().isValid()
        && table->currentIndex().row() != m_currentRow)
        onCurrentItemChanged(m_model, table->currentIndex().row());
}

void KVWidgetPopupCombox::dropHighlight()
{
    if (!m_hasHighlight)
        return;
    m_hasHighlight = false;
    // The list goes back to the row the box shows.
    QAbstractItemView* table = popupTable();
    if (table && table->model() && table->model() == m_model)
        selectInList(m_currentRow);
}

void KVWidgetPopupCombox::hidePopup() { closePopup(true); }

void KVWidgetPopupCombox::closePopup(bool focusBack)
{
    m_clickedInTable = false;
    dropHighlight();
    if (!m_popup) {
        QComboBox::hidePopup();
        return;
    }
    if (m_popup->isVisible()) {
        finishAnimation();
        const bool hadFocus = m_popup->isActiveWindow();
        m_hiding = true;
        m_popup->hide();
        m_hiding = false;
        // The box's window takes the keyboard again (not every platform hands it back), and the
        // box the focus, so that the next click or key on it opens the list at once.
        if (focusBack && hadFocus && isVisible()) {
            window()->activateWindow();
            setFocus(Qt::PopupFocusReason);
        }
    }
}

void KVWidgetPopupCombox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        showPopup();
        event->accept();
        break;
    default:
        // Typing must not pick items of the box; the dialog may still use the key.
        event->ignore();
        break;
    }
}

void KVWidgetPopupCombox::wheelEvent(QWheelEvent* event)
{
    // The wheel never changes the box; the event goes on to the scrolled parent.
    event->ignore();
}

bool KVWidgetPopupCombox::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_popup)
        return QComboBox::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        QObject* table = watched->parent();
        if (table && table->parent() == m_popup && isTableClass(table)) {
            m_clickedInTable = true;
            auto* view = qobject_cast<QAbstractItemView*>(table);
            // A click on the highlighted row takes it.
            if (view && m_hasHighlight && type == QEvent::MouseButtonPress
                && view->indexAt(static_cast<QMouseEvent*>(event)->pos()).row() == m_highlightRow)
                chooseHighlighted();
            if (view && view->currentIndex().isValid())
                hidePopup();
            return false; // the table still selects the clicked row
        }
    }
    if (!isPopupOrChild(watched))
        return QComboBox::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseHighlighted();
            hidePopup();
            return true;
        case Qt::Key_Escape:
            hidePopup();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // From the search field too, which keeps the focus for more typing; a combo box of
            // the list keeps its own keys.
            if (watched != m_popup && !qobject_cast<QLineEdit*>(watched) && !isTableClass(watched))
                break;
            moveHighlight(key == Qt::Key_Down ? 1 : -1);
            return true;
        default:
            break;
        }
    } else if (type == QEvent::FocusOut) {
        // A drop-down opened inside the list (a combo box of its own) is no reason to close.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            testForLoseFocus();
    }
    return QComboBox::eventFilter(watched, event);
}

void KVWidgetPopupCombox::testForLoseFocus()
{
    // Hiding the popup takes the focus out of it too; that is no focus leaving an open popup,
    // and must not swallow the next click on the box.
    if (!m_popup || !m_popup->isVisible() || m_hiding)
        return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == m_popup || m_popup->isAncestorOf(focus)))
        return;
    closePopup(false);
    m_hiddenByFocus.start();
}

void KVWidgetPopupCombox::kvFocusNextChildWidget(QWidget* popup, bool fromStart)
{
    if (!popup)
        return;
    const QObjectList children = popup->children();
    int start = 0;
    if (!fromStart) {
        for (int i = 0; i < children.size(); ++i) {
            QWidget* w = qobject_cast<QWidget*>(children.at(i));
            if (w && w->hasFocus()) {
                start = i + 1;
                break;
            }
        }
    }
    for (int i = start; i < children.size(); ++i) {
        QWidget* w = qobject_cast<QWidget*>(children.at(i));
        if (!w || w->isHidden() || !w->isEnabled())
            continue;
        const QLatin1String name(w->metaObject()->className());
        if (name == QLatin1String("QLineEdit") || isTableClass(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

int KVWidgetPopupCombox::rowOfChoice(const QAbstractItemModel* model) const
{
    if (!model || m_chosenValues.isEmpty() || model->columnCount() != m_chosenValues.size())
        return -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        bool same = true;
        for (int column = 0; column < m_chosenValues.size() && same; ++column)
            same = model->index(row, column).data(Qt::DisplayRole) == m_chosenValues.at(column);
        if (same)
            return row;
    }
    return -1;
}

void KVWidgetPopupCombox::selectInList(int row)
{
    QAbstractItemView* table = popupTable();
    if (!table || !table->model())
        return;
    // The box shows this row already; the list's report of it is not news.
    m_ignoreList = true;
    if (row < 0) {
        if (table->selectionModel())
            table->selectionModel()->clear();
    } else if (auto* tableView = qobject_cast<QTableView*>(table)) {
        tableView->selectRow(row);
    } else {
        table->setCurrentIndex(table->model()->index(row, 0, table->rootIndex()));
    }
    m_ignoreList = false;
}

void KVWidgetPopupCombox::onCurrentItemChanged(QAbstractItemModel* pModel, int nRow)
{
    if (m_ignoreList)
        return;
    if (m_opening && pModel && pModel == m_model && m_currentRow >= 0) {
        // The list loaded its rows again: the chosen row may stand elsewhere now.
        const int row = rowOfChoice(pModel);
        if (row >= 0) {
            m_currentRow = row;
            if (nRow != row)
                selectInList(row);
            return;
        }
    }
    if (m_highlighting) {
        m_hasHighlight = true;
        m_highlightModel = pModel;
        m_highlightRow = nRow;
        return;
    }
    // A row the list made current otherwise (a search, a click) replaces the highlight.
    m_hasHighlight = false;
    if (m_clickedInTable)
        hidePopup();
    QComboBox::clear();
    forgetCurrent();
    if (!pModel || m_displayColumns.isEmpty())
        return;
    m_model = pModel;
    if (!m_dataInited) {
        m_dataInited = true;
        emit onDataInited();
    }
    if (!m_shownOnce)
        return;

    const int row = (nRow >= 0 && nRow < pModel->rowCount()) ? nRow : -1;
    QString text;
    if (row >= 0) {
        const int columns = pModel->columnCount();
        for (int column : qAsConst(m_displayColumns)) {
            if (column < 0 || column >= columns)
                continue;
            text += pModel->index(row, column).data(Qt::DisplayRole).toString() + m_separator;
        }
        addItem(text);
        QComboBox::setCurrentIndex(0);
    }
    m_currentRow = row;
    if (row >= 0) {
        for (int column = 0; column < pModel->columnCount(); ++column)
            m_chosenValues << pModel->index(row, column).data(Qt::DisplayRole);
    }
    emit kvCurrentIndexChanged(text);
    emit kvCurrentIndexChanged(row);
    emit kvCurrentTextChanged(text);
}

void KVWidgetPopupCombox::onPopWidgetDestoyed(QObject* obj)
{
    Q_UNUSED(obj)
    // The model usually belongs to the list that is going away.
    m_popup = nullptr;
    m_clickedInTable = false;
    m_savedMinimumHeight = -1;
    clear();
}
