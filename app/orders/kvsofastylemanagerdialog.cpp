#include "kvsofastylemanagerdialog.h"
#include "ui_kvsofastylemanagerdialog.h"

#include "kvinputbehaviours.h"
#include "kvsofadesignwindow.h"

#include "kvsofastyledetaildialog.h"
#include "kvsofastylelistdialog.h"

#include <QIcon>

KVSofaStyleManagerDialog::KVSofaStyleManagerDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStyleManagerDialog)
{
    ui->setupUi(this);
    m_styleList = new KVSofaStyleListDialog(nullptr);
    ui->sofaStyleListLayout->addWidget(m_styleList);
    // The list's buttons may shrink to 20 pixels under their style sheet: keep the list wide enough
    // for the label, the buttons and a short search box, or the button texts are cut.
    int rowWidth = 90;
    for (const char* name :
        { "label", "btnAddStyle", "btnRealDelStyle", "btnDelStyle", "btnReUseStyle", "btnRefresh" }) {
        if (QWidget* w = m_styleList->findChild<QWidget*>(QLatin1String(name)))
            rowWidth += w->sizeHint().width() + 2;
    }
    m_styleList->setMinimumWidth(rowWidth + 24);
    m_styleDetail = new KVSofaStyleDetailDialog(nullptr);
    m_designWindow = new KVSofaDesignWindow(nullptr);
    ui->tabWidget->addTab(
        m_styleDetail, QIcon(QStringLiteral(":/png/detail2.png")), tr("Style Detail and Work Order"));
    connect(m_styleList, &KVSofaStyleListDialog::sigStyleRowChanged, m_styleDetail,
        &KVSofaStyleDetailDialog::onStyleRowChanged);
    connect(m_styleDetail, &KVSofaStyleDetailDialog::sigUpdateStyle, m_styleList,
        &KVSofaStyleListDialog::onUpdateStyle);
    m_styleList->refreshStyles(true);
}

KVSofaStyleManagerDialog::~KVSofaStyleManagerDialog()
{
    // The list and the editor were reparented into the layouts; delete them before the form.
    delete m_styleList;
    delete m_styleDetail;
    delete m_designWindow;
    delete ui;
}

void KVSofaStyleManagerDialog::keyPressEvent(QKeyEvent* event)
{
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
