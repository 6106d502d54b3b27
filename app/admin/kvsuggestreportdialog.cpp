#include "kvsuggestreportdialog.h"
#include "ui_kvsuggestreportdialog.h"

#include "kvglobal.h"
#include "kvmessage.h"
#include "kvportalservice.h"
#include "kvrestfullapi.h"
#include "kvsofaglobal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QJsonObject>

namespace {
const int kMaxSuggestionChars = 1000;
}

namespace {
const int kReplyExcerptChars = 200;
} // namespace

KVSuggestReportDialog::KVSuggestReportDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSuggestReportDialog)
{
    ui->setupUi(this);
    connect(
        ui->edtSuggestion, &QPlainTextEdit::textChanged, this, &KVSuggestReportDialog::onSuggestTextChanged);
    onSuggestTextChanged();
}

KVSuggestReportDialog::~KVSuggestReportDialog()
{
    // Destroyed with its parent while a post is pending: give the cursor back.
    if (m_posting)
        QApplication::restoreOverrideCursor();
    delete ui;
}

void KVSuggestReportDialog::showTip(const QString& text)
{
    KVMessageRequest request;
    request.icon = QMessageBox::Warning;
    request.parent = this;
    request.title = tr("tip");
    request.text = text;
    request.buttons = QMessageBox::Ok;
    // The server's answer ends up in these texts: never let it be read as rich text.
    request.format = Qt::PlainText;
    KVMessage::show(request);
}

void KVSuggestReportDialog::setPosting(bool posting)
{
    if (posting == m_posting)
        return;
    m_posting = posting;
    ui->btnPost->setEnabled(!posting);
    ui->edtSuggestion->setEnabled(!posting);
    if (posting) {
        ui->lblPostStatus->setText(tr("posting suggestion."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        ui->lblPostStatus->clear();
        QApplication::restoreOverrideCursor();
    }
}

void KVSuggestReportDialog::on_btnPost_clicked()
{
    if (m_posting)
        return;
    const QString text = ui->edtSuggestion->toPlainText();
    if (text.trimmed().isEmpty()) {
        showTip(tr("please input suggestion first."));
        return;
    }
    if (!KVPortalService::isAvailable()) {
        // This build knows no web service: the same answer as an unreachable one.
        showTip(tr("fail to post suggestion. maybe network not connect."));
        return;
    }

    setPosting(true);
    QJsonObject body;
    body.insert(QStringLiteral("softwarename"), KVSofaGlobal::softwareName());
    body.insert(QStringLiteral("machinecode"), KVPortalService::installationId());
    body.insert(QStringLiteral("suggestion"), text);

    KVRestfullApi* api = KVPortalService::createClient();
    api->requestNormal(QStringLiteral("POST"), KVPortalService::suggestUrl(),
        KVGlobal::getStringFromJsonObject(body).toUtf8());
    connect(api, &KVRestfullApi::sigApiFinshed, this, &KVSuggestReportDialog::onPostFinished);
    connect(api, &KVRestfullApi::finished, api, &QObject::deleteLater);
    api->requestNow();
}

void KVSuggestReportDialog::onPostFinished(QString strResult, QString strError)
{
    Q_UNUSED(strError)
    setPosting(false);
    if (strResult.isEmpty()) {
        showTip(tr("fail to post suggestion. maybe network not connect."));
        return;
    }
    const QJsonObject reply = KVGlobal::getJsonObjectFromString(strResult);
    if (!reply.isEmpty() && reply.value(QStringLiteral("result")).toString() == QLatin1String("ok")) {
        showTip(tr("thanks for your suggestion."));
        close();
        return;
    }
    // A whole error page would make a box larger than the screen: its beginning says enough.
    QString excerpt = strResult.simplified();
    if (excerpt.size() > kReplyExcerptChars)
        excerpt = excerpt.left(kReplyExcerptChars) + QStringLiteral("...");
    showTip(tr("fail to post suggestion.error:%1").arg(excerpt));
}

void KVSuggestReportDialog::onSuggestTextChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxSuggestionChars, ui->edtSuggestion, ui->lblLeftCharCount);
}

void KVSuggestReportDialog::closeEvent(QCloseEvent* event)
{
    if (m_posting)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void KVSuggestReportDialog::reject()
{
    // Escape ends a dialog without a close event; it must not end one that is still posting.
    if (m_posting)
        return;
    QDialog::reject();
}
