#include "kvsofastyleinfotemplatedialog.h"
#include "ui_kvsofastyleinfotemplatedialog.h"

#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"

#include <QSaveFile>

KVSofaStyleInfoTemplateDialog::KVSofaStyleInfoTemplateDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStyleInfoTemplateDialog)
{
    ui->setupUi(this);
    ui->edtInfo->setPlainText(KVSofaGlobal::readStyleDetailTemplate());
}

KVSofaStyleInfoTemplateDialog::~KVSofaStyleInfoTemplateDialog() { delete ui; }

bool KVSofaStyleInfoTemplateDialog::writeTemplate(const QString& text, QString* error)
{
    // Written beside the old file and renamed over it only when complete: a full disk keeps the
    // old text. Unbuffered, because a write cut short while a buffer is flushed goes unnoticed.
    // No QIODevice::Text: the lines keep single line feeds on every platform.
    QSaveFile file(KVGlobal::getAppPath() + QStringLiteral("templates/sofadetail.txt"));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = tr("not every byte could be written; is the disk full?");
    file.cancelWriting();
    return false;
}

void KVSofaStyleInfoTemplateDialog::on_btnOK_clicked()
{
    QString error;
    if (!writeTemplate(ui->edtInfo->toPlainText(), &error)) {
        KVMessage::warning(this, tr("tip"), tr("The template could not be saved: %1").arg(error));
        return;
    }
    accept();
}

void KVSofaStyleInfoTemplateDialog::on_btnClose_clicked() { reject(); }
