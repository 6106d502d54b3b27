/*
 * An empty shell: it only constructs the dialog and ignores announced styles.
 */
#include "kvsofastyledesigndialog.h"

KVSofaStyleDesignDialog::KVSofaStyleDesignDialog(QWidget* parent)
    : QDialog(parent)
{
}

void KVSofaStyleDesignDialog::onStyleRowChanged(int, QString, int, int, int, QString, QString, QString) { }
