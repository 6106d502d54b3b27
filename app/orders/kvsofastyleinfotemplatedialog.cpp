#include "kvsofastyleinfotemplatedialog.h"
#include "ui_kvsofastyleinfotemplatedialog.h"

#include "kvglobal.h"
#include "kvsofaglobal.h"

#include <QFile>

KVSofaStyleInfoTemplateDialog::KVSofaStyleInfoTemplateDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStyleInfoTemplateDialog)
{
    ui->setupUi(this);
    ui->edtInfo->setPlainText(KVSofaGlobal::readStyleDetailTemplate());
}

KVSofaStyleInfoTemplateDialog::~KVSofaStyleInfoTemplateDialog() { delete ui; }

bool KVSofaStyleInfoTemplateDialog::writeTemplate(const QString& text)
{
    // No QIODevice::Text: the lines keep single line feeds on every platform.
    QFile file(KVGlobal::getAppPath() + QStringLiteral("templates/sofadetail.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

void KVSofaStyleInfoTemplateDialog::on_btnOK_clicked()
{
    writeTemplate(ui->edtInfo->toPlainText());
    accept();
}

void KVSofaStyleInfoTemplateDialog::on_btnClose_clicked() { reject(); }
