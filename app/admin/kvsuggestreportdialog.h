/*
 * Locks itself while a post is pending: m_posting holds off the button, the editor, Escape and the
 * close event until onPostFinished() receives the answer.
 */
#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class KVSuggestReportDialog;
}

/** Posts a user's suggestion to the vendor's web service; cannot be closed while posting. */
class KVSuggestReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSuggestReportDialog(QWidget* parent = nullptr);
    ~KVSuggestReportDialog() override;

    bool isPosting() const { return m_posting; }

public slots:
    void reject() override;

private slots:
    void on_btnPost_clicked();
    void onSuggestTextChanged();
    void onPostFinished(QString strResult, QString strError);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTip(const QString& text);
    void setPosting(bool posting);

    Ui::KVSuggestReportDialog* ui;
    /* Changed only in setPosting(), which sets or restores the override cursor along with it. */
    bool m_posting = false;
};
