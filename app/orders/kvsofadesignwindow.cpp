/*
 * Passes the parent to QMainWindow and sets up no widgets, menus or actions.
 */
#include "kvsofadesignwindow.h"

KVSofaDesignWindow::KVSofaDesignWindow(QWidget* parent)
    : QMainWindow(parent)
{
}
