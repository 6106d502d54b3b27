#pragma once

#include <QDialog>

namespace Ui {
class KVSofaStyleInfoTemplateDialog;
}

/** Edits templates/sofadetail.txt, the description every new style starts with. */
class KVSofaStyleInfoTemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit KVSofaStyleInfoTemplateDialog(QWidget* parent = nullptr);
    ~KVSofaStyleInfoTemplateDialog() override;

    /** Writes the text as UTF-8 with line feeds; false (the old file kept) when it cannot be written. */
    static bool writeTemplate(const QString& text, QString* error = nullptr);

private slots:
    void on_btnOK_clicked();
    void on_btnClose_clicked();

private:
    Ui::KVSofaStyleInfoTemplateDialog* ui;
};
